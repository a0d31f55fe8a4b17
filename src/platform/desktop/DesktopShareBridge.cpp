/*
 * Turns a share request into one of three outcomes: a copy in the pictures folder, a copy plus a
 * mailto: address for the opener, or a run of the configured command. Share checks the picture and
 * picks the route, and the mail route builds on the save route because its text names the saved
 * file. Programs start through runner_ and are not waited for, so a command's failure arrives
 * later through a callback and post_. That callback holds a weak pointer, so the report needs a
 * bridge owned by a shared_ptr.
 */
#include "platform/desktop/DesktopShareBridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/desktop/ShareCommand.h"

namespace korvex {

namespace {

bool IsPicture(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a
    // relative path does not.
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    // Hyphens in the time keep colons out of the file name: 14:05:09 becomes "14-05-09". The 19
    // characters and the final zero fit the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

// RFC 3986: everything but the unreserved characters as %XX, so the address is one word.
std::string PercentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would index kHex out of range. For "é", the UTF-8
    // bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

enum class NewFile { Exists };

// Writes all bytes to a new file, never over an existing one.
Result<void> WriteNew(const std::string& path, const std::vector<char>& bytes) {
    // O_EXCL makes the test for an existing file and its creation one step, so nothing can slip in
    // between. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A taken name has its own failure kind, since SaveToPictures answers it by trying the next
    // number.
    if (fd < 0 && errno == EEXIST) return Fail(NewFile::Exists, std::strerror(errno));
    if (fd < 0) return Fail(std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so each round goes on from done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is copied before close and unlink, which may change errno. A write of 0
            // bytes sets no errno and is reported as a full disk.
            const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(path.c_str());
            return Fail(why);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a write error as late as close, so a failure here also removes the
    // file.
    if (::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(path.c_str());
        return Fail(why);
    }
    return Ok();
}

}  // namespace

DesktopShareBridge::DesktopShareBridge(Options options, Post post)
    : options_(std::move(options)), post_(std::move(post)) {}

Result<ShareReceipt> DesktopShareBridge::Share(const ShareRequest& request) {
    // A data directory given on the command line may be relative: the picture's path is not.
    std::string picture = request.Picture();
    std::error_code ec;
    // If the path cannot be made absolute the result is empty, which IsPicture then rejects.
    if (!picture.empty()) picture = std::filesystem::absolute(picture, ec).string();
    if (!IsPicture(picture)) return Fail("the picture to share is missing (" + picture + ")");
    // The picture alone: kept, and the player is told where.
    if (request.intent) return SaveToPictures(picture);
    if (!options_.command.empty()) return RunCommand(picture, request.text);
    return SaveAndMail(picture, request.text);
}

Result<ShareReceipt> DesktopShareBridge::SaveAndMail(const std::string& picture,
                                                     const std::string& text) {
    // Saving comes first because the mail body gives the path. Once the picture is saved the call
    // succeeds, and a mail program that does not start just changes the message.
    auto saved = SaveToPictures(picture);
    if (!saved) return saved;
    const std::string address = "mailto:?subject=" + PercentEncode("Korvex") +
                                "&body=" + PercentEncode(text + "\n\n" + saved->picture);
    if (auto started = runner_.Start({options_.opener, address}); !started) {
        saved->message += "; no mail program took the text (" + started.error() + ")";
        return saved;
    }
    saved->message += "; the text goes to your mail program";
    return saved;
}

Result<ShareReceipt> DesktopShareBridge::SaveToPictures(const std::string& picture) {
    auto folder =
        options_.environment ? PicturesFolder::Find(options_.environment) : PicturesFolder::Find();
    if (!folder) return Fail("cannot save the picture: " + folder.error());
    const std::string dir = *folder + "/Korvex";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists sets no error here.
    if (ec) return Fail("cannot save the picture in " + dir + ": " + ec.message());
    std::ifstream in(picture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer and leave its state flags alone, so this catches a
    // file that did not open.
    if (!in.good() && !in.eof()) return Fail("cannot read the picture " + picture);
    // The time is taken once, so every attempt below numbers the same second.
    const std::string stem = dir + "/Korvex " + Now();
    // The first try has no number, the second ends in " (2)", the last in " (100)".
    for (int n = 1; n <= 100; ++n) {
        const std::string path = stem + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".png";
        auto written = WriteNew(path, bytes);
        if (written) return ShareReceipt{"Picture saved to " + path, path};
        // Another kind of error, such as a missing permission, would not be cured by a new number,
        // so it ends the loop.
        if (!written.failure().Is(NewFile::Exists))
            return Fail("cannot save the picture in " + dir + ": " + written.error());
    }
    return Fail("cannot save the picture in " + dir + ": too many pictures of this second");
}

Result<ShareReceipt> DesktopShareBridge::RunCommand(const std::string& picture,
                                                    const std::string& text) {
    auto words = ShareCommand::Split(options_.command);
    if (!words) return Fail("the share command (share.command) is not valid: " + words.error());
    // The command is split before the picture and text go in, so Split never sees the spaces they
    // contain.
    const std::vector<std::string> argv = ShareCommand::Expand(*words, picture, text);
    const std::string program = argv.front();
    std::weak_ptr<DesktopShareBridge> self = weak_from_this();
    // The callback owns copies of the program name and post_ and does not touch the bridge itself,
    // which may be gone by the time the command ends.
    auto started = runner_.Start(argv, [self, program, post = post_](int status) {
        if (CommandRunner::Succeeded(status) || !post) return;
        post([self, program, status] {
            // The bridge is locked inside the posted function, on the thread that uses it. If it
            // no longer exists, the report is dropped.
            if (auto bridge = self.lock())
                bridge->Report("The share command " + program + " failed (" +
                               CommandRunner::Describe(status) + ")");
        });
    });
    if (!started) return Fail("the share command could not start: " + started.error());
    // This receipt means the command has started, not that it succeeded. The path stays empty
    // because nothing was saved.
    return ShareReceipt{"Picture handed to " + program, ""};
}

Result<void> DesktopShareBridge::OpenPicture(const std::string& path) {
    // The file is checked again because it may have been moved or deleted since it was saved.
    if (!IsPicture(path)) return Fail("the picture is not there any more (" + path + ")");
    if (auto started = runner_.Start({options_.opener, path}); !started)
        return Fail("cannot open the picture: " + started.error());
    return Ok();
}

}  // namespace korvex
