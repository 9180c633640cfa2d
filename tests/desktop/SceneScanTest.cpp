// What the front end gathers from the world for one frame.
#include <gtest/gtest.h>

#include "desktop/InputRouter.h"
#include "desktop/SceneScan.h"
#include "platform/Camera.h"
#include "platform/Meshes.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiModal.h"
#include "platform/UiRect.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// Fixture with one scanner that lives as long as the test, so a test that scans several times
// passes each change of the world through the same SceneScanner.
class Scan : public EngineFixture {
protected:
    // Fills a new SceneScan on each call, so nothing from an earlier scan can be left in the
    // result a test looks at.
    gfx::SceneScan scan() {
        gfx::SceneScan s;
        scanner.scan(engine->world(), s);
        return s;
    }
    // A null parent makes a root object. The position counts from the middle of the parent, or of
    // the screen for a root, so {} centres the panel.
    ObjectRef panel(std::string_view name, ObjectRef parent, Vec2 at, Vec2 size) {
        ObjectRef o = parent ? parent.createChild(name) : createObject(name);
        auto& r = o.add<UiRect>();
        r.position = at;
        r.size = size;
        return o;
    }
    gfx::SceneScanner scanner;
};

TEST_F(Scan, HiddenSubtreesAreLeftOutAndChildrenFollowTheirParents) {
    loadScene(0, [] {
        ObjectRef car = createObject("car");
        car.setPosition({10, 0, 0});
        car.setLocalScale({2, 2, 2});
        ObjectRef wheel = car.createChild("wheel");
        wheel.setLocalPosition({1, 0, 0});
        wheel.add<Renderer>().mesh = Meshes::box();
        ObjectRef hidden = createObject("hidden");
        hidden.createChild("inside").add<Renderer>().mesh = Meshes::box();
        hidden.hide();
        // Neither this object nor the child of the hidden one may be listed, which leaves the
        // wheel as the one mesh below.
        createObject("no mesh").add<Renderer>();
    });
    const gfx::SceneScan s = scan();
    ASSERT_EQ(s.meshes.size(), 1u);
    const Vec3 p = s.meshes[0].world.transformPoint({});
    EXPECT_FLOAT_EQ(p.x, 12);  // 10 + 2 × 1
    // The parent's scale reaches the mesh's own points too: 10 + 2 × (1 + 1) = 14.
    EXPECT_FLOAT_EQ(s.meshes[0].world.transformPoint({1, 0, 0}).x, 14);
}

TEST_F(Scan, TheDeepestShownCameraDraws) {
    loadScene(0, [] {
        createObject("low").add<Camera>().depth = 0;
        createObject("high").add<Camera>().depth = 5;
        ObjectRef off = createObject("higher but hidden");
        // Depth 9 beats both shown cameras, so a choice made by depth alone would give 9 instead
        // of 5.
        off.add<Camera>().depth = 9;
        off.hide();
    });
    const gfx::SceneScan s = scan();
    ASSERT_TRUE(s.camera);
    EXPECT_EQ(s.camera->depth, 5);
}

TEST_F(Scan, CanvasDrawsParentsFirstInCreationOrderAndFadesDisabledButtons) {
    loadScene(0, [this] {
        ObjectRef back = panel("back", {}, {}, {400, 400});
        back.add<UiImage>();
        ObjectRef button = panel("button", back, {}, {200, 100});
        button.add<UiButton>().enabled = false;
        panel("caption", button, {}, {200, 100}).add<UiImage>();
        panel("front", {}, {}, {50, 50}).add<UiImage>();
    });
    const gfx::SceneScan s = scan();
    std::vector<std::string> order;
    for (const auto& e : s.ui) order.push_back(e.object.name());
    // The whole subtree of "back" comes before the next root. The button is listed although it has
    // no image, since it takes presses.
    EXPECT_EQ(order, (std::vector<std::string>{"back", "button", "caption", "front"}));
    EXPECT_EQ(s.ui[0].fade, 1.0f);
    // The caption has no button of its own; it fades because its parent's button is disabled.
    EXPECT_LT(s.ui[2].fade, 1.0f) << "inside a disabled button";
    EXPECT_TRUE(s.ui[1].takesPointer);
    EXPECT_FALSE(s.ui[0].takesPointer);
}

