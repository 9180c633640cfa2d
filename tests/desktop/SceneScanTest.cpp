// What the front end gathers from the world for one frame.
#include <gtest/gtest.h>

#include "desktop/InputRouter.h"
#include "desktop/SceneScan.h"
#include "platform/Camera.h"
#include "platform/Meshes.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

class Scan : public EngineFixture {
protected:
    gfx::SceneScan scan() {
        gfx::SceneScan s;
        scanner.scan(engine->world(), s);
        return s;
    }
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
        createObject("no mesh").add<Renderer>();
    });
    const gfx::SceneScan s = scan();
    ASSERT_EQ(s.meshes.size(), 1u);
    const Vec3 p = s.meshes[0].world.transformPoint({});
    EXPECT_FLOAT_EQ(p.x, 12);  // 10 + 2 × 1
    EXPECT_FLOAT_EQ(s.meshes[0].world.transformPoint({1, 0, 0}).x, 14);
}

TEST_F(Scan, TheDeepestShownCameraDraws) {
    loadScene(0, [] {
        createObject("low").add<Camera>().depth = 0;
        createObject("high").add<Camera>().depth = 5;
        ObjectRef off = createObject("higher but hidden");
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
    EXPECT_EQ(order, (std::vector<std::string>{"back", "button", "caption", "front"}));
    EXPECT_EQ(s.ui[0].fade, 1.0f);
    EXPECT_LT(s.ui[2].fade, 1.0f) << "inside a disabled button";
    EXPECT_TRUE(s.ui[1].takesPointer);
    EXPECT_FALSE(s.ui[0].takesPointer);
}

TEST_F(Scan, APressGoesToTheTopmostHandlerThroughItsChildren) {
    loadScene(0, [this] {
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

}  // namespace
}  // namespace rh::test
