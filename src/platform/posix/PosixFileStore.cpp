/*
 * Keeps named files in one directory so that a save survives a crash whole, either old or new. A
 * single write goes through WriteDurably into a temporary file and is then renamed over its
 * target; a group is staged first, committed by putting its list in place, and then renamed file
 * by file. Read and KindOf ask ReadPath, which consults that list, so a committed group reads as
 * done before its renames are. Claim takes the lock and then completes or clears what an earlier
 * run left, so it belongs before the first write. Writes ask the fault hook through Step, and a
 * refusal leaves the disk as it is at that moment.
 */
#include "platform/posix/PosixFileStore.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
constexpr std::string_view kStagedSuffix = ".next";
// A list counts just when it begins with exactly this line; CommittedNames treats other content as
// no list at all.
constexpr std::string_view kCommitHeader = "korvex save\n";
// Bounds the walk in WritePath, so that a cycle of links ends after 40 readlink calls.
constexpr int kMaxLinkHops = 40;

// A write stopped by the fault hook: what is on disk stays as a crash would leave it.
enum class WriteFailure { Stopped = 1 };

// Has to run before any other call that may change errno. The callers that clean up build the
// Failure first, then close or unlink.
Failure Errno(const std::string& what) {
    return Fail(what + ": " + std::strerror(errno));
}

// The WriteFailure code is how discard in WriteAtomicTogether tells a simulated crash, whose files
// must stay, from a real error.
Failure Stopped(const std::string& path) {
    return Fail(WriteFailure::Stopped, "write of " + path + " stopped");
}

// The process id keeps two processes from writing into the same temporary file. Two writes of one
// path within a process do share the name.
std::string ProcessMark() {
    return std::string(kTemporaryMark) + std::to_string(::getpid());
}

// The process that wrote a temporary file "<name>.tmp-<pid>", or 0 for any other name.
pid_t WriterOf(std::string_view fileName) {
    // The last mark counts, so "a.tmp-b.tmp-12" belongs to 12. A name that begins with its last
    // mark has no file name before it and is refused.
    const auto mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view digits = fileName.substr(mark + kTemporaryMark.size());
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The number has to fill the whole rest of the name: "save.tmp-12x" stops at the x and gives
    // 0, as do an empty rest, a number too large for pid_t and a negative one.
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
    return pid;
}

// The name must be longer than the suffix, so a file called just ".next" is not a staged one.
bool IsStaged(std::string_view fileName) {
    return fileName.size() > kStagedSuffix.size() &&
           fileName.substr(fileName.size() - kStagedSuffix.size()) == kStagedSuffix;
}

// Errors that say a hard link cannot be made for this file or on this file system. MoveNoReplace
// goes on to its next method for these and reports the others, EEXIST among them.
bool NoHardLinks(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS || error == EXDEV;
}

// Gives "." for "save", "/" for "/save" and "/a" for "/a/save".
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// lstat does not follow links, so a symbolic link under a staged or temporary name is neither
// taken for a finished file nor deleted as a leftover.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PosixFileStore::PosixFileStore(std::string directory) : directory_(std::move(directory)) {}

// Closing the descriptor gives up the lock. It is -1 until Claim has obtained one.
PosixFileStore::~PosixFileStore() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

Result<void> PosixFileStore::EnsureDirectory() const {
    if (directory_.empty()) return Fail("no data directory");
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return Fail("cannot create data directory " + directory_ + ": " + ec.message());
    return Ok();
}

// Does not check the name; the methods here validate it first or pass a fixed one.
std::string PosixFileStore::PathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name);
}

// Follows the links by hand because rename would replace a link itself and leave the file it leads
// to unchanged.
std::string PosixFileStore::WritePath(std::string_view name) const {
    std::string path = PathOf(name);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        // readlink fails on a plain file and on a missing one, which ends the walk with the path
        // to write. A result that fills the buffer may have been cut, so it is not followed.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return path;
        const std::string next(target, static_cast<std::size_t>(n));
        // A relative target counts from the directory of the link: "/data/save" linked to
        // "../other/save" becomes "/data/../other/save".
        path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return path;  // a loop of links: the write fails on it
}

