/*
 * Draws one frame from a SceneScan with OpenGL. render lets prepare work out the view, the shadow
 * setup and, through collectGroups, the instance lists; drawScene uploads these once and draws
 * shadow map, sky, opaque meshes, tyre traces, 3D texts and transparent meshes in that order, and
 * drawCanvas lays the user interface over it at full size. Meshes, textures and text layouts are
 * built on first use and cached. The steps share OpenGL state, so a moved or added step must leave
 * depth, culling, blending and program as the next one needs them.
 */
#include "desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Meshes.h"
#include "platform/UiRect.h"
#include "platform/UiStyle.h"

namespace rh::gfx {
namespace {

constexpr float kShadowDistance = 70.0f;  // metres of view that get shadows
// Scenes with fewer renderers than this send every caster to the shadow map: the pass is cheap
// there, and the city, which has thousands, is where leaving casters out pays.
constexpr std::size_t kCullCastersFrom = 1000;
// Six vec4 attributes, 96 bytes an instance: collectGroups writes them in this order and
// bindInstances reads them as locations 2 to 7, so the three have to change together.
constexpr int kInstanceFloats = 24;  // model matrix, colour, then glow

struct Rgb {
    float r, g, b;
};
// Undoes display gamma so that light can be added and multiplied: 0.5 becomes about 0.218. Input
// outside 0 to 1 is clamped first.
float linear(float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 2.2f); }
Rgb toLinear(Color c) { return {linear(c.r), linear(c.g), linear(c.b)}; }
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
void setVec3(GLuint p, const char* name, Rgb c) { glUniform3f(uniform(p, name), c.r, c.g, c.b); }
void setVec3(GLuint p, const char* name, Vec3 v) { glUniform3f(uniform(p, name), v.x, v.y, v.z); }
void setMat4(GLuint p, const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(p, name), 1, GL_FALSE, m.m); }

// The longest of the three transformed axes, compared as squares so that one root is enough. A
// bounding sphere scaled by it still covers a mesh stretched unevenly: with scales 1, 3 and 2 a
// radius of 0.5 grows to 1.5.
float maxScale(const Mat4& m) {
    const float sx = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
    const float sy = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
    const float sz = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
    return std::sqrt(std::max({sx, sy, sz}));
}

/// Inverse of a general 4×4 matrix (cofactors), for the sky's view directions.
Mat4 inverse(const Mat4& a) {
    const float* m = a.m;
    Mat4 r;
    float* inv = r.m;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The determinant reuses the cofactors computed above, along the first column. A matrix too
    // close to singular comes back as a default Mat4, as dividing would give huge or infinite
    // entries.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (std::abs(det) < 1e-20f) return Mat4{};
    for (float& v : r.m) v /= det;
    return r;
}

// Leaves the new texture bound on whichever unit is active. Rows are taken as tightly packed,
// which the one-byte font pixels need at widths that are not a multiple of four.
GLuint makeTexture(GLenum internal, GLenum format, int w, int h, const void* pixels, bool mipmaps, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

/// The light of a frame, in linear colours: sky and fog, ambient light, the sun.
struct Lighting {
    Vec3 zenith, horizon, fogColor;
    Rgb ambientSky, ambientGround, sunColor;
    float fogStart = 0, fogEnd = 0;  // both 0 without fog
};

Lighting lightingOf(const SceneScan& scan) {
    Lighting l;
    const Camera& cam = *scan.camera;
    const Environment defaults;
    const Environment& env = scan.environment ? *scan.environment : defaults;
    // The sky and fog colours are used as the camera and environment give them; only ambient light
    // and sun go through toLinear. The horizon lies 45% of the way to white, so a zenith component
    // of 0.2 becomes 0.56 there.
    l.zenith = {cam.background.r, cam.background.g, cam.background.b};
    l.horizon = l.zenith + (Vec3{1, 1, 1} - l.zenith) * 0.45f;
    l.fogColor = env.fogMatchesSky ? l.horizon : Vec3{env.fogColor.r, env.fogColor.g, env.fogColor.b};
    l.ambientSky = scale(toLinear(env.ambient), env.ambientIntensity);
    l.ambientGround = scale(l.ambientSky, 0.45f);
    const bool sun = scan.light != nullptr;
    l.sunColor = sun ? scale(toLinear(scan.light->color), scan.light->intensity * 1.6f) : Rgb{0, 0, 0};
    // An end at or before the start counts as no fog, which keeps the range from being empty or
    // reversed when fog is on.
    const bool fog = env.fog && env.fogEnd > env.fogStart;
    l.fogStart = fog ? env.fogStart : 0.0f;
    l.fogEnd = fog ? env.fogEnd : 0.0f;
    return l;
}

/// The sun's view for the shadow map.
struct ShadowView {
    bool on = false;
    int size = 0;  // texels across the map
    Mat4 lightViewProjection;
    float normalOffset = 0;
};

/// The shadow map covers a sphere around the near part of the view, snapped to whole texels so
/// its edges do not crawl as the camera moves.
struct SunAim {
    Mat4 lightView, lightViewProjection;
    float normalOffset = 0;
    Vec3 centre;  // of the shadowed sphere, in the sun's view
    float radius = 0;
};

SunAim aimShadows(const SceneScan& scan, float aspect, float farZ, float fov, int size) {
    SunAim view;
    const Vec3 fwd = scan.cameraRotation * Vec3::forward();
    // The shadowed sphere is centred halfway along the reach and sized to hold the far corners of
    // the view. With reach 70, a 60 degree field of view and aspect 16:9 its half sizes are about
    // 71.8, 40.4 and 35, giving a radius near 89.6.
    const float reach = std::min(kShadowDistance, farZ);
    const float t = std::tan(fov * kDegToRad * 0.5f);
    const Vec3 centre = scan.cameraPosition + fwd * (reach * 0.5f);
    const float radius = Vec3{reach * t * aspect, reach * t, reach * 0.5f}.length();
    // A sun almost straight overhead or below is nearly parallel to the up vector, which would
    // leave the rotation undefined, so forward takes its place.
    const Quat lightRot = Quat::lookRotation(scan.lightDirection, std::abs(scan.lightDirection.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // The sun's view stays at the world origin and depends on the light direction alone. That
    // fixes the texel grid below in the world while the camera moves.
    const Mat4 lightView = viewFrom({}, lightRot);
    const Vec3 exact = lightView.transformPoint(centre);
    Vec3 c = exact;
    // With radius 89.6 and a map of 2048 a texel is about 0.087 wide. The radius depends on the
    // lens and not on the camera's position, so this step stays constant while the camera moves.
    const float texel = 2 * radius / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depth = -c.z;
    view.lightView = lightView;
    // The view looks along -Z, hence the negated depth. The near side reaches 60 units further
    // towards the sun than the sphere, so that tall things outside it still cast into it.
    view.lightViewProjection =
        orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius, depth - radius - 60, depth + radius) * lightView;
    view.normalOffset = texel * 1.5f;
    // The unsnapped centre is kept for castsIntoShadowMap, which measures against the true sphere
    // and not against the texel grid.
    view.centre = exact;
    view.radius = radius;
    return view;
}

// Uniforms belong to the program that is in use, so glUseProgram(program) has to come first. They
// stay set afterwards, which lets drawTransparent return to the mesh program without sending them
// again.
void setMeshUniforms(GLuint program, const SceneScan& scan, const Mat4& viewProjection, const Lighting& light,
                     const ShadowView& shadow) {
    setMat4(program, "uViewProjection", viewProjection);
    setMat4(program, "uLightViewProjection", shadow.lightViewProjection);
    glUniform1f(uniform(program, "uShadowNormalOffset"), shadow.normalOffset);
    setVec3(program, "uLightDirection", scan.lightDirection);
    setVec3(program, "uLightColor", light.sunColor);
    setVec3(program, "uAmbientSky", light.ambientSky);
    setVec3(program, "uAmbientGround", light.ambientGround);
    setVec3(program, "uCameraPosition", scan.cameraPosition);
    setVec3(program, "uFogColor", light.fogColor);
    glUniform2f(uniform(program, "uFogRange"), light.fogStart, light.fogEnd);
    glUniform1i(uniform(program, "uShadows"), shadow.on ? 1 : 0);
    // Unit 0 is kept for the shadow map and unit 1 for the surface texture that drawGroups binds;
    // bindGlyphTextures takes units 2 and 3, so the passes do not push out each other's textures.
    glUniform1i(uniform(program, "uShadowMap"), 0);
    glUniform1i(uniform(program, "uTexture"), 1);
    glUniform2f(uniform(program, "uShadowTexel"), 1.0f / static_cast<float>(shadow.size),
                1.0f / static_cast<float>(shadow.size));
}

}  // namespace

// The uploaded copy of one Mesh. It owns its OpenGL objects, so it has to be destroyed while the
// context is current. The weak pointer lets the cache notice that the mesh has died without
// keeping it alive. center and radius are in the mesh's own space.
struct GlRenderer::GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    Vec3 center;
    float radius = 0;

    ~GpuMesh() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
    }
};

