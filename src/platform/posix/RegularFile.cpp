#include "platform/posix/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/services/FileStore.h"

namespace korvex {

namespace {

using Problem = FileStore::ReadProblem;

std::string SizeText(std::size_t bytes) {
    return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                  : std::to_string(bytes) + " bytes";
}

// What a stat of the path says about reading it: nothing to say for a regular file of an
// acceptable size.
Result<void> CheckKind(const std::string& path, const struct stat& st, std::size_t maxBytes) {
    if (S_ISDIR(st.st_mode)) return Fail(Problem::InTheWay, path + " is a directory");
    if (!S_ISREG(st.st_mode)) return Fail(Problem::Unreadable, path + " is not a regular file");
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        return Fail(Problem::Unreadable, path + " is larger than " + SizeText(maxBytes));
    }
    return Ok();
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // A symbolic link that leads nowhere is something, not nothing.
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0) {
                return Fail(Problem::Unreadable, path + " is a link to nothing");
            }
            return Fail(Problem::Missing, path + ": no such file");
        }
        return Fail(Problem::Unreadable, "cannot open " + path + ": " + std::strerror(errno));
    }
    // Only what was a regular file a moment ago is opened, and without blocking, so that a
    // pipe or device put there in between cannot hold the game.
    if (auto kind = CheckKind(path, st, maxBytes); !kind) return kind.failure();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return Fail(Problem::Unreadable, "cannot open " + path + ": " + std::strerror(errno));
    }
    auto failed = [&](Failure failure) {
        ::close(fd);
        return failure;
    };
    if (::fstat(fd, &st) != 0) {
        return failed(
            Fail(Problem::Unreadable, "cannot read " + path + ": " + std::strerror(errno)));
    }
    if (auto kind = CheckKind(path, st, maxBytes); !kind) return failed(kind.failure());

    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // One byte past the limit tells a file that grew since the check.
        if (done == out.size()) out.resize(std::min(maxBytes + 1, out.size() + 65536));
        if (done == out.size()) break;
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(
                Fail(Problem::Unreadable, "cannot read " + path + ": " + std::strerror(errno)));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) {
        return Fail(Problem::Unreadable, path + " is larger than " + SizeText(maxBytes));
    }
    out.resize(done);
    return out;
}

}  // namespace korvex
