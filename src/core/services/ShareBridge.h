#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/ui/ListenerList.h"

namespace korvex {

// An Android-style send intent: an action, its extras by name and the declared type.
struct SendIntent {
    static constexpr std::string_view kActionSend = "android.intent.action.SEND";
    static constexpr std::string_view kExtraStream = "android.intent.extra.STREAM";
    static constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr std::string_view kFileScheme = "file://";

    std::string action;
    std::map<std::string, std::string, std::less<>> extras;  // a stream's URI, a subject
    std::string type;

    // The local file of a "file://" stream extra, or "".
    std::string StreamPath() const;
};

// A share handed to the platform: a picture with a text or, when `intent` is set, a send intent;
// through the system's chooser titled `chooserTitle` when `chooser` is set.
struct ShareRequest {
    std::string text;
    std::string picturePath;  // absolute
    bool chooser = true;
    std::string chooserTitle;
    std::optional<SendIntent> intent;

    // The picture it shares: `picturePath`, or the intent's stream.
    std::string Picture() const;
};

// What the platform did with a share, told to the player.
struct ShareReceipt {
    std::string message;  // where the picture went
    std::string picture;  // a copy the player may open now, or ""
};

// The platform's share sheet: the desktop saves the picture among the user's pictures (or runs
// the configured share command), headless records the requests. The game reaches it through
// Scene::Sharing().
class ShareBridge {
public:
    using ReportListener = ListenerList<const std::string&>::Listener;

    virtual ~ShareBridge() = default;
    // Hands the request over. A failure means that nothing was shared and says why (refused,
    // no picture, a pictures folder that cannot be written, a share command that cannot start).
    virtual Result<ShareReceipt> Share(const ShareRequest& request) = 0;
    // Opens a picture that a receipt names, with the desktop's own program for it.
    virtual Result<void> OpenPicture(const std::string& path) = 0;

    // Later news of a share already handed over (a share command that failed), on the main
    // thread through the scene's posted events.
    ListenerToken AddReportListener(ReportListener listener) {
        return reports_.Add(std::move(listener));
    }

protected:
    void Report(const std::string& message) { reports_.Invoke(message); }

private:
    ListenerList<const std::string&> reports_;
};

}  // namespace korvex
