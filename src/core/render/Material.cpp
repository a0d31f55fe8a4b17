/*
 * Stores and looks up a material's colours and textures by property name. The constructor sets the
 * base colour. Reading a missing colour gives white and a missing texture gives null, so
 * HasProperty is what tells an unset colour from a white one.
 */
#include "core/render/Material.h"

namespace korvex {

Material::Material(std::string name_, Color color) : name(std::move(name_)) {
    SetColor(kColor, color);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view property, const Color& c) {
    colors_[std::string(property)] = c;
}

TexturePtr Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (!texture) {
        // Erasing the entry instead of storing null keeps HasProperty from counting a removed
        // texture.
        auto it = textures_.find(property);
        if (it != textures_.end()) textures_.erase(it);
        return;
    }
    textures_[std::string(property)] = std::move(texture);
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.find(property) != colors_.end() || textures_.find(property) != textures_.end();
}

}  // namespace korvex
