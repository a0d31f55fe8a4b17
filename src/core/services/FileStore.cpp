#include "core/services/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace korvex {

namespace {
void SetError(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
}
std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}
}  // namespace

FileStore::FileStore(std::string directory) : directory_(std::move(directory)) {}

bool FileStore::EnsureDirectory(std::string* error) const {
    if (directory_.empty()) {
        SetError(error, "no data directory");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) {
        SetError(error, "cannot create data directory " + directory_ + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileStore::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

std::string FileStore::PathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name);
}

bool FileStore::Exists(std::string_view name) const {
    if (directory_.empty() || !IsValidName(name)) return false;
    struct stat st {};
    return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> FileStore::Read(std::string_view name,
                                                         std::string* error) const {
    if (!IsValidName(name)) {
        SetError(error, "invalid file name");
        return std::nullopt;
    }
    if (directory_.empty()) {
        SetError(error, "no data directory");
        return std::nullopt;
    }
    std::string path = PathOf(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, Errno("cannot open " + path));
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, Errno("cannot read " + path));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return out;
}

bool FileStore::WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes,
                            std::string* error) const {
    if (!IsValidName(name)) {
        SetError(error, "invalid file name");
        return false;
    }
    if (!EnsureDirectory(error)) return false;
    std::string path = PathOf(name);
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    if (!Step(WriteStep::Open)) return false;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, Errno("cannot create " + tmp));
        return false;
    }
    auto fail = [&](const std::string& what) {
        SetError(error, Errno(what));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (!Step(WriteStep::Write)) {
            // Simulated power loss: the temporary file stays half written, the old file untouched.
            ::close(fd);
            return false;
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
        return false;
    }
    if (::fsync(fd) != 0) return fail("cannot flush " + tmp);
    if (!Step(WriteStep::Close)) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        SetError(error, Errno("cannot close " + tmp));
        ::unlink(tmp.c_str());
        return false;
    }
    if (!Step(WriteStep::Rename)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, Errno("cannot replace " + path));
        ::unlink(tmp.c_str());
        return false;
    }
    if (!Step(WriteStep::SyncDirectory)) return true;  // the rename itself has happened
    int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileStore::Remove(std::string_view name) const {
    if (directory_.empty() || !IsValidName(name)) return false;
    return ::unlink(PathOf(name).c_str()) == 0;
}

std::optional<std::string> FileStore::KeepAside(std::string_view name,
                                                std::string_view label) const {
    if (directory_.empty() || !IsValidName(name)) return std::nullopt;
    for (int i = 1; i < 10000; ++i) {
        std::string candidate =
            std::string(name) + "." + std::string(label) + "-" + std::to_string(i);
        if (!IsValidName(candidate)) return std::nullopt;
        // link() fails when the target exists, so an earlier kept file is never replaced.
        if (::link(PathOf(name).c_str(), PathOf(candidate).c_str()) == 0) {
            ::unlink(PathOf(name).c_str());
            return candidate;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvex";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/korvex";
    return ".korvex-data";
}

}  // namespace korvex
