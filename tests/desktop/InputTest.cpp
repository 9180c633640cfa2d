// Presses, drags and releases from the mouse, several fingers and the keyboard, as SDL brings them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/Declare.h"
#include "platform/StoredSettings.h"
#include "platform/Input.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiRect.h"
#include "platform/UiTextField.h"
#include "tests/desktop/RenderFixture.h"

namespace rh::test {
namespace {

/// Notes the pointer events its rectangle gets and counts the clicks bound to it.
class PointerLog : public Component {
public:
    // Each entry is the kind of event and the pointer's number, such as "down 0". In these tests
    // the mouse is pointer 0 and fingers count from 1.
    std::vector<std::string> events;
    int clicks = 0;
    void Clicked() { ++clicks; }
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }

private:
    void note(const char* what, const PointerEvent& e) { events.push_back(std::string(what) + " " + std::to_string(e.pointer)); }
};

/// Notes what Enter in a text field said.
class SaidLog : public Component {
public:
    std::vector<std::string> said;
    void Said(const std::string& s) { said.push_back(s); }
};

// The type registry outlives a single test while SetUp runs for each one, so the static flag lets
// the declaration happen once per process. Binding by the names "Clicked" and "Said" depends on
// it.
void declarePointerLog() {
    static bool done = false;
    if (!done) {
        TypeRegistry::instance().component<PointerLog>("PointerLog").operation("Clicked", &PointerLog::Clicked);
        TypeRegistry::instance().component<SaidLog>("SaidLog").operation("Said", &SaidLog::Said);
    }
    done = true;
}

class DesktopInput : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // has to check for itself before it goes on.
        if (!frontEnd) return;
        declarePointerLog();
        loadShowcase(Shadows::None);
        ObjectRef button = findObject("ShowcaseButton");
        // The log sits on the button's own object, so it hears the raw pointer events there, while
        // the binding below counts clicks. The tests can thus tell a press that arrived from one
        // that counted.
        log = &button.add<PointerLog>();
        button.get<UiButton>()->bind(*log, "Clicked");
        frames(1);  // the canvas as drawn is what the pointer hits
    }
    Vec2 centreOf(std::string_view name) { return findObject(name).get<UiRect>()->screenRect().center(); }

    // Takes screen pixels with y running up and converts them to window coordinates, as SDL would
    // deliver them. The event is only queued; nothing happens until the next frames() call, so
    // several pushes before it are handled in the same frame.
    void push(Uint32 type, Vec2 screen) {
        const Vec2 at = frontEnd->toWindow(screen);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            // The left button is marked as held, which makes the motion a drag.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        SDL_PushEvent(&e);
    }
    // SDL gives touches as fractions of the window with y running down, so y is flipped: the
    // bottom edge, screen y 0, becomes 1. It divides by the fixture's original size and would miss
    // after a resize.
    void finger(Uint32 type, SDL_FingerID id, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = screen.x / kWidth;
        e.tfinger.y = 1 - screen.y / kHeight;
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is filled in, the key's place on the board; the symbol stays 0.
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    void typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Cuts the text to the event's fixed buffer and always ends it with a zero, so keep each
        // piece short.
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    /// A text field in the lower left, clear of the showcase's button, bound to a SaidLog.
    UiTextField& addField() {
        ObjectRef o = createObject("Typing Field");
        auto& rect = o.add<UiRect>();
        // Anchor and pivot both at the origin put the field's lower left corner 40 units in from
        // the canvas corner.
        rect.anchor = rect.pivot = {0, 0};
        rect.position = {40, 40};
        rect.size = {400, 70};
        auto& f = o.add<UiTextField>();
        f.bind(o.add<SaidLog>(), "Said");
        // The field needs a frame on the canvas before a press can hit it.
        frames(1);
        return f;
    }

    PointerLog* log = nullptr;
};

