in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uMainTex;
uniform sampler2D uDetailTex;
uniform vec2 uDetailScale;
uniform vec4 uGridColor;
uniform float uUnlit;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;

// 1 on a line at the edges of each repeat of the unit square, about `width` pixels wide.
float GridLine(vec2 uv, float width) {
    vec2 d = abs(fract(uv - 0.5) - 0.5) / max(fwidth(uv), vec2(1e-5));
    float line = 1.0 - clamp(min(d.x, d.y) - width * 0.5 + 0.5, 0.0, 1.0);
    // Lines closer than a few pixels apart would only shimmer.
    float density = max(fwidth(uv).x, fwidth(uv).y);
    return line * (1.0 - smoothstep(0.08, 0.25, density));
}

void main() {
    vec4 albedo = vColor * texture(uMainTex, vUv) * texture(uDetailTex, vUv * uDetailScale);
    if (uGridColor.a > 0.0) {
        // A faint checker of the detail squares lets the eye read speed on the open floor.
        vec2 square = floor(vUv * uDetailScale);
        albedo.rgb *= 1.0 - 0.035 * mod(square.x + square.y, 2.0);
        float g = max(GridLine(vUv, 1.6), 0.4 * GridLine(vUv * uDetailScale, 1.0));
        albedo.rgb = mix(albedo.rgb, uGridColor.rgb, g * uGridColor.a);
    }
    vec3 colour;
    if (uUnlit > 0.5) {
        colour = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, uToLight), 0.0);
        // Sky light from above, a little bounce from the ground below.
        vec3 ambient = uAmbient * mix(0.8, 1.1, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 h = normalize(v + uToLight);
        float shine = pow(max(dot(n, h), 0.0), mix(8.0, 90.0, uGloss)) * uGloss * 0.55 * step(0.0, diffuse);
        colour = albedo.rgb * (ambient + uLightColor * diffuse) + uLightColor * shine;
    }
    colour += vEmission;
    float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog * fog * (3.0 - 2.0 * fog));
    fragColor = vec4(colour, albedo.a);
}
