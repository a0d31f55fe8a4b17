#include "platform/posix/ConfigFileStore.h"

#include <filesystem>

#include "core/services/FileStore.h"
#include "platform/posix/ConfigText.h"
#include "platform/posix/PosixFileStore.h"
#include "platform/posix/RegularFile.h"

namespace korvex {

namespace {
constexpr std::size_t kMaxConfigBytes = 1 << 20;
}  // namespace

ConfigFileStore::ConfigFileStore(std::string path, std::string defaultsText)
    : path_(std::move(path)), defaults_(std::move(defaultsText)) {}

Result<void> ConfigFileStore::Save(const Settings& changes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = path_;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) return Fail("cannot follow " + path_ + ": " + ec.message());
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    std::string text;
    if (auto bytes = ReadRegularFile(target.string(), kMaxConfigBytes)) {
        text.assign(bytes->begin(), bytes->end());
    } else if (!bytes.failure().Is(FileStore::ReadProblem::Missing)) {
        return Fail("cannot read " + target.string() + ": " + bytes.error());
    }
    auto updated = UpdateConfigText(text, changes, defaults_);
    if (!updated) return Fail(target.string() + ": " + updated.error());
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    PosixFileStore directory(folder.string());
    return directory.WriteAtomic(target.filename().string(),
                                 std::vector<std::uint8_t>(updated->begin(), updated->end()));
}

}  // namespace korvex
