// The screen canvas: panels, pictures and text in screen pixels, origin at the bottom left.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;  // pixels from the panel's centre
layout(location = 4) in vec4 aShape;  // half width, half height, corner radius, kind

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
flat out int vKind;

void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape.xyz;
    vKind = int(aShape.w + 0.5);
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
