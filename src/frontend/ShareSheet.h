#pragma once

#include <string>

#include "core/Result.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/services/ShareBridge.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The game's side of the platform's share sheet: hands shares over and tells the player what
// became of them on a small notice (where the picture was saved, with OPEN, or why nothing was
// shared); later news from the platform (a share command that failed) comes up there too.
class ShareSheet : public Behaviour {
public:
    Handle<Text> txt_ShareMessage;
    Handle<SceneObject> btn_OpenPicture;

    // Hands the request to the platform and shows the outcome. A failure: nothing was shared.
    Result<ShareReceipt> Hand(const ShareRequest& request);
    // Shows why a share did not happen (also logged).
    void ShowProblem(const std::string& message);

    // Through `sheet` when there is one, else straight to the platform (and the log).
    static Result<ShareReceipt> Hand(ShareSheet* sheet, Scene& scene, const ShareRequest& request);
    static void ShowProblem(ShareSheet* sheet, Scene& scene, const std::string& message);

    void OnClickOpenPicture();
    void OnClickClose();

    const std::string& Picture() const { return picture_; }

private:
    void Show(const std::string& message, const std::string& picture);
    // Listens for the platform's later news once something has been handed over.
    void Watch(ShareBridge& bridge);

    std::string picture_;
    ShareBridge* watched_ = nullptr;
    ListenerToken reports_;
};

}  // namespace korvex
