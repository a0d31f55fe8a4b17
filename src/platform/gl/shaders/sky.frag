in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
layout(location = 0) out vec4 fragColor;
// A hash without sin(): cheap on software renderers and the same on every GPU.
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0)), u.x), u.y);
}
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up, 0.0, 1.0), 0.55))
                            : mix(uHorizon, uFogColor * 0.82, clamp(-up * 3.0, 0.0, 1.0));
    if (up > 0.01) {
        // Soft clouds on a layer overhead, thinning out toward the horizon.
        vec2 p = dir.xz / (up + 0.08) * 1.6;
        float n = Noise(p) * 0.55 + Noise(p * 2.3 + 7.1) * 0.3 + Noise(p * 5.1 + 3.7) * 0.15;
        float cloud = smoothstep(0.52, 0.85, n) * smoothstep(0.02, 0.3, up);
        colour = mix(colour, mix(uHorizon, vec3(1.0), 0.8), cloud * 0.75);
    }
    float sun = max(dot(dir, uToLight), 0.0);
    colour += uLightColor * (pow(sun, 900.0) * 0.9 + pow(sun, 24.0) * 0.12);
    fragColor = vec4(colour, 1.0);
}
