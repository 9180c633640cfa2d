// The city's screens on phones of every shape, read through the console's screen and rect as
// QA scripts read them: the driving and on-foot controls at their own edges and corners,
// clear of the safe margin, a thumb's size; the covers over the whole window; the on-foot
// joysticks measuring their reach in the pixels they are drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "content/SceneTable.h"
#include "platform/Scenes.h"
#include "platform/Ui.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

struct Shape {
    const char* name;
    int w, h;
    float scale;  ///< screen pixels per reference pixel
};
// Down to 4:3 a control keeps its size against the short side; only narrower windows shrink it.
const std::vector<Shape> kShapes = {
    {"16:9", 1280, 720, 720.0f / 1080}, {"19.5:9", 1560, 720, 720.0f / 1080}, {"20:9", 1600, 720, 720.0f / 1080},
    {"4:3", 1024, 768, 768.0f / 1080},  {"portrait", 720, 1280, 720.0f / 1440},
};

/// Where a control belongs: the window's edges it keeps to (-1 left or bottom, 1 right or top).
struct Control {
    const char* name;
    int x, y;
};

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

class ScreenShapes : public GameFixture {
protected:
    ScreenShapes() { registerGameScenes(); }

    Box rect(const std::string& name) {
        const std::string answer = run("rect " + name);
        std::istringstream in(answer);
        std::string ok;
        Box b;
        in >> ok >> b.x >> b.y >> b.w >> b.h;
        EXPECT_EQ(ok, "ok") << answer;
        return b;
    }

    /// A control in reference pixels: its gaps to the safe area's edges it keeps to and its size.
    struct Measured {
        float gapX, gapY, w, h;
    };
    Measured measure(const Control& c, const Shape& s) {
        const Box b = rect(c.name);
        const float m = Ui::kDefaultSafeMargin * static_cast<float>(std::min(s.w, s.h));
        const float W = static_cast<float>(s.w), H = static_cast<float>(s.h);
        // Inside the window and clear of its margin, whatever the shape.
        EXPECT_GE(b.x, m - 0.02f) << c.name;
        EXPECT_GE(b.y, m - 0.02f) << c.name;
        EXPECT_LE(b.x + b.w, W - m + 0.02f) << c.name;
        EXPECT_LE(b.y + b.h, H - m + 0.02f) << c.name;
        const float k = s.scale;
        const float gapX = c.x < 0 ? b.x - m : W - m - (b.x + b.w);
        const float gapY = c.y < 0 ? b.y - m : H - m - (b.y + b.h);
        return {gapX / k, gapY / k, b.w / k, b.h / k};
    }

    void load(const Shape& s, int scene) {
        ASSERT_EQ(run("screen " + std::to_string(s.w) + " " + std::to_string(s.h)), "ok");
        ASSERT_EQ(run("load " + std::to_string(scene)), "ok scene " + std::to_string(scene));
        run("frames 5");
    }
};

TEST_F(ScreenShapes, DrivingAndOnFootControlsKeepTheirCornerAndTheirSizeOnEveryShape) {
    const std::vector<Control> driving = {
        {"Steer Left", -1, -1}, {"Throttle", 1, -1},        {"Handbrake", 1, -1},   {"Pause Button", -1, 1},
        {"Total Panel", 1, 1},  {"Get Out Button", 1, 1},
    };
    const std::vector<Control> onFoot = {
        {"Move Joystick", -1, -1}, {"Look Joystick", 1, -1}, {"Fire Button", 1, -1}, {"Coins Panel", 1, 1},
    };
    std::vector<Measured> first;
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        load(s, BuildIndex::kCity);
        std::vector<Measured> here;
        for (const Control& c : driving) here.push_back(measure(c, s));
        ASSERT_EQ(run("exit"), "ok");
        run("frames 5");
        for (const Control& c : onFoot) here.push_back(measure(c, s));
        if (first.empty()) {
            first = here;
            continue;
        }
        // The same distance from its own edges and the same size, in reference pixels: a 19.5:9
        // phone has its pedals at the right edge, not 200 pixels in.
        for (std::size_t i = 0; i < here.size(); ++i) {
            const Control& c = i < driving.size() ? driving[i] : onFoot[i - driving.size()];
            EXPECT_NEAR(here[i].gapX, first[i].gapX, 0.1f) << c.name << " across";
            EXPECT_NEAR(here[i].gapY, first[i].gapY, 0.1f) << c.name << " up";
            EXPECT_NEAR(here[i].w, first[i].w, 0.1f) << c.name << " wide";
            EXPECT_NEAR(here[i].h, first[i].h, 0.1f) << c.name << " high";
        }
    }
}

TEST_F(ScreenShapes, CoversAndDimmingPanelsTakeTheWholeWindow) {
    struct Scene {
        int index;
        std::vector<std::string> covers;
    };
    const std::vector<Scene> scenes = {
        {Scenes::kMenuScene, {"Start Screen", "Mode Select", "Drive Mode", "Loading Panel"}},
        {BuildIndex::kCity, {"HUD", "Pause Panel", "Loading Panel", "Background Fade", "Death Screen"}},
    };
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        for (const Scene& scene : scenes) {
            load(s, scene.index);
            for (const std::string& cover : scene.covers)
                EXPECT_EQ(run("rect " + cover), "ok 0 0 " + std::to_string(s.w) + " " + std::to_string(s.h)) << cover;
        }
    }
}

TEST_F(ScreenShapes, TheWalkJoysticksReachTheRimTheyAreDrawnWithOnEveryShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        load(s, BuildIndex::kCity);
        ASSERT_EQ(run("exit"), "ok");
        run("frames 5");
        const Box stick = rect("Move Joystick");
        const float cx = stick.x + stick.w * 0.5f, cy = stick.y + stick.h * 0.5f, r = stick.w * 0.5f;
        struct Drag {
            float dx, dy;
            const char* vector;
        };
        // On the drawn rim a full push, half way in half a push, beyond it still a full push.
        for (const Drag d : {Drag{r, 0, "1 0"}, Drag{0, r * 0.5f, "0 0.5"}, Drag{-2 * r, 0, "-1 0"}}) {
            std::ostringstream drag;
            drag << "drag Move Joystick " << cx + d.dx << " " << cy + d.dy;
            ASSERT_EQ(run(drag.str()), "ok");
            const std::string v = run("get WalkJoystick#0.inputVector");
            std::istringstream in(v);
            std::string ok;
            float x = 0, y = 0;
            in >> ok >> x >> y;
            std::istringstream want(d.vector);
            float wx = 0, wy = 0;
            want >> wx >> wy;
            EXPECT_NEAR(x, wx, 0.01f) << drag.str() << " -> " << v;
            EXPECT_NEAR(y, wy, 0.01f) << drag.str() << " -> " << v;
        }
        ASSERT_EQ(run("release Move Joystick"), "ok");
    }
}

}  // namespace
}  // namespace rh::test
