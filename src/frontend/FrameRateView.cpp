/*
 * Each tick adds one frame, and once kPeriod of real time has passed the count becomes a line of
 * text and starts again from zero. The saved setting decides whether the text is active: F3
 * changes only the setting, and the listener from OnCreate passes the new value to Show.
 */
#include "frontend/FrameRateView.h"

#include <cstdio>

#include "core/scene/Scene.h"
#include "core/services/SettingKeys.h"

namespace korvex {

void FrameRateView::OnCreate() {
    settingsListener_ = GetScene().UserSettings().AddListener([this](const Settings& changed) {
        if (changed.Has(SettingKeys::kShowFrameRate))
            Show(changed.Bool(SettingKeys::kShowFrameRate));
    });
    Show(GetScene().GetSettings().Bool(SettingKeys::kShowFrameRate, false));
}

void FrameRateView::OnDestroy() {
    settingsListener_.Remove();
}

void FrameRateView::Show(bool shown) {
    if (Text* t = txt_FrameRate.Get()) {
        t->Object().SetActive(shown);
        if (shown) t->text = "";
    }
    // A fresh measurement starts here, so time spent hidden does not distort the first figure.
    since_ = GetTime().unscaledTime;
    frames_ = 0;
}

void FrameRateView::Tick() {
    if (GetScene().GetInput().KeyPressed(Key::F3)) {
        Settings change;
        change.Set(SettingKeys::kShowFrameRate,
                   !GetScene().GetSettings().Bool(SettingKeys::kShowFrameRate, false));
        if (auto kept = GetScene().UserSettings().Change(change); !kept)
            GetScene().GetLog().Info("the frame-rate display setting was not saved: " +
                                     kept.error());
    }
    Text* t = txt_FrameRate.Get();
    if (t == nullptr || !t->Object().ActiveSelf()) return;
    ++frames_;
    const double elapsed = GetTime().unscaledTime - since_;
    if (elapsed < kPeriod) return;
    char line[64];
    // 30 frames in 0.5 s give "60 fps  16.7 ms". frames_ is at least 1 here, so neither division
    // meets a zero.
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", frames_ / elapsed,
                  elapsed * 1000 / frames_);
    t->text = line;
    since_ = GetTime().unscaledTime;
    frames_ = 0;
}

}  // namespace korvex
