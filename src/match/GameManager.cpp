/*
 * Runs a match in both modes, from placing the cars to the fade back to the home screen. A solo
 * start spawns the player's chosen car. An online start switches on the bots and a periodic
 * ranking pass, and Tick then drives either the blocks or the bots according to isMultiplayerGame.
 * Either mode ends in one chain, EndGame, GameOverFadeIn, AfterGameOver and GameOverFadeOut, each
 * step starting the next. list_playerControllers and list_viewIds run in parallel, one index per
 * registered car, so they must be shortened and cleared together.
 */
#include "match/GameManager.h"

#include <algorithm>

#include "achievements/AchievementManager.h"
#include "arena/Block.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "core/network/NetworkView.h"
#include "core/network/RoomService.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "driving/PlayerController.h"
#include "frontend/AdsManager.h"
#include "match/UIManager.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
// A handle that yields no object is skipped, so callers need no check of their own.
void SetActive(const Handle<SceneObject>& h, bool active) {
    if (SceneObject* o = h.Get()) o->SetActive(active);
}

// img_GameOver from its current colour to a target over about a second. The end test comes
// before each step, so the last step lands exactly on the target.
class GameOverFade {
public:
    // The starting colour is read once, here, so a fade must be constructed at the moment it
    // begins, after any earlier fade has finished writing the image.
    explicit GameOverFade(Color target) : target_(target) {
        if (Image* img = Img()) start_ = img->color;
    }
    // True means a step was made and the caller should wait a frame. With dt 0.4 the elapsed time
    // goes 0.4, 0.8, 1.2; the third step is capped at 1 and lands on the target, and the fourth
    // call returns false. The time runs on even when there is no image, so the routines waiting on
    // a fade still finish.
    bool Step(float dt) {
        if (elapsed_ >= 1) return false;
        elapsed_ += dt;
        if (Image* img = Img()) img->color = Color::Lerp(start_, target_, std::min(elapsed_, 1.0f));
        return true;
    }

private:
    static Image* Img() {
        return UIManager::Instance != nullptr ? UIManager::Instance->img_GameOver.Get() : nullptr;
    }
    Color start_;
    Color target_;
    float elapsed_ = 0;
};
}  // namespace

void GameManager::OnCreate() {
    PublishInstance(this);
}

void GameManager::OnDestroy() {
    RetractInstance(this);
}

void GameManager::OnFirstFrame() {
    // Bots and spawn positions pair by index; a bot beyond the shorter list keeps the
    // spawnPosition it has.
    for (std::size_t i = 0; i < botControllers.size() && i < spawnPositions.size(); ++i) {
        if (BotController* bot = botControllers[i].Get()) bot->spawnPosition = spawnPositions[i];
    }
    ResetItemPos();
}

void GameManager::Tick() {
    // An online match holds the blocks at their scene places and drives the bots instead.
    if (isMultiplayerGame) {
        UpdateBots();
    } else {
        for (const auto& h : blocks) {
            if (Block* b = h.Get()) b->SinglePlayerMovement();
        }
    }
    // RemoveDisconnectedPlayer only raises the flag; the lists are changed here, in the tick, and
    // not in the middle of whatever reported the departure.
    if (isPlayerDisconnected) RemoveGoneCars();
}

void GameManager::ArrangeColumn() {
    // Counting starts at 1, so bot 0 is not moved.
    for (std::size_t k = 1; k < botControllers.size() && k < spawnPositions.size(); ++k) {
        if (BotController* bot = botControllers[k].Get())
            bot->Xform().SetPosition(spawnPositions[k]);
    }
}

void GameManager::StartBots() {
    // The upper bound of Range is exclusive, so the + 1 lets kMostBots itself be drawn.
    StartBots(GetScene().Rng().Range(kFewestBots, kMostBots + 1));
}

