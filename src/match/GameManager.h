#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/services/Audio.h"
#include "core/ui/Widgets.h"
#include "driving/CarRules.h"

namespace korvex {

class Block;
class BotController;
class FuelController;
class GridManager;
class PlayerController;
class SpeedControllers;

// The match manager: starts solo and online matches, slides the obstacle blocks while no online
// match runs, drives the bots and ranks every car while one does, and ends every match with the
// fade back to the home screen.
class GameManager : public Behaviour {
public:
    static constexpr InstanceSlot<GameManager> Instance{};

    // The eight figures of a finished online run, in the order the achievement rules take them.
    struct OnlineRun {
        int score = 0;
        int kills = 0;
        int speed = 0;
        int survive = 0;
        int rank = 0;
        int fuel = 0;
        int speedUp = 0;
        int speedDown = 0;
        int cars = 0;  // ranked in the match when it ended, this one's included
    };
    // The figures of a finished solo run.
    struct SoloRun {
        int survive = 0;  // whole seconds
        int score = 0;
        int fuel = 0;  // canisters
    };

    // Spawn points 0..149 are the bots' (bot i stands at entry i), 150..199 the online cars'.
    static constexpr int kSpawnPoints = 200;
    static constexpr int kBotSpawnPoints = 150;
    // The live ranking's period.
    static constexpr float kRankingPeriod = 2;
    // Special achievement 1: this many online matches finished in one run of the game.
    static constexpr int kConsecutiveGamesSpecial = 1;
    static constexpr int kConsecutiveGamesForSpecial = 30;
    // An online match takes 50 to 149 of the scene's bots.
    static constexpr int kFewestBots = 50;
    static constexpr int kMostBots = 149;

    std::vector<Template> singlePlayerCars;  // by car index
    Handle<AudioSource> gameMusic;
    std::vector<Handle<PlayerController>> list_playerControllers;
    std::vector<int> list_viewIds;
    std::vector<Handle<BotController>> botControllers;
    std::vector<Vec3> spawnPositions;
    std::vector<Handle<SceneObject>> cells;  // row by row, as GridManager::cells
    std::vector<Handle<SceneObject>> allRankings;
    int numOfBotsInGame = 0;
    Handle<GridManager> gridPlayer;
    Handle<SceneObject> panel_LeaderBoard;
    std::array<Handle<Text>, 3> txt_RankNameText;
    std::array<Handle<Text>, 3> txt_RankScoreText;
    std::vector<Handle<Block>> blocks;
    std::vector<Handle<SpeedControllers>> resetSpeedControllersPos;
    std::vector<Handle<FuelController>> resetFuelControllersPos;
    bool isGameOver = false;
    std::vector<int> playersRank;
    bool isPlayerDisconnected = false;
    const std::string botTag = CarRules::kBotTag;
    bool isMultiplayerGame = false;
    int numOfMultiplayerGamesPlayed = 0;
    int numOfConsecutiveGames = 0;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void Tick() override;

    void StartSinglePlayerGame();
    void SinglePlayerGameOver();
    // The solo car's end: its figures are kept for the result card, then as above.
    void SinglePlayerGameOver(const SoloRun& run);
    void ResetItemPos();
    // A layout tool, not part of any match: puts bot k (from the second on) at spawn point k.
    void ArrangeColumn();

    // The bots' part of starting an online match: draws numOfBotsInGame, then StartBots(count).
    void StartBots();
    // Switches on and starts bots 0 .. count - 1 in array order (at most as many as the scene
    // has), appending each to allRankings; numOfBotsInGame becomes their number.
    void StartBots(int count);
    // UpdateME on bots 0 .. numOfBotsInGame - 1 in index order: each frame tick from the start of
    // an online match until its game-over sequence has faded to the home screen, also after
    // EndGame has stopped and switched them off.
    void UpdateBots();
    // The end of a match for its bots: StopGame and switch each one off.
    void StopBots();

    // The online side. The connection manager starts the match on joining a room; the local
    // online car ends it with its run's figures.
    void StartMultiplayerGame();
    void MultiplayerGameOver(int myScore, int numOfKills, int highSpeedAchieved, int surviveTime,
                             int rank, int fuelCollected, int speedUpCollected,
                             int speedDownCollected);
    // Ends an online match that cannot go on (the room was lost before this game had a car in
    // it): out of the room and home, nothing recorded.
    void AbandonMultiplayerGame();
    // A player left the room: its car leaves the match lists once it is gone from the scene.
    void RemoveDisconnectedPlayer();
    // The figures of the last online run that ended in this run of the game.
    const std::optional<OnlineRun>& LastOnlineRun() const { return lastOnlineRun_; }
    const std::optional<SoloRun>& LastSoloRun() const { return lastSoloRun_; }
    // Runs that ended with their figures in this run of the game, and whether the last was online.
    int RunsEnded() const { return runsEnded_; }
    bool LastRunOnline() const { return lastRunOnline_; }

    // The live ranking: a pass every 2 s from the start of an online match to its end.
    Routine UpdatePlayerRanks();
    void GetCurrentRanks();
    void ShowTopRanks();

    // The interstitial's share of the online match flow, in cycles of three online matches.
    // At the start of an online match: counts it and, from the cycle's second match on, asks
    // for an interstitial to load for the end of the match.
    void CountOnlineMatchForInterstitial();
    // At the end of the local car's online match: after the cycle's third match, shows the
    // interstitial if it has loaded and starts a new cycle. True then; the caller starts
    // EndGame either way and, when true, puts the pickups back with ResetItemPos.
    bool ShowInterstitialAfterOnlineMatch();

    Routine EndGame();
    Routine GameOverFadeIn();
    void AfterGameOver();
    Routine GameOverFadeOut();

private:
    // The player-left clean-up: the registered cars whose views are gone leave both lists.
    void RemoveGoneCars();
    void LeaveRoom();

    RoutineHandle ranking_;
    std::optional<OnlineRun> lastOnlineRun_;
    std::optional<SoloRun> lastSoloRun_;
    int runsEnded_ = 0;
    bool lastRunOnline_ = false;
};

}  // namespace korvex
