// Letters standing in the scene: the canvas's text look, placed in world space.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
flat out int vKind;

void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = vec2(0.0);
    vShape = vec3(0.0);
    vKind = 2;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
