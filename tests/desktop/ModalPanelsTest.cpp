// A driving scene in a real window: the pause keys, and the panels that hold the screen while
// they are open (pause, customise, a race result), as a player's keys and clicks reach them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "city/CityManager.h"
#include "content/GameContent.h"
#include "content/driving/DrivingScene.h"
#include "content/races/RacePanels.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/UiRect.h"
#include "platform/UiStyle.h"
#include "platform/VehicleSettings.h"
#include "tests/desktop/RenderFixture.h"

namespace rh::test {
namespace {

constexpr int kScene = 40;

class ModalPanels : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (!frontEnd) return;
        declareGameTypes(TypeRegistry::instance());
        for (auto& s : gameScenes()) engine->registerScene(s.buildIndex, s.name, s.build);
        CityManager::CarSelect = 1;
        loadScene(kScene, [this] {
            DrivingSceneDef def;
            def.content = [] {
                ObjectRef ground = createObject("Ground");
                ground.setPosition({0, -0.5f, 0});
                ground.add<BoxCollider>().size = {400, 1, 400};
            };
            // A race's result panel, as the races build theirs, shown when the race is over.
            def.readouts = [this](DrivingScene& scene) {
                result = RacePanels::build(scene.hud, "Result Panel", "RACE WON", UiStyle::kSuccess, "", *scene.manager,
                                           {.retry = false})
                             .root;
            };
            manager = buildDrivingScene(def).manager;
        });
        frames(3);
    }

    void click(std::string_view name) {
        ObjectRef o = findObject(name);
        ASSERT_TRUE(o) << name;
        const Vec2 at = frontEnd->toWindow(o.get<UiRect>()->screenRect().center());
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            SDL_PushEvent(&e);
        }
        frames(1);
    }
    bool shown(std::string_view name) { return findObject(name).shownInScene(); }
    /// What a stray click could change: time, the panels, the player's seat.
    std::string state() {
        std::string s = "time " + std::to_string(Time::scale());
        for (const char* panel : {"Pause Panel", "Customise Panel", "Result Panel", "Loading Panel"})
            s += std::string(", ") + panel + (shown(panel) ? " open" : " closed");
        return s + (manager->PersonObj.shownInScene() ? ", on foot" : ", in the car");
    }

    CityManager* manager = nullptr;
    ObjectRef result;
};

enum class PauseInput { Escape, P, GamepadStart };

void pushPause(PauseInput input, bool down) {
    SDL_Event e{};
    if (input == PauseInput::GamepadStart) {
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    } else {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = input == PauseInput::Escape ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_P;
    }
    SDL_PushEvent(&e);
}

TEST_F(ModalPanels, EscPAndAGamepadsStartPauseAndResumeThroughTheManager) {
    const struct {
        PauseInput input;
        const char* name;
    } inputs[] = {{PauseInput::Escape, "Esc"}, {PauseInput::P, "P"}, {PauseInput::GamepadStart, "gamepad Start"}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        pushPause(in.input, true);
        frames(2);  // the key reaches the axis at the end of one frame, the scene the next
        EXPECT_EQ(Time::scale(), 0.0f);
        EXPECT_TRUE(Audio::paused());
        EXPECT_TRUE(shown("Pause Panel"));
        pushPause(in.input, false);
        frames(10);
        EXPECT_EQ(Time::scale(), 0.0f) << "letting go does not resume";
        EXPECT_TRUE(shown("Pause Panel"));

        pushPause(in.input, true);
        frames(2);
        EXPECT_EQ(Time::scale(), 1.0f);
        EXPECT_FALSE(Audio::paused());
        EXPECT_FALSE(shown("Pause Panel"));
        pushPause(in.input, false);
        frames(2);
    }
    // Resume by its button, then the key pauses again from there.
    click("Pause Button");
    frames(1);
    click("Resume");
    EXPECT_EQ(Time::scale(), 1.0f);
    pushPause(PauseInput::Escape, true);
    frames(2);
    EXPECT_EQ(Time::scale(), 0.0f);
    EXPECT_TRUE(shown("Pause Panel"));
}

TEST_F(ModalPanels, AnOpenPanelTakesEveryClickAndOnlyItsOwnButtonsAct) {
    const struct Case {
        const char* panel;
        std::function<void()> open;
        std::vector<const char*> under;  // buttons on the HUD beneath, each of which would act
        const char* own;
        std::function<bool()> ownActed;
    } cases[] = {
        {"Pause Panel", [this] { click("Pause Button"); },
         {"Pause Button", "Slow Motion Button", "Normal Speed Button", "Customise Button", "Get Out Button"}, "Resume",
         [this] { return Time::scale() == 1.0f && !shown("Pause Panel"); }},
        {"Customise Panel", [this] { click("Customise Button"); },
         {"Pause Button", "Slow Motion Button"}, "Control WHEEL",
         [] { return VehicleSettings::mobileController() == VehicleSettings::kSteeringWheel; }},
        {"Result Panel", [this] { result.show(); },
         {"Pause Button", "Slow Motion Button", "Customise Button", "Get Out Button"}, "Result Panel MENU",
         [this] { return shown("Loading Panel") || engine->currentScene() == Scenes::kMenuScene; }},
    };
    frames(90);  // the opening cover, which takes presses while it shows, has faded
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        c.open();
        frames(1);  // a click hits the screen as last drawn
        ASSERT_TRUE(shown(c.panel));
        const std::string before = state();
        for (const char* button : c.under) {
            click(button);
            EXPECT_EQ(state(), before) << "a click on " << button << " under the open panel";
        }
        EXPECT_FALSE(c.ownActed());
        click(c.own);
        EXPECT_TRUE(c.ownActed()) << c.own;
        findObject(c.panel).hide();
        frames(1);
    }
}

TEST_F(ModalPanels, ThePausePanelDimsTheWholeWindow) {
    frames(90);  // the opening cover has faded
    const gfx::Image before = frontEnd->capture();
    pushPause(PauseInput::Escape, true);
    frames(2);
    ASSERT_EQ(Time::scale(), 0.0f);
    const gfx::Image after = frontEnd->capture();
    ASSERT_EQ(after.width, before.width);

    // Away from the panel's own title and buttons in the middle, every pixel is the scene as
    // it was, under the dim's colour at the dim's opacity.
    const Color dim = UiStyle::kScrim.color;
    for (int gy = 0; gy <= 8; ++gy)
        for (int gx = 0; gx <= 8; ++gx) {
            if (gx >= 3 && gx <= 5) continue;  // the panel's column
            const int x = std::min(gx * (after.width - 1) / 8, after.width - 1);
            const int y = std::min(gy * (after.height - 1) / 8, after.height - 1);
            const std::size_t i = (static_cast<std::size_t>(y) * after.width + x) * 4;
            for (int ch = 0; ch < 3; ++ch) {
                const float under = static_cast<float>(before.rgba[i + ch]);
                const float over = (ch == 0 ? dim.r : ch == 1 ? dim.g : dim.b) * 255;
                const float expected = under * (1 - dim.a) + over * dim.a;
                EXPECT_NEAR(after.rgba[i + ch], expected, 14) << "pixel " << x << "," << y << " channel " << ch;
            }
        }
}

}  // namespace
}  // namespace rh::test
