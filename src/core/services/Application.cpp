/*
 * Filters addresses before the opener gets them, and queues pause changes until
 * DeliverPauseNotices passes them on.
 */
#include "core/services/Application.h"

#include <utility>

namespace korvex {

bool Application::IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("https://") || starts("http://") || starts("mailto:"))) return false;
    for (char c : url) {
        // The cast keeps bytes from 0x80 up from comparing as negative where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool Application::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    opened_.push_back(url);
    return opener_ ? opener_(url) : true;
}

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseNotices_.push_back(paused);
}

void Application::DeliverPauseNotices() {
    // The queue is emptied first, so a change made by a listener waits for the next delivery.
    for (bool paused : std::exchange(pauseNotices_, {}))
        pauseListeners_.Invoke(paused);
}

}  // namespace korvex
