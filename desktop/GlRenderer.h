#pragma once
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/Font.h"
#include "desktop/Gl.h"
#include "desktop/Matrix.h"
#include "desktop/Pictures.h"
#include "desktop/SceneScan.h"
#include "desktop/Shaders.h"
#include "platform/Graphics.h"

namespace rh::gfx {

/// What the last frame cost the GPU driver, for benchmarks and tests.
struct RenderStats {
    int drawCalls = 0;        ///< scene draws, shadow pass included
    int shadowDrawCalls = 0;
    int instances = 0;        ///< mesh instances drawn in the main pass
    long long vertices = 0;   ///< vertices sent through both passes
    long long shadowVertices = 0;
    int shadowCasters = 0;    ///< renderers drawn into the shadow map
    int shadowCulled = 0;     ///< casters outside the sun's view of the shadowed part of the scene
    int culled = 0;           ///< renderers outside the camera's view
    int uiQuads = 0;
    int sceneWidth = 0, sceneHeight = 0;  ///< the 3D image before scaling to the window
    int shadowMapSize = 0;    ///< 0 when the frame had no shadow pass
};

/// Draws a scanned frame with OpenGL 3.3 core or OpenGL ES 3.0: the sky, meshes lit by the sun
/// with filtered shadow maps, ambient light and fog, 3D text, then the screen canvas on top.
/// Renderers that share a mesh and a material are drawn in one instanced call.
class GlRenderer {
public:
    explicit GlRenderer(GlslDialect dialect);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// False when a shader did not build; error() says why.
    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

    /// Draws the frame into the bound framebuffer of drawable size; buttons listed in pressed
    /// get their pressed look.
    void render(const SceneScan& scan, int drawableWidth, int drawableHeight, const Graphics::QualityLevel& quality,
                const std::vector<ObjectId>& pressed);
    /// The part of render() that is ours alone: culling, sorting into draws and filling the
    /// instance data (benchmarks time it apart from the driver's work).
    void prepare(const SceneScan& scan, int drawableWidth, int drawableHeight, const Graphics::QualityLevel& quality);
    [[nodiscard]] const RenderStats& stats() const { return stats_; }
    /// With instancing off every renderer is its own draw call (for comparison in benchmarks).
    void setInstancing(bool on) { instancing_ = on; }
    /// Reads the drawn frame back as RGBA, top row first.
    [[nodiscard]] Image readPixels(int width, int height) const;

    /// Log lines about content the renderer cannot show (unknown pictures or textures), once each.
    std::vector<std::string> takeWarnings();

private:
    struct GpuMesh;
    struct GpuTexture {
        GLuint id = 0;
        float tileMetres = 1;
        int mapping = 0;  // SurfaceTexture::Mapping
        float storeyMetres = 3.4f;
    };
    struct Group {
        const GpuMesh* mesh;
        const GpuTexture* texture;
        int first, count;  // into the instance list
        float distance;    // for transparent groups, far ones first
    };

    const GpuMesh* meshFor(const MeshRef& mesh);
    const GpuTexture* textureFor(const std::string& name);
    void collectGroups(const SceneScan& scan, const Frustum& view, Vec3 eye);
    [[nodiscard]] bool castsIntoShadowMap(const Frustum& sun, Vec3 centre, float radius) const;
    void uploadInstances();
    void drawShadowMap(const SceneScan& scan, int size, const Mat4& lightViewProjection);
    void drawGroups(const std::vector<Group>& groups, std::size_t instanceBase, bool shadowPass);
    void bindInstances(std::size_t firstInstance);
    void drawSky(const SceneScan& scan, const Mat4& viewProjection, Vec3 zenith, Vec3 horizon);
    void drawTexts3D(const SceneScan& scan, const Mat4& viewProjection);
    /// Skid marks on the road, then tyre smoke facing the camera.
    void drawTyreTraces(const SceneScan& scan, const Mat4& viewProjection);
    /// The 3D part of a frame: shadow map, sky, opaque meshes, 3D text, transparent meshes.
    void drawScene(const SceneScan& scan, int width, int height, const Graphics::QualityLevel& quality, GLuint screen);
    void drawTransparent();
    void drawCanvas(const SceneScan& scan, int width, int height, const std::vector<ObjectId>& pressed);
    void releaseUnused();
    void uploadFont();
    /// The font and picture atlases on texture units 2 and 3, for the program bound now.
    void bindGlyphTextures(GLuint program);
    /// Grows the shared quad index buffer to hold at least quads quads (bound to the VAO bound now).
    void ensureQuadIndices(std::size_t quads);
    /// Text laid out once and kept while it is drawn every frame.
    const std::vector<TextQuad>& laidOut(const std::string& text, bool bold, float pixelHeight, TextAlign align, TextBox box);
    void ensureSceneTarget(int width, int height);
    void ensureShadowMap(int size);
    void warnOnce(const std::string& line);

    struct View {
        int sceneWidth = 0, sceneHeight = 0;
        float aspect = 1, nearZ = 0.1f, farZ = 1000, fov = 60;
        Mat4 viewProjection;
        // The sun's view for the shadow map, aimed before the casters are picked.
        bool shadows = false;
        int shadowSize = 0;
        Mat4 lightView, lightViewProjection;
        float shadowNormalOffset = 0;
        Vec3 shadowCentre;  // in the sun's view
        float shadowRadius = 0;
    };

    GlslDialect dialect_;
    std::string error_;
    View view_;
    bool instancing_ = true;
    RenderStats stats_;

    GLuint meshProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0, text3dProgram_ = 0, sprite3dProgram_ = 0;
    GLuint emptyVao_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint uiVao_ = 0, uiVertices_ = 0, uiIndices_ = 0;
    std::size_t uiIndexQuads_ = 0;
    GLuint textVao_ = 0, textVertices_ = 0;
    GLuint fontTexture_ = 0, pictureTexture_ = 0, cloudTexture_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneFboWidth_ = 0, sceneFboHeight_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<std::string, GpuTexture> textures_;
    std::unordered_set<std::string> warned_;
    std::vector<std::string> warnings_;
    std::uint64_t frames_ = 0;

    // Reused every frame so a steady scene allocates nothing.
    struct Instance {
        const GpuMesh* mesh;
        const Material* material;
        const GpuTexture* texture;
        const Mat4* world;
        bool transparent;
        float distance;
    };
    std::vector<Instance> visible_, casters_;
    std::vector<float> instanceData_;
    std::vector<Group> opaque_, transparent_, shadowGroups_;
    std::vector<float> uiData_;
    std::vector<float> textData_;
    std::vector<float> traceData_;

    struct Layout {
        std::vector<TextQuad> quads;
        std::uint64_t lastFrame = 0;
    };
    std::unordered_map<std::string, Layout> layouts_;
    int layoutResets_ = 0;

    FontAtlas font_;
    PictureAtlas pictures_;
};

}  // namespace rh::gfx
