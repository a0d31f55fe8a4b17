in vec3 vDir;
in vec3 vColour;
in vec2 vCloudUv;
in float vCloud;
uniform sampler2D uClouds;
uniform vec3 uHorizon;
uniform vec3 uToLight;
uniform vec3 uLightColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 colour = vColour;
    float cloud = texture(uClouds, vCloudUv).r * vCloud;
    colour = mix(colour, mix(uHorizon, vec3(1.0), 0.8), cloud * 0.75);
    // The sun's disc, with a thin soft edge.
    float sun = dot(normalize(vDir), uToLight);
    colour += uLightColor * (smoothstep(0.9986, 0.9996, sun) * 0.9);
    fragColor = vec4(colour, 1.0);
}
