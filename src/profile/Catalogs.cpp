/*
 * Turns two embedded text assets into lists: colours by scanning for brace pairs and quoted keys
 * instead of parsing JSON fully, names by splitting at line feeds. Both lists keep the asset's
 * order, and a missing asset gives an empty list.
 */
#include "profile/Catalogs.h"

#include <cstdlib>
#include <string_view>

#include "profile/EmbeddedAssets.h"

namespace korvex::Catalogs {

namespace {
// Reads the number after "key": at or after `from`.
float NumberAfter(std::string_view text, std::string_view key, std::size_t from) {
    // The quotes are part of the search, so the key r cannot match a letter inside a longer name.
    std::string quoted = "\"" + std::string(key) + "\"";
    auto at = text.find(quoted, from);
    if (at == std::string_view::npos) return 0;
    auto colon = text.find(':', at);
    if (colon == std::string_view::npos) return 0;
    // The copy gives strtof the terminator a view lacks; parsing stops at the first character that
    // cannot continue the number, such as a comma.
    return std::strtof(std::string(text.substr(colon + 1, 16)).c_str(), nullptr);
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
        // Empty lines add no name.
        if (nl > pos) names.emplace_back(text->substr(pos, nl - pos));
        pos = nl + 1;
    }
    return names;
}

}  // namespace korvex::Catalogs