void GameManager::StartBots(int count) {
    // The clamped number is kept because the bots in play are the first numOfBotsInGame entries of
    // botControllers, and updating, stopping and ranking all rely on that. Asking for 9 with 6
    // controllers gives 6.
    numOfBotsInGame = std::clamp(count, 0, static_cast<int>(botControllers.size()));
    for (int i = 0; i < numOfBotsInGame; ++i) {
        BotController* bot = botControllers[static_cast<std::size_t>(i)].Get();
        if (bot == nullptr) continue;
        bot->Object().SetActive(true);
        bot->StartGame();
        // Bots enter in index order for now; the first ranking pass overwrites the entries by
        // place.
        allRankings.emplace_back(bot->Object());
    }
}

void GameManager::UpdateBots() {
    const int count = std::min(numOfBotsInGame, static_cast<int>(botControllers.size()));
    for (int i = 0; i < count; ++i) {
        if (BotController* bot = botControllers[static_cast<std::size_t>(i)].Get()) bot->UpdateME();
    }
}

void GameManager::StopBots() {
    const int count = std::min(numOfBotsInGame, static_cast<int>(botControllers.size()));
    for (int i = 0; i < count; ++i) {
        BotController* bot = botControllers[static_cast<std::size_t>(i)].Get();
        if (bot == nullptr) continue;
        // The reverse of StartBots: the bot is stopped while its object is still active, then
        // hidden.
        bot->StopGame();
        bot->Object().SetActive(false);
    }
}

void GameManager::ResetItemPos() {
    for (const auto& h : resetSpeedControllersPos) {
        if (SpeedControllers* p = h.Get()) p->ResetPositions();
    }
    for (const auto& h : resetFuelControllersPos) {
        if (FuelController* p = h.Get()) p->ResetPositions();
    }
}

void GameManager::StartSinglePlayerGame() {
    // StopBots leaves the count as it was, so a solo match after an online one has to clear it.
    numOfBotsInGame = 0;
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Match);
    SetActive(panel_LeaderBoard, false);

    DataManager* dm = DataManager::Instance;
    // Both lists must have an entry from here on: the fallback to car 0 and the random spawn index
    // would otherwise point outside them.
    if (dm == nullptr || singlePlayerCars.empty() || spawnPositions.empty()) return;
    int car = dm->myData.defaultCar;
    // A car index that the catalog does not have falls back to the first car.
    if (car < 0 || car >= static_cast<int>(singlePlayerCars.size())) car = 0;
    const int spawn = GetScene().Rng().Range(0, static_cast<int>(spawnPositions.size()));
    SceneObject& instance =
        GetScene().Instantiate(singlePlayerCars[static_cast<std::size_t>(car)],
                               spawnPositions[static_cast<std::size_t>(spawn)], Quat::Identity());
    if (GridManager* grid = gridPlayer.Get()) grid->Init(instance);
    // The stored paints are a separate list from the car catalog, so the index is checked again; a
    // car with no stored paint keeps the look it was spawned with.
    if (car < static_cast<int>(dm->myData.defaultColors.size())) {
        if (Material* body = CarPaint::BodyMaterial(instance)) {
            CarPaint::Apply(*body, dm->myData.defaultColors[static_cast<std::size_t>(car)]);
        }
    }
    if (AudioSource* music = gameMusic.Get()) music->Play();
}

void GameManager::StartMultiplayerGame() {
    // The blocks are placed once, because Tick leaves them alone while isMultiplayerGame is set.
    for (const auto& h : blocks) {
        if (Block* b = h.Get()) b->MultiplayerPosition();
    }
    SetActive(panel_LeaderBoard, true);
    // The human players' cars join allRankings as their registrations arrive.
    StartBots();
    isMultiplayerGame = true;
    if (AudioSource* music = gameMusic.Get()) music->Play();
    // Ends a ranking loop left from an earlier match, so that only one runs at a time.
    StopRoutine(ranking_);
    ranking_ = StartRoutine(UpdatePlayerRanks());
    // Clearing this after the loop has started is early enough, since the loop waits
    // kRankingPeriod before its first pass, which would return at once if the flag were still set.
    isGameOver = false;
    CountOnlineMatchForInterstitial();
}

