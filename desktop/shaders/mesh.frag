in vec3 vWorldPosition;
in vec3 vNormal;
in vec3 vTexturePosition;
in vec3 vTextureNormal;
flat in vec3 vScale;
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
uniform float uTextureTile;    // metres per repeat; for façades the width of a bay
uniform int uTextureMapping;   // 0 repeats in metres, 1 fits bays and storeys to a box's walls
uniform float uStoreyMetres;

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

// The texture's alpha says how much the material's colour tints it.
vec3 tinted(vec3 base, vec4 texel) { return mix(toLinear(texel.rgb), base * toLinear(texel.rgb), texel.a); }

// A box's walls get whole bays across and whole storeys up, the ground floor from the image's
// first third, upper storeys from the second; its roof repeats the last third in metres.
vec4 facade() {
    vec3 n = normalize(vTextureNormal);
    vec3 a = abs(n);
    vec3 p = vTexturePosition / vScale + 0.5;  // 0..1 across the box
    if (a.y > a.x && a.y > a.z) {
        vec2 t = vTexturePosition.xz / (uTextureTile * 4.0);
        vec2 g = vec2(t.x, t.y / 3.0);
        return textureGrad(uTexture, vec2(t.x, (2.0 + clamp(fract(t.y), 0.01, 0.99)) / 3.0), dFdx(g), dFdy(g));
    }
    bool alongX = a.z > a.x;
    float width = alongX ? vScale.x : vScale.z;
    float across = alongX ? p.x : p.z;
    if ((alongX && n.z > 0.0) || (!alongX && n.x < 0.0)) across = 1.0 - across;  // read from outside
    float bays = max(1.0, floor(width / uTextureTile + 0.5));
    float storeys = max(1.0, floor(vScale.y / uStoreyMetres + 0.5));
    float u = across * bays * 0.5;  // the image holds two bays
    float v = p.y * storeys;
    float cell = v < 1.0 ? 0.0 : 1.0;
    vec2 g = vec2(u, v / 3.0);
    return textureGrad(uTexture, vec2(u, (cell + clamp(1.0 - fract(v), 0.004, 0.996)) / 3.0), dFdx(g), dFdy(g));
}

vec3 surface() {
    vec3 base = toLinear(vColor.rgb);
    if (uTextured == 0) return base;
    if (uTextureMapping == 1) return tinted(base, facade());
    vec3 w = pow(abs(normalize(vTextureNormal)), vec3(4.0));
    w /= (w.x + w.y + w.z);
    vec3 t = vTexturePosition / uTextureTile;
    vec4 pattern = texture(uTexture, t.zy) * w.x + texture(uTexture, t.xz) * w.y + texture(uTexture, t.xy) * w.z;
    return tinted(base, pattern);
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
