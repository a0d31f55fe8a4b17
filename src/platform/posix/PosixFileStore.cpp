#include "platform/posix/PosixFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace korvex {

namespace {
Failure Errno(const std::string& what) {
    return Fail(what + ": " + std::strerror(errno));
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

bool PosixFileStore::Exists(std::string_view name) const {
    if (directory_.empty() || !IsValidName(name)) return false;
    struct stat st {};
    return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::vector<std::uint8_t>> PosixFileStore::Read(std::string_view name) const {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (directory_.empty()) return Fail("no data directory");
    std::string path = PathOf(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Errno("cannot open " + path);
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Failure f = Errno("cannot read " + path);
            ::close(fd);
            return f;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

Result<void> PosixFileStore::WriteAtomic(std::string_view name,
                                         const std::vector<std::uint8_t>& bytes) {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (auto dir = EnsureDirectory(); !dir) return dir;
    std::string path = PathOf(name);
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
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
        // link() fails when the target exists, so an earlier kept file is never replaced.
        if (::link(PathOf(name).c_str(), PathOf(candidate).c_str()) == 0) {
            ::unlink(PathOf(name).c_str());
            return candidate;
        }
        if (errno != EEXIST) return Errno("cannot keep " + PathOf(name) + " aside");
    }
    return Fail("no free name for " + std::string(name));
}

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvex";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/korvex";
    return ".korvex-data";
}

}  // namespace korvex
