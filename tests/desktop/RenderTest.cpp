// The desktop front end drawing real frames with OpenGL (Mesa's software renderer in CI).
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "platform/Graphics.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Text3D.h"
#include "platform/TyreTraces.h"
#include "tests/desktop/RenderFixture.h"

namespace rh::test {
namespace {

using Render = RenderFixture;

// Filter for statsOf that takes the whole picture.
bool anywhere(int, int) { return true; }

TEST_F(Render, StartSceneIsDrawnAndNotBlank) {
    // Registration comes first, since loadNow finds the start scene by its build index, 0.
    for (auto& scene : gameScenes()) engine->registerScene(scene.buildIndex, scene.name, scene.build);
    ASSERT_TRUE(engine->loadNow(0));
    frames(5);
    const gfx::Image img = frontEnd->capture();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    const PixelStats all = statsOf(img, anywhere);
    // Spread is the standard deviation of luminance on a 0 to 255 scale, so a picture of one flat
    // colour gives 0 whatever the colour is.
    EXPECT_GT(all.spread, 5.0) << "a blank screen has one colour";
    EXPECT_GT(frontEnd->renderer().stats().uiQuads, 1) << "the start scene shows its canvas";
}

TEST_F(Render, SkyGroundAndCarLookDifferentAndTheCarIsLit) {
    loadBareShowcase(Shadows::Soft);
    frames(2);
    const gfx::Image withCar = frontEnd->capture();
    hide("ShowcaseCar");
    // Captured straight after hiding, with no frames() between, so the car is the only thing
    // changed between the two pictures.
    const gfx::Image withoutCar = frontEnd->capture();

    const PixelStats sky = statsOf(withCar, [](int, int y) { return y < kHeight / 10; });
    const PixelStats ground = statsOf(withCar, [](int, int y) { return y > kHeight * 9 / 10; });
    // The car is found by what its removal changes, so no screen position is written down here. A
    // pixel counts when one of its channels moves by more than 40, which can also take in ground
    // the car strongly shaded.
    const PixelStats car = statsOf(withCar, [&](int x, int y) { return pixelDifference(withCar, withoutCar, x, y) > 40; });
    // At least 1% of the picture, over 2304 pixels; this also keeps the car's averages below from
    // resting on a handful of pixels or on none.
    ASSERT_GT(car.count, static_cast<std::size_t>(kWidth * kHeight / 100)) << "the car covers part of the picture";
    EXPECT_GT(sky.b, sky.r) << "a blue sky";
    EXPECT_GT(ground.g, ground.b) << "green grass";
    EXPECT_GT(sky.distanceTo(ground), 40);
    EXPECT_GT(car.distanceTo(sky), 40);
    EXPECT_GT(car.distanceTo(ground), 30);
    EXPECT_GT(car.spread, 15) << "sunlit and shaded sides of the car differ";
}

TEST_F(Render, SkidMarksDarkenTheGroundAndTyreSmokeLightensTheView) {
    loadBareShowcase(Shadows::None);
    hide("ShowcaseCar");
    frames(1);
    const gfx::Image plain = frontEnd->capture();
    auto& traces = createObject("Traces").add<TyreTraces>();
    traces.markLife = 600;  // the mark hardly fades while the smoke comes and goes
    traces.mark(0, {-1, 0.02f, -2}, Vec3::up(), 1.2f, 1);
    traces.mark(0, {3, 0.02f, -4}, Vec3::up(), 1.2f, 1);
    const gfx::Image marked = frontEnd->capture();
    traces.puff({1.5f, 1.2f, -1}, {}, 2.5f, 2, 1);
    // Ageing by hand moves the traces on without running engine frames, so the rest of the view
    // stays comparable with the earlier captures.
    traces.age(0.2f);  // a puff swells in over its first tenth of a second
    const gfx::Image smoky = frontEnd->capture();

    // Counts pixels where a is brighter than b by more than "by" per channel on average. The
    // differences keep their sign, so swapping the pictures asks the opposite question. With by =
    // 30 the three channels must sum to over 90: drops of 40, 30 and 25 count, 30 each do not.
    const auto count = [](const gfx::Image& a, const gfx::Image& b, int by) {
        std::size_t n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d += a.rgba[i + c] - b.rgba[i + c];
                n += d > by * 3;
            }
        return n;
    };
    // Half a percent of the picture, 1152 pixels.
    const std::size_t share = kWidth * kHeight / 200;
    EXPECT_GT(count(plain, marked, 30), share) << "the mark darkens the ground";
    EXPECT_EQ(count(marked, plain, 5), 0u) << "and lightens nothing";
    EXPECT_GT(count(smoky, marked, 20), share) << "the smoke lightens the view";
    traces.age(5);
    // Nothing may be lighter than in the marked picture, which rules out both leftover smoke and a
    // visibly faded mark. Only 5.2 of the mark's 600 seconds have passed by now.
    EXPECT_EQ(count(frontEnd->capture(), marked, 5), 0u) << "the smoke has gone, the mark stays";
}

TEST_F(Render, SoftShadowsDarkenTheGroundWithFilteredEdgesAndNoneLeaveIt) {
    loadBareShowcase(Shadows::Soft);
    frames(1);
    const gfx::Image soft = frontEnd->capture();
    ASSERT_GT(frontEnd->renderer().stats().shadowMapSize, 0);
    // Only the sun's shadow setting changes between the two captures, so the differences measured
    // below come from shadows alone.
    findObject("Sun").get<Light>()->shadows = Shadows::None;
    const gfx::Image none = frontEnd->capture();
    EXPECT_EQ(frontEnd->renderer().stats().shadowMapSize, 0) << "no shadow pass without shadows";

    std::size_t darker = 0, lighter = 0, partial = 0;
    int deepest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            // Green stands in for brightness. Positive means the shadowed picture is darker, and a
            // difference of up to 6 either way is ignored as noise.
            const int d = int(none.rgba[i + 1]) - int(soft.rgba[i + 1]);
            if (d > 6) ++darker;
            if (d < -6) ++lighter;
            deepest = std::max(deepest, d);
        }
    // A second pass is needed because the limits for a partial shadow depend on the deepest
    // difference, known only once the whole picture has been scanned.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            const int d = int(none.rgba[i + 1]) - int(soft.rgba[i + 1]);
            // Counts the middle of the range, neither lit nor fully shaded. With deepest at 50
            // that is 11 to 39; a hard-edged shadow would leave few pixels there.
            if (d > deepest / 5 && d < deepest * 4 / 5) ++partial;
        }
    EXPECT_GT(darker, static_cast<std::size_t>(kWidth * kHeight / 200)) << "the car and buildings cast shadows";
    EXPECT_EQ(lighter, 0u) << "a shadow only ever darkens";
    EXPECT_GT(deepest, 25);
    EXPECT_GT(partial, darker / 20) << "filtered shadows fade at their edges";
}

