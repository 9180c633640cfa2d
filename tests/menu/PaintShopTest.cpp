// The paint shop: the colour buttons' indices and the renderers that show them.
#include <gtest/gtest.h>

#include <string>

#include "menu/BodyColor.h"
#include "menu/BodyColorControl.h"
#include "menu/WheelColor.h"
#include "menu/WheelColorControl.h"
#include "platform/Renderer.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

using PaintShop = GameFixture;

// Makes n separate materials named prefix plus index, "body 0", "body 1" and so on. Each has its
// own pointer, so comparing pointers tells exactly which paint a renderer holds.
std::vector<MaterialRef> paints(const std::string& prefix, int n) {
    std::vector<MaterialRef> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_shared<Material>(Material{prefix + std::to_string(i), {}, {}}));
    return out;
}

TEST_F(PaintShop, DirectButtonsSetTheirIndexForBodyAndWheels) {
    loadScene(1, [] {});
    BodyColor body;
    WheelColor wheels;
    // The order matters: position n holds button c(n+1), which must set index n, so c1 gives 0 and
    // c12 gives 11.
    void (BodyColor::*bodyOps[12])() = {&BodyColor::c1, &BodyColor::c2,  &BodyColor::c3,  &BodyColor::c4,
                                        &BodyColor::c5, &BodyColor::c6,  &BodyColor::c7,  &BodyColor::c8,
                                        &BodyColor::c9, &BodyColor::c10, &BodyColor::c11, &BodyColor::c12};
    void (WheelColor::*wheelOps[12])() = {&WheelColor::c1, &WheelColor::c2,  &WheelColor::c3,  &WheelColor::c4,
                                          &WheelColor::c5, &WheelColor::c6,  &WheelColor::c7,  &WheelColor::c8,
                                          &WheelColor::c9, &WheelColor::c10, &WheelColor::c11, &WheelColor::c12};
    // The body button goes first, while the wheels still hold the index of the round before. At n
    // = 5 the body becomes 5 with the wheels at 4, and then the wheels follow to 5. A shared index
    // would fail here.
    for (int n = 0; n < 12; ++n) {
        (body.*bodyOps[n])();
        EXPECT_EQ(BodyColorControl::BDcolor, n) << "c" << n + 1;
        EXPECT_EQ(WheelColorControl::BDcolor, n == 0 ? 0 : n - 1);  // untouched by the body buttons
        (wheels.*wheelOps[n])();
        EXPECT_EQ(WheelColorControl::BDcolor, n) << "c" << n + 1;
    }
}

TEST_F(PaintShop, SteppingWrapsBetweenZeroAndEndValue) {
    loadScene(1, [] {});
    BodyColor body;
    // EndValue is the last index, not a count: 3 allows the four colours 0 to 3.
    body.EndValue = 3;
    WheelColor wheels;
    wheels.EndValue = 2;
    struct Case {
        int from;
        int next;
        int back;
    };
    // From EndValue forward wraps to 0, from 0 back to EndValue; above EndValue (a direct
    // button) forward goes to 0 and back steps down by one.
    for (const Case c : {Case{0, 1, 3}, Case{2, 3, 1}, Case{3, 0, 2}, Case{9, 0, 8}}) {
        BodyColorControl::BDcolor = c.from;
        body.NextColor();
        EXPECT_EQ(BodyColorControl::BDcolor, c.next) << "next from " << c.from;
        // Set again, because the forward step has just changed the shared index and both
        // directions must start from the same value.
        BodyColorControl::BDcolor = c.from;
        body.BackColor();
        EXPECT_EQ(BodyColorControl::BDcolor, c.back) << "back from " << c.from;
    }
    // The wheels have their own EndValue of 2, so 2 wraps to 0, and 11, far above it, goes to 0 as
    // well.
    for (const auto& [from, next] : {std::pair{0, 1}, {1, 2}, {2, 0}, {11, 0}}) {
        WheelColorControl::BDcolor = from;
        wheels.NextColor();
        EXPECT_EQ(WheelColorControl::BDcolor, next) << from;
    }
}

// Here the cycle is fixed at 0, 1, 2 with no EndValue to set. The body starts at 7, beyond the
// cycle, and goes 0, 1, 2, 0; the wheels start at 1 and go 2, 0, 1, 2. Each pair in the text is
// body, then wheel.
TEST_F(PaintShop, TheControlComponentsCycleTheFirstThreeColours) {
    loadScene(1, [] {});
    BodyColorControl body;
    WheelColorControl wheel;
    std::string seen;
    BodyColorControl::BDcolor = 7;
    WheelColorControl::BDcolor = 1;
    for (int i = 0; i < 4; ++i) {
        body.NextColor();
        wheel.NextColor();
        seen += std::to_string(BodyColorControl::BDcolor) + std::to_string(WheelColorControl::BDcolor) + " ";
    }
    EXPECT_EQ(seen, "02 10 21 02 ");
}

TEST_F(PaintShop, RenderersTakeTheChosenMaterialAtStartAndInTheNextFrame) {
    const auto bodyPaints = paints("body ", 12);
    const auto wheelPaints = paints("wheel ", 3);
    Renderer* bodyRenderer = nullptr;
    Renderer* wheelRenderer = nullptr;
    // Chosen before the scene loads, so the first frame must already show paint 4. The wheel index
    // is left at 0.
    BodyColorControl::BDcolor = 4;
    loadScene(2, [&] {
        ObjectRef car = createObject("car");
        bodyRenderer = &car.createChild("Body").add<Renderer>();
        bodyRenderer->enabled = false;  // switched off in the scene: the paint turns it on
        car.child("Body").add<BodyColorControl>().material = bodyPaints;
        wheelRenderer = &car.createChild("Rim").add<Renderer>();
        car.child("Rim").add<WheelColorControl>().material = wheelPaints;
    });
    frames(1);
    EXPECT_TRUE(bodyRenderer->enabled);
    EXPECT_EQ(bodyRenderer->sharedMaterial, bodyPaints[4]);
    EXPECT_EQ(wheelRenderer->sharedMaterial, wheelPaints[0]);

    // Only the static indices change and no method is called: the components look at them again
    // each frame.
    BodyColorControl::BDcolor = 11;
    WheelColorControl::BDcolor = 2;
    frames(1);
    EXPECT_EQ(bodyRenderer->sharedMaterial, bodyPaints[11]);
    EXPECT_EQ(wheelRenderer->sharedMaterial, wheelPaints[2]);
    // The material itself, not a copy: every renderer with that paint shares it.
    EXPECT_EQ(bodyRenderer->sharedMaterial.get(), bodyPaints[11].get());

    // Covers both ends of the range: 3 is one past the last of three wheel paints, and -1 lies
    // below the first body paint.
    WheelColorControl::BDcolor = 3;  // no fourth wheel paint: the wheel keeps what it has
    BodyColorControl::BDcolor = -1;
    frames(1);
    EXPECT_EQ(wheelRenderer->sharedMaterial, wheelPaints[2]);
    EXPECT_EQ(bodyRenderer->sharedMaterial, bodyPaints[11]);
}

TEST_F(PaintShop, AControlWithNoRendererDoesNothing) {
    loadScene(2, [&] { createObject("bare").add<BodyColorControl>().material = paints("p", 2); });
    // Two frames cover the start as well as a later update, both without a renderer to paint.
    frames(2);
    EXPECT_TRUE(findObject("bare"));
}

}  // namespace
}  // namespace rh::test
