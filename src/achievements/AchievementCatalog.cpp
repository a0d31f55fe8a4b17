/*
 * Turns the JSON text embedded in the game into achievement definitions. Load finds the asset and
 * hands its text to Parse, which passes each array element to Entry, and Entry reads both number
 * lists through Tiers. The first problem ends the reading, so a caller gets either the full list
 * or a failure. Each level puts its own place in front of the message on the way up, as in:
 * achievements.json: achievement 3: "rewards" tier 2 must not be negative.
 */
#include "achievements/AchievementCatalog.h"

#include <limits>
#include <string>

#include "core/services/JsonValue.h"
#include "profile/EmbeddedAssets.h"

namespace korvex::AchievementCatalog {

namespace {

Result<std::array<std::int32_t, Achievements::kTierCount>> Tiers(const JsonValue& entry,
                                                                 const char* field,
                                                                 bool allowNegative) {
    const JsonValue* list = entry.Find(field);
    if (list == nullptr) return Fail(std::string("\"") + field + "\" is missing");
    if (!list->IsArray() || list->Items().size() != Achievements::kTierCount) {
        return Fail(std::string("\"") + field + "\" must be an array of " +
                    std::to_string(Achievements::kTierCount) + " integers");
    }
    std::array<std::int32_t, Achievements::kTierCount> out{};
    for (std::size_t t = 0; t < out.size(); ++t) {
        const JsonValue& v = list->Items()[t];
        const auto i = v.AsInteger();
        const std::string where = std::string("\"") + field + "\" tier " + std::to_string(t);
        // The range is tested before the cast below, so 2147483648 is refused instead of being
        // narrowed to another number.
        if (!v.IsNumber() || !i || *i < std::numeric_limits<std::int32_t>::min() ||
            *i > std::numeric_limits<std::int32_t>::max())
            return Fail(where + " must be a 32-bit integer");
        // A passed tier's reward is added to the pending coins, so a negative one would take coins
        // away.
        if (!allowNegative && *i < 0) return Fail(where + " must not be negative");
        out[t] = static_cast<std::int32_t>(*i);
    }
    return out;
}

Result<Achievements> Entry(const JsonValue& entry) {
    if (!entry.IsObject()) return Fail("must be an object");
    // Runs before the required fields are looked up, so a misspelt "reward" is reported as an
    // unknown field rather than as "rewards" missing.
    for (const auto& [name, value] : entry.Members()) {
        if (name != "name" && name != "targets" && name != "rewards")
            return Fail("unknown field \"" + name + "\"");
    }
    Achievements a;
    const JsonValue* name = entry.Find("name");
    if (name == nullptr || !name->IsString() || name->AsString().empty())
        return Fail("\"name\" must be a non-empty string");
    a.AchievementName = name->AsString();
    auto targets = Tiers(entry, "targets", true);
    if (!targets) return targets.failure();
    auto rewards = Tiers(entry, "rewards", false);
    if (!rewards) return rewards.failure();
    a.achievementTargetValue = *targets;
    a.achievementRewards = *rewards;
    return a;
}

}  // namespace

Result<std::vector<Achievements>> Parse(std::string_view json) {
    auto doc = JsonValue::Parse(json);
    if (!doc) return Fail("not valid JSON (" + doc.error() + ")");
    if (!doc->IsArray()) return Fail("must be a JSON array of achievements");
    // An element's position is its achievement index, and AchievementManager's rules refer to
    // achievements by that number, so elements must keep their order in the file.
    if (doc->Items().size() != kAchievementCount) {
        return Fail("holds " + std::to_string(doc->Items().size()) + " achievements, expected " +
                    std::to_string(kAchievementCount));
    }
    std::vector<Achievements> all;
    for (std::size_t i = 0; i < doc->Items().size(); ++i) {
        auto a = Entry(doc->Items()[i]);
        if (!a) return Fail("achievement " + std::to_string(i) + ": " + a.error());
        all.push_back(std::move(*a));
    }
    return all;
}

Result<std::vector<Achievements>> Load() {
    const auto text = FindEmbeddedAsset(kAssetName);
    if (!text) return Fail(std::string(kAssetName) + ": not built into the game");
    auto all = Parse(*text);
    if (!all) return Fail(std::string(kAssetName) + ": " + all.error());
    return all;
}

}  // namespace korvex::AchievementCatalog