// All or nothing: one bad or cut entry voids the whole list, since finishing part of a group would
// mix old and new files.
std::vector<std::string> PosixFileStore::CommittedNames() const {
    std::vector<std::string> names;
    const auto list = ReadRegularFile(PathOf(kCommitFile), 64 * 1024);
    if (!list) return names;
    const std::string text(list->begin(), list->end());
    if (text.rfind(kCommitHeader, 0) != 0) return names;
    // For "korvex save\na\nb\n" the walk starts at 12, takes "a", goes on at 14, takes "b" and
    // ends at 16, the size of the text.
    std::size_t at = kCommitHeader.size();
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        if (end == std::string::npos) return {};  // cut short: not a list that was put in place
        std::string name = text.substr(at, end - at);
        // The names come from disk and are turned into paths, so they pass the same check as a
        // caller's.
        if (!IsValidName(name)) return {};
        names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

std::string PosixFileStore::ReadPath(std::string_view name) const {
    const std::vector<std::string> committed = CommittedNames();
    if (std::find(committed.begin(), committed.end(), name) != committed.end()) {
        // Staged files lie beside the end of the links, so the name is built from WritePath, just
        // as the save builds it. When the file is gone, its rename has already happened and the
        // plain path holds the new content.
        const std::string staged = WritePath(name) + std::string(kStagedSuffix);
        if (IsRegularFile(staged)) return staged;
    }
    return PathOf(name);
}

FileStore::EntryKind PosixFileStore::KindOf(std::string_view name) const {
    if (directory_.empty() || !IsValidName(name)) return EntryKind::None;
    const std::string path = ReadPath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return EntryKind::File;
        return S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Other;
    }
    // A link to nothing, or a name the system will not look into, is still something there.
    if (::lstat(path.c_str(), &st) == 0) return EntryKind::Other;
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::None : EntryKind::Other;
}

// An invalid name and an absent directory give Missing, the same problem ReadRegularFile reports
// for a file that is not there.
Result<std::vector<std::uint8_t>> PosixFileStore::Read(std::string_view name) const {
    if (!IsValidName(name)) return Fail(ReadProblem::Missing, "invalid file name");
    if (directory_.empty()) return Fail(ReadProblem::Missing, "no data directory");
    return ReadRegularFile(ReadPath(name), kMaxFileBytes);
}

