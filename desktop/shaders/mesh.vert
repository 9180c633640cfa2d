// Lit meshes, many instances per draw: each instance brings its model matrix and colour.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aGlow;  // x: emission 0..1

uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec3 vTexturePosition;
out vec3 vTextureNormal;
flat out vec3 vScale;
out vec4 vLightPosition;
out vec4 vColor;
out float vEmission;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 m3 = mat3(model);
    vec3 scale = max(vec3(length(m3[0]), length(m3[1]), length(m3[2])), vec3(1e-6));
    // For a rotation times a scale, the inverse transpose is the same rotation over the scale.
    vNormal = normalize(m3 * (aNormal / (scale * scale)));
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    // Textures are laid on in metres along the object's own axes, so they stay put as it moves.
    vTexturePosition = aPosition * scale;
    vTextureNormal = aNormal;
    vScale = scale;
    vColor = aColor;
    vEmission = aGlow.x;
    vLightPosition = uLightViewProjection * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
