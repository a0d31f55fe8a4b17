#pragma once

#include <string>

#include "core/services/SettingsService.h"

namespace korvex {

// The user's config file as the store of the settings a player changes: each save reads the
// file again, writes the changes into its text (UpdateConfigText: the rest of the file and its
// comments stay, new entries come with the comments of the documented defaults) and replaces
// it atomically, so a crash leaves the old file or the new one. A file that does not parse is
// not written over. A link is followed: the file it points to is replaced.
class ConfigFileStore final : public SettingsStore {
public:
    ConfigFileStore(std::string path, std::string defaultsText);

    Result<void> Save(const Settings& changes) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string defaults_;
};

}  // namespace korvex
