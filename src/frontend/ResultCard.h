#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/Widgets.h"
#include "profile/AchievementsData.h"

namespace korvex {

// The result of the run just ended, on a card over the home screen when it comes back: a solo
// run's time survived, score and canisters, with a new personal best marked (the best is kept in
// SoloRecord's file); an online run's score, kills, rank of how many, the coins it earned and
// the achievement tiers it passed. It stays until OK (or Escape, a gamepad's B) or until the
// player starts something else: another screen, the connection, sharing, the settings.
class ResultCard : public Behaviour {
public:
    static constexpr std::size_t kRows = 5;

    Handle<SceneObject> resultCard;
    Handle<Text> txt_ResultTitle;
    std::array<Handle<Text>, kRows> txt_ResultLabel;
    std::array<Handle<Text>, kRows> txt_ResultValue;
    Handle<SceneObject> img_PersonalBest;  // the "NEW PERSONAL BEST" mark
    // Panels over the home screen that dismiss the card when they open.
    std::vector<Handle<SceneObject>> dismissedBy;

    void LateTick() override;
    bool IsShown() const;
    void Dismiss();

private:
    void ShowSolo();
    void ShowOnline();
    void Row(std::size_t row, const char* label, const std::string& value);

    int seenRuns_ = 0;
    bool inMatch_ = false;
    // The profile as the match began: what it earned shows against it.
    std::int64_t coinsBefore_ = 0;
    std::array<std::int32_t, AchievementsData::kAchievementCount> tiersBefore_{};
};

}  // namespace korvex
