// Flat quads standing in the scene (skid marks, smoke): a plain colour or a tinted picture.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;
uniform int uKind;  // 0 plain colour, 1 picture

out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
flat out int vKind;

void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = vec2(0.0);
    vShape = vec3(1.0, 1.0, 0.0);  // a plain quad's "panel" covers it edge to edge
    vKind = uKind;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
