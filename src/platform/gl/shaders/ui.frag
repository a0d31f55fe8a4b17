in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;  // half width, half height, corner radius, edge softness
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return min(max(q.x, q.y), 0.0) + length(max(q, vec2(0.0))) - r;
}
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (vShape.x > 0.0) {
        float d = RoundedBox(vLocal, vShape.xy, vShape.z);
        c.a *= 1.0 - smoothstep(-vShape.w, vShape.w, d);
    }
    fragColor = c;
}
