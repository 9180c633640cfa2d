in vec3 vDirection;

uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;

layout(location = 0) out vec4 fragColor;

void main() {
    float up = normalize(vDirection).y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.55, up))
                           : mix(uHorizon, uGround, smoothstep(0.0, 0.08, -up));
    fragColor = vec4(color, 1.0);
}
