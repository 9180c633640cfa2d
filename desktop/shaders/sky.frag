in vec3 vDirection;

uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;        // unit vector towards the sun
uniform vec3 uSunColor;
uniform sampler2D uClouds;  // tiling cloud cover, painted once

layout(location = 0) out vec4 fragColor;

// Two ranges of hills round the horizon, as heights above it by compass direction: whole
// numbers of waves per turn, so they close up behind the viewer.
float farHills(float a) {
    return 0.045 + 0.022 * sin(3.0 * a + 1.3) + 0.014 * sin(7.0 * a + 0.4) + 0.006 * sin(19.0 * a + 2.1);
}
float nearHills(float a) {
    return 0.022 + 0.016 * sin(5.0 * a + 4.0) + 0.009 * sin(11.0 * a + 1.7) + 0.004 * sin(31.0 * a + 0.3);
}

void main() {
    vec3 d = normalize(vDirection);
    float up = d.y;
    vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.55, up))
                           : mix(uHorizon, uGround, smoothstep(0.0, 0.08, -up));
    float toSun = max(dot(d, uToSun), 0.0);
    if (up > 0.0) {
        // Clouds on a plane high above, thinning towards the horizon.
        vec2 p = d.xz / (up + 0.08) * 0.22;
        float c = texture(uClouds, p).r * 0.65 + texture(uClouds, p * 2.7 + 0.37).r * 0.35;
        float cover = smoothstep(0.46, 0.7, c) * smoothstep(0.02, 0.25, up);
        vec3 lit = mix(vec3(0.93, 0.95, 0.98), vec3(1.0), pow(toSun, 4.0));
        vec3 shadow = mix(uHorizon, uZenith, 0.4) * 0.92;
        vec3 cloud = mix(shadow, lit, smoothstep(0.5, 0.85, c));
        color = mix(color, cloud, cover * 0.92);
    }
    // The sun and its glow.
    color += uSunColor * (smoothstep(0.9994, 0.9997, toSun) * 0.8 + pow(toSun, 24.0) * 0.12);

    float a = atan(d.x, d.z);
    // Their feet melt into the haze where the fogged ground meets them.
    float haze = smoothstep(0.0, 0.07, up);
    if (up < farHills(a)) color = mix(vec3(0.5, 0.6, 0.7), uHorizon, mix(0.9, 0.45, haze));
    if (up < nearHills(a)) color = mix(vec3(0.33, 0.47, 0.36), uHorizon, mix(0.85, 0.2, haze));
    fragColor = vec4(color, 1.0);
}