// Counted at the start of a match and checked at its end. Match 1 does nothing, match 2 requests
// an ad, match 3 requests again and shows it when it ends, and the count returns to 0. An
// abandoned match is counted too, but shows nothing.
void GameManager::CountOnlineMatchForInterstitial() {
    numOfMultiplayerGamesPlayed += 1;
    if (numOfMultiplayerGamesPlayed >= 2) {
        if (AdsManager* ads = AdsManager::Instance) ads->RequestInterstitial();
    }
}

// The result says that an ad was due, not that one appeared: without an AdsManager the count is
// still reset and true returned. The caller uses it to decide whether to reset the pickups.
bool GameManager::ShowInterstitialAfterOnlineMatch() {
    if (numOfMultiplayerGamesPlayed < 3) return false;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowInterstitialAd();
    numOfMultiplayerGamesPlayed = 0;
    return true;
}

void GameManager::LeaveRoom() {
    if (RoomService* room = GetScene().FindService<RoomService>()) {
        room->LeaveRoom();
        room->Disconnect();
    }
}

void GameManager::MultiplayerGameOver(int myScore, int numOfKills, int highSpeedAchieved,
                                      int surviveTime, int rank, int fuelCollected,
                                      int speedUpCollected, int speedDownCollected) {
    // Set before anything else so that ranking stops and a later AbandonMultiplayerGame returns
    // without starting a second ending.
    isGameOver = true;
    StopRoutine(ranking_);
    LeaveRoom();
    numOfConsecutiveGames += 1;
    // A departure notice still waiting no longer matters, as EndGame empties the lists it refers
    // to.
    isPlayerDisconnected = false;
    lastOnlineRun_ = OnlineRun{myScore, numOfKills,    highSpeedAchieved, surviveTime,
                               rank,    fuelCollected, speedUpCollected,  speedDownCollected};
    // Taken now because EndGame clears the registered cars a second later. Three registered cars
    // and four bots give 7.
    lastOnlineRun_->cars = static_cast<int>(list_playerControllers.size()) + numOfBotsInGame;
    runsEnded_ += 1;
    lastRunOnline_ = true;

    if (DataManager* dm = DataManager::Instance) {
        auto& special = dm->myAchievements.specialAchievements;
        // The count can stay above the threshold for many games, so the flag is tested as well and
        // the achievement is saved only when newly earned.
        if (numOfConsecutiveGames >= kConsecutiveGamesForSpecial &&
            !special[kConsecutiveGamesSpecial]) {
            special[kConsecutiveGamesSpecial] = true;
            dm->SaveMyAchievements();
        }
    }
    if (AchievementManager* achievements = AchievementManager::Instance) {
        achievements->CheckAchievements(myScore, numOfKills, highSpeedAchieved, surviveTime, rank,
                                        fuelCollected, speedUpCollected, speedDownCollected);
    }
    const bool shown = ShowInterstitialAfterOnlineMatch();
    StartRoutine(EndGame());
    if (shown) ResetItemPos();
}

// Ends the match without recording a run, checking achievements, adding to numOfConsecutiveGames
// or showing an ad. isMultiplayerGame stays set until the fade to black is over, so isGameOver is
// what turns away a second call in that time.
void GameManager::AbandonMultiplayerGame() {
    if (!isMultiplayerGame || isGameOver) return;
    isGameOver = true;
    StopRoutine(ranking_);
    LeaveRoom();
    isPlayerDisconnected = false;
    StartRoutine(EndGame());
}

void GameManager::RemoveDisconnectedPlayer() {
    isPlayerDisconnected = true;
}

void GameManager::RemoveGoneCars() {
    const RoomService* room = GetScene().FindService<RoomService>();
    // Cuts both lists to their common length so that one index means the same car in each; with
    // three cars and two ids, the third car is dropped.
    const std::size_t count = std::min(list_playerControllers.size(), list_viewIds.size());
    list_playerControllers.resize(count);
    list_viewIds.resize(count);
    for (std::size_t i = 0; i < list_viewIds.size();) {
        // Without a room service no view can be found, so every entry is removed.
        const NetworkView* view = room != nullptr ? room->FindView(list_viewIds[i]) : nullptr;
        // An object already marked for destruction counts as gone, even though its view can still
        // be found.
        if (view != nullptr && !view->Object().IsDestroyRequested()) {
            ++i;
            continue;
        }
        // The entry that moves up into this position is looked at next.
        list_playerControllers.erase(list_playerControllers.begin() + static_cast<long>(i));
        list_viewIds.erase(list_viewIds.begin() + static_cast<long>(i));
    }
    // The room takes a leaving player's cars away before it tells: once looked, the notice is
    // dealt with, also when the player had no registered car (who left between joining and
    // registering, or whose game gave the match up) and there was nothing to remove.
    isPlayerDisconnected = false;
}

