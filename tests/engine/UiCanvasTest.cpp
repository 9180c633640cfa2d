// The canvas on windows of every shape: rectangles anchored to the real window's edges and
// corners inside the safe margin, sized by the short side, stretched covers over the whole
// window, and screen-pixel rectangles that follow the scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/UiBuild.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using namespace UiBuild;

struct Shape {
    const char* name;
    Vec2 screen;
    float scale;  ///< screen pixels per reference pixel
};

// Down to 4:3 the short side sets the scale; narrower windows scale by their width.
const std::vector<Shape> kShapes = {
    {"16:9", {1280, 720}, 720.0f / 1080}, {"19.5:9", {1560, 720}, 720.0f / 1080},
    {"20:9", {2400, 1080}, 1.0f},         {"21:9 tall", {3200, 1440}, 1440.0f / 1080},
    {"4:3", {1024, 768}, 768.0f / 1080},  {"portrait", {720, 1280}, 720.0f / 1440},
    {"square", {1080, 1080}, 1080.0f / 1440},
};

class UiCanvas : public EngineFixture {
protected:
    UiCanvas() {
        loadScene(0, [] {});
    }
    static Ui::Rect rectOf(ObjectRef o) { return o.get<UiRect>()->screenRect(); }
    static float margin(const Shape& s) { return Ui::kDefaultSafeMargin * std::min(s.screen.x, s.screen.y); }
};

void expectRect(const Ui::Rect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

TEST_F(UiCanvas, EachCornerAndEdgeControlSitsAtItsOwnEdgeInsideTheSafeMarginAtItsShortSideSize) {
    // A 120×120 control at each corner and edge, pivot on its anchor, 20 reference pixels in.
    struct Spot {
        const char* name;
        Vec2 anchor, inward;
    };
    const Spot spots[] = {
        {"top left", Anchor::kTopLeft, {1, -1}},       {"top right", Anchor::kTopRight, {-1, -1}},
        {"bottom left", Anchor::kBottomLeft, {1, 1}},  {"bottom right", Anchor::kBottomRight, {-1, 1}},
        {"top", Anchor::kTop, {0, -1}},                {"bottom", Anchor::kBottom, {0, 1}},
        {"left", Anchor::kLeft, {1, 0}},               {"right", Anchor::kRight, {-1, 0}},
        {"centre", Anchor::kCentre, {0, 0}},
    };
    // Under a screen-sized node too, as every scene's HUD holds its controls.
    ObjectRef hud = node({}, "HUD", fill());
    std::vector<ObjectRef> atRoot, inHud;
    for (const Spot& s : spots) {
        const Place place{.anchor = s.anchor, .offset = s.inward * 20.0f, .size = {120, 120}, .pivot = s.anchor};
        atRoot.push_back(node({}, s.name, place));
        inHud.push_back(node(hud, s.name, place));
    }
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Ui::setScreenSize(shape.screen);
        ASSERT_NEAR(Ui::canvasScale(), shape.scale, 1e-5f);
        const float m = margin(shape), k = shape.scale;
        const Vec2 w = shape.screen;
        for (std::size_t i = 0; i < std::size(spots); ++i) {
            SCOPED_TRACE(spots[i].name);
            const Spot& s = spots[i];
            // Where the pivot must land: the safe area's point at the anchor, 20 reference pixels in.
            const Vec2 safeMin{m, m}, safeSize = w - Vec2{2 * m, 2 * m};
            const Vec2 at = safeMin + Vec2{s.anchor.x * safeSize.x, s.anchor.y * safeSize.y} + s.inward * (20 * k);
            const Vec2 side{120 * k, 120 * k};
            const Vec2 min = at - Vec2{s.anchor.x * side.x, s.anchor.y * side.y};
            for (ObjectRef o : {atRoot[i], inHud[i]}) {
                const Ui::Rect r = rectOf(o);
                expectRect(r, min, min + side);
                EXPECT_GE(r.min.x, m - 0.01f);
                EXPECT_GE(r.min.y, m - 0.01f);
                EXPECT_LE(r.max.x, w.x - m + 0.01f);
                EXPECT_LE(r.max.y, w.y - m + 0.01f);
            }
        }
    }
}

