#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/services/Audio.h"
#include "core/ui/Widgets.h"

namespace korvex {

class Block;
class BotController;
class FuelController;
class GridManager;
class PlayerController;
class SpeedControllers;

// The match manager: starts solo matches, slides the obstacle blocks while no online match
// runs, drives the bots while one does, and ends every match with the fade back to the home
// screen.
class GameManager : public Behaviour {
public:
    static constexpr InstanceSlot<GameManager> Instance{};

    // Spawn points 0..149 are the bots' (bot i stands at entry i), 150..199 the online cars'.
    static constexpr int kBotSpawnPoints = 150;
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
    const std::string botTag = "Bot";
    bool isMultiplayerGame = false;
    int numOfMultiplayerGamesPlayed = 0;
    int numOfConsecutiveGames = 0;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void Tick() override;

    void StartSinglePlayerGame();
    void SinglePlayerGameOver();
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
};

}  // namespace korvex
