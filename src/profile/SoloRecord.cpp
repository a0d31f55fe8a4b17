/*
 * Loads and saves the best solo run as one small JSON object in the file store. Load checks in
 * stages, the store read, the parse, the object shape and then each number through Whole, and the
 * first stage that fails ends it. Failures after the read start with the file name.
 */
#include "profile/SoloRecord.h"

#include <cstdint>
#include <string>

#include "core/services/FileStore.h"
#include "core/services/JsonValue.h"

namespace korvex {

namespace {

Result<int> Whole(const JsonValue& root, std::string_view name) {
    const JsonValue* v = root.Find(name);
    // The upper bound keeps the cast below lossless: 2147483647 passes, 2147483648 is refused.
    if (v == nullptr || !v->AsInteger() || *v->AsInteger() < 0 || *v->AsInteger() > INT32_MAX)
        return Fail(std::string(name) + " is not a whole number of 0 or more");
    return static_cast<int>(*v->AsInteger());
}

}  // namespace

Result<std::optional<SoloRecord>> SoloRecord::Load(const FileStore& files) {
    auto bytes = files.Read(kFileName);
    if (!bytes) {
        // A first run has no file yet, so that is a success with an empty optional.
        if (bytes.failure().Is(FileStore::ReadProblem::Missing)) return std::optional<SoloRecord>();
        return bytes.failure();
    }
    auto parsed = JsonValue::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed) return Fail(std::string(kFileName) + ": " + parsed.error());
    if (!parsed->IsObject()) return Fail(std::string(kFileName) + ": not an object");
    auto score = Whole(*parsed, "bestScore");
    if (!score) return Fail(std::string(kFileName) + ": " + score.error());
    auto survive = Whole(*parsed, "bestSurvive");
    if (!survive) return Fail(std::string(kFileName) + ": " + survive.error());
    return std::optional<SoloRecord>(SoloRecord{*score, *survive});
}

// Both numbers must be 0 or more, or Load will refuse the file.
Result<void> SoloRecord::Save(FileStore& files) const {
    const std::string text = "{\"bestScore\": " + std::to_string(bestScore) +
                             ", \"bestSurvive\": " + std::to_string(bestSurvive) + "}\n";
    return files.WriteAtomic(kFileName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace korvex
