#pragma once

#include <optional>
#include <string_view>

#include "core/Result.h"

namespace korvex {

class FileStore;

// The player's best solo run, kept beside the profile files in a file of the game's own (the
// three profile files keep the layout that other readers know): {"bestScore": N,
// "bestSurvive": S} in "soloRecord.json".
struct SoloRecord {
    static constexpr std::string_view kFileName = "soloRecord.json";

    int bestScore = 0;
    int bestSurvive = 0;  // whole seconds of that run

    // Nothing when there is no file yet; a failure when it cannot be read or is not a record.
    static Result<std::optional<SoloRecord>> Load(const FileStore& files);
    Result<void> Save(FileStore& files) const;
};

}  // namespace korvex