TEST_F(DesktopInput, AClickAtAButtonsScreenPositionPressesIt) {
    const Vec2 at = centreOf("ShowcaseButton");
    push(SDL_MOUSEBUTTONDOWN, at);
    frames(1);
    EXPECT_EQ(log->clicks, 0) << "a button clicks on release";
    push(SDL_MOUSEBUTTONUP, at);
    frames(1);
    EXPECT_EQ(log->clicks, 1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 0", "up 0"}));

    // Press and release arrive in one frame here and still count as a full click elsewhere, so the
    // unchanged count shows that position matters.
    push(SDL_MOUSEBUTTONDOWN, {at.x, 5});  // far from the button
    push(SDL_MOUSEBUTTONUP, {at.x, 5});
    frames(1);
    EXPECT_EQ(log->clicks, 1);
}

TEST_F(DesktopInput, APressThatSlidesOffTheButtonDoesNotClick) {
    const Vec2 at = centreOf("ShowcaseButton");
    push(SDL_MOUSEBUTTONDOWN, at);
    push(SDL_MOUSEMOTION, {at.x - 300, at.y});
    push(SDL_MOUSEBUTTONUP, {at.x - 300, at.y});
    frames(1);
    EXPECT_EQ(log->clicks, 0);
    // The release is still reported to the rectangle that took the press, though the pointer has
    // left it; only the click is withheld.
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 0", "drag 0", "up 0"}));
}

TEST_F(DesktopInput, APressedButtonLooksPressedAndADisabledOneDoesNotClick) {
    const Ui::Rect r = findObject("ShowcaseButton").get<UiRect>()->screenRect();
    // Image rows run from the top and the rectangle's y from the bottom, hence the flip. The inset
    // of 20 and 10 pixels keeps the edges and the background out of the average.
    const auto inside = [&](int x, int y) {
        const float sy = static_cast<float>(kHeight - y);
        return x > r.min.x + 20 && x < r.max.x - 20 && sy > r.min.y + 10 && sy < r.max.y - 10;
    };
    const PixelStats idle = statsOf(frontEnd->capture(), inside);
    push(SDL_MOUSEBUTTONDOWN, r.center());
    frames(1);
    const PixelStats pressed = statsOf(frontEnd->capture(), inside);
    EXPECT_LT(pressed.luminance(), idle.luminance() - 15);
    // This release is the one click that the count at the end expects.
    push(SDL_MOUSEBUTTONUP, r.center());
    frames(1);

    findObject("ShowcaseButton").get<UiButton>()->enabled = false;
    // No frame runs after the switch, so the capture itself has to draw the button's current
    // state.
    const PixelStats disabled = statsOf(frontEnd->capture(), inside);
    EXPECT_GT(disabled.distanceTo(idle), 30) << "a disabled button is greyed";
    push(SDL_MOUSEBUTTONDOWN, r.center());
    push(SDL_MOUSEBUTTONUP, r.center());
    frames(1);
    EXPECT_EQ(log->clicks, 1) << "only the enabled click counted";
}

TEST_F(DesktopInput, TwoFingersSteerAndAccelerateAtOnce) {
    // The joystick takes a drag on the left while a finger holds the button on the right.
    PointerLog& stick = findObject("ShowcaseJoystick").add<PointerLog>();
    frames(1);
    const Vec2 left = centreOf("ShowcaseJoystick"), right = centreOf("ShowcaseButton");
    // SDL's finger ids are arbitrary; the front end numbers pointers itself in order of touch, so
    // 41 becomes 1 and 42 becomes 2.
    finger(SDL_FINGERDOWN, 41, left);
    finger(SDL_FINGERDOWN, 42, right);
    finger(SDL_FINGERMOTION, 41, {left.x + 20, left.y});
    frames(1);
    EXPECT_EQ(frontEnd->input().heldPointers(), 2u);
    // Each finger stays with the rectangle it went down on, so neither log holds an event of the
    // other.
    EXPECT_EQ(stick.events, (std::vector<std::string>{"down 1", "drag 1"}));
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 2"}));
    EXPECT_EQ(frontEnd->input().pressedButtons().size(), 1u);
    finger(SDL_FINGERUP, 41, {left.x + 20, left.y});
    finger(SDL_FINGERUP, 42, right);
    frames(1);
    EXPECT_EQ(stick.events.back(), "up 1");
    EXPECT_EQ(log->events.back(), "up 2");
    EXPECT_EQ(log->clicks, 1);
    EXPECT_EQ(frontEnd->input().heldPointers(), 0u);
}

TEST_F(DesktopInput, KeysDriveAxesWithoutOverwritingOnScreenControls) {
    key(SDL_KEYDOWN, SDL_SCANCODE_D);
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), 1.0f);
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 1.0f);
    // D is still down, so right and left add up to 0.
    key(SDL_KEYDOWN, SDL_SCANCODE_A);  // left and right together cancel
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), 0.0f);

    // The axis is shared by the keyboard and the on-screen controls. The keyboard may write it
    // only when one of its own keys for that axis changes; writing 0 in every frame would silence
    // a horn held on the screen.
    rh::Input::setAxis(rh::Input::kCarHorn, 1);  // the on-screen horn is held
    key(SDL_KEYUP, SDL_SCANCODE_W);
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kCarHorn), 1.0f) << "keys that do not touch the horn leave it";
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 0.0f);
    // Both events fall into one frame. The release has the last word and leaves 0, even over the
    // value set from the screen above.
    key(SDL_KEYDOWN, SDL_SCANCODE_H);
    key(SDL_KEYUP, SDL_SCANCODE_H);
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kCarHorn), 0.0f) << "the H key let go of the horn";
}