// The loop has no exit of its own; it runs until ranking_ is stopped.
Routine GameManager::UpdatePlayerRanks() {
    while (true) {
        co_await Wait(kRankingPeriod);
        GetCurrentRanks();
    }
}

// Sorts the scores, then gives each place, best first, to the first unmarked car with that score.
// Cars with 50 and 30 and bots with 50 and 10 sort to 10, 30, 50, 50: the first car gets place 0,
// the first bot 1, the second car 2 and the second bot 3. Places count from 0.
void GameManager::GetCurrentRanks() {
    // While a player-left notice waits, the board and the places keep their last values.
    if (isGameOver || isPlayerDisconnected) return;
    const int bots = std::min(numOfBotsInGame, static_cast<int>(botControllers.size()));
    auto bot = [&](int i) { return botControllers[static_cast<std::size_t>(i)].Get(); };

    playersRank.clear();
    for (const auto& h : list_playerControllers) {
        // Cars that can no longer be read add no score, so count is the number of places to hand
        // out.
        if (const PlayerController* car = h.Get()) playersRank.push_back(car->playerScore);
    }
    for (int i = 0; i < bots; ++i) {
        if (const BotController* b = bot(i)) playersRank.push_back(b->botScore);
    }
    std::sort(playersRank.begin(), playersRank.end());
    const int count = static_cast<int>(playersRank.size());

    // At equal scores the human players' cars come first, in registration order, then the bots
    // in index order.
    for (int place = 0; place < count; ++place) {
        // The sort is ascending, so the best score is read from the end: with four scores, place 0
        // reads index 3.
        const int target = playersRank[static_cast<std::size_t>(count - 1 - place)];
        bool taken = false;
        for (const auto& h : list_playerControllers) {
            PlayerController* car = h.Get();
            if (car == nullptr || car->playerScore != target || car->hasSetRank) continue;
            car->hasSetRank = true;
            car->myRank = place;
            taken = true;
            break;
        }
        // Without this, a bot with an equal score would be given the same place as the car.
        if (taken) continue;
        for (int i = 0; i < bots; ++i) {
            BotController* b = bot(i);
            if (b == nullptr || b->botScore != target || b->hasSetRank) continue;
            b->botRank = place;
            b->hasSetRank = true;
            break;
        }
    }
    // The marks last for one pass only; left set, they would keep every car from getting a place
    // in the next.
    for (const auto& h : list_playerControllers) {
        if (PlayerController* car = h.Get()) car->hasSetRank = false;
    }
    for (int i = 0; i < bots; ++i) {
        if (BotController* b = bot(i)) b->hasSetRank = false;
    }

    // Every readable car has a place of this pass by now; the bounds keep a position in the
    // list whatever a place holds.
    if (allRankings.size() < static_cast<std::size_t>(count))
        allRankings.resize(static_cast<std::size_t>(count));
    auto put = [&](int place, SceneObject& object) {
        if (place >= 0 && place < count) allRankings[static_cast<std::size_t>(place)] = object;
    };
    for (const auto& h : list_playerControllers) {
        if (PlayerController* car = h.Get()) put(car->myRank, car->Object());
    }
    for (int i = 0; i < bots; ++i) {
        if (BotController* b = bot(i)) put(b->botRank, b->Object());
    }
    ShowTopRanks();
}

