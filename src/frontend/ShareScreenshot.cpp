#include "frontend/ShareScreenshot.h"

#include "core/scene/Scene.h"
#include "frontend/ShareSheet.h"

namespace korvex {

void ShareScreenshot::OnDisable() {
    if (isProcessing) Finish();
}

void ShareScreenshot::ShareButton() {
    // The last share's notice stays out of the picture.
    if (ShareSheet* sheet = shareSheet.Get()) sheet->OnClickClose();
    if (SceneObject* panel = screenShotPanel.Get()) panel->SetActive(true);
    if (!isProcessing) StartRoutine(captureScreenshot());
}

void ShareScreenshot::Share(const std::string& filePath, const std::string& subject,
                            const std::string& mimeType, bool chooser,
                            const std::string& chooserText) {
    ShareAndroid(subject, filePath, mimeType, chooser, chooserText);
}

void ShareScreenshot::ShareMultiple(const std::string& filePath, const std::string& subject,
                                    const std::string& mimeType, bool chooser,
                                    const std::string& chooserText) {
    ShareAndroid(subject, filePath, mimeType, chooser, chooserText);
}

Routine ShareScreenshot::captureScreenshot() {
    FileStore& files = GetScene().Files();
    ssfilePath = files.Describe(screenShotFileName);
    isProcessing = true;
    // After rendering: the picture shows this frame, screenShotPanel included.
    co_await EndOfFrame();
    // Never an old picture: the last one goes first, so a capture that fails shares nothing.
    if (files.Exists(screenShotFileName)) files.Remove(screenShotFileName);
    if (auto saved = GetScene().Capture().SaveToFile(files, screenShotFileName); !saved) {
        ShareSheet::ShowProblem(shareSheet.Get(), GetScene(),
                                "No picture could be taken: " + saved.error());
        Finish();
        co_return;
    }
    // The file holds PNG bytes, and says so.
    ShareAndroid("Share", ssfilePath, "image/png", true, "Select sharing app");
}

void ShareScreenshot::ShareAndroid(const std::string& subject, const std::string& filePath,
                                   const std::string& mimeType, bool chooser,
                                   const std::string& chooserText) {
    SendIntent intent;
    intent.action = std::string(SendIntent::kActionSend);
    intent.extras[std::string(SendIntent::kExtraStream)] =
        std::string(SendIntent::kFileScheme) + filePath;
    intent.extras[std::string(SendIntent::kExtraSubject)] = subject;
    intent.type = mimeType;
    ShareRequest request;
    request.chooser = chooser;
    request.chooserTitle = chooserText;
    request.intent = std::move(intent);
    (void)ShareSheet::Hand(shareSheet.Get(), GetScene(), request);
    // Refused or not, the share is over: the next press starts a new one.
    Finish();
}

void ShareScreenshot::Finish() {
    isProcessing = false;
    if (SceneObject* panel = screenShotPanel.Get()) panel->SetActive(false);
}

}  // namespace korvex
