#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/Widgets.h"

namespace korvex {

class CaptureFile;
class ShareSheet;

// The share panel: writes the best score into the panel, has the engine capture the screen to a
// file, shares the new picture with a text through the share sheet, counts the share and earns
// special achievement 0 on the 21st; its back button hides the panel a second later.
class TakeAndShareScreenshot : public Behaviour {
public:
    // Shares counted before the share achievement comes (on the next one).
    static constexpr int kSharesBeforeSpecial = 20;
    static constexpr int kShareSpecial = 0;

    Handle<Text> txt_BestScore;
    Handle<ShareSheet> shareSheet;
    // Set by the scene.
    std::string screenshotName = "screenshot.png";
    std::string shareText = "This is a share text example";
    int upscaleAmount = 1;
    std::vector<std::function<void()>> OnFrameBeforeScreenshot;
    std::vector<std::function<void()>> OnFrameAfterScreenshot;

    // The panel shows the best score from the moment it opens.
    void OnEnable() override;
    // Shares still waiting for their picture were stopped with the panel: undo what was done
    // for their capture.
    void OnDisable() override;

    void ShareScreenshotWithText();
    void ShareScreenshotWithText(const std::string& text);
    void GoBackToHome();

private:
    Routine BackToHome();
    Routine WaitForScreenshotToSaveThenShare(std::string path, std::string text,
                                             std::shared_ptr<const CaptureFile> picture);
    void WriteBestScore();
    void CountShare();
    static void Run(const std::vector<std::function<void()>>& actions);

    int waiting_ = 0;  // shares whose picture is not written yet
};

}  // namespace korvex
