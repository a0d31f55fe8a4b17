/*
 * Shows a card with the last run's figures once the home screen is back. LateTick watches the
 * screens: entering a match stores the coins and achievement levels, and on the home screen a
 * changed count of ended runs leads to ShowSolo, which also saves a new best, or to ShowOnline.
 * Both fill the same card, so each has to set or blank what the other may have left there.
 */
#include "frontend/ResultCard.h"

#include <string>

#include "core/scene/Scene.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"
#include "profile/SoloRecord.h"

namespace korvex {

namespace {

// 65 gives "1:05". Minutes are not carried into hours, so 3600 gives "60:00".
std::string Seconds(int seconds) {
    return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
           std::to_string(seconds % 60);
}

}  // namespace

bool ResultCard::IsShown() const {
    const SceneObject* card = resultCard.Get();
    return card != nullptr && card->ActiveSelf();
}

void ResultCard::Dismiss() {
    if (SceneObject* card = resultCard.Get()) card->SetActive(false);
}

// An empty label hides both texts of the row, and a row past kRows is ignored.
void ResultCard::Row(std::size_t row, const char* label, const std::string& value) {
    if (row >= kRows) return;
    if (Text* t = txt_ResultLabel[row].Get()) {
        t->text = label;
        t->Object().SetActive(*label != '\0');
    }
    if (Text* t = txt_ResultValue[row].Get()) {
        t->text = value;
        t->Object().SetActive(*label != '\0');
    }
}

void ResultCard::LateTick() {
    const UIManager* ui = UIManager::Instance;
    const GameManager* gm = GameManager::Instance;
    const DataManager* dm = DataManager::Instance;
    if (ui == nullptr || gm == nullptr) return;
    const bool inMatch = ui->Showing() == UIManager::Screen::Match;
    // Taken only on the tick in which the match screen appears, so the figures stay those from
    // before the run and ShowOnline can compare with them.
    if (inMatch && !inMatch_ && dm != nullptr) {
        coinsBefore_ = dm->myData.playerCoins;
        tiersBefore_ = dm->myAchievements.achievementsCurrentLevel;
    }
    inMatch_ = inMatch;
    if (ui->Showing() != UIManager::Screen::Home) {
        Dismiss();
        return;
    }
    // The counts stay different while another screen shows, so the card waits for the home screen.
    // Taking the count over keeps the same run from being shown again after the card is dismissed.
    if (gm->RunsEnded() != seenRuns_) {
        seenRuns_ = gm->RunsEnded();
        if (gm->LastRunOnline()) {
            ShowOnline();
        } else {
            ShowSolo();
        }
        return;
    }
    if (!IsShown()) return;
    for (const Handle<SceneObject>& panel : dismissedBy) {
        if (panel && panel->ActiveInHierarchy()) {
            Dismiss();
            return;
        }
    }
}

void ResultCard::ShowSolo() {
    const GameManager* gm = GameManager::Instance;
    if (gm == nullptr || !gm->LastSoloRun()) return;
    const GameManager::SoloRun& run = *gm->LastSoloRun();
    FileStore& files = GetScene().Files();
    auto loaded = SoloRecord::Load(files);
    if (!loaded) GetScene().GetLog().Info("the solo best could not be read: " + loaded.error());
    const std::optional<SoloRecord> before = loaded ? *loaded : std::nullopt;
    // A tie is not a new best, nor is a score of 0. With 900 stored, a run of 750 shows 900
    // without the mark, and one of 950 shows 950 with it.
    const bool best = run.score > 0 && (!before || run.score > before->bestScore);
    if (best && files.HasDirectory()) {
        if (auto saved = SoloRecord{run.score, run.survive}.Save(files); !saved)
            GetScene().GetLog().Info("the solo best was not saved: " + saved.error());
    }
    if (Text* t = txt_ResultTitle.Get()) t->text = "SOLO RUN";
    Row(0, "TIME SURVIVED", Seconds(run.survive));
    Row(1, "SCORE", std::to_string(run.score));
    Row(2, "CANISTERS", std::to_string(run.fuel));
    Row(3, "PERSONAL BEST", std::to_string(best || !before ? run.score : before->bestScore));
    Row(4, "", "");
    if (SceneObject* mark = img_PersonalBest.Get()) mark->SetActive(best);
    if (SceneObject* card = resultCard.Get()) card->SetActive(true);
}

void ResultCard::ShowOnline() {
    const GameManager* gm = GameManager::Instance;
    const DataManager* dm = DataManager::Instance;
    if (gm == nullptr || !gm->LastOnlineRun()) return;
    const GameManager::OnlineRun& run = *gm->LastOnlineRun();
    std::int64_t coins = 0;
    int tiers = 0;
    if (dm != nullptr) {
        // The change in coins since the match screen appeared, with a fall shown as 0: from 500 to
        // 620 gives 120, from 500 to 480 gives 0.
        coins = std::max<std::int64_t>(0, dm->myData.playerCoins - coinsBefore_);
        for (std::size_t i = 0; i < tiersBefore_.size(); ++i) {
            if (dm->myAchievements.achievementsCurrentLevel[i] > tiersBefore_[i]) ++tiers;
        }
    }
    if (Text* t = txt_ResultTitle.Get()) t->text = "ONLINE MATCH";
    Row(0, "SCORE", std::to_string(run.score));
    Row(1, "KILLS", std::to_string(run.kills));
    // The rank counts from 0, so rank 0 among five cars reads "1 of 5".
    Row(2, "RANK", std::to_string(run.rank + 1) + " of " + std::to_string(run.cars));
    Row(3, "COINS EARNED", std::to_string(coins));
    Row(4, "TIERS PASSED", std::to_string(tiers));
    if (SceneObject* mark = img_PersonalBest.Get()) mark->SetActive(false);
    if (SceneObject* card = resultCard.Get()) card->SetActive(true);
}

}  // namespace korvex
