/*
 * Finds an asset by exact name, scanning until the null-named end entry; the view returned refers
 * to the table's data.
 */
#include "profile/EmbeddedAssets.h"

namespace korvex {

std::optional<std::string_view> FindEmbeddedAsset(std::string_view name) {
    for (const EmbeddedAsset* a = EmbeddedAssetTable(); a->name != nullptr; ++a) {
        if (name == a->name) {
            return std::string_view(reinterpret_cast<const char*>(a->data), a->size);
        }
    }
    return std::nullopt;
}

}  // namespace korvex