TEST_F(Render, QualityLevelsScaleTheResolutionAndTheShadowMap) {
    loadBareShowcase(Shadows::Soft);
    const struct {
        int level;
        int sceneWidth;
        // Levels 2 and 3 both draw at full width and differ only in the shadow map; below them the
        // scene shrinks to 480 and then 320 pixels wide.
        int shadowMap;
    } cases[] = {{0, kWidth / 2, 512}, {1, kWidth * 3 / 4, 1024}, {2, kWidth, 2048}, {3, kWidth, 4096}};
    for (const auto& c : cases) {
        Graphics::setQualityLevel(c.level);
        const gfx::Image img = frontEnd->capture();
        // Read after the capture, because the figures describe the frame last drawn.
        const gfx::RenderStats& s = frontEnd->renderer().stats();
        EXPECT_EQ(s.sceneWidth, c.sceneWidth) << "level " << c.level;
        EXPECT_EQ(s.shadowMapSize, c.shadowMap) << "level " << c.level;
        EXPECT_EQ(img.width, kWidth) << "the scaled scene still fills the window";
        const PixelStats top = statsOf(img, [](int, int y) { return y < kHeight / 10; });
        const PixelStats bottom = statsOf(img, [](int, int y) { return y > kHeight * 9 / 10; });
        // Sky and ground must still differ, so a scene drawn at reduced size but never scaled up
        // to the window would be noticed.
        EXPECT_GT(top.distanceTo(bottom), 40) << "level " << c.level;
    }
}

