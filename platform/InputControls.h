#pragma once
#include <string>
#include <string_view>

#include "platform/UiImage.h"
#include "platform/UiRect.h"

// The vehicle package's on-screen input controls: pedals, arrow buttons, a steering wheel, a
// joystick, tilt steering and the horn. Each drives the same virtual axes as the keys and
// gamepads (platform/Input.h): "Vertical", "Horizontal", "Handbrake" and "CarHorn". A control
// writes an axis only when its own share changes, so keys held meanwhile keep working.

namespace rh {

namespace InputControls {
/// The device's sideways tilt, -1 (left) .. 1 (right), written by the phone's back end.
inline constexpr std::string_view kTilt = "Tilt";

/// Sets a control's share of an axis; the axis gets the sum of all shares (clamped to -1..1)
/// whenever that sum changes.
void contribute(ComponentId control, std::string_view axis, float value);
/// Drops every share of a control (released, hidden or destroyed).
void withdraw(ComponentId control);
}  // namespace InputControls

/// A button that drives an axis while a finger holds it: a pedal, an arrow, the handbrake, the horn.
class HoldButton : public Component {
public:
    std::string axis;  ///< e.g. "Vertical"
    float value = 1;   ///< the axis share while held
    [[nodiscard]] bool held() const { return held_; }
    [[nodiscard]] std::string describe() const { return held_ ? "held" : "released"; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onHidden() override;
    void onDestroyed() override;

private:
    void setHeld(bool on);
    bool held_ = false;
    Color idle_;
};

/// A steering wheel turned by dragging round its centre; it springs back when let go.
class SteeringWheelControl : public Component {
public:
    float maxAngle = 180;     ///< wheel turn for full lock, degrees
    float returnSpeed = 540;  ///< degrees per second back to the centre when let go
    ObjectRef grip;           ///< a marker on the rim that shows the turn
    [[nodiscard]] float angle() const { return angle_; }
    [[nodiscard]] std::string describe() const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    [[nodiscard]] float pointerAngle(Vec2 p) const;
    float angle_ = 0;
    float lastPointer_ = 0;
    bool held_ = false;
};

/// A steering joystick: its sideways deflection steers.
class JoystickControl : public Component {
public:
    UiRectRef handle;  ///< the knob, moved with the finger inside the base
    [[nodiscard]] Vec2 value() const { return value_; }
    [[nodiscard]] std::string describe() const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onHidden() override;
    void onDestroyed() override;

private:
    void set(Vec2 v);
    Vec2 value_;
};

/// Steering by tilting the device: the "Tilt" axis past a small dead zone steers.
class TiltSteering : public Component {
public:
    float sensitivity = 1.6f;
    float deadZone = 0.05f;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;
};

/// The driving controls: shows the steering layout of the selected mobile controller type
/// and the pedals while the player drives under the mobile main controller type; hides them
/// otherwise (on foot, or keys and gamepads only).
class VehicleControls : public Component {
public:
    ObjectRef touchButtons, tilt, steeringWheel, joystick;  ///< by mobile controller type 0 to 3
    ObjectRef pedals;  ///< throttle, brake, handbrake and horn, with every layout
    bool onlyWhileDriving = true;

    /// Builds the whole set of controls on the screen canvas, under parent or as a root.
    static VehicleControls& build(ObjectRef parent = {});

    void onFrame() override;
};

}  // namespace rh
