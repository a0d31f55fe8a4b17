in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vAdd;
in vec3 vWorld;
#ifdef GLOSSY
in vec3 vNormal;
#endif
uniform sampler2D uMainTex;
uniform sampler2D uDetailTex;
uniform vec2 uDetailScale;
uniform vec4 uGridColor;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;

#ifdef GRID
// 1 on a line at the edges of each repeat of the unit square, about `width` pixels wide.
float GridLine(vec2 uv, float width) {
    vec2 d = abs(fract(uv - 0.5) - 0.5) / max(fwidth(uv), vec2(1e-5));
    float line = 1.0 - clamp(min(d.x, d.y) - width * 0.5 + 0.5, 0.0, 1.0);
    // Lines closer than a few pixels apart would only shimmer.
    float density = max(fwidth(uv).x, fwidth(uv).y);
    return line * (1.0 - smoothstep(0.08, 0.25, density));
}
#endif

void main() {
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uMainTex, vUv) * texture(uDetailTex, vUv * uDetailScale);
#endif
#ifdef GRID
    // A faint checker of the detail squares lets the eye read speed on the open floor.
    vec2 square = floor(vUv * uDetailScale);
    albedo.rgb *= 1.0 - 0.035 * mod(square.x + square.y, 2.0);
    float g = max(GridLine(vUv, 1.6), 0.4 * GridLine(vUv * uDetailScale, 1.0));
    albedo.rgb = mix(albedo.rgb, uGridColor.rgb, g * uGridColor.a);
#endif
    vec3 colour = albedo.rgb * vLight + vAdd;
#ifdef GLOSSY
    // Paint and glass: the highlight moves across a face as the car turns.
    vec3 n = normalize(vNormal);
    vec3 h = normalize(normalize(uCameraPos - vWorld) + uToLight);
    float shine = pow(max(dot(n, h), 0.0), mix(8.0, 90.0, uGloss)) * uGloss * 0.55 *
                  step(0.0001, dot(n, uToLight));
    colour += uLightColor * shine;
#endif
    float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) /
                          max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(colour, uFogColor, fog * fog * (3.0 - 2.0 * fog)), albedo.a);
}