TEST_F(Render, RenderersSharingMeshAndMaterialDrawInOneCall) {
    loadBareShowcase(Shadows::Soft);
    frontEnd->capture();
    // Copied by value, as the next capture replaces the renderer's figures.
    const gfx::RenderStats instanced = frontEnd->renderer().stats();
    frontEnd->renderer().setInstancing(false);
    frontEnd->capture();
    const gfx::RenderStats single = frontEnd->renderer().stats();
    EXPECT_EQ(instanced.instances, single.instances) << "the same renderers are drawn either way";
    // drawCalls includes the shadow pass, so that part is subtracted to leave the calls for the
    // visible scene.
    EXPECT_EQ(single.drawCalls - single.shadowDrawCalls, single.instances + 1) << "one call each, and the sign's text";
    // Lane markings, wheels and hubs each share their mesh and material.
    EXPECT_LT(instanced.drawCalls - instanced.shadowDrawCalls + 10, single.drawCalls - single.shadowDrawCalls);
    // The shadow pass is compared separately: instancing must save more than 40 calls here and
    // more than 10 in the visible scene.
    EXPECT_LT(instanced.shadowDrawCalls + 40, single.shadowDrawCalls) << "every lane marking casts, in one call";
}

TEST_F(Render, OffscreenObjectsAreCulledAndHiddenOnesNotDrawn) {
    loadBareShowcase(Shadows::None);
    frontEnd->capture();
    const gfx::RenderStats before = frontEnd->renderer().stats();
    EXPECT_GT(before.culled, 0) << "lane markings behind the camera";
    hide("ShowcaseCar");
    frontEnd->capture();
    // The count is exact, 1 + 1 + 1 + 4 + 4 + 2 = 13, so adding or removing a part of the showcase
    // car, or moving the camera until one is culled, means changing it.
    EXPECT_EQ(frontEnd->renderer().stats().instances, before.instances - 13) << "body, cabin, roof, 4 wheels, 4 hubs, 2 lights";
}

TEST_F(Render, TextStandsInTheSceneAndOnTheCanvas) {
    loadShowcase(Shadows::None);
    // Strong red and green with little blue. The count is compared before and after hiding, so
    // yellow elsewhere in the scene cancels out.
    const auto yellowish = [](const gfx::Image& img) {
        return statsOf(img, [&](int x, int y) {
                   const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
                   return p[0] > 180 && p[1] > 120 && p[2] < 90;
               }).count;
    };
    const gfx::Image shown = frontEnd->capture();
    hide("Sign");
    hide("ShowcaseButton");
    const gfx::Image hidden = frontEnd->capture();
    EXPECT_GT(yellowish(shown), yellowish(hidden) + 500) << "the yellow sign and button are drawn";
    // The label's white letters sit on a dark panel at the top centre.
    const PixelStats label = statsOf(shown, [](int x, int y) { return y < 50 && x > kWidth / 3 && x < kWidth * 2 / 3; });
    const PixelStats white = statsOf(shown, [&](int x, int y) {
        const std::uint8_t* p = &shown.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return y < 50 && x > kWidth / 3 && x < kWidth * 2 / 3 && p[0] > 220 && p[1] > 220 && p[2] > 220;
    });
    EXPECT_GT(white.count, 100u) << "letters";
    // White letters alone could be a plain white strip; the spread shows there is something dark
    // behind them.
    EXPECT_GT(label.spread, 20);
}

TEST_F(Render, UnknownPicturesAndTexturesAreLoggedOnceAndDrawnPlain) {
    loadShowcase(Shadows::None);
    findObject("ShowcaseJoystick").get<UiImage>()->sprite = "no-such-picture";
    findObject("Crate").get<Renderer>()->sharedMaterial->texture = "no-such-texture";
    // Several frames are drawn so that a warning repeated on each one would push the counts below
    // past 1.
    frames(3);
    const auto count = [&](std::string_view part) {
        return std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("RENDER: no picture named \"no-such-picture\""), 1);
    EXPECT_EQ(count("RENDER: no texture named \"no-such-texture\""), 1);
}

class RenderGles : public RenderFixture {
protected:
    // The fixture's SetUp reads this while filling in the window options. It runs after
    // construction, so the virtual call reaches this override.
    bool preferGles() const override { return true; }
};

TEST_F(RenderGles, TheSameSceneDrawsWithOpenGlEs) {
    // Checked first, because the option is only a preference: on a desktop OpenGL window the
    // remaining checks could pass without testing OpenGL ES at all.
    ASSERT_EQ(frontEnd->window().dialect(), gfx::GlslDialect::Es300) << frontEnd->window().description();
    loadBareShowcase(Shadows::Soft);
    const gfx::Image img = frontEnd->capture();
    const PixelStats sky = statsOf(img, [](int, int y) { return y < kHeight / 10; });
    const PixelStats ground = statsOf(img, [](int, int y) { return y > kHeight * 9 / 10; });
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(frontEnd->renderer().stats().shadowMapSize, 0);
}

}  // namespace
}  // namespace rh::test
