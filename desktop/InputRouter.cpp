/*
 * Turns SDL events into two kinds of engine input: pointer calls on canvas objects through Ui, and
 * axis values through Input::setAxis. Every event enters at handle, which converts positions to
 * drawable pixels with the origin at the bottom left and passes them to the pointer methods. A
 * press is resolved to a target once and kept in held_, so later moves and the release go to that
 * same object wherever the pointer is. Keyboard and gamepad values meet in setDevice, which merges
 * them per axis. While a UiTextField has the focus, key presses edit the field instead of moving
 * axes, and syncTextInput keeps that mode in step.
 */
#include "desktop/InputRouter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/UiRect.h"
#include "platform/UiTextField.h"

namespace rh::input {
namespace {

constexpr int kMousePointer = 0;
constexpr float kDeadZone = 0.15f;

bool takesPointer(ObjectRef o) {
    for (const auto& c : o.components())
        if (c->callbacks() & Component::kPointer) return true;
    return false;
}

struct KeyBinding {
    SDL_Scancode key;
    std::string_view axis;
    float value;
};
// Several keys may share an axis; keyboardChanged adds up the values of those held. The
// constructor builds the axis list from this table, so an axis the gamepad drives must appear here
// too or setDevice ignores it.
constexpr KeyBinding kKeys[] = {
    {SDL_SCANCODE_A, Input::kHorizontal, -1},  {SDL_SCANCODE_LEFT, Input::kHorizontal, -1},
    {SDL_SCANCODE_D, Input::kHorizontal, 1},   {SDL_SCANCODE_RIGHT, Input::kHorizontal, 1},
    {SDL_SCANCODE_W, Input::kVertical, 1},     {SDL_SCANCODE_UP, Input::kVertical, 1},
    {SDL_SCANCODE_S, Input::kVertical, -1},    {SDL_SCANCODE_DOWN, Input::kVertical, -1},
    {SDL_SCANCODE_SPACE, Input::kHandbrake, 1}, {SDL_SCANCODE_H, Input::kCarHorn, 1},
    {SDL_SCANCODE_E, Input::kEnterExit, 1},    {SDL_SCANCODE_F, Input::kFire, 1},
    {SDL_SCANCODE_Q, Input::kPunch, 1},        {SDL_SCANCODE_ESCAPE, Input::kPause, 1},
    {SDL_SCANCODE_P, Input::kPause, 1},        {SDL_SCANCODE_J, Input::kLookX, -1},
    {SDL_SCANCODE_L, Input::kLookX, 1},        {SDL_SCANCODE_I, Input::kLookY, 1},
    {SDL_SCANCODE_K, Input::kLookY, -1},       {SDL_SCANCODE_R, Input::kReload, 1},
    {SDL_SCANCODE_RETURN, Input::kSubmit, 1},  {SDL_SCANCODE_KP_ENTER, Input::kSubmit, 1},
};

// Scales a raw reading to -1..1, with the clamp catching -32768, which would land just below -1.
// What lies beyond the dead zone is stretched over the full range so the value starts from 0
// without a jump: 0.575 becomes (0.575 - 0.15) / 0.85 = 0.5.
float stick(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < kDeadZone) return 0;
    return std::copysign((std::abs(v) - kDeadZone) / (1 - kDeadZone), v);
}

}  // namespace

ObjectRef pointerTarget(const std::vector<gfx::UiElement>& ui, Vec2 p) {
    // Later elements lie on top, so the search runs from the back of the list.
    for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
        // This comes before the rectangle test, so a dimming element ends the search wherever the
        // press is.
        if (it->dim) return {};  // what lies under an open modal panel takes nothing
        if (!it->rect.contains(p)) continue;
        // Colour alpha and fade multiply: alpha 0.5 at fade 0.01 gives 0.005, which counts as
        // invisible and lets the press through to what lies below.
        const bool visible = it->image && it->image->color.a * it->fade > 0.01f;
        if (!it->takesPointer && !visible) continue;
        for (ObjectRef o = it->object; o; o = o.parent())
            if (takesPointer(o)) return o;
        // The search stops here instead of going on to lower elements, so a visible image blocks
        // what it covers.
        return {};
    }
    return {};
}

InputRouter::InputRouter() {
    for (const KeyBinding& k : kKeys)
        if (std::none_of(axes_.begin(), axes_.end(), [&](const AxisState& a) { return a.name == k.axis; }))
            axes_.push_back({k.axis});
}

