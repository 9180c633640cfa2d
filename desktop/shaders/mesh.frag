in vec3 vWorldPosition;
in vec3 vNormal;
in vec3 vTexturePosition;
in vec3 vTextureNormal;
in vec4 vLightPosition;
in vec4 vColor;
in float vEmission;

uniform vec3 uLightDirection;  // the way the sunlight travels
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;        // start and end in metres; start >= end turns fog off
uniform int uShadows;          // 0 none, 1 soft
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uTextured;
uniform sampler2D uTexture;
uniform float uTextureTile;    // metres per repeat

layout(location = 0) out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 toDisplay(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

float sunlight() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Nine filtered taps: the shadow's edge fades over a few texels.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.25, p.z - 0.0015));
    return lit / 9.0;
}

vec3 surface() {
    vec3 base = toLinear(vColor.rgb);
    if (uTextured == 0) return base;
    vec3 w = pow(abs(normalize(vTextureNormal)), vec3(4.0));
    w /= (w.x + w.y + w.z);
    vec3 t = vTexturePosition / uTextureTile;
    vec3 pattern = texture(uTexture, t.zy).rgb * w.x + texture(uTexture, t.xz).rgb * w.y +
                   texture(uTexture, t.xy).rgb * w.z;
    return base * toLinear(pattern);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // single-sided sheets seen from behind
    float facing = max(dot(n, -uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 base = surface();
    vec3 lit = base * (ambient + uLightColor * facing * sunlight());
    // A lamp shows its own colour whatever the light, and a bright one blooms past it.
    lit = mix(lit, base * 1.6, vEmission);
    vec3 color = toDisplay(lit);
    if (uFogRange.x < uFogRange.y) {
        float d = distance(vWorldPosition, uCameraPosition);
        color = mix(color, uFogColor, clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0));
    }
    fragColor = vec4(color, vColor.a);
}
