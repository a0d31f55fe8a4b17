/*
 * Passes share requests to the platform's bridge and turns the outcome into a notice, a log entry
 * and, when a picture came back, a button to open it. The static overloads accept a null sheet and
 * then use the bridge and the log directly. Show changes the text, picture_ and the button
 * together, so the button matches the picture kept.
 */
#include "frontend/ShareSheet.h"

#include "core/scene/Scene.h"

namespace korvex {

Result<ShareReceipt> ShareSheet::Hand(const ShareRequest& request) {
    ShareBridge* bridge = GetScene().Sharing();
    if (bridge == nullptr) {
        ShowProblem("Sharing is not available here.");
        return Fail("no share sheet");
    }
    Watch(*bridge);
    auto receipt = bridge->Share(request);
    if (receipt) {
        Show(receipt->message, receipt->picture);
    } else {
        ShowProblem("Nothing was shared: " + receipt.error());
    }
    return receipt;
}

Result<ShareReceipt> ShareSheet::Hand(ShareSheet* sheet, Scene& scene,
                                      const ShareRequest& request) {
    if (sheet != nullptr) return sheet->Hand(request);
    ShareBridge* bridge = scene.Sharing();
    if (bridge == nullptr) return Fail("no share sheet");
    auto receipt = bridge->Share(request);
    scene.GetLog().Info("share: " + (receipt ? receipt->message : receipt.error()));
    return receipt;
}

void ShareSheet::ShowProblem(ShareSheet* sheet, Scene& scene, const std::string& message) {
    if (sheet != nullptr) {
        sheet->ShowProblem(message);
    } else {
        scene.GetLog().Info("share: " + message);
    }
}

void ShareSheet::ShowProblem(const std::string& message) {
    Show(message, "");
}

void ShareSheet::Show(const std::string& message, const std::string& picture) {
    GetScene().GetLog().Info("share: " + message);
    picture_ = picture;
    if (Text* t = txt_ShareMessage.Get()) t->text = message;
    if (SceneObject* open = btn_OpenPicture.Get()) open->SetActive(!picture.empty());
    Object().SetActive(true);
}

void ShareSheet::Watch(ShareBridge& bridge) {
    // A live subscription to the same bridge is kept; a different bridge or an ended subscription
    // gets a new listener.
    if (watched_ == &bridge && reports_.Active()) return;
    watched_ = &bridge;
    // The listener holds a handle instead of this, so a report that arrives after the sheet is
    // gone does nothing.
    Handle<ShareSheet> self(*this);
    reports_ = bridge.AddReportListener([self](const std::string& message) {
        if (ShareSheet* s = self.Get()) s->ShowProblem(message);
    });
}

void ShareSheet::OnClickOpenPicture() {
    ShareBridge* bridge = GetScene().Sharing();
    if (bridge == nullptr || picture_.empty()) return;
    // A failed open goes through ShowProblem, which empties picture_ and hides the button, so the
    // notice stays up with just the reason.
    if (auto opened = bridge->OpenPicture(picture_); !opened) {
        ShowProblem(opened.error());
        return;
    }
    OnClickClose();
}

void ShareSheet::OnClickClose() {
    Object().SetActive(false);
}

}  // namespace korvex
