in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
flat in int vKind;  // 0 panel, 1 picture, 2 text, 3 the soft halo under text

uniform sampler2D uFont;     // signed distance field, edge at 0.5
uniform sampler2D uPictures;

layout(location = 0) out vec4 fragColor;

void main() {
    if (vKind == 0) {
        // Rounded corners from the distance to the panel's edge, a pixel of soft edge.
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
    } else if (vKind == 1) {
        fragColor = texture(uPictures, vUv) * vColor;
    } else if (vKind == 3) {
        // Reaches a few letter-pixels beyond the edge and fades out over them.
        float d = texture(uFont, vUv).r;
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.0, 0.46, d));
    } else {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    }
}
