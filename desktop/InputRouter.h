#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "desktop/SceneScan.h"

union SDL_Event;
struct _SDL_GameController;

namespace rh::input {

/// The object that takes a press at p: the topmost canvas element under it that takes pointer
/// events or shows a visible image, passed up to the nearest of its parents (itself first) that
/// takes pointer events. A visible image with no such parent swallows the press: absent. Under
/// an open modal panel only the panel's own elements can be hit.
[[nodiscard]] ObjectRef pointerTarget(const std::vector<gfx::UiElement>& ui, Vec2 p);

/// Mouse, touch, keyboard and gamepads into the engine: presses, drags and releases on the
/// canvas, each finger on its own, and the virtual axes of platform/Input.h.
class InputRouter {
public:
    InputRouter();
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    /// Handles one SDL event. ui is the canvas as last drawn; drawable and window sizes turn
    /// window coordinates into screen pixels (origin bottom left).
    void handle(const SDL_Event& e, const std::vector<gfx::UiElement>& ui, Vec2 drawable, Vec2 window);

    /// Screen-pixel pointer actions, as the SDL events come in (also used by tests).
    void pointerDown(int pointer, Vec2 at, const std::vector<gfx::UiElement>& ui);
    void pointerMove(int pointer, Vec2 at);
    void pointerUp(int pointer, Vec2 at);
    /// Lifts every held pointer. A cancelled press (the window lost focus) lifts off the screen,
    /// so no button clicks; otherwise each lifts where it is.
    void releaseAll(bool cancel = false);

    /// Follows the text field that has the keyboard: SDL's text input runs while one has it, and
    /// keys held when a field takes the keyboard let go of the game's axes. Called before each
    /// event and once a frame, since the game or the console may move the focus too.
    void syncTextInput();
    /// Whether typed keys go to a text field rather than the game.
    [[nodiscard]] bool typing() const { return typing_; }

    /// Buttons held down by a pointer that is still over them: drawn with the pressed look.
    [[nodiscard]] std::vector<ObjectId> pressedButtons() const;
    /// How many pointers hold something.
    [[nodiscard]] std::size_t heldPointers() const { return held_.size(); }

private:
    struct Held {
        ObjectRef target;
        Vec2 at;
    };
    enum Device { kKeyboard, kGamepad, kDevices };
    struct AxisState {
        std::string_view name;
        float device[kDevices] = {0, 0};
        float written = 0;
    };

    void setDevice(std::string_view axis, Device device, float value);
    /// A key pressed while a field has the keyboard: editing keys edit, the rest do nothing.
    void typingKey(const SDL_Event& e);
    void keyboardChanged();
    int fingerPointer(std::int64_t finger, bool create);

    std::map<int, Held> held_;
    std::map<std::int64_t, int> fingers_;
    std::vector<AxisState> axes_;
    std::vector<int> keysDown_;  // scancodes
    std::vector<_SDL_GameController*> pads_;
    float triggers_[2] = {0, 0};
    float leftY_ = 0;
    bool typing_ = false;
};

}  // namespace rh::input