GlRenderer::GlRenderer(GlslDialect dialect) : dialect_(dialect) {
    struct {
        GLuint* program;
        const char *vs, *fs;
    } programs[] = {{&meshProgram_, "mesh.vert", "mesh.frag"},
                    {&shadowProgram_, "shadow.vert", "shadow.frag"},
                    {&skyProgram_, "sky.vert", "sky.frag"},
                    {&uiProgram_, "ui.vert", "ui.frag"},
                    {&text3dProgram_, "text3d.vert", "ui.frag"},
                    {&sprite3dProgram_, "sprite3d.vert", "ui.frag"}};
    // The first program that fails to build ends the constructor, with nothing after this loop
    // created. render asks ok() before it draws.
    for (auto& p : programs) {
        *p.program = buildProgram(p.vs, p.fs, dialect_, error_);
        if (!*p.program) return;
    }
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // The element buffer binding is recorded in the vertex array bound at the time, here uiVao_,
    // so the canvas draw needs to bind only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    // Corner position, texture place, colour, offset from the quad's centre, then half width, half
    // height, corner radius and kind: 14 floats or 56 bytes. The quad lambda in drawCanvas has to
    // write them in this order.
    const GLsizei uiStride = 14 * sizeof(float);
    const int uiSizes[] = {2, 2, 4, 2, 4};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiSizes[i], GL_FLOAT, GL_FALSE, uiStride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(uiSizes[i]) * sizeof(float);
    }

    glGenVertexArrays(1, &textVao_);
    glGenBuffers(1, &textVertices_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);  // the same quad pattern
    // World position, texture place and colour: 9 floats or 36 bytes. drawTexts3D and
    // drawTyreTraces both fill this layout.
    const GLsizei textStride = 9 * sizeof(float);
    const int textSizes[] = {3, 2, 4};
    offset = 0;
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, textSizes[i], GL_FLOAT, GL_FALSE, textStride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(textSizes[i]) * sizeof(float);
    }
    // Unbinding the array keeps a later element buffer binding from being recorded in it by
    // accident.
    glBindVertexArray(0);

    // The atlas starts with its full size, so later letters need only glTexSubImage2D. Marking it
    // clean spares the first uploadFont from sending the same pixels again.
    fontTexture_ = makeTexture(GL_R8, GL_RED, FontAtlas::kSize, FontAtlas::kSize, font_.pixels().data(), false, false);
    font_.markClean();
    const Image& pictures = pictures_.image();
    pictureTexture_ = makeTexture(GL_RGBA8, GL_RGBA, pictures.width, pictures.height, pictures.rgba.data(), true, false);
    if (const auto clouds = makeSurfaceTexture("clouds"))
        cloudTexture_ = makeTexture(GL_RGBA8, GL_RGBA, clouds->image.width, clouds->image.height, clouds->image.rgba.data(),
                                    true, true);
    if (!font_.loaded()) warnOnce("RENDER: " + font_.loadError() + "; texts are not drawn");
}

