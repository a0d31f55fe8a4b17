#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/math/Color.h"
#include "core/math/Vec2.h"
#include "core/render/Texture.h"

namespace korvex {

// Surface look: named colour and texture properties. The renderer reads "_Color" (base colour),
// "_DetailAlbedoMap" (a texture multiplied over the colour), "_MainTex", "_EmissionColor" and
// "_GridColor" (lines drawn along the edges of the uv square and of each detail repeat; alpha is
// their strength: the arena floor's cell grid).
class Material {
public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kDetailAlbedoMap = "_DetailAlbedoMap";
    static constexpr std::string_view kMainTex = "_MainTex";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";
    static constexpr std::string_view kGridColor = "_GridColor";

    explicit Material(std::string name, Color color = Color::White());

    std::string name;
    bool unlit = false;        // ignore lighting (effects, sky props)
    bool transparent = false;  // blend with alpha, drawn after opaque objects
    float glossiness = 0.3f;
    // Opaque surfaces draw in increasing order; a backdrop that others cover goes after them
    // so that the depth test spares shading it there.
    int drawOrder = 0;
    Vec2 detailScale{1, 1};  // repeats of the detail texture over the mesh's uv range

    Color GetColor(std::string_view property = kColor) const;
    void SetColor(std::string_view property, const Color& c);
    void SetColor(const Color& c) { SetColor(kColor, c); }
    TexturePtr GetTexture(std::string_view property) const;
    // A null texture removes the property.
    void SetTexture(std::string_view property, TexturePtr texture);
    bool HasProperty(std::string_view property) const;

    Color color() const { return GetColor(kColor); }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace korvex