TEST_F(Scan, APressGoesToTheTopmostHandlerThroughItsChildren) {
    loadScene(0, [this] {
        // At this size an offset of 400 lands 400 pixels from the screen's middle (960, 540), so
        // the points below can be worked out by hand.
        Ui::setScreenSize({1920, 1080});
        panel("floor", {}, {}, {1920, 1080}).add<UiImage>();
        ObjectRef button = panel("button", {}, {-400, 0}, {300, 200});
        button.add<UiButton>();
        panel("icon", button, {}, {100, 100}).add<UiImage>();  // no handler of its own
        ObjectRef fade = panel("fade", {}, {}, {1920, 1080});
        fade.add<UiImage>().color = Color{0, 0, 0, 0};  // a faded-out panel lets presses through
        ObjectRef cover = panel("cover", {}, {400, 0}, {300, 300});
        cover.add<UiImage>();
    });
    const gfx::SceneScan s = scan();
    // The button covers x 410 to 710 and y 440 to 640, its icon x 510 to 610 and y 490 to 590. The
    // second point, (680, 620), is therefore on the button but off the icon. "fade" was made after
    // the button and covers the screen, so it would take these presses if its clear image counted.
    const struct {
        Vec2 at;
        const char* target;
    } cases[] = {
        {{960 - 400, 540}, "button"},        // on the icon: its button takes it
        {{960 - 400 + 120, 540 + 80}, "button"},  // on the button beside the icon
        {{960 + 400, 540}, ""},              // a visible panel with no handler swallows it
        {{960, 100}, ""},                    // the floor swallows it
    };
    for (const auto& c : cases)
        EXPECT_EQ(input::pointerTarget(s.ui, c.at).name(), c.target) << c.at.x << "," << c.at.y;
}

TEST_F(Scan, AnOpenModalPanelLiesOverTheWholeCanvasAndTakesEveryPress) {
    // Two modal panels built before the HUD button that would otherwise draw over them; the
    // later opened lies on top whatever the order they were built in.
    loadScene(0, [this] {
        Ui::setScreenSize({1560, 720});  // wider than the reference shape: the dim still fills it
        ObjectRef hud = panel("hud", {}, {}, {1920, 1080});
        // Built in the opposite order to the one they are opened in below, so build order cannot
        // pass for opening order.
        for (const char* name : {"second", "first"}) {
            ObjectRef m = panel(name, hud, {}, {800, 600});
            m.add<UiImage>();
            m.add<UiModal>();
            // The two inner buttons sit at -200 and 200, each 200 wide, so they never overlap and
            // a press at one's centre cannot hit the other.
            ObjectRef inside = panel(std::string(name) + " button", m, {name[0] == 'f' ? -200.0f : 200.0f, 0}, {200, 100});
            inside.add<UiButton>();
            m.hide();
        }
        // Spans -800 to -600 across, outside the panels' -400 to 400, so while a modal is open a
        // press here meets its dim and not the panel itself.
        ObjectRef over = panel("hud button", hud, {-700, 400}, {200, 100});
        over.add<UiButton>();
    });
    // A dim entry carries the object of its modal panel, so the brackets are needed to tell the
    // two apart.
    auto order = [](const gfx::SceneScan& s) {
        std::string names;
        for (const auto& e : s.ui) names += (e.dim ? "[dim " + e.object.name() + "]" : e.object.name()) + ";";
        return names;
    };
    auto centre = [](std::string_view name) { return findObject(name).get<UiRect>()->screenRect().center(); };

    findObject("first").show();
    frames(1);
    findObject("second").show();
    frames(1);
    gfx::SceneScan s = scan();
    // Both modal subtrees leave their place under "hud" and go to the end, each right after its
    // own dim.
    EXPECT_EQ(order(s), "hud;hud button;[dim first];first;first button;[dim second];second;second button;");
    for (const auto& e : s.ui)
        if (e.dim) {
            EXPECT_EQ(e.rect.min.x, 0);
            EXPECT_EQ(e.rect.min.y, 0);
            EXPECT_EQ(e.rect.max.x, 1560);
            EXPECT_EQ(e.rect.max.y, 720);
        }

    const struct {
        const char* closed;  // hidden before the press; empty for none
        const char* at;
        const char* target;
    } cases[] = {
        {"", "hud button", ""},            // drawn later than both panels, still under them
        {"", "first button", ""},          // under the panel opened after it
        {"", "second button", "second button"},
        {"second", "first button", "first button"},
        {"second", "hud button", ""},
        {"first", "hud button", "hud button"},  // none open: the canvas takes presses again
    };
    // The rows run in order on one scene and nothing is shown again: "second" stays closed after
    // the fourth row, and the sixth closes "first" as well. Moving a row changes what the later
    // ones test.
    for (const auto& c : cases) {
        if (*c.closed) findObject(c.closed).hide();
        const gfx::SceneScan now = scan();
        EXPECT_EQ(input::pointerTarget(now.ui, centre(c.at)).name(), c.target) << c.at << " with " << c.closed << " closed";
    }
}

}  // namespace
}  // namespace rh::test