TEST_F(DesktopInput, LosingFocusLetsGoOfKeysAndFingers) {
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    finger(SDL_FINGERDOWN, 7, centreOf("ShowcaseButton"));
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHandbrake), 1.0f);
    // The key and finger are never released by events of their own, as happens when another window
    // takes over. Without this clean-up the handbrake would stay on and the pointer would stay
    // held.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHandbrake), 0.0f);
    EXPECT_EQ(frontEnd->input().heldPointers(), 0u);
    // The rectangle still gets its "up", so a control that follows presses can let go, but no
    // click comes of it although the finger was over the button.
    EXPECT_EQ(log->events, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_EQ(log->clicks, 0) << "a press cut short by another window is no click";
}

TEST_F(DesktopInput, AFieldTakesTheKeyboardFromTheGameWhileItHasTheFocus) {
    UiTextField& field = addField();
    // A reference into the component, so entries added later show up without looking it up again.
    const std::vector<std::string>& said = field.object().get<SaidLog>()->said;
    key(SDL_KEYDOWN, SDL_SCANCODE_D);  // held for steering before the field takes the keyboard
    push(SDL_MOUSEBUTTONDOWN, centreOf("Typing Field"));
    push(SDL_MOUSEBUTTONUP, centreOf("Typing Field"));
    // The press gives the field the focus, and in the same frame the front end turns on SDL's text
    // input and lets go of the keys held for driving.
    frames(1);
    ASSERT_TRUE(field.focused());
    EXPECT_TRUE(frontEnd->input().typing());
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), 0.0f) << "the held key let go";

    // Letters typed are the field's; their keys drive nothing and Esc here does not pause.
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    // SDL sends a letter twice, as a key event and as text. While the field has the focus only the
    // text counts; the key must not reach the throttle.
    typed("w");
    typed("Kiwi \xc3\xa9");
    key(SDL_KEYUP, SDL_SCANCODE_W);
    frames(1);
    EXPECT_EQ(field.text, "wKiwi \xc3\xa9");
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 0.0f);
    // The last letter takes two bytes in UTF-8, c3 a9. Removing a single byte would leave a broken
    // character behind.
    key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);  // the whole two-byte letter
    frames(1);
    EXPECT_EQ(field.text, "wKiwi ");
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    frames(1);
    // Enter hands over the text but neither clears the field nor drops its focus, so the Esc that
    // follows still finds it focused.
    EXPECT_EQ(said, std::vector<std::string>{"wKiwi "});

    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    frames(1);
    EXPECT_FALSE(field.focused());
    EXPECT_FALSE(frontEnd->input().typing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(rh::Input::axis(rh::Input::kPause), 0.0f) << "the Esc that dropped the focus is not a pause";
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    // The field keeps its text after losing the focus, so the check below shows that nothing was
    // added.
    typed("x");  // text arriving late goes nowhere
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    frames(1);
    EXPECT_EQ(field.text, "wKiwi ");
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 1.0f) << "keys drive again";
    key(SDL_KEYUP, SDL_SCANCODE_W);

    // A press elsewhere takes the keyboard from the field; focus given by the game starts typing.
    push(SDL_MOUSEBUTTONDOWN, centreOf("Typing Field"));
    push(SDL_MOUSEBUTTONUP, centreOf("Typing Field"));
    frames(1);
    ASSERT_TRUE(frontEnd->input().typing());
    push(SDL_MOUSEBUTTONDOWN, centreOf("ShowcaseButton"));
    push(SDL_MOUSEBUTTONUP, centreOf("ShowcaseButton"));
    frames(1);
    EXPECT_FALSE(field.focused());
    EXPECT_FALSE(frontEnd->input().typing());
    EXPECT_EQ(log->clicks, 1);
    // Focus set from code has no pointer event behind it; the front end picks it up in the next
    // frame.
    ASSERT_TRUE(field.focus());
    frames(1);
    EXPECT_TRUE(frontEnd->input().typing());
    field.blur();
    // Lets the front end notice the blur and leave typing mode before the test ends.
    frames(1);
}

