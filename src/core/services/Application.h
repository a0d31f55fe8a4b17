#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ui/ListenerList.h"

namespace korvex {

// Application services: quit, the URL opener and requests that the backend carries out.
class Application {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Hands the address to the platform's opener; only http(s) and mailto addresses are opened.
    bool OpenUrl(const std::string& url);
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

    static bool IsOpenableUrl(const std::string& url);

    // The backend: the application went to the background (the window lost the focus, the
    // phone showed something else) or came back. The scene tells the pause listeners before
    // its next frame, in order, so a pause and a resume within one frame both count.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // The listener gets true on each pause and false on each resume.
    ListenerToken AddPauseListener(std::function<void(bool paused)> listener) {
        return pauseListeners_.Add(std::move(listener));
    }
    // The scene, between frames.
    void DeliverPauseNotices();

private:
    bool quitRequested_ = false;
    bool paused_ = false;
    std::vector<bool> pauseNotices_;
    ListenerList<bool> pauseListeners_;
    UrlOpener opener_;
    std::vector<std::string> opened_;
};

}  // namespace korvex
