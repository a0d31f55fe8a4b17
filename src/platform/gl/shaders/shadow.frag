in vec2 vUv;
in vec4 vColor;
in float vFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = vColor.a * (1.0 - smoothstep(0.4, 1.0, r)) * (1.0 - vFog);
    fragColor = vec4(vColor.rgb, a);
}
