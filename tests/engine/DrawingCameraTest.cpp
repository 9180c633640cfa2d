// The camera that draws: the deepest shown camera at the top of the scene, followed at once as
// cameras come, hide and go.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/Camera.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

class DrawingCameraTest : public EngineFixture {
protected:
    ObjectRef addCamera(const char* name, int depth, ObjectRef parent = {}) {
        ObjectRef o = parent ? parent.createChild(name) : createObject(name);
        o.add<Camera>().depth = depth;
        return o;
    }
    [[nodiscard]] std::string drawing() {
        const GameObject* o = engine->drawingCamera().find(engine->world());
        return o ? o->name : "none";
    }
};

TEST_F(DrawingCameraTest, TheDeepestShownCameraAtTheTopDrawsFromTheFrameItChanges) {
    ObjectRef first, second, deep;
    loadScene(0, [&] {
        createObject("Ground");
        first = addCamera("First", 0);
        second = addCamera("Second", 0);
        addCamera("Held", 9, createObject("Rig"));  // on a child: never the scene's camera
    });
    frames(1);
    EXPECT_EQ(drawing(), "First") << "of two as deep, the earlier";

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* draws;
    };
    const Step steps[] = {
        {"a deeper camera comes", [&] { deep = addCamera("Deep", 3); }, "Deep"},
        {"it is hidden", [&] { deep.hide(); }, "First"},
        {"it is shown again", [&] { deep.show(); }, "Deep"},
        {"it goes", [&] { deep.destroy(); }, "First"},
        {"the first goes too", [&] { first.destroy(); }, "Second"},
        {"the last goes", [&] { second.destroy(); }, "none"},
    };
    for (const Step& s : steps) {
        s.change();
        frames(1);
        EXPECT_EQ(drawing(), s.draws) << s.what;
    }
}

}  // namespace
}  // namespace rh::test
