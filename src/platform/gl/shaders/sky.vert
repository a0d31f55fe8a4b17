// The sky on a grid over the whole screen, on the far plane (drawn only where nothing else
// was). The gradient and the sun's glow change slowly across the screen, so they are worked out
// at the grid's corners; the pixels only sample the clouds and look for the sun's disc.
layout(location = 0) in vec2 aNdc;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
out vec3 vDir;
out vec3 vColour;
out vec2 vCloudUv;
out float vCloud;
void main() {
    vDir = uForward + aNdc.x * uRight + aNdc.y * uUp;  // linear across the screen
    vec3 dir = normalize(vDir);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up, 0.0, 1.0), 0.55))
                            : mix(uHorizon, uFogColor * 0.82, clamp(-up * 3.0, 0.0, 1.0));
    float sun = max(dot(dir, uToLight), 0.0);
    vColour = colour + uLightColor * (pow(sun, 24.0) * 0.12);
    // Soft clouds on a layer overhead, thinning out toward the horizon.
    vCloudUv = dir.xz / (max(up, 0.0) + 0.08) * 0.16;
    vCloud = smoothstep(0.02, 0.3, up);
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