GlRenderer::~GlRenderer() {
    // The mesh buffers and all names below are released by OpenGL calls, so the context must still
    // be current here. The delete functions ignore the name 0, which means that targets made on
    // demand, such as the shadow map, need no test.
    meshes_.clear();
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
    const GLuint programs[] = {meshProgram_, shadowProgram_, skyProgram_, uiProgram_, text3dProgram_, sprite3dProgram_};
    for (GLuint p : programs) glDeleteProgram(p);
    const GLuint arrays[] = {emptyVao_, uiVao_, textVao_};
    glDeleteVertexArrays(3, arrays);
    const GLuint buffers[] = {instanceBuffer_, uiVertices_, uiIndices_, textVertices_};
    glDeleteBuffers(4, buffers);
    const GLuint textures[] = {fontTexture_, pictureTexture_, shadowTexture_, cloudTexture_};
    glDeleteTextures(4, textures);
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteFramebuffers(1, &shadowFbo_);
    const GLuint renderbuffers[] = {sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(2, renderbuffers);
}

void GlRenderer::warnOnce(const std::string& line) {
    // warned_ remembers each line for good while warnings_ holds those not yet fetched. A line
    // handed out by takeWarnings therefore does not come back, even if its cause occurs every
    // frame.
    if (warned_.insert(line).second) warnings_.push_back(line);
}

std::vector<std::string> GlRenderer::takeWarnings() { return std::exchange(warnings_, {}); }

// Cached by address and uploaded on first sight; mesh must not be null. Only the identity of the
// mesh is compared, so its data is taken as it is at that first call. The pointer holds until the
// slot is rebuilt or releaseUnused drops it.
const GlRenderer::GpuMesh* GlRenderer::meshFor(const MeshRef& mesh) {
    auto& slot = meshes_[mesh.get()];
    // A slot whose mesh died can be met again at the same address by a new mesh.
    if (slot && slot->source.lock() == mesh) return slot.get();
    // Replacing the slot also deletes the dead mesh's buffers, through the GpuMesh destructor.
    slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.source = mesh;
    const Mesh& m = *mesh;
    std::vector<float> vertices;
    vertices.reserve(m.positions.size() * 6);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        // Positions and normals are interleaved, six floats a vertex. A mesh with fewer normals
        // than positions gets an upward one for the rest, so the buffer always has a full record
        // for each vertex.
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::up();
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(m.indices.size());
    // Works in whole triangles: of 8 indices the first 6 are used and the last 2 ignored. If no
    // triangle is left, indexCount is 0 and collectGroups passes the mesh over.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a < m.positions.size() && b < m.positions.size() && c < m.positions.size())
            indices.insert(indices.end(), {a, b, c});  // a bad index would read outside the buffer
    }
    const Meshes::Bounds b = Meshes::bounds(m);
    g.center = b.center();
    // Half the diagonal of the bounding box, so the sphere holds all its corners: a cube of side 2
    // gets a radius of about 1.73.
    g.radius = (b.max - b.center()).length();
    g.indexCount = static_cast<GLsizei>(indices.size());

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Locations 2 to 7 advance once per instance instead of once per vertex. Their pointers are
    // not set here, since they change with each group; bindInstances has to do it before a draw.
    for (GLuint i = 2; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return slot.get();
}

// Returns null for an empty name and for one that cannot be made; both mean drawing in the plain
// colour. A texture is generated once per name and then kept.
const GlRenderer::GpuTexture* GlRenderer::textureFor(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.id ? &it->second : nullptr;
    GpuTexture& t = textures_[name];
    const auto surface = makeSurfaceTexture(name);
    // The entry made above stays behind without a texture id, so later requests for the same name
    // end at the lookup and do not try to generate it again.
    if (!surface) {
        warnOnce("RENDER: no texture named \"" + name + "\"; drawing the plain colour");
        return nullptr;
    }
    t.tileMetres = surface->tileMetres;
    t.mapping = static_cast<int>(surface->mapping);
    t.storeyMetres = surface->storeyMetres;
    t.id = makeTexture(GL_RGBA8, GL_RGBA, surface->image.width, surface->image.height, surface->image.rgba.data(), true,
                       true);
    return &t;
}

// Makes the off-screen picture for a 3D resolution that differs from the window's. The objects are
// created once and only their storage is renewed when the size changes. Renderbuffers are enough,
// as the result is copied by a blit and never sampled.
void GlRenderer::ensureSceneTarget(int width, int height) {
    if (sceneFbo_ && sceneFboWidth_ == width && sceneFboHeight_ == height) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    sceneFboWidth_ = width;
    sceneFboHeight_ = height;
}

// The shadow map is a depth texture because the mesh pass samples it. A new quality size
// reallocates the storage under the same name, so the framebuffer and later bindings stay usable.
void GlRenderer::ensureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns whether the given depth is at or before the stored one,
    // and not the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // This framebuffer has no colour attachment, so its colour output and input are switched off.
    // The setting is stored in the framebuffer and needs doing only when it is set up.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

// Fills the instance lists and their draw groups from the scan. prepare must have set view_ first,
// since the shadow tests read the sun's matrices from it. Meshes and textures seen for the first
// time are uploaded on the way.
void GlRenderer::collectGroups(const SceneScan& scan, const Frustum& view, Vec3 eye) {
    visible_.clear();
    casters_.clear();
    const Material* lastMaterial = nullptr;
    const GpuTexture* texture = nullptr;
    const Frustum sun = Frustum::of(view_.lightViewProjection);
    const bool cullCasters = scan.meshes.size() >= kCullCastersFrom;
    for (const MeshDraw& d : scan.meshes) {
        const GpuMesh* mesh = meshFor(d.renderer->mesh);
        if (mesh->indexCount == 0) continue;
        const Vec3 centre = d.world.transformPoint(mesh->center);
        const float radius = mesh->radius * maxScale(d.world);
        const Material* material = d.renderer->sharedMaterial.get();
        // The margin below 1 keeps a colour that is opaque but for rounding in the opaque list.
        const bool transparent = material && material->color.a < 0.999f;
        // Casters are picked before the view test, because an object behind or beside the camera
        // can still throw its shadow into the picture. Transparent ones cast none.
        if (d.renderer->castShadows && !transparent) {
            if (view_.shadows && (!cullCasters || castsIntoShadowMap(sun, centre, radius)))
                casters_.push_back({mesh, material, nullptr, &d.world, false, 0});
            else if (view_.shadows)
                ++stats_.shadowCulled;
        }
        if (!view.touchesSphere(centre, radius)) {
            ++stats_.culled;
            continue;
        }
        // Neighbouring renderers often share a material, so the texture is looked up by name only
        // when the material changes.
        if (material != lastMaterial || visible_.empty()) {
            lastMaterial = material;
            texture = material ? textureFor(material->texture) : nullptr;
        }
        // The instance points at the world matrix inside scan.meshes, so the scan must not change
        // until the matrices are copied below. Only transparent instances need a distance, for
        // their drawing order.
        visible_.push_back({mesh, material, texture, &d.world, transparent, transparent ? distance(centre, eye) : 0.0f});
    }
    // Opaque instances come first, then equal meshes and equal textures stand side by side, so
    // that each run can become one draw. The addresses only serve to bring equals together; their
    // order has no meaning.
    std::sort(visible_.begin(), visible_.end(), [](const Instance& a, const Instance& b) {
        if (a.transparent != b.transparent) return b.transparent;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.texture < b.texture;
    });
    // Shadows ignore the material: casters group by mesh alone.
    std::sort(casters_.begin(), casters_.end(), [](const Instance& a, const Instance& b) { return a.mesh < b.mesh; });

    // Each instance carries its material's colour, so renderers that differ only in colour
    // still share one draw; a texture or a mesh starts a new one.
    instanceData_.resize((visible_.size() + casters_.size()) * kInstanceFloats);
    // Visible instances and casters share one buffer, the casters behind. An object that is both
    // seen and casting is written twice, once in each part.
    float* out = instanceData_.data();
    for (const auto* list : {&visible_, &casters_})
        for (const Instance& i : *list) {
            // Writes exactly kInstanceFloats values: 16 for the matrix, 4 for the colour, the glow
            // and three zeros that fill up the last vec4. Writing more or fewer would shift all
            // instances that follow.
            out = std::copy_n(i.world->m, 16, out);
            const Color c = i.material ? i.material->color : Color{0.8f, 0.8f, 0.8f, 1};
            *out++ = c.r, *out++ = c.g, *out++ = c.b, *out++ = c.a;
            *out++ = i.material ? std::clamp(i.material->emission, 0.0f, 1.0f) : 0.0f;
            *out++ = 0, *out++ = 0, *out++ = 0;
        }

    opaque_.clear();
    transparent_.clear();
    shadowGroups_.clear();
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        const Instance& v = visible_[i];
        auto& groups = v.transparent ? transparent_ : opaque_;
        // A draw reads consecutive instances, so one may join only if it directly follows the
        // group's last. Opaque A, A, A, B and transparent A, A become opaque groups (first 0,
        // count 3) and (3, 1) and a transparent group (4, 2). Without instancing each instance
        // gets its own group.
        const bool joins = instancing_ && !groups.empty() && groups.back().mesh == v.mesh &&
                           groups.back().texture == v.texture &&
                           static_cast<std::size_t>(groups.back().first + groups.back().count) == i;
        if (joins) {
            ++groups.back().count;
            // A transparent group is placed by its farthest instance.
            groups.back().distance = std::max(groups.back().distance, v.distance);
        } else {
            groups.push_back({v.mesh, v.texture, static_cast<int>(i), 1, v.distance});
        }
    }
    for (std::size_t i = 0; i < casters_.size(); ++i) {
        const Instance& c = casters_[i];
        if (instancing_ && !shadowGroups_.empty() && shadowGroups_.back().mesh == c.mesh)
            ++shadowGroups_.back().count;
        else
            shadowGroups_.push_back({c.mesh, nullptr, static_cast<int>(i), 1, 0});
    }
    // Blending needs what lies behind to be there already, so the farthest group goes first.
    std::sort(transparent_.begin(), transparent_.end(), [](const Group& a, const Group& b) { return a.distance > b.distance; });
}

