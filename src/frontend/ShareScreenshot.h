#pragma once

#include <string>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

class ShareSheet;

// Shares a picture of the screen through a send intent: the button shows `screenShotPanel`
// (so it is in the picture), the frame is written as a PNG over the last one, and the intent
// goes to the share sheet with its chooser.
class ShareScreenshot : public Behaviour {
public:
    Handle<SceneObject> screenShotPanel;
    Handle<ShareSheet> shareSheet;
    bool isProcessing = false;
    std::string screenShotFileName = "korvex_ss.png";
    std::string ssfilePath;

    // A capture stopped by the panel going away leaves nothing half done: a later press works.
    void OnDisable() override;

    void ShareButton();
    void Share(const std::string& filePath, const std::string& subject, const std::string& mimeType,
               bool chooser, const std::string& chooserText);
    void ShareMultiple(const std::string& filePath, const std::string& subject,
                       const std::string& mimeType, bool chooser, const std::string& chooserText);
    void ShareAndroid(const std::string& subject, const std::string& filePath,
                      const std::string& mimeType, bool chooser, const std::string& chooserText);

private:
    Routine captureScreenshot();
    void Finish();
};

}  // namespace korvex
