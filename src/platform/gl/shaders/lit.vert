// Variants (defined before this text): UNLIT (flat colour, no light), TEXTURED (main and detail
// maps sampled), GRID (lines along the uv square), GLOSSY (the highlight worked out per pixel).
// The light is worked out per vertex: the meshes are low-poly with flat faces, so it changes
// little across a triangle and a software renderer saves most of its time. The fog stays per
// pixel: the floor under the arena is one quad thousands of units across.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uGloss;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;  // what multiplies the albedo
out vec3 vAdd;    // added after: emission and the per-vertex highlight
out vec3 vWorld;
#ifdef GLOSSY
out vec3 vNormal;
#endif
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vUv = aUv;
    vColor = iColor;
    vAdd = iEmission.rgb;
    vWorld = world;
    float d = distance(world, uCameraPos);
#ifdef UNLIT
    vLight = vec3(1.0);
#else
    // Normals of a rotated and scaled object: each axis divided by its squared length.
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
    vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
    vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    vec3 n = normalize(c0 * (aNormal.x / max(dot(c0, c0), 1e-8)) +
                       c1 * (aNormal.y / max(dot(c1, c1), 1e-8)) +
                       c2 * (aNormal.z / max(dot(c2, c2), 1e-8)));
    float diffuse = max(dot(n, uToLight), 0.0);
    // Sky light from above, a little bounce from the ground below, and a cool rim where an
    // upright face turns away from the camera, so that shapes stand off the ground.
    vec3 v = (uCameraPos - world) / max(d, 1e-4);
    float rim = (1.0 - max(dot(n, v), 0.0)) * (1.0 - abs(n.y));
    vLight = uAmbient * mix(0.8, 1.1, n.y * 0.5 + 0.5) + uLightColor * diffuse +
             uAmbient * (rim * rim * rim * 0.35);
#ifdef GLOSSY
    vNormal = n;
#else
    vec3 h = normalize(v + uToLight);
    vAdd += uLightColor * (pow(max(dot(n, h), 0.0), mix(8.0, 90.0, uGloss)) * uGloss * 0.55 *
                           step(0.0001, diffuse));
#endif
#endif
    gl_Position = uViewProj * vec4(world, 1.0);
}
