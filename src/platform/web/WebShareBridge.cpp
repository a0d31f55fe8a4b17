/*
 * Shares a picture through the browser's share sheet or as a download, and opens pictures and
 * addresses in new tabs. Share returns as soon as the sheet is asked for; its end arrives later in
 * korvex_share_ended, which finds the bridge by its handle and calls Ended. A failure is then
 * posted to the game's thread and reported there. Both late steps go through weak pointers, since
 * the bridge may be gone by then.
 */
#include "platform/web/WebShareBridge.h"

#include <emscripten/emscripten.h>

#include <map>
#include <string_view>

namespace korvex {

namespace {

// The bridges the page's script may still call back, by handle.
std::map<int, std::weak_ptr<WebShareBridge>>& Bridges() {
    // Weak pointers, so that the table does not keep a bridge alive.
    static std::map<int, std::weak_ptr<WebShareBridge>> bridges;
    return bridges;
}

// The picture (a file of the page's file system) to the Web Share API when it takes files,
// else as a download named after the moment. 1: handed to the share sheet, 2: downloaded,
// 0: no picture. The sheet's end comes back through korvex_share_ended.
EM_JS(int, SharePicture, (const char* pathPtr, const char* textPtr, int handle), {
    var path = UTF8ToString(pathPtr);
    var text = UTF8ToString(textPtr);
    var bytes;
    try {
        bytes = FS.readFile(path);
    } catch (e) {
        return 0;
    }
    var pad = function(n) { return (n < 10 ? '0' : '') + n; };
    var d = new Date();
    var name = 'Korvex ' + d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()) +
               ' ' + pad(d.getHours()) + '-' + pad(d.getMinutes()) + '-' + pad(d.getSeconds()) +
               '.png';
    var file = null;
    try {
        // Where no File can be made, `file` stays null and the picture goes the download way.
        file = new File([bytes], name, {type : 'image/png'});
    } catch (e) {
    }
    var ended = function(shared, problem) {
        // The C string made for `problem` lasts only for this call, so the C++ side has to copy
        // what it keeps.
        Module['ccall']('korvex_share_ended', null, [ 'number', 'number', 'string' ],
                        [ handle, shared ? 1 : 0, problem || '' ]);
    };
    if (file && navigator.canShare && navigator.share && navigator.canShare({files : [file]})) {
        var data = {files : [file]};
        if (text) data.text = text;
        navigator.share(data).then(function() { ended(true, ''); }, function(e) {
            // The player closing the sheet is no failure to report.
            ended(false, e && e.name === 'AbortError' ? '' : String(e && e.message || e));
        });
        // Returned while the sheet is still open; `ended` runs once the promise settles.
        return 1;
    }
    var url = URL.createObjectURL(new Blob([bytes], {type : 'image/png'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.rel = 'noopener';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    Module['korvexLastDownload'] = name;
    return 2;
});

// Expects a file that exists: readFile throws otherwise, and nothing here catches it. OpenPicture
// checks first.
EM_JS(void, OpenPictureTab, (const char* pathPtr), {
    var bytes = FS.readFile(UTF8ToString(pathPtr));
    var url = URL.createObjectURL(new Blob([bytes], {type : 'image/png'}));
    window.open(url, '_blank', 'noopener');
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});

EM_JS(void, OpenTab, (const char* urlPtr), {
    window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
});

bool FileExists(const std::string& path) {
    return EM_ASM_INT(
        {
            try {
                // FS.stat throws for a missing path, which the catch turns into 0. A directory
                // gives 0 as well.
                return FS.isFile(FS.stat(UTF8ToString($0)).mode) ? 1 : 0;
            } catch (e) {
                return 0;
            }
        },
        path.c_str());
}

}  // namespace

// Kept and exported under its plain C name, because the script calls it by that name. An answer
// for a handle no longer in the table is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void korvex_share_ended(int handle, int shared,
                                                        const char* problem) {
    auto found = Bridges().find(handle);
    if (found == Bridges().end()) return;
    if (auto bridge = found->second.lock()) bridge->Ended(shared != 0, problem);
}

WebShareBridge::~WebShareBridge() {
    if (handle_ != 0) Bridges().erase(handle_);
}

Result<ShareReceipt> WebShareBridge::Share(const ShareRequest& request) {
    const std::string picture = request.Picture();
    if (picture.empty() || !FileExists(picture))
        return Fail("the picture to share is missing (" + picture + ")");
    // Registered at the first share and not in the constructor, where weak_from_this() is still
    // empty because no shared_ptr owns the object yet. Handles count up from 1 across all bridges,
    // so 0 can mean not registered.
    if (handle_ == 0) {
        static int next = 0;
        handle_ = ++next;
        Bridges()[handle_] = weak_from_this();
    }
    // A send intent's text is its subject.
    std::string text = request.text;
    // An intent replaces request.text even when it has no subject; the picture then goes without
    // text.
    if (request.intent) {
        const auto subject = request.intent->extras.find(SendIntent::kExtraSubject);
        text = subject != request.intent->extras.end() ? subject->second : std::string();
    }
    switch (SharePicture(picture.c_str(), text.c_str(), handle_)) {
        case 1:
            return ShareReceipt{"Picture handed to the share sheet", ""};
        case 2:
            return ShareReceipt{"Picture downloaded", picture};
        default:
            return Fail("the picture to share cannot be read (" + picture + ")");
    }
}

void WebShareBridge::Ended(bool shared, const std::string& problem) {
    // A finished share and a closed sheet, which comes with an empty problem, end here without a
    // report.
    if (shared || problem.empty() || !post_) return;
    std::weak_ptr<WebShareBridge> self = weak_from_this();
    // The function runs later, so it holds its own copy of the problem and locks the bridge only
    // then.
    post_([self, problem] {
        if (auto bridge = self.lock()) bridge->Report("The share sheet failed (" + problem + ")");
    });
}

Result<void> WebShareBridge::OpenPicture(const std::string& path) {
    if (!FileExists(path)) return Fail("the picture is not there any more (" + path + ")");
    OpenPictureTab(path.c_str());
    return Ok();
}

bool OpenInNewTab(const std::string& url) {
    const auto starts = [&url](std::string_view scheme) {
        return url.compare(0, scheme.size(), scheme) == 0;
    };
    // The comparison is exact, so a scheme in capitals is refused too. An address shorter than the
    // scheme simply does not match.
    if (!starts("https://") && !starts("http://")) return false;
    OpenTab(url.c_str());
    // Says that the address was passed to the browser; whether a tab opened is not looked at.
    return true;
}

}  // namespace korvex
