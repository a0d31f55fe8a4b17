#include "match/GameManager.h"

#include <algorithm>

#include "arena/Block.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "frontend/AdsManager.h"
#include "match/UIManager.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
void SetActive(const Handle<SceneObject>& h, bool active) {
    if (SceneObject* o = h.Get()) o->SetActive(active);
}

// img_GameOver from its current colour to a target over about a second. The end test comes
// before each step, so the last step lands exactly on the target.
class GameOverFade {
public:
    explicit GameOverFade(Color target) : target_(target) {
        if (Image* img = Img()) start_ = img->color;
    }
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
    for (std::size_t i = 0; i < botControllers.size() && i < spawnPositions.size(); ++i) {
        if (BotController* bot = botControllers[i].Get()) bot->spawnPosition = spawnPositions[i];
    }
    ResetItemPos();
}

void GameManager::Tick() {
    // An online match holds the blocks at their scene places and drives the bots instead.
    if (isMultiplayerGame) {
        UpdateBots();
        return;
    }
    for (const auto& h : blocks) {
        if (Block* b = h.Get()) b->SinglePlayerMovement();
    }
}

void GameManager::ArrangeColumn() {
    for (std::size_t k = 1; k < botControllers.size() && k < spawnPositions.size(); ++k) {
        if (BotController* bot = botControllers[k].Get())
            bot->Xform().SetPosition(spawnPositions[k]);
    }
}

void GameManager::StartBots() {
    StartBots(GetScene().Rng().Range(kFewestBots, kMostBots + 1));
}

void GameManager::StartBots(int count) {
    numOfBotsInGame = std::clamp(count, 0, static_cast<int>(botControllers.size()));
    for (int i = 0; i < numOfBotsInGame; ++i) {
        BotController* bot = botControllers[static_cast<std::size_t>(i)].Get();
        if (bot == nullptr) continue;
        bot->Object().SetActive(true);
        bot->StartGame();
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
    numOfBotsInGame = 0;
    if (UIManager* ui = UIManager::Instance) {
        SetActive(ui->homeView, false);
        SetActive(ui->mainBackground, false);
        SetActive(ui->inGameCamera, true);
        SetActive(ui->gameView, true);
    }
    SetActive(panel_LeaderBoard, false);

    DataManager* dm = DataManager::Instance;
    if (dm == nullptr || singlePlayerCars.empty() || spawnPositions.empty()) return;
    int car = dm->myData.defaultCar;
    // A car index that the catalog does not have falls back to the first car.
    if (car < 0 || car >= static_cast<int>(singlePlayerCars.size())) car = 0;
    const int spawn = GetScene().Rng().Range(0, static_cast<int>(spawnPositions.size()));
    SceneObject& instance =
        GetScene().Instantiate(singlePlayerCars[static_cast<std::size_t>(car)],
                               spawnPositions[static_cast<std::size_t>(spawn)], Quat::Identity());
    if (GridManager* grid = gridPlayer.Get()) grid->Init(instance);
    if (car < static_cast<int>(dm->myData.defaultColors.size())) {
        if (Material* body = CarPaint::BodyMaterial(instance)) {
            CarPaint::Apply(*body, dm->myData.defaultColors[static_cast<std::size_t>(car)]);
        }
    }
    if (AudioSource* music = gameMusic.Get()) music->Play();
}

void GameManager::CountOnlineMatchForInterstitial() {
    numOfMultiplayerGamesPlayed += 1;
    if (numOfMultiplayerGamesPlayed >= 2) {
        if (AdsManager* ads = AdsManager::Instance) ads->RequestInterstitial();
    }
}

bool GameManager::ShowInterstitialAfterOnlineMatch() {
    if (numOfMultiplayerGamesPlayed < 3) return false;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowInterstitialAd();
    numOfMultiplayerGamesPlayed = 0;
    return true;
}

void GameManager::SinglePlayerGameOver() {
    StartRoutine(EndGame());
}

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
    allRankings.clear();
    StartRoutine(GameOverFadeIn());
    co_await NextFrame();
}

Routine GameManager::GameOverFadeIn() {
    GameOverFade fade({0, 0, 0, 1});
    while (fade.Step(GetTime().deltaTime))
        co_await NextFrame();
    AfterGameOver();
}

void GameManager::AfterGameOver() {
    if (UIManager* ui = UIManager::Instance) {
        SetActive(ui->gameView, false);
        SetActive(ui->inGameCamera, false);
        SetActive(ui->homeView, true);
        SetActive(ui->mainBackground, true);
        ui->UpdateScoresText();
    }
    isMultiplayerGame = false;
    StartRoutine(GameOverFadeOut());
}

Routine GameManager::GameOverFadeOut() {
    GameOverFade fade({0, 0, 0, 0});
    while (fade.Step(GetTime().deltaTime))
        co_await NextFrame();
}

}  // namespace korvex