InputRouter::~InputRouter() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void InputRouter::pointerDown(int pointer, Vec2 at, const std::vector<gfx::UiElement>& ui) {
    // A second press without a release in between first lifts the old one, so the earlier target
    // still gets its pointer-up before its entry is replaced.
    if (held_.count(pointer)) pointerUp(pointer, at);
    const ObjectRef target = pointerTarget(ui, at);
    // A press anywhere but on the field that has the keyboard takes the keyboard from it.
    if (UiTextField* field = UiTextField::focusedField(); field && field->object() != target) field->blur();
    if (target) {
        held_[pointer] = {target, at};
        Ui::pointerDown(target, {at, pointer});
    }
    // The blur above or the press itself may have moved the focus, so the typing mode is brought
    // up to date at once.
    syncTextInput();
}

void InputRouter::syncTextInput() {
    const bool now = UiTextField::focusedField() != nullptr;
    // Acts on changes only, which makes it cheap to call before every event and every frame.
    if (now == typing_) return;
    typing_ = now;
    if (typing_) {
        SDL_StartTextInput();
        // The letters typed are the field's: keys held for driving let go.
        keysDown_.clear();
        // With no keys left the keyboard's share of each axis drops to 0, and a gamepad value, if
        // there is one, shows through again.
        keyboardChanged();
    } else {
        SDL_StopTextInput();
    }
}

// Handles editing keys only; the characters themselves arrive as SDL_TEXTINPUT events in handle.
void InputRouter::typingKey(const SDL_Event& e) {
    UiTextField* field = UiTextField::focusedField();
    if (!field) return;
    switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE: field->backspace(); break;  // repeats while held
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // Key repeat is ignored here so that holding Enter submits once.
            if (!e.key.repeat) field->submit();
            break;
        case SDL_SCANCODE_ESCAPE:
            if (!e.key.repeat) field->blur();
            break;
        default: break;
    }
    syncTextInput();
}

void InputRouter::pointerMove(int pointer, Vec2 at) {
    auto it = held_.find(pointer);
    // A pointer that holds nothing is ignored, so plain mouse hovering has no effect.
    if (it == held_.end()) return;
    it->second.at = at;
    const ObjectRef target = it->second.target;
    Ui::drag(target, {at, pointer});
}

void InputRouter::pointerUp(int pointer, Vec2 at) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    const ObjectRef target = it->second.target;
    // The entry goes before the target is told, so code run by the release already sees the
    // pointer as free. releaseAll also relies on this erase to reach its end.
    held_.erase(it);
    Ui::pointerUp(target, {at, pointer});
}

void InputRouter::releaseAll(bool cancel) {
    // Takes the first entry afresh each time because pointerUp erases it, which would invalidate
    // an iterator kept across the call.
    while (!held_.empty()) {
        const auto first = held_.begin();
        pointerUp(first->first, cancel ? Vec2{-1, -1} : first->second.at);
    }
    // Forgotten fingers may still be on the screen; their further motion and release find no
    // number and are dropped until a new touch begins.
    fingers_.clear();
}

std::vector<ObjectId> InputRouter::pressedButtons() const {
    std::vector<ObjectId> out;
    for (const auto& [pointer, h] : held_) {
        const UiRect* rect = h.target.get<UiRect>();
        // Uses the last position seen, so dragging off a button drops the pressed look and
        // dragging back restores it. A button without a UiRect counts as pressed for as long as it
        // is held.
        if (h.target.get<UiButton>() && (!rect || rect->screenRect().contains(h.at))) out.push_back(h.target.id());
    }
    return out;
}

// Maps SDL's finger ids to small pointer numbers, or returns -1 for an unknown finger when create
// is false. With fingers 1 and 2 down, lifting the first makes 1 free for the next touch.
int InputRouter::fingerPointer(std::int64_t finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int pointer = 1;  // 0 is the mouse; fingers take the lowest free number
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == pointer; })) ++pointer;
    fingers_[finger] = pointer;
    return pointer;
}

void InputRouter::setDevice(std::string_view axis, Device device, float value) {
    for (AxisState& a : axes_) {
        if (a.name != axis) continue;
        a.device[device] = value;
        // The keyboard wins while it holds the axis; otherwise the gamepad's value shows.
        const float combined = a.device[kKeyboard] != 0 ? a.device[kKeyboard] : a.device[kGamepad];
        // Writes on change only. With the keyboard at 1 and the stick at -0.4 the axis reads 1;
        // stick movement then writes nothing, and letting the key go writes the stick's value.
        if (combined != a.written) {
            a.written = combined;
            Input::setAxis(a.name, combined);
        }
        return;
    }
}

