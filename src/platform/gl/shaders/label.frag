in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = vec4(vColor.rgb * t.rgb, vColor.a * t.a * (1.0 - vFog * vFog));
}