/// Stored settings that count how often the game asked for everything to be made durable.
/// The count is shared: the engine outlives the test body and flushes once more as it ends.
class FlushCounter final : public rh::StoredSettings {
public:
    // The store itself goes to the engine, so the test keeps its own share of the counter to read
    // it.
    explicit FlushCounter(std::shared_ptr<int> flushes) : flushes_(std::move(flushes)) {}
    // Reads as if nothing were ever saved, and writes are dropped; only flushes matter to this
    // test.
    [[nodiscard]] std::int32_t getInt(std::string_view) const override { return 0; }
    void setInt(std::string_view, std::int32_t) override {}
    void flush() override { ++*flushes_; }

private:
    std::shared_ptr<int> flushes_;
};

TEST_F(DesktopInput, LosingTheFocusOrGoingToTheBackgroundSavesProgress) {
    const auto flushes = std::make_shared<int>(0);
    engine->setStore(std::make_unique<FlushCounter>(flushes));
    frames(1);
    // An ordinary frame must not flush, or the count of 2 below would prove nothing.
    EXPECT_EQ(*flushes, 0);
    for (const bool background : {false, true}) {
        SDL_Event e{};
        e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_WINDOWEVENT;
        // The type decides which part of the event is read, so this field has no meaning for the
        // background event.
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        frames(1);
    }
    EXPECT_EQ(*flushes, 2);
}

