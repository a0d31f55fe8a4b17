#include "frontend/TakeAndShareScreenshot.h"

#include "core/math/Saturating.h"
#include "core/scene/Scene.h"
#include "frontend/ShareSheet.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
constexpr double kCheckEvery = 0.05;  // real seconds
constexpr const char* kChooserTitle = "Select app to share screenshot on";
}  // namespace

void TakeAndShareScreenshot::OnEnable() {
    WriteBestScore();
}

void TakeAndShareScreenshot::OnDisable() {
    if (waiting_ == 0) return;
    waiting_ = 0;
    Run(OnFrameAfterScreenshot);
}

void TakeAndShareScreenshot::WriteBestScore() {
    const DataManager* data = DataManager::Instance;
    if (Text* t = txt_BestScore.Get(); t != nullptr && data != nullptr)
        t->text = std::to_string(data->myStats.bestScore);
}

void TakeAndShareScreenshot::ShareScreenshotWithText() {
    WriteBestScore();
    ShareScreenshotWithText(shareText);
}

void TakeAndShareScreenshot::ShareScreenshotWithText(const std::string& text) {
    const std::string path = GetScene().Files().Describe(screenshotName);
    // The last share's notice stays out of the picture.
    if (ShareSheet* sheet = shareSheet.Get()) sheet->OnClickClose();
    Run(OnFrameBeforeScreenshot);
    // Written by the engine once this frame has been rendered.
    auto picture = GetScene().Capture().CaptureToFile(screenshotName, upscaleAmount);
    ++waiting_;
    StartRoutine(WaitForScreenshotToSaveThenShare(path, text, std::move(picture)));
}

void TakeAndShareScreenshot::GoBackToHome() {
    StartRoutine(BackToHome());
}

Routine TakeAndShareScreenshot::BackToHome() {
    co_await Wait(1);
    Object().SetActive(false);
}

// Waits for this share's own picture, not for any file of that name: a file left by the last
// share would pass at once, before the new picture is written over it.
Routine TakeAndShareScreenshot::WaitForScreenshotToSaveThenShare(
    std::string path, std::string text, std::shared_ptr<const CaptureFile> picture) {
    while (!picture->Done())
        co_await WaitRealtime(kCheckEvery);
    // The panel is put back once no other picture is still to be taken.
    if (--waiting_ == 0) Run(OnFrameAfterScreenshot);
    if (!picture->Outcome()) {
        ShareSheet::ShowProblem(shareSheet.Get(), GetScene(),
                                "No picture could be taken: " + picture->Outcome().error());
        co_return;
    }
    ShareRequest request;
    request.text = text;
    request.picturePath = path;
    request.chooser = true;
    request.chooserTitle = kChooserTitle;
    // A share counts when the share sheet took it, whatever the player does there.
    if (ShareSheet::Hand(shareSheet.Get(), GetScene(), request)) CountShare();
}

void TakeAndShareScreenshot::CountShare() {
    DataManager* data = DataManager::Instance;
    if (data == nullptr) return;
    AddSaturating(data->myStats.totalScoreShare, 1);
    auto& special = data->myAchievements.specialAchievements[kShareSpecial];
    if (data->myStats.totalScoreShare > kSharesBeforeSpecial && !special) {
        special = true;
        data->SaveMyAchievements();
    }
    data->SaveMyStats();
}

void TakeAndShareScreenshot::Run(const std::vector<std::function<void()>>& actions) {
    for (const auto& action : actions) {
        if (action) action();
    }
}

}  // namespace korvex