// A created, renamed or removed entry is sure to outlast a power loss only once its directory is
// flushed. Failures here are not reported to the caller.
void PosixFileStore::SyncDirectoryOf(const std::string& path) const {
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Truncates its target before writing, so it must be given a temporary or staged path, not the
// live file. A real error removes the partial file; a stop by the hook leaves it.
Result<void> PosixFileStore::WriteDurably(const std::string& path,
                                          const std::vector<std::uint8_t>& bytes) {
    if (!Step(WriteStep::Open)) return Stopped(path);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Errno("cannot create " + path);
    auto fail = [&](const std::string& what) {
        Failure f = Errno(what);
        ::close(fd);
        ::unlink(path.c_str());
        return f;
    };
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from done. Empty content skips
    // the loop and leaves an empty file.
    while (done < bytes.size()) {
        if (!Step(WriteStep::Write)) {
            // Simulated power loss: the file stays half written.
            ::close(fd);
            return Stopped(path);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before anything was written; the same range is tried again.
            if (errno == EINTR) continue;
            return fail("cannot write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (!Step(WriteStep::Flush)) {
        ::close(fd);
        return Stopped(path);
    }
    // The content must be on disk before the caller renames the file; otherwise a crash could
    // leave the final name on an empty or partial file.
    if (::fsync(fd) != 0) return fail("cannot flush " + path);
    if (!Step(WriteStep::Close)) {
        ::close(fd);
        return Stopped(path);
    }
    // close can report a write error that was put off, as on network file systems, so it counts as
    // a failed write.
    if (::close(fd) != 0) {
        Failure f = Errno("cannot close " + path);
        ::unlink(path.c_str());
        return f;
    }
    return Ok();
}

Result<void> PosixFileStore::WriteAtomic(std::string_view name,
                                         const std::vector<std::uint8_t>& bytes) {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (auto dir = EnsureDirectory(); !dir) return dir;
    const std::string path = WritePath(name);
    // Built from the resolved path so that both names share a directory; rename cannot cross file
    // systems.
    const std::string tmp = path + ProcessMark();
    if (auto written = WriteDurably(tmp, bytes); !written) return written;
    if (!Step(WriteStep::Rename)) return Stopped(path);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        Failure f = Errno("cannot replace " + path);
        ::unlink(tmp.c_str());
        return f;
    }
    if (!Step(WriteStep::SyncDirectory)) return Ok();  // the rename itself has happened
    SyncDirectoryOf(path);
    return Ok();
}

Result<void> PosixFileStore::WriteAtomicTogether(const std::vector<FileWrite>& files) {
    // One file needs no list, because its rename is already all or nothing. The list itself is
    // written through WriteAtomic too.
    if (files.size() == 1) return WriteAtomic(files[0].name, files[0].bytes);
    if (files.empty()) return Ok();
    for (const FileWrite& f : files) {
        // The list's own name is refused, as a member called that would collide with the list.
        if (!IsValidName(f.name) || f.name == kCommitFile) return Fail("invalid file name");
    }
    if (auto dir = EnsureDirectory(); !dir) return dir;
    // A list left from before would name the new files while they are half written.
    const std::string list = PathOf(kCommitFile);
    if (::unlink(list.c_str()) == 0) {
        // The removal should reach the disk before staging starts, or a crash could bring the old
        // list back beside half-written files.
        SyncDirectoryOf(list);
    } else if (errno != ENOENT) {
        return Errno("cannot remove " + list);
    }

    std::vector<std::string> targets, staged;
    for (const FileWrite& f : files) {
        targets.push_back(WritePath(f.name));
        staged.push_back(targets.back() + std::string(kStagedSuffix));
    }
    // written counts the staged files that were completed. If the third of three fails, i is 2 and
    // the first two are removed here; WriteDurably has already removed the third.
    auto discard = [&](const Failure& failure, std::size_t written) {
        if (!failure.Is(WriteFailure::Stopped)) {
            for (std::size_t i = 0; i < written; ++i)
                ::unlink(staged[i].c_str());
        }
        return failure;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (auto w = WriteDurably(staged[i], files[i].bytes); !w) return discard(w.failure(), i);
    }
    // The new files are on disk before the list names them.
    if (!Step(WriteStep::SyncDirectory)) return Stopped(list);
    // Links can lead the targets into different directories, so the directory of each is flushed.
    for (const std::string& path : staged)
        SyncDirectoryOf(path);
    std::string names(kCommitHeader);
    for (const FileWrite& f : files)
        names += f.name + "\n";
    // The rename inside this call is the commit point. Before it the old files stand and the
    // staged ones can be thrown away.
    if (auto w = WriteAtomic(kCommitFile, std::vector<std::uint8_t>(names.begin(), names.end()));
        !w)
        return discard(w.failure(), files.size());

    // From here the save is done: readers take the new files, and a crash is finished by the
    // next claim.
    for (std::size_t i = 0; i < files.size(); ++i) {
        // From here on a failure keeps the list and the remaining staged files, because they are
        // what readers and the next claim rely on.
        if (!Step(WriteStep::Rename)) return Stopped(targets[i]);
        if (::rename(staged[i].c_str(), targets[i].c_str()) != 0)
            return Errno("cannot replace " + targets[i]);
    }
    if (!Step(WriteStep::SyncDirectory)) return Ok();
    // The renames are flushed before the list goes. In the other order a crash could undo a rename
    // with no list left, and the next claim would delete the staged file as a leftover.
    for (const std::string& path : targets)
        SyncDirectoryOf(path);
    if (::unlink(list.c_str()) == 0) SyncDirectoryOf(list);
    return Ok();
}

// Can be repeated after another crash: files already moved are skipped, and the list is removed
// last. On a failed rename it stays for a later try.
Result<void> PosixFileStore::FinishCommittedSave() {
    const std::vector<std::string> names = CommittedNames();
    for (const std::string& name : names) {
        const std::string target = WritePath(name);
        const std::string staged = target + std::string(kStagedSuffix);
        if (!IsRegularFile(staged)) continue;  // already in place
        if (::rename(staged.c_str(), target.c_str()) != 0)
            return Errno("cannot finish the save of " + target);
        SyncDirectoryOf(target);
    }
    const std::string list = PathOf(kCommitFile);
    if (::unlink(list.c_str()) == 0) SyncDirectoryOf(list);
    return Ok();
}

Result<void> PosixFileStore::Claim() {
    if (directory_.empty()) return Fail(ClaimProblem::Unavailable, "no data directory");
    // A second open of the lock file would conflict with this store's own flock, so a repeated
    // call returns here.
    if (lockFd_ >= 0) return Ok();
    if (auto dir = EnsureDirectory(); !dir) return Fail(ClaimProblem::Unavailable, dir.error());
    const std::string path = PathOf(kLockFile);
    // The lock counts, not the file: the system drops it when the process ends, so a file left by
    // a crash blocks nobody. O_CLOEXEC keeps a program started from here from holding the lock on.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Fail(ClaimProblem::Unavailable, "cannot open " + path + ": " + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return Fail(ClaimProblem::InUse, path + " is held by another copy of the game");
        }
        return Fail(ClaimProblem::Unavailable, "cannot lock " + path + ": " + std::strerror(error));
    }
    // Stored before the recovery, so that the destructor releases the lock even when finishing
    // fails.
    lockFd_ = fd;
    // With the lock held nothing else writes here: whatever is half done is an earlier run's.
    const Result<void> finished = FinishCommittedSave();
    // If finishing failed, staged files are kept, since they may be the sole copy of committed
    // data. Temporary files go in either case.
    RemoveLeftovers(finished.ok());
    if (!finished) return Fail(ClaimProblem::Unfinished, finished.error());
    return Ok();
}