TEST_F(DesktopInput, AGamepadSteersWithADeadZoneAndDrivesWithTheTriggers) {
    // Goes straight to the input handler instead of SDL's queue, so the axes can be checked at
    // once without running a frame. The keyboard steps further down use the queue and do need
    // frames.
    const auto axis = [&](Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        frontEnd->input().handle(e, {}, {kWidth, kHeight}, {kWidth, kHeight});
    };
    const auto button = [&](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = which;
        frontEnd->input().handle(e, {}, {kWidth, kHeight}, {kWidth, kHeight});
    };
    // 3000 of 32767 is about 9 percent of the travel, inside the dead zone, and must read as
    // exactly 0.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // a resting stick drifts a little
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), 0.0f);
    // The negative range reaches one step further than the positive one, so full left must still
    // give exactly -1 and not slightly more.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), -1.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 1.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);  // both triggers: they cancel
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), 0.0f);
    // SDL counts a stick pulled back as positive y, while the vertical axis takes backwards as
    // negative, so the sign turns.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // stick pulled back beats the cancelled triggers
    EXPECT_EQ(rh::Input::axis(rh::Input::kVertical), -1.0f);
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(rh::Input::axis(rh::Input::kCarHorn), 1.0f);
    button(SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_EQ(rh::Input::axis(rh::Input::kCarHorn), 0.0f);

    key(SDL_KEYDOWN, SDL_SCANCODE_D);  // the keyboard wins while it holds the axis
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), 1.0f);
    // The stick has sent no new event since it was pushed left. Its last value must be remembered
    // beneath the keyboard's, or the axis would fall to 0 here.
    key(SDL_KEYUP, SDL_SCANCODE_D);
    frames(1);
    EXPECT_EQ(rh::Input::axis(rh::Input::kHorizontal), -1.0f) << "and the stick still held shows again";
}

TEST_F(DesktopInput, F11TogglesFullScreenAndF12SavesAScreenshot) {
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    frames(1);
    EXPECT_TRUE(frontEnd->window().fullscreen());
    // The desktop full-screen flag contains the bit of plain full screen too, so this test of bits
    // is true for either kind.
    EXPECT_TRUE(SDL_GetWindowFlags(frontEnd->window().sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The key is released before the second press, so that it counts as a new one and not as a
    // repeat.
    key(SDL_KEYUP, SDL_SCANCODE_F11);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    frames(1);
    EXPECT_FALSE(frontEnd->window().fullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(frontEnd->window().sdl()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    frames(1);
    EXPECT_TRUE(std::filesystem::exists(shots / "shot-1.png"));
    EXPECT_TRUE(logged("RENDER: screenshot "));
}

TEST_F(DesktopInput, TheCanvasScalesWithTheWindow) {
    const Ui::Rect before = findObject("ShowcaseButton").get<UiRect>()->screenRect();
    SDL_SetWindowSize(frontEnd->window().sdl(), kWidth * 2, kHeight * 2);
    // The resize is noticed in a frame, which also lays the canvas out anew; the rectangle read
    // before it would be out of date.
    frames(1);
    int w = 0, h = 0;
    frontEnd->window().drawableSize(w, h);
    // The size is read back because a driver may ignore the request, and the checks below would
    // then fail for no fault of the canvas.
    if (w != kWidth * 2) GTEST_SKIP() << "this video driver does not resize windows";
    EXPECT_EQ(Ui::screenSize(), (Vec2{kWidth * 2.0f, kHeight * 2.0f}));
    const Ui::Rect after = findObject("ShowcaseButton").get<UiRect>()->screenRect();
    EXPECT_NEAR(after.size().x, before.size().x * 2, 0.5f);
    // The gap to the right edge doubles along with the button, so the right side lands at twice
    // its old x. A button that kept its place from the left or a fixed gap would miss this.
    EXPECT_NEAR(after.max.x, before.max.x * 2, 0.5f) << "still anchored to the right edge";
    const gfx::Image img = frontEnd->capture();
    EXPECT_EQ(img.width, kWidth * 2);
    // Uses the new rectangle; push() asks the front end for the conversion and so follows the new
    // size.
    push(SDL_MOUSEBUTTONDOWN, after.center());
    push(SDL_MOUSEBUTTONUP, after.center());
    frames(1);
    EXPECT_EQ(log->clicks, 1) << "clicks land where the bigger button is drawn";
}

}  // namespace
}  // namespace rh::test