// Recomputes every axis from the held keys instead of tracking differences. A with D gives 0, and
// A with the left arrow gives -2, clamped to -1.
void InputRouter::keyboardChanged() {
    for (AxisState& a : axes_) {
        float v = 0;
        for (const KeyBinding& k : kKeys)
            if (k.axis == a.name && std::find(keysDown_.begin(), keysDown_.end(), k.key) != keysDown_.end()) v += k.value;
        setDevice(a.name, kKeyboard, std::clamp(v, -1.0f, 1.0f));
    }
}

void InputRouter::handle(const SDL_Event& e, const std::vector<gfx::UiElement>& ui, Vec2 drawable, Vec2 window) {
    const float sx = window.x > 0 ? drawable.x / window.x : 1.0f;
    const float sy = window.y > 0 ? drawable.y / window.y : 1.0f;
    // SDL counts window y downwards, so it is flipped after scaling: in an 800×600 window with a
    // 1600×1200 drawable, y = 100 becomes 1200 - 200 = 1000.
    auto fromWindow = [&](float x, float y) { return Vec2{x * sx, drawable.y - y * sy}; };
    // Must run before the switch, since the key cases choose between field and game by typing_.
    syncTextInput();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; skipping them keeps one
            // touch from pressing twice, as finger and as mouse.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointerDown(kMousePointer, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), ui);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                pointerMove(kMousePointer, fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointerUp(kMousePointer, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            // Finger positions come as fractions of the window, so they scale by the drawable size
            // directly: (0.25, 0.25) on 1600×1200 is (400, 900).
            pointerDown(fingerPointer(e.tfinger.fingerId, true), {e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y}, ui);
            break;
        case SDL_FINGERMOTION:
            if (const int p = fingerPointer(e.tfinger.fingerId, false); p > 0)
                pointerMove(p, {e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y});
            break;
        case SDL_FINGERUP:
            if (const int p = fingerPointer(e.tfinger.fingerId, false); p > 0) {
                fingers_.erase(e.tfinger.fingerId);
                pointerUp(p, {e.tfinger.x * drawable.x, (1 - e.tfinger.y) * drawable.y});
            }
            break;
        case SDL_TEXTINPUT:
            if (UiTextField* field = UiTextField::focusedField()) field->type(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key releases still pass while typing, so a key held before the field took the keyboard comes up.
            if (typing_ && e.type == SDL_KEYDOWN) {
                typingKey(e);
                break;
            }
            if (e.key.repeat) break;
            const int code = e.key.keysym.scancode;
            // Removing the key before adding it keeps the list free of duplicates, so one release
            // is enough to clear it.
            std::erase(keysDown_, code);
            if (e.type == SDL_KEYDOWN) keysDown_.push_back(code);
            keyboardChanged();
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys and fingers let go while another window has the focus never come back up.
                keysDown_.clear();
                keyboardChanged();
                releaseAll(true);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index, while for a removed one it is an
            // instance id; that is why removal compares against each open pad's joystick.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(pads_, [&](SDL_GameController* pad) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
                SDL_GameControllerClose(pad);
                return true;
            });
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = stick(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: setDevice(Input::kHorizontal, kGamepad, v); break;
                // SDL's stick y grows downwards, so it is negated to make pushing up positive. It
                // is stored because each event carries one axis, while the vertical value below
                // needs the stick and both triggers.
                case SDL_CONTROLLER_AXIS_LEFTY: leftY_ = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: setDevice(Input::kLookX, kGamepad, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: setDevice(Input::kLookY, kGamepad, -v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: triggers_[0] = std::max(v, 0.0f); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: triggers_[1] = std::max(v, 0.0f); break;
                default: break;
            }
            // Throttle from the right trigger, brake and reverse from the left, or the stick.
            const float triggers = triggers_[1] - triggers_[0];
            // The stronger input wins, and a tie goes to the triggers: right 1 and left 0.4 make
            // 0.6, which beats a stick at 0.5.
            setDevice(Input::kVertical, kGamepad, std::abs(leftY_) > std::abs(triggers) ? leftY_ : triggers);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const float v = e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: setDevice(Input::kHandbrake, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_Y: setDevice(Input::kCarHorn, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_X: setDevice(Input::kEnterExit, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: setDevice(Input::kFire, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: setDevice(Input::kPunch, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_START: setDevice(Input::kPause, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: setDevice(Input::kHorizontal, kGamepad, -v); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: setDevice(Input::kHorizontal, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: setDevice(Input::kVertical, kGamepad, v); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: setDevice(Input::kVertical, kGamepad, -v); break;
                default: break;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace rh::input
