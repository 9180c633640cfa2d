// Shadow casters in a big scene: only those whose shadow can fall in the shadowed part of the
// view are drawn into the shadow map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Meshes.h"
#include "platform/Renderer.h"
#include "tests/desktop/RenderFixture.h"

namespace rh::test {
namespace {

using ShadowCull = RenderFixture;

constexpr int kNear = 600;  // round the showcase car, well inside the shadowed sphere
constexpr int kFar = 600;   // past the shadow distance, or off to one side of the sun's view

/// Positions in a square grid of side metres around centre, spacing 1 m.
Vec3 gridSpot(int i, Vec3 centre) {
    constexpr int kSide = 25;
    return centre + Vec3{static_cast<float>(i % kSide) - kSide / 2.0f, 0.5f, static_cast<float>(i / kSide) - kSide / 2.0f};
}

TEST_F(ShadowCull, FarCastersInABigSceneAreCulledAndNearOnesDrawn) {
    std::vector<ObjectRef> far;
    loadScene(kShowcaseBuildIndex, [&far] {
        buildShowcaseScene(Shadows::Soft);
        const MeshRef crate = Meshes::box({0.4f, 0.4f, 0.4f});
        const auto paint = std::make_shared<Material>(Material{"Crate", Color::hex(0x996633), {}});
        const auto add = [&](const std::string& name, Vec3 at) {
            ObjectRef o = createObject(name);
            o.setPosition(at);
            auto& r = o.add<Renderer>();
            r.mesh = crate;
            r.sharedMaterial = paint;
            return o;
        };
        for (int i = 0; i < kNear; ++i) add("NearCrate" + std::to_string(i), gridSpot(i, {0, 0, 0}));
        // Half a kilometre beyond the camera's target, and as far off to the side.
        for (int i = 0; i < kFar / 2; ++i) far.push_back(add("FarCrate" + std::to_string(i), gridSpot(i, {-300, 0, 400})));
        for (int i = kFar / 2; i < kFar; ++i) far.push_back(add("FarCrate" + std::to_string(i), gridSpot(i, {2000, 0, 0})));
    });
    frontEnd->capture();
    const gfx::RenderStats apart = frontEnd->renderer().stats();
    EXPECT_GE(apart.shadowCulled, kFar);
    EXPECT_GE(apart.shadowCasters, kNear) << "every crate round the car casts";

    // The same crates brought into the shadowed part of the view are drawn, one for one.
    for (std::size_t i = 0; i < far.size(); ++i) far[i].setPosition(gridSpot(static_cast<int>(i), {0, 0, 3}));
    frontEnd->capture();
    const gfx::RenderStats together = frontEnd->renderer().stats();
    EXPECT_EQ(together.shadowCulled, apart.shadowCulled - kFar);
    EXPECT_EQ(together.shadowCasters, apart.shadowCasters + kFar);
    EXPECT_GT(apart.shadowVertices, 0);
    EXPECT_GT(together.shadowVertices, apart.shadowVertices) << "culled casters add no shadow vertices";
}

TEST_F(ShadowCull, ASmallSceneDrawsEveryCaster) {
    loadBareShowcase(Shadows::Soft);
    frontEnd->capture();
    EXPECT_EQ(frontEnd->renderer().stats().shadowCulled, 0);
    EXPECT_GT(frontEnd->renderer().stats().shadowCasters, 0);
}

}  // namespace
}  // namespace rh::test
