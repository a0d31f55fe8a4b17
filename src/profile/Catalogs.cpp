#include "profile/Catalogs.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/EmbeddedAssets.h"

namespace korvex::Catalogs {

namespace {
// The text after the colon that follows "key", or nothing when the key is absent.
std::string_view ValueOf(std::string_view text, std::string_view key) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    const auto at = text.find(quoted);
    if (at == std::string_view::npos) return {};
    const auto colon = text.find(':', at + quoted.size());
    return colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
}

float NumberAfter(std::string_view text, std::string_view key) {
    return std::strtof(std::string(ValueOf(text, key).substr(0, 16)).c_str(), nullptr);
}

// The whole numbers of the array after "key", at most `out.size()` of them.
template <std::size_t N>
void IntsAfter(std::string_view text, std::string_view key, std::array<std::int32_t, N>& out) {
    const std::string_view value = ValueOf(text, key);
    const auto open = value.find('[');
    const auto close = value.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const std::string list(value.substr(open + 1, close - open - 1));
    const char* p = list.c_str();
    for (std::size_t i = 0; i < N; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out[i] = static_cast<std::int32_t>(v);
        p = end;
        while (*p == ',' || *p == ' ')
            ++p;
    }
}

std::string StringAfter(std::string_view text, std::string_view key) {
    const std::string_view value = ValueOf(text, key);
    const auto open = value.find('"');
    if (open == std::string_view::npos) return {};
    const auto close = value.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(value.substr(open + 1, close - open - 1));
}

// Calls `each` with every flat object of an embedded JSON array.
template <class Each>
void ForEachObject(std::string_view asset, Each each) {
    auto text = FindEmbeddedAsset(asset);
    if (!text) return;
    std::size_t pos = 0;
    while ((pos = text->find('{', pos)) != std::string_view::npos) {
        const auto end = text->find('}', pos);
        if (end == std::string_view::npos) break;
        each(text->substr(pos, end - pos));
        pos = end;
    }
}
}  // namespace

std::vector<Color> LoadColors() {
    std::vector<Color> colors;
    // Flat objects with "r", "g", "b", "a".
    ForEachObject("colors.json", [&](std::string_view obj) {
        colors.push_back({NumberAfter(obj, "r"), NumberAfter(obj, "g"), NumberAfter(obj, "b"),
                          NumberAfter(obj, "a")});
    });
    return colors;
}

std::vector<std::string> LoadBotNames() {
    std::vector<std::string> names;
    auto text = FindEmbeddedAsset("bot_names.txt");
    if (!text) return names;
    std::size_t pos = 0;
    while (pos < text->size()) {
        auto nl = text->find('\n', pos);
        if (nl == std::string_view::npos) nl = text->size();
        if (nl > pos) names.emplace_back(text->substr(pos, nl - pos));
        pos = nl + 1;
    }
    return names;
}

std::vector<Achievements> LoadAchievements() {
    std::vector<Achievements> list;
    // Flat objects with "name", "targets" and "rewards" (five numbers each).
    ForEachObject("achievements.json", [&](std::string_view obj) {
        Achievements a;
        a.AchievementName = StringAfter(obj, "name");
        IntsAfter(obj, "targets", a.achievementTargetValue);
        IntsAfter(obj, "rewards", a.achievementRewards);
        list.push_back(std::move(a));
    });
    return list;
}

}  // namespace korvex::Catalogs