// Must run after collectGroups and before the first drawGroups of the frame, as the shadow pass
// and the view passes read the same buffer.
void GlRenderer::uploadInstances() {
    const std::size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each frame (orphaning), so the driver need not wait for last frame's draws.
    instanceCapacity_ = std::max(instanceCapacity_, bytes);
    // The store keeps the largest size seen so far: after a frame of 500 instances (48,000 bytes)
    // one of 200 still asks for 48,000 and fills only the front.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// OpenGL 3.3 has no draw call with a first instance, so the six attribute pointers are moved
// instead: instance 10 starts at byte 960. They are recorded in the bound vertex array, so the
// mesh's own must be bound before this call.
void GlRenderer::bindInstances(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = firstInstance * kInstanceFloats * sizeof(float);
    for (GLuint c = 0; c < 6; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                              reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
}

// instanceBase is where the list's part begins in the instance buffer: 0 for both view lists,
// whose groups count from the start of visible_, and visible_.size() for the casters. The caller
// sets program, framebuffer and depth and blend state; this binds only meshes and textures.
void GlRenderer::drawGroups(const std::vector<Group>& groups, std::size_t instanceBase, bool shadowPass) {
    bool anyBound = false;
    const GpuTexture* bound = nullptr;
    for (const Group& g : groups) {
        // Texture state is sent only when it changes. anyBound forces it for the first group,
        // because a null texture would otherwise look unchanged and leave uTextured as an earlier
        // pass set it. The shadow pass needs no texture.
        if (!shadowPass && (!anyBound || g.texture != bound)) {
            anyBound = true;
            bound = g.texture;
            glUniform1i(uniform(meshProgram_, "uTextured"), g.texture ? 1 : 0);
            if (g.texture) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, g.texture->id);
                glUniform1f(uniform(meshProgram_, "uTextureTile"), g.texture->tileMetres);
                glUniform1i(uniform(meshProgram_, "uTextureMapping"), g.texture->mapping);
                glUniform1f(uniform(meshProgram_, "uStoreyMetres"), g.texture->storeyMetres);
            }
        }
        glBindVertexArray(g.mesh->vao);
        bindInstances(instanceBase + static_cast<std::size_t>(g.first));
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
        ++stats_.drawCalls;
        stats_.vertices += static_cast<long long>(g.mesh->indexCount) * g.count;
        if (shadowPass) {
            ++stats_.shadowDrawCalls;
            stats_.shadowVertices += static_cast<long long>(g.mesh->indexCount) * g.count;
            stats_.shadowCasters += g.count;
        } else {
            stats_.instances += g.count;
        }
    }
}

