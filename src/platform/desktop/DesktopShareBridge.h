#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/ShareBridge.h"
#include "platform/desktop/CommandRunner.h"
#include "platform/desktop/PicturesFolder.h"

namespace korvex {

// The desktop's share sheet. A picture shared alone (a send intent: PICTURE ONLY) is saved as a
// PNG in the user's pictures folder, in a Korvex folder under a name with the date and time, and
// the receipt names it so the game can offer to open it. A picture shared with its text (SHARE)
// goes to the share command when one is configured (share.command, see ShareCommand; when it
// fails later, that is reported); without one it is saved the same way and the text, with where
// the picture is, goes to the desktop's mail program through the opener (a mailto: address).
class DesktopShareBridge : public ShareBridge,
                           public std::enable_shared_from_this<DesktopShareBridge> {
public:
    struct Options {
        std::string command;                      // "" none
        PicturesFolder::Environment environment;  // getenv when empty
        std::string opener = "xdg-open";          // opens a saved picture, a mailto: address
    };
    // Runs a function on the game's main thread (the scene's posted events).
    using Post = std::function<void(std::function<void()>)>;

    DesktopShareBridge(Options options, Post post);

    Result<ShareReceipt> Share(const ShareRequest& request) override;
    Result<void> OpenPicture(const std::string& path) override;
    // Collects the programs that have ended; a share command that failed is reported.
    void Poll() { runner_.Poll(); }
    // Share commands and openers still running.
    std::size_t Running() const { return runner_.Running(); }

private:
    Result<ShareReceipt> SaveToPictures(const std::string& picture);
    Result<ShareReceipt> RunCommand(const std::string& picture, const std::string& text);
    Result<ShareReceipt> SaveAndMail(const std::string& picture, const std::string& text);

    Options options_;
    Post post_;
    CommandRunner runner_;
};

}  // namespace korvex