TEST_F(UiCanvas, CoversFillTheWholeWindowMarginAndAllAtEveryShape) {
    ObjectRef cover = panel({}, "Cover", fill(), kCover);
    ObjectRef hud = node({}, "HUD", fill());
    ObjectRef scrim = panel(hud, "Scrim", fill(), kScrim);
    ObjectRef dialog = panel(scrim, "Dialog", centred({600, 400}), kDialog);
    ObjectRef inDialog = text(dialog, "Dialog Text", "hello", fill(), bodyText(30));
    ObjectRef corner = node(dialog, "Dialog Corner", {.anchor = Anchor::kTopLeft, .size = {100, 50}, .pivot = Anchor::kTopLeft});
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Ui::setScreenSize(shape.screen);
        expectRect(rectOf(cover), {0, 0}, shape.screen);
        expectRect(rectOf(hud), {0, 0}, shape.screen);
        expectRect(rectOf(scrim), {0, 0}, shape.screen);
        // A dialog in the middle keeps its size and centre, and what it holds knows nothing of
        // the window's margin.
        const Ui::Rect d = rectOf(dialog);
        const Vec2 half = Vec2{300, 200} * shape.scale;
        expectRect(d, shape.screen * 0.5f - half, shape.screen * 0.5f + half);
        expectRect(rectOf(inDialog), d.min, d.max);
        expectRect(rectOf(corner), {d.min.x, d.max.y - 50 * shape.scale}, {d.min.x + 100 * shape.scale, d.max.y});
    }
}

TEST_F(UiCanvas, TheSafeMarginIsASettingOfTheShortSide) {
    ObjectRef corner = node({}, "Corner", {.anchor = Anchor::kBottomLeft, .size = {100, 100}, .pivot = Anchor::kBottomLeft});
    Ui::setScreenSize({1560, 720});
    EXPECT_FLOAT_EQ(Ui::safeMargin(), Ui::kDefaultSafeMargin);
    struct Case {
        float asked, kept;
    };
    for (const Case c : {Case{0, 0}, Case{0.1f, 0.1f}, Case{-1, 0}, Case{5, Ui::kMaxSafeMargin}}) {
        SCOPED_TRACE(c.asked);
        Ui::setSafeMargin(c.asked);
        EXPECT_FLOAT_EQ(Ui::safeMargin(), c.kept);
        EXPECT_NEAR(rectOf(corner).min.x, c.kept * 720, 0.01f);
        EXPECT_NEAR(rectOf(corner).min.y, c.kept * 720, 0.01f);
    }
    Ui::setSafeMargin(0.05f);
    Ui::setSafeMargin(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Ui::safeMargin(), 0.05f) << "not a number keeps what was set";
}

TEST_F(UiCanvas, AScreenPixelRectangleHoldsItsScreenSizeInItsOwnFieldsAndFollowsTheScale) {
    Ui::setScreenSize({1280, 720});
    ObjectRef base = picture({}, "Stick", {.anchor = Anchor::kBottomLeft, .offset = {230, 230}, .size = {300, 300}},
                             "joystick-base", kWhite);
    ObjectRef knob = picture(base, "Knob", {.size = {130, 130}}, "joystick-knob", kWhite);
    inScreenPixels(base);
    inScreenPixels(knob);
    frames(1);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Ui::setScreenSize(shape.screen);
        frames(1);
        const UiRect& b = *base.get<UiRect>();
        // What the layout says is what the screen shows, pixel for pixel.
        EXPECT_NEAR(b.size.x, 300 * shape.scale, 0.01f);
        EXPECT_NEAR(rectOf(base).size().x, b.size.x, 0.01f);
        const float m = margin(shape);
        EXPECT_NEAR(b.screenPosition().x, m + 230 * shape.scale, 0.01f);
        EXPECT_NEAR(b.screenPosition().y, m + 230 * shape.scale, 0.01f);
        EXPECT_NEAR(rectOf(knob).size().x, 130 * shape.scale, 0.01f);
    }
    // A knob pushed to the rim stays at the rim when the scale changes.
    Ui::setScreenSize({1280, 720});
    frames(1);
    knob.get<UiRect>()->position = {base.get<UiRect>()->size.x * 0.5f, 0};
    Ui::setScreenSize({2400, 1080});
    frames(1);
    EXPECT_NEAR(knob.get<UiRect>()->position.x, base.get<UiRect>()->size.x * 0.5f, 0.01f);
}

}  // namespace
}  // namespace rh::test