// Draws the casters' depth as the sun sees it. It leaves its own framebuffer and viewport set, so
// drawScene has to choose both again before it draws the view.
void GlRenderer::drawShadowMap(const SceneScan&, int size, const Mat4& lightViewProjection) {
    ensureShadowMap(size);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // single-sided sheets cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the sun, so that a lit surface does not shadow
    // itself through rounding and the coarse texels.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram_);
    setMat4(shadowProgram_, "uLightViewProjection", lightViewProjection);
    // The casters lie behind the visible instances in the shared buffer.
    drawGroups(shadowGroups_, visible_.size(), true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats_.shadowMapSize = size;
}

// Covers the whole target without testing or writing depth, so everything drawn later lands on top
// of it. The depth mask stays off on return and drawScene switches it on again.
void GlRenderer::drawSky(const SceneScan& scan, const Mat4& viewProjection, Vec3 zenith, Vec3 horizon) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    // The inverse lets the shader turn a place on the screen back into a direction in the world.
    setMat4(skyProgram_, "uInverseViewProjection", inverse(viewProjection));
    setVec3(skyProgram_, "uZenith", zenith);
    setVec3(skyProgram_, "uHorizon", horizon);
    setVec3(skyProgram_, "uGround", horizon * 0.82f);
    setVec3(skyProgram_, "uToSun", -scan.lightDirection.normalized());
    const Color sun = scan.light ? scan.light->color : Color{0, 0, 0, 1};
    // The intensity is capped so that a strong light does not flood the sky: 2 counts as 1.5.
    // Without a light both colour and strength are 0 and no sun shows.
    const float strength = scan.light ? std::min(scan.light->intensity, 1.5f) : 0.0f;
    setVec3(skyProgram_, "uSunColor", Vec3{sun.r, sun.g, sun.b} * strength);
    glUniform1i(uniform(skyProgram_, "uClouds"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    // One triangle built from the vertex number alone. The core profile still demands a bound
    // vertex array, so an empty one is used.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Text layouts are cached, since most texts are the same from frame to frame. Use the returned
// list before the next call, which may clear the whole cache.
const std::vector<TextQuad>& GlRenderer::laidOut(const std::string& text, bool bold, float pixelHeight, TextAlign align,
                                                 TextBox box) {
    if (font_.resets() != layoutResets_) {  // the atlas started over: every cached place is stale
        layouts_.clear();
        layoutResets_ = font_.resets();
    }
    std::string key = text;
    // The key is the text followed by the raw bytes of these five numbers, so any change in size,
    // box, alignment or weight gives a separate entry.
    const float numbers[] = {pixelHeight, box.width, box.height, static_cast<float>(align), bold ? 1.0f : 0.0f};
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    Layout& entry = layouts_[key];
    // A zero lastFrame marks an entry just created: render raises frames_ before anything is
    // drawn, so an entry that has been used holds at least 1.
    if (entry.lastFrame == 0) entry.quads = layoutText(font_, text, bold, pixelHeight, align, box);
    entry.lastFrame = frames_;
    return entry.quads;
}

// The program must be in use already, since the sampler uniforms go to the current one. On return
// unit 3 is the active unit.
void GlRenderer::bindGlyphTextures(GLuint program) {
    glUniform1i(uniform(program, "uFont"), 2);
    glUniform1i(uniform(program, "uPictures"), 3);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, pictureTexture_);
}

void GlRenderer::ensureQuadIndices(std::size_t quads) {
    // One shared index pattern (two triangles a quad) for the canvas and the 3D text; it only
    // ever grows, doubling so a growing scene re-uploads it rarely.
    if (quads <= uiIndexQuads_) return;
    std::vector<std::uint32_t> pattern;
    // From 0, a request for 10 quads makes room for 10 and a following one for 12 makes room for
    // 20. The pattern for quad 1 is 4, 5, 6, 4, 6, 7.
    uiIndexQuads_ = std::max<std::size_t>(quads, uiIndexQuads_ * 2);
    pattern.reserve(uiIndexQuads_ * 6);
    for (std::uint32_t q = 0; q < uiIndexQuads_; ++q)
        pattern.insert(pattern.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    // This binding is recorded in the current vertex array. The callers have textVao_ or uiVao_
    // bound, and both use this buffer already, so nothing changes for them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * sizeof(std::uint32_t)), pattern.data(),
                 GL_STATIC_DRAW);
}

// Call it after the frame's laidOut calls and before the draw: laying out may add letters, and
// those would be blank if the texture were still the old one. The whole atlas is sent, however few
// letters are new.
void GlRenderer::uploadFont() {
    if (!font_.dirty()) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kSize, FontAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels().data());
    font_.markClean();
}

void GlRenderer::drawTexts3D(const SceneScan& scan, const Mat4& viewProjection) {
    if (scan.texts.empty()) return;
    textData_.clear();
    std::size_t quads = 0;
    for (const TextDraw& t : scan.texts) {
        const Color c = t.text->color;
        // The letters face the object's forward: a reader in front of it sees them run along -X.
        for (const TextQuad& q : laidOut(t.text->text, false, t.text->size, TextAlign::Center, {})) {
            // The bottom corners take v1 and the top ones v0, because v runs downwards in the
            // atlas while y runs upwards in the quad.
            const float corners[4][4] = {{q.x0, q.y0, q.u0, q.v1}, {q.x1, q.y0, q.u1, q.v1},
                                         {q.x1, q.y1, q.u1, q.v0}, {q.x0, q.y1, q.u0, q.v0}};
            for (const auto& k : corners) {
                // The layout is in the object's own units, with the text size as letter height.
                // The empty box centres it on the object's origin, and the minus mirrors x to suit
                // the reading side.
                const Vec3 p = t.world.transformPoint({-k[0], k[1], 0});
                textData_.insert(textData_.end(), {p.x, p.y, p.z, k[2], k[3], c.r, c.g, c.b, c.a});
            }
            ++quads;
        }
    }
    if (quads == 0) return;
    uploadFont();
    glUseProgram(text3dProgram_);
    setMat4(text3dProgram_, "uViewProjection", viewProjection);
    bindGlyphTextures(text3dProgram_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textData_.size() * sizeof(float)), textData_.data(), GL_STREAM_DRAW);
    ensureQuadIndices(quads);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without culling the letters show from both sides.
    glDisable(GL_CULL_FACE);
    // Depth is tested but not written; otherwise the see-through parts of each quad would hide
    // what is drawn behind it later.
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Builds flat strips for the skid marks and camera-facing squares for the smoke in one vertex
// buffer, marks first, and draws each kind with its own call. Positions in a trace are relative to
// the origin that comes with it.
void GlRenderer::drawTyreTraces(const SceneScan& scan, const Mat4& viewProjection) {
    if (scan.traces.empty()) return;
    constexpr Color kRubber{0.06f, 0.06f, 0.07f, 1};
    constexpr Color kSmoke{0.88f, 0.88f, 0.9f, 1};
    traceData_.clear();
    auto corner = [this](Vec3 p, float u, float v, Color c) {
        traceData_.insert(traceData_.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
    };
    std::size_t markQuads = 0, puffQuads = 0;
    for (const auto& [t, origin] : scan.traces)
        for (const SkidMark& m : t->marks()) {
            const Vec3 along = m.to - m.from;
            // Skips faded marks and those shorter than 0.001, whose direction would be too
            // uncertain to give a sideways vector. The age test also keeps the alpha below from
            // going negative.
            if (m.age >= t->markLife || along.length() < 1e-3f) continue;
            const Vec3 side = cross(m.normal, along).normalized() * (m.width * 0.5f);
            const Vec3 from = m.from + origin, to = m.to + origin;
            Color c = kRubber;
            // A mark of strength 1 aged 5 with a markLife of 20 gets 0.6 * 0.75 = 0.45.
            c.a = 0.6f * m.strength * (1.0f - m.age / t->markLife);
            corner(from - side, 0, 0, c), corner(from + side, 0, 0, c);
            corner(to + side, 0, 0, c), corner(to - side, 0, 0, c);
            ++markQuads;
        }
    const UvRect glow = pictures_.find("glow").value_or(UvRect{0, 0, 1, 1});
    // Puffs are spanned by the camera's own right and up, so they face the viewer from wherever
    // they are seen.
    const Vec3 right = scan.cameraRotation * Vec3::right(), up = scan.cameraRotation * Vec3::up();
    for (const auto& [t, origin] : scan.traces)
        for (const SmokePuff& p : t->puffs()) {
            if (p.age >= p.life) continue;
            const float left = 1.0f - p.age / p.life;
            Color c = kSmoke;
            // The last factor rises from 0 to 1 over the first 0.1 of age, and the square of what
            // is left takes over after that: halfway through a life of 1, a quarter of the density
            // remains.
            c.a = p.density * left * left * std::min(1.0f, p.age * 10.0f);  // swells in, thins out
            const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f), at = p.position + origin;
            corner(at - r - u, glow.u0, glow.v1, c), corner(at + r - u, glow.u1, glow.v1, c);
            corner(at + r + u, glow.u1, glow.v0, c), corner(at - r + u, glow.u0, glow.v0, c);
            ++puffQuads;
        }
    if (markQuads + puffQuads == 0) return;
    glUseProgram(sprite3dProgram_);
    setMat4(sprite3dProgram_, "uViewProjection", viewProjection);
    bindGlyphTextures(sprite3dProgram_);
    glBindVertexArray(textVao_);
    glBindBuffer(GL_ARRAY_BUFFER, textVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(traceData_.size() * sizeof(float)), traceData_.data(), GL_STREAM_DRAW);
    // Both kinds draw from this one index pattern, so it has to cover their sum.
    ensureQuadIndices(markQuads + puffQuads);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);  // marks lie on the road without fighting it
    if (markQuads) {
        glUniform1i(uniform(sprite3dProgram_, "uKind"), 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(markQuads * 6), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (puffQuads) {
        glUniform1i(uniform(sprite3dProgram_, "uKind"), 1);
        // The puffs' vertices follow the marks', so their indices start after six for each mark,
        // given in bytes.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(puffQuads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(markQuads * 6 * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Culling and the mesh program are put back, as drawScene had them before this call. The early
    // returns above come before any state is changed.
    glEnable(GL_CULL_FACE);
    glUseProgram(meshProgram_);
}

// Works out everything the frame needs before drawing: target size, camera, sun and draw groups.
// All results of the previous frame are cleared first, so a scan without a camera leaves empty
// lists and not old ones.
void GlRenderer::prepare(const SceneScan& scan, int width, int height, const Graphics::QualityLevel& quality) {
    stats_ = {};
    view_ = {};
    const float resolution = std::clamp(quality.resolutionScale, 0.25f, 1.0f);
    // The 3D picture may be smaller than the window but not larger: 1920 by 1080 at a scale of 0.5
    // gives 960 by 540. At least one pixel remains, so the aspect below never divides by zero.
    view_.sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * resolution)));
    view_.sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * resolution)));
    stats_.sceneWidth = view_.sceneWidth;
    stats_.sceneHeight = view_.sceneHeight;
    visible_.clear();
    casters_.clear();
    instanceData_.clear();
    opaque_.clear();
    transparent_.clear();
    shadowGroups_.clear();
    if (!scan.camera) return;
    const Camera& cam = *scan.camera;
    view_.aspect = static_cast<float>(view_.sceneWidth) / static_cast<float>(view_.sceneHeight);
    view_.nearZ = std::max(cam.nearClip, 0.01f);
    // The far plane is forced beyond the near one, since equal planes would make the projection
    // divide by zero; the near plane and the field of view are limited for the same kind of
    // reason.
    view_.farZ = std::max(cam.farClip, view_.nearZ + 0.1f);
    view_.fov = std::clamp(cam.fieldOfView, 1.0f, 170.0f);
    view_.viewProjection =
        perspective(view_.fov, view_.aspect, view_.nearZ, view_.farZ) * viewFrom(scan.cameraPosition, scan.cameraRotation);
    // Only a light set to soft shadows gets a shadow map; with any other setting the pass is left
    // out.
    view_.shadows = scan.light != nullptr && scan.light->shadows == Shadows::Soft;
    if (view_.shadows) {
        view_.shadowSize = std::clamp(quality.shadowMapSize, 256, 8192);
        // Takes the limited values from above and not the camera's raw ones, so the shadowed
        // sphere fits the view that is really drawn.
        const SunAim aim = aimShadows(scan, view_.aspect, view_.farZ, view_.fov, view_.shadowSize);
        view_.lightView = aim.lightView;
        view_.lightViewProjection = aim.lightViewProjection;
        view_.shadowNormalOffset = aim.normalOffset;
        view_.shadowCentre = aim.centre;
        view_.shadowRadius = aim.radius;
    }
    collectGroups(scan, Frustum::of(view_.viewProjection), scan.cameraPosition);
}

