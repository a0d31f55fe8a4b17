/*
 * The solo car's heads-up refresh and the end of its run.
 */
#include "driving/SinglePlayerController.h"

#include "core/scene/Scene.h"
#include "match/GameManager.h"

namespace korvex {

void SinglePlayerController::UpdatePlayerUI() {
    ShowSpeed();
    ShowScore(playerScore);
    // With maxFuel 400, a fuel of 100 shows as 25 percent.
    ShowFuel(totalFuel * 100 / maxFuel, maxFuel);
}

void SinglePlayerController::EndRun() {
    if (carExplode) GetScene().Instantiate(carExplode, Xform().Position(), Quat::Identity());
    if (GameManager* gm = GameManager::Instance)
        gm->SinglePlayerGameOver({static_cast<int>(surviveTime), playerScore, totalGasCollected});
    // Comes last, after the explosion and the game-over have read this car.
    GetScene().Destroy(&Object());
}

}  // namespace korvex
