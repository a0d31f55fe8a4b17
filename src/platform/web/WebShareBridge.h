#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/services/ShareBridge.h"

namespace korvex {

// The browser's share sheet: the picture goes to the Web Share API as a file where the browser
// takes files (phones), else it is offered as a download. The sheet answers later (the player
// may cancel it); a share that failed then is reported.
class WebShareBridge : public ShareBridge, public std::enable_shared_from_this<WebShareBridge> {
public:
    // Runs a function on the game's thread (the scene's posted events).
    using Post = std::function<void(std::function<void()>)>;

    explicit WebShareBridge(Post post) : post_(std::move(post)) {}
    ~WebShareBridge() override;

    Result<ShareReceipt> Share(const ShareRequest& request) override;
    // Opens the picture in a new tab.
    Result<void> OpenPicture(const std::string& path) override;

    // What the page's script calls back with when a share sheet has ended.
    void Ended(bool shared, const std::string& problem);

private:
    Post post_;
    int handle_ = 0;  // this bridge in the page's table of bridges
};

// Opens an address of the game's pages in a new tab, never this one. Addresses other than
// http and https are refused.
bool OpenInNewTab(const std::string& url);

}  // namespace korvex