void GameManager::ShowTopRanks() {
    const DataManager* dm = DataManager::Instance;
    // Both text lists are read with the same index, so there must be a score text for every name
    // text.
    for (std::size_t r = 0; r < txt_RankNameText.size(); ++r) {
        // A car that has gone gives its row to the next one.
        if (r < allRankings.size() && !allRankings[r])
            allRankings.erase(allRankings.begin() + static_cast<long>(r));
        if (r >= allRankings.size()) continue;
        SceneObject* car = allRankings[r].Get();
        Text* name = txt_RankNameText[r].Get();
        Text* score = txt_RankScoreText[r].Get();
        if (car == nullptr || name == nullptr || score == nullptr) continue;
        const std::string row = std::to_string(r + 1) + ") ";
        // Stays -1 unless a car supplies its paint index, and the range check below then leaves
        // the row's colours alone.
        int paint = -1;
        // The tag decides which component holds the name, score and paint; a car lacking that
        // component leaves its row unchanged.
        if (car->tag == botTag) {
            const BotController* b = car->GetComponent<BotController>();
            if (b == nullptr) continue;
            const Label3D* label = b->txt_BotName.Get();
            name->text = row + (label != nullptr ? label->text : std::string());
            score->text = std::to_string(b->botScore);
            paint = b->randomColorIndex;
        } else {
            const PlayerController* p = car->GetComponent<PlayerController>();
            if (p == nullptr) continue;
            const Label3D* label = p->txt_PlayerName.Get();
            name->text = row + (label != nullptr ? label->text : std::string());
            score->text = std::to_string(p->playerScore);
            paint = p->colorIndex;
        }
        // A vinyl has no colour of the table: the row keeps its colours.
        if (dm == nullptr || paint < 0 || paint >= CarPaint::kFirstVinyl ||
            static_cast<std::size_t>(paint) >= dm->allColors.size())
            continue;
        name->color = dm->allColors[static_cast<std::size_t>(paint)];
        score->color = name->color;
    }
}

// Ends the match without recording a result; the overload below stores the run first and then
// comes through here.
void GameManager::SinglePlayerGameOver() {
    StartRoutine(EndGame());
}

void GameManager::SinglePlayerGameOver(const SoloRun& run) {
    lastSoloRun_ = run;
    runsEnded_ += 1;
    lastRunOnline_ = false;
    SinglePlayerGameOver();
}

// The first second passes with the bots and lists still in place; everything belonging to the
// match is cleared only after it, before the fade begins.
Routine GameManager::EndGame() {
    co_await Wait(1);
    if (AudioSource* music = gameMusic.Get()) music->Stop();
    // None after a solo match: numOfBotsInGame is 0 there.
    StopBots();
    for (std::size_t i = 0; i < txt_RankNameText.size(); ++i) {
        if (Text* t = txt_RankNameText[i].Get()) t->text.clear();
        if (Text* t = txt_RankScoreText[i].Get()) t->text.clear();
    }
    for (const auto& cell : cells)
        SetActive(cell, false);
    list_playerControllers.clear();
    list_viewIds.clear();
    // StartBots appends to this list, so entries left here would stand ahead of the next match's
    // bots.
    allRankings.clear();
    StartRoutine(GameOverFadeIn());
    co_await NextFrame();
}

Routine GameManager::GameOverFadeIn() {
    GameOverFade fade({0, 0, 0, 1});
    while (fade.Step(GetTime().deltaTime))
        co_await NextFrame();
    // Reached only once the image is fully black, which hides the change of screen.
    AfterGameOver();
}

void GameManager::AfterGameOver() {
    if (UIManager* ui = UIManager::Instance) {
        ui->Show(UIManager::Screen::Home);
        ui->UpdateScoresText();
    }
    // From the next tick the blocks move again instead of the bots.
    isMultiplayerGame = false;
    StartRoutine(GameOverFadeOut());
}

Routine GameManager::GameOverFadeOut() {
    // Starts from the black just reached; only the alpha changes, passing 0.5 halfway, so the home
    // screen appears gradually.
    GameOverFade fade({0, 0, 0, 0});
    while (fade.Step(GetTime().deltaTime))
        co_await NextFrame();
}

}  // namespace korvex