// The frustum test comes first, as it also rules out casters too near or too far along the sun's
// direction, which the circle test below cannot see.
bool GlRenderer::castsIntoShadowMap(const Frustum& sun, Vec3 centre, float radius) const {
    if (!sun.touchesSphere(centre, radius)) return false;
    // Only the round part of the map under the shadowed sphere is ever looked up, so a caster
    // whose shadow falls outside that circle (in the sun's view) is skipped.
    const Vec3 c = view_.lightView.transformPoint(centre);
    const float dx = c.x - view_.shadowCentre.x, dy = c.y - view_.shadowCentre.y;
    // With a shadowed radius of 90, a caster of radius 2 that lies 70 to the side and 70 up is
    // about 99 from the centre. That is more than 92, so it is left out although the square map
    // would hold it.
    const float reach = view_.shadowRadius + radius;
    return dx * dx + dy * dy <= reach * reach;
}

void GlRenderer::render(const SceneScan& scan, int width, int height, const Graphics::QualityLevel& quality,
                        const std::vector<ObjectId>& pressed) {
    // Counted even when nothing is drawn. Layout ages, the cleaning interval and the caret's
    // blinking all run on this number.
    ++frames_;
    if (!ok() || width <= 0 || height <= 0) {
        stats_ = {};
        return;
    }
    prepare(scan, width, height, quality);
    GLint screenFbo = 0;
    // The picture goes to whatever framebuffer the caller has bound, which may be one of its own.
    // It is noted before drawScene binds others.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenFbo);
    const auto screen = static_cast<GLuint>(screenFbo);
    if (scan.camera) {
        drawScene(scan, width, height, quality, screen);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        glViewport(0, 0, width, height);
        glClearColor(0.06f, 0.06f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // drawScene may leave the reading and the drawing side bound to different framebuffers, so
    // both are set back before the canvas is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, width, height);
    drawCanvas(scan, width, height, pressed);
    glBindVertexArray(0);
    releaseUnused();
}

// prepare must have run for the same scan. The order matters: depth from the opaque meshes has to
// be complete before the traces, texts and transparent meshes, which test against it but do not
// write it.
void GlRenderer::drawScene(const SceneScan& scan, int width, int height, const Graphics::QualityLevel&,
                           GLuint screen) {
    uploadInstances();
    const Lighting light = lightingOf(scan);
    ShadowView shadow;
    shadow.size = view_.shadowSize;
    // Without casters the map would be empty, so the pass is skipped and the shader is told that
    // there are no shadows.
    shadow.on = view_.shadows && !shadowGroups_.empty();
    if (shadow.on) {
        shadow.lightViewProjection = view_.lightViewProjection;
        shadow.normalOffset = view_.shadowNormalOffset;
        drawShadowMap(scan, shadow.size, shadow.lightViewProjection);
    }

    // The 3D image is drawn at its own resolution and scaled to the window when they differ.
    const int sceneW = view_.sceneWidth, sceneH = view_.sceneHeight;
    const bool scaled = sceneW != width || sceneH != height;
    if (scaled) {
        ensureSceneTarget(sceneW, sceneH);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
    }
    glViewport(0, 0, sceneW, sceneH);
    // glClear obeys the depth mask, so it has to be on here or the old depth would remain.
    glDepthMask(GL_TRUE);
    glClearColor(light.horizon.x, light.horizon.y, light.horizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSky(scan, view_.viewProjection, light.zenith, light.horizon);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the game's meshes wind clockwise seen from outside
    glUseProgram(meshProgram_);
    setMeshUniforms(meshProgram_, scan, view_.viewProjection, light, shadow);
    glActiveTexture(GL_TEXTURE0);
    // Done after drawSky, which leaves unit 1 active. Texture 0 stands in when there is no shadow
    // map for this frame.
    glBindTexture(GL_TEXTURE_2D, shadow.on ? shadowTexture_ : 0);
    drawGroups(opaque_, 0, false);
    drawTyreTraces(scan, view_.viewProjection);
    drawTexts3D(scan, view_.viewProjection);
    // Transparent meshes come last, so that glass in front of a text or of smoke tints it.
    drawTransparent();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
        // Only colour is copied: the canvas draws without a depth test, so the screen needs no
        // depth from the scene. Linear filtering smooths the enlarged picture.
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
}

// Switches back to the mesh program, because the texts may have left their own in use, and turns
// culling on again for the same reason.
void GlRenderer::drawTransparent() {
    if (transparent_.empty()) return;
    glUseProgram(meshProgram_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are hidden by opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    drawGroups(transparent_, 0, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Meshes nobody holds any more give their buffers back now and then, and texts not drawn for a
// while their layouts.
void GlRenderer::releaseUnused() {
    if (frames_ % 120 != 0) return;
    // The draw groups hold plain pointers to these entries. Dropping them is possible here because
    // render has finished drawing, and prepare empties the groups before the next frame uses them.
    std::erase_if(meshes_, [](const auto& entry) { return entry.second->source.expired(); });
    // Checked only on frames divisible by 120, so a text last drawn in frame 100 goes at frame
    // 240, where 100 + 120 < 240 holds, and not at frame 220.
    std::erase_if(layouts_, [this](const auto& entry) { return entry.second.lastFrame + 120 < frames_; });
}

// Gathers the whole user interface into one vertex buffer and draws it with one call. The quads
// keep the order of scan.ui, and a later one covers an earlier one, so the order of the quad calls
// decides what lies on top.
void GlRenderer::drawCanvas(const SceneScan& scan, int width, int height, const std::vector<ObjectId>& pressed) {
    uiData_.clear();
    std::size_t quads = 0;
    const float canvas = Ui::canvasScale();
    // Writes four corners of 14 floats. kind is 0 for a plain panel, 1 for a picture, 2 for a
    // letter and 3 for its halo. The offset from the centre goes with the half size: a quad from x
    // 10 to 30 has hx 10 and offsets of -10 and 10.
    auto quad = [&](float x0, float y0, float x1, float y1, UvRect uv, Color c, float radius, int kind) {
        const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        const float corners[4][4] = {{x0, y0, uv.u0, uv.v1}, {x1, y0, uv.u1, uv.v1}, {x1, y1, uv.u1, uv.v0}, {x0, y1, uv.u0, uv.v0}};
        for (const auto& k : corners)
            uiData_.insert(uiData_.end(), {k[0], k[1], k[2], k[3], c.r, c.g, c.b, c.a, k[0] - x0 - hx, k[1] - y0 - hy, hx, hy,
                                           radius, static_cast<float>(kind)});
        ++quads;
    };
    const int resetsBefore = font_.resets();
    for (const UiElement& e : scan.ui) {
        // An element that dims is only a sheet of colour over its rectangle and has no further
        // parts to draw.
        if (e.dim) {
            if (e.dim->dim.a > 0) quad(e.rect.min.x, e.rect.min.y, e.rect.max.x, e.rect.max.y, {0, 0, 0, 0}, e.dim->dim, 0, 0);
            continue;
        }
        Ui::Rect r = e.rect;
        const bool isPressed =
            e.button && e.button->enabled && std::find(pressed.begin(), pressed.end(), e.object.id()) != pressed.end();
        if (isPressed) {
            // Pressed: a little smaller and darker, about the centre.
            const Vec2 c = r.center(), h = r.size() * (0.5f * 0.95f);
            // Half the size times 0.95 on either side: a button 200 wide shrinks to 190 about the
            // same centre. The text uses the smaller rectangle too.
            r = {c - h, c + h};
        }
        if (e.image && e.image->color.a > 0) {
            Color c = e.image->color;
            c.a *= e.fade;
            if (isPressed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
            // A disabled button loses contrast and moves towards grey: white 1 becomes 0.8 and
            // black 0 becomes 0.2.
            if (e.button && !e.button->enabled) c = {c.r * 0.6f + 0.2f, c.g * 0.6f + 0.2f, c.b * 0.6f + 0.2f, c.a};
            // An empty sprite name means a plain panel and gives no warning; a name that is not
            // found gives one and then draws the same panel.
            const auto uv = e.image->sprite.empty() ? std::nullopt : pictures_.find(e.image->sprite);
            if (!e.image->sprite.empty() && !uv)
                warnOnce("RENDER: no picture named \"" + e.image->sprite + "\"; drawing a plain panel");
            if (uv) {
                quad(r.min.x, r.min.y, r.max.x, r.max.y, *uv, c, 0, 1);
            } else {
                // The radius scales with the canvas and stops at half the shorter side: 40 on a
                // panel 60 high becomes 30. A negative result is raised to 0 in the call.
                const float radius = std::min({e.image->cornerRadius * canvas, r.size().x * 0.5f, r.size().y * 0.5f});
                quad(r.min.x, r.min.y, r.max.x, r.max.y, {0, 0, 0, 0}, c, std::max(radius, 0.0f), 0);
            }
        }
        if (e.text && !e.text->text.empty() && e.text->color.a > 0) {
            Color c = e.text->color;
            c.a *= e.fade;
            const Vec2 size = r.size();
            // Halo and letters share this layout. Its origin is the rectangle's bottom left
            // corner, so r.min is added to each quad.
            const std::vector<TextQuad>& letters =
                laidOut(e.text->text, e.text->bold, e.text->fontSize * canvas, e.text->align, {size.x, size.y});
            if (e.text->shadow.a > 0) {
                // The halo first, a little below the letters, as light from above would cast it.
                Color s = e.text->shadow;
                s.a *= e.fade * e.text->color.a;
                // A twentieth of the letter height, but at least one pixel: letters 40 high drop
                // their halo by 2 and letters 10 high by 1.
                const float drop = std::max(1.0f, e.text->fontSize * canvas * 0.05f);
                for (const TextQuad& q : letters)
                    quad(r.min.x + q.x0, r.min.y + q.y0 - drop, r.min.x + q.x1, r.min.y + q.y1 - drop, {q.u0, q.v0, q.u1, q.v1}, s, 0, 3);
            }
            for (const TextQuad& q : letters)
                quad(r.min.x + q.x0, r.min.y + q.y0, r.min.x + q.x1, r.min.y + q.y1, {q.u0, q.v0, q.u1, q.v1}, c, 0, 2);
        }
        if (e.field) {
            // A dark panel, the text (or its dimmed placeholder) from the left, and while the field
            // has the keyboard an accent underline and a caret that blinks twice a second.
            const UiTextField& f = *e.field;
            const bool focused = f.focused();
            auto faded = [&](Color c) { return Color{c.r, c.g, c.b, c.a * e.fade}; };
            const float radius = std::min({12 * canvas, r.size().x * 0.5f, r.size().y * 0.5f});
            quad(r.min.x, r.min.y, r.max.x, r.max.y, {0, 0, 0, 0}, faded(UiStyle::kPanelSolid), radius, 0);
            // The underline is inset by the radius at both ends, so it does not stick out past the
            // rounded corners.
            if (focused) quad(r.min.x + radius, r.min.y, r.max.x - radius, r.min.y + 3 * canvas, {0, 0, 0, 0}, faded(UiStyle::kAccent), 0, 0);
            const float pad = 18 * canvas;
            // A width of 0 or less would turn wrapping off in layoutText, so a very narrow field
            // still keeps a width of 1.
            const Vec2 box{std::max(r.size().x - 2 * pad, 1.0f), r.size().y};
            const bool empty = f.text.empty();
            const std::string& shown = empty ? f.placeholder : f.text;
            // Before an empty field's placeholder, after the last letter otherwise.
            float caretX = r.min.x + pad - 7 * canvas;
            if (!shown.empty()) {
                const Color c = faded(empty ? UiStyle::kMuted : UiStyle::kWhite);
                for (const TextQuad& q : laidOut(shown, false, f.fontSize * canvas, TextAlign::Left, {box.x, box.y})) {
                    quad(r.min.x + pad + q.x0, r.min.y + q.y0, r.min.x + pad + q.x1, r.min.y + q.y1, {q.u0, q.v0, q.u1, q.v1}, c, 0, 2);
                    // Typed letters push the caret to the rightmost edge reached, while a
                    // placeholder leaves it at the start.
                    if (!empty) caretX = std::max(caretX, r.min.x + pad + q.x1);
                }
            }
            // Shown for 30 frames and hidden for the next 30. This counts frames and not time, so
            // the pace follows the frame rate.
            if (focused && (frames_ / 30) % 2 == 0) {
                const float h = f.fontSize * canvas * 0.5f, cy = r.center().y;
                quad(caretX + 2 * canvas, cy - h, caretX + 5 * canvas, cy + h, {0, 0, 0, 0}, faded(UiStyle::kWhite), 0, 0);
            }
        }
    }
    // The atlas started over while laying out: this frame's letters point at cleared space.
    if (font_.resets() != resetsBefore) {
        // Nothing is laid out again here. The next laidOut call notices the changed reset count,
        // empties the cache and builds the texts against the new atlas.
        warnOnce("RENDER: the letter atlas filled up and was rebuilt");
    }
    stats_.uiQuads = static_cast<int>(quads);
    if (quads == 0) return;
    // All canvas texts have been laid out by now, so the letters they added reach the texture
    // before the draw.
    uploadFont();
    glUseProgram(uiProgram_);
    glUniform2f(uniform(uiProgram_, "uScreenSize"), static_cast<float>(width), static_cast<float>(height));
    bindGlyphTextures(uiProgram_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiData_.size() * sizeof(float)), uiData_.data(), GL_STREAM_DRAW);
    ensureQuadIndices(quads);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: half-transparent over opaque
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75 and leave
    // see-through spots in a picture read back.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
}

// Reads from the framebuffer bound for reading, so it belongs after render and before anything
// else binds another. The rows are turned over so that the picture starts at the top: with a
// height of 3, row 0 comes from row 2.
Image GlRenderer::readPixels(int width, int height) const {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(img.rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)  // OpenGL reads bottom row first
        std::memcpy(&img.rgba[static_cast<std::size_t>(y) * stride], &rows[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    return img;
}

}  // namespace rh::gfx
