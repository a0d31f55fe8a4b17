#include "platform/posix/PosixFileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/posix/RegularFile.h"

namespace korvex {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

Failure Errno(const std::string& what) {
    return Fail(what + ": " + std::strerror(errno));
}

std::string TemporaryName(std::string_view name) {
    return std::string(name) + std::string(kTemporaryMark) + std::to_string(::getpid());
}

// The process that wrote a temporary file "<name>.tmp-<pid>", or 0 for any other name.
pid_t WriterOf(std::string_view fileName) {
    const auto mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view digits = fileName.substr(mark + kTemporaryMark.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
    return pid;
}

bool NoHardLinks(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS || error == EXDEV;
}

}  // namespace

PosixFileStore::PosixFileStore(std::string directory) : directory_(std::move(directory)) {}

Result<void> PosixFileStore::EnsureDirectory() const {
    if (directory_.empty()) return Fail("no data directory");
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return Fail("cannot create data directory " + directory_ + ": " + ec.message());
    return Ok();
}

std::string PosixFileStore::PathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name);
}

FileStore::EntryKind PosixFileStore::KindOf(std::string_view name) const {
    if (directory_.empty() || !IsValidName(name)) return EntryKind::None;
    const std::string path = PathOf(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return EntryKind::File;
        return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Other;
    }
    // A link to nothing, or a name the system will not look into, is still something there.
    if (::lstat(path.c_str(), &st) == 0) return EntryKind::Other;
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::None : EntryKind::Other;
}

Result<std::vector<std::uint8_t>> PosixFileStore::Read(std::string_view name) const {
    if (!IsValidName(name)) return Fail(ReadProblem::Missing, "invalid file name");
    if (directory_.empty()) return Fail(ReadProblem::Missing, "no data directory");
    return ReadRegularFile(PathOf(name), kMaxFileBytes);
}

Result<void> PosixFileStore::WriteAtomic(std::string_view name,
                                         const std::vector<std::uint8_t>& bytes) {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (auto dir = EnsureDirectory(); !dir) return dir;
    if (!tidied_) RemoveStaleTemporaryFiles();
    std::string path = PathOf(name);
    std::string tmp = PathOf(TemporaryName(name));
    const Failure stopped = Fail("write of " + path + " stopped");
    if (!Step(WriteStep::Open)) return stopped;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("cannot create " + tmp);
    auto fail = [&](const std::string& what) {
        Failure f = Errno(what);
        ::close(fd);
        ::unlink(tmp.c_str());
        return f;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (!Step(WriteStep::Write)) {
            // Simulated power loss: the temporary file stays half written, the old file untouched.
            ::close(fd);
            return stopped;
        }
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write " + tmp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (!Step(WriteStep::Flush)) {
        ::close(fd);
        return stopped;
    }
    if (::fsync(fd) != 0) return fail("cannot flush " + tmp);
    if (!Step(WriteStep::Close)) {
        ::close(fd);
        return stopped;
    }
    if (::close(fd) != 0) {
        Failure f = Errno("cannot close " + tmp);
        ::unlink(tmp.c_str());
        return f;
    }
    if (!Step(WriteStep::Rename)) return stopped;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Failure f = Errno("cannot replace " + path);
        ::unlink(tmp.c_str());
        return f;
    }
    if (!Step(WriteStep::SyncDirectory)) return Ok();  // the rename itself has happened
    int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Ok();
}

bool PosixFileStore::Remove(std::string_view name) {
    if (directory_.empty() || !IsValidName(name)) return false;
    return ::unlink(PathOf(name).c_str()) == 0;
}

Result<std::string> PosixFileStore::KeepAside(std::string_view name, std::string_view label) {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (directory_.empty()) return Fail("no data directory");
    for (int i = 1; i < 10000; ++i) {
        std::string candidate =
            std::string(name) + "." + std::string(label) + "-" + std::to_string(i);
        if (!IsValidName(candidate)) return Fail("no free name for " + std::string(name));
        const int error = MoveNoReplace(PathOf(name), PathOf(candidate));
        if (error == 0) return candidate;
        if (error != EEXIST) {
            return Fail("cannot keep " + PathOf(name) + " aside: " + std::strerror(error));
        }
    }
    return Fail("no free name for " + std::string(name));
}

int PosixFileStore::MoveNoReplace(const std::string& from, const std::string& to) const {
    if (moveFeatures_.renameNoReplace) {
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return 0;
        }
#else
        errno = ENOSYS;  // a C library without renameat2
#endif
        // Older kernels and some file systems do not take the flag.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
            return errno;
        }
    }
    if (moveFeatures_.hardLinks) {
        // link() fails when the new name exists, so an earlier kept file is never replaced.
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0) return 0;
            const int error = errno;
            ::unlink(to.c_str());  // the file stays where it was
            return error;
        }
        if (!NoHardLinks(errno)) return errno;
    }
    // The last resort: a plain rename to a name found free. Only another copy of the game in
    // the same directory could take the name in between.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Result<void> PosixFileStore::CheckWritable() const {
    if (auto dir = EnsureDirectory(); !dir) return dir;
    // Named like a temporary file, so that one left by a crash is removed like one.
    const std::string probe = PathOf(TemporaryName(".write-check"));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("cannot write in " + directory_);
    ::close(fd);
    ::unlink(probe.c_str());
    return Ok();
}

void PosixFileStore::RemoveStaleTemporaryFiles() {
    tidied_ = true;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        const pid_t writer = WriterOf(fileName);
        if (writer == 0 || writer == ::getpid()) continue;
        // A process of another user still counts as alive (EPERM).
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(it->path().c_str());
        }
    }
}

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvex";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/korvex";
    return ".korvex-data";
}

}  // namespace korvex