void PosixFileStore::RemoveLeftovers(bool staged) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        // The process id serves just to recognise the name; whether that process still runs is not
        // asked, as the lock settles it.
        if (WriterOf(fileName) == 0 && !(staged && IsStaged(fileName))) continue;
        if (IsRegularFile(it->path().string())) ::unlink(it->path().c_str());
    }
}

// Removes the entry itself: for a symbolic link the link goes and its target stays.
bool PosixFileStore::Remove(std::string_view name) {
    if (directory_.empty() || !IsValidName(name)) return false;
    return ::unlink(PathOf(name).c_str()) == 0;
}

Result<std::string> PosixFileStore::KeepAside(std::string_view name, std::string_view label) {
    if (!IsValidName(name)) return Fail("invalid file name");
    if (directory_.empty()) return Fail("no data directory");
    // With "save", label "bad" and "save.bad-1" already there, the first try gives EEXIST and the
    // second returns "save.bad-2". Other errors end the search, as a new number would not help.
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
        // The kernel checks the new name and moves the file in one step, so nothing can take the
        // name in between.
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
            // A crash between link and unlink leaves the file under both names, so its content is
            // not lost.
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
    // lstat also finds a link that leads nowhere, which a plain rename would replace.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Result<void> PosixFileStore::CheckWritable() const {
    if (auto dir = EnsureDirectory(); !dir) return dir;
    // Named like a temporary file, so that one left by a crash is removed like one.
    const std::string probe = PathOf(".write-check" + ProcessMark());
    // Creates a real file instead of asking for permissions, so a read-only file system shows up
    // too.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("cannot write in " + directory_);
    ::close(fd);
    ::unlink(probe.c_str());
    return Ok();
}

std::string DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG base directory rules ask.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvex";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/korvex";
    // With neither variable usable, the data goes under the current working directory.
    return ".korvex-data";
}

}  // namespace korvex
