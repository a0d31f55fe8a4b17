#include "profile/Catalogs.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/EmbeddedAssets.h"

namespace korvex::Catalogs {

namespace {
// Reads the number after "key": at or after `from`.
float NumberAfter(std::string_view text, std::string_view key, std::size_t from) {
    std::string quoted = "\"" + std::string(key) + "\"";
    auto at = text.find(quoted, from);
    if (at == std::string_view::npos) return 0;
    auto colon = text.find(':', at);
    if (colon == std::string_view::npos) return 0;
    return std::strtof(std::string(text.substr(colon + 1, 16)).c_str(), nullptr);
}

// The whole numbers of the array after "key": at or after `from`, at most `out.size()` of them.
template <std::size_t N>
void IntsAfter(std::string_view text, std::string_view key, std::array<std::int32_t, N>& out) {
    std::string quoted = "\"" + std::string(key) + "\"";
    auto at = text.find(quoted);
    if (at == std::string_view::npos) return;
    auto open = text.find('[', at);
    auto close = text.find(']', at);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    std::string list(text.substr(open + 1, close - open - 1));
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
    std::string quoted = "\"" + std::string(key) + "\"";
    auto at = text.find(quoted);
    if (at == std::string_view::npos) return {};
    auto open = text.find('"', text.find(':', at));
    if (open == std::string_view::npos) return {};
    auto close = text.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(text.substr(open + 1, close - open - 1));
}
}  // namespace

std::vector<Color> LoadColors() {
    std::vector<Color> colors;
    auto text = FindEmbeddedAsset("colors.json");
    if (!text) return colors;
    // The file is an array of flat objects with "r", "g", "b", "a".
    std::size_t pos = 0;
    while ((pos = text->find('{', pos)) != std::string_view::npos) {
        auto end = text->find('}', pos);
        if (end == std::string_view::npos) break;
        std::string_view obj = text->substr(pos, end - pos);
        colors.push_back({NumberAfter(obj, "r", 0), NumberAfter(obj, "g", 0),
                          NumberAfter(obj, "b", 0), NumberAfter(obj, "a", 0)});
        pos = end;
    }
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
    auto text = FindEmbeddedAsset("achievements.json");
    if (!text) return list;
    // An array of flat objects with "name", "targets" and "rewards" (five numbers each).
    std::size_t pos = 0;
    while ((pos = text->find('{', pos)) != std::string_view::npos) {
        auto end = text->find('}', pos);
        if (end == std::string_view::npos) break;
        std::string_view obj = text->substr(pos, end - pos);
        Achievements a;
        a.AchievementName = StringAfter(obj, "name");
        IntsAfter(obj, "targets", a.achievementTargetValue);
        IntsAfter(obj, "rewards", a.achievementRewards);
        list.push_back(std::move(a));
        pos = end;
    }
    return list;
}

}  // namespace korvex::Catalogs
