/*
 * Turns on-screen controls into values on the input axes. Buttons, wheel, joystick and tilt each
 * report through contribute(), which keeps one share per control and axis in VehiclePackage;
 * rewrite() then sums the shares and passes the total to Input. A control that is hidden or
 * destroyed must give its share back, or the axis would stay pushed. VehicleControls builds the
 * whole set and shows the steering layout chosen in the settings, with the pedals.
 */
#include "platform/InputControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/FieldText.h"
#include "platform/Input.h"
#include "platform/PlayerVehicle.h"
#include "platform/Time.h"
#include "platform/UiBuild.h"
#include "platform/VehicleSettings.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace InputControls {
namespace {

using Share = VehiclePackage::AxisShare;
using AxisTotal = VehiclePackage::AxisTotal;
std::vector<Share>& shares() { return VehiclePackage::get().controls.shares; }
std::vector<AxisTotal>& totals() { return VehiclePackage::get().controls.totals; }

// Sums the shares of one axis and writes the total only when it differs from the last one written.
// Two controls at 1 sum to 2, clamped to 1; when one lets go the total is still 1 and Input is not
// touched. A new axis starts with 0 as written, so a zero total on it writes nothing.
void rewrite(std::string_view axis) {
    float sum = 0;
    for (const Share& s : shares())
        if (s.axis == axis) sum += s.value;
    sum = std::clamp(sum, -1.0f, 1.0f);
    auto& list = totals();
    auto it = std::find_if(list.begin(), list.end(), [&](const AxisTotal& t) { return t.axis == axis; });
    if (it == list.end()) it = list.insert(list.end(), {std::string(axis), 0.0f});
    if (it->written == sum) return;
    it->written = sum;
    Input::setAxis(axis, sum);
}

}  // namespace

// A share of zero is removed instead of stored, so the list holds only controls that are pushing
// an axis.
void contribute(ComponentId control, std::string_view axis, float value) {
    auto& list = shares();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Share& s) { return s.control == control && s.axis == axis; });
    if (it == list.end()) {
        if (value == 0) return rewrite(axis);
        list.push_back({control, std::string(axis), value});
    } else if (value == 0) {
        list.erase(it);
    } else {
        it->value = value;
    }
    rewrite(axis);
}

void withdraw(ComponentId control) {
    // The axis names are copied before the shares are erased, because rewrite() needs them
    // afterwards and must see the list without this control.
    std::vector<std::string> touched;
    auto& list = shares();
    for (const Share& s : list)
        if (s.control == control) touched.push_back(s.axis);
    std::erase_if(list, [&](const Share& s) { return s.control == control; });
    for (const std::string& axis : touched) rewrite(axis);
}

}  // namespace InputControls

namespace {

Color darker(Color c) { return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a}; }

}  // namespace

// --- hold buttons ---

void HoldButton::setHeld(bool on) {
    // Repeated calls must stop here: a second press would save the darkened colour as idle_, and
    // the button would never get its own colour back.
    if (held_ == on) return;
    held_ = on;
    InputControls::contribute(id(), axis, on ? value : 0.0f);
    if (auto* image = object().get<UiImage>()) {
        if (on) idle_ = image->color, image->color = darker(idle_);
        else image->color = idle_;
    }
}

void HoldButton::onPointerDown(const PointerEvent&) { setHeld(true); }
void HoldButton::onPointerUp(const PointerEvent&) { setHeld(false); }
// A button hidden under the finger may get no pointer-up, so hiding releases it.
void HoldButton::onHidden() { setHeld(false); }
void HoldButton::onDestroyed() { InputControls::withdraw(id()); }

// --- steering wheel ---

float SteeringWheelControl::pointerAngle(Vec2 p) const {
    const auto* rect = object().get<UiRect>();
    const Vec2 d = p - (rect ? rect->screenRect().center() : Vec2{});
    // Swapping the usual atan2 arguments measures from up: a pointer right of the centre gives 90,
    // one left of it -90.
    return std::atan2(d.x, d.y) * kRadToDeg;  // clockwise from straight up
}

void SteeringWheelControl::onPointerDown(const PointerEvent& e) {
    held_ = true;
    lastPointer_ = pointerAngle(e.position);
}

void SteeringWheelControl::onDrag(const PointerEvent& e) {
    if (!held_) return;
    const float now = pointerAngle(e.position);
    // The pointer angle jumps between 180 and -180 straight below the centre, so the step comes
    // from deltaAngle and not from plain subtraction.
    const float turn = deltaAngle(lastPointer_, now);
    lastPointer_ = now;
    // Steps add up in angle_, so the wheel can turn further than half a circle if maxAngle allows
    // it.
    angle_ = std::clamp(angle_ + turn, -maxAngle, maxAngle);
}

void SteeringWheelControl::onPointerUp(const PointerEvent&) { held_ = false; }

void SteeringWheelControl::onFrame() {
    if (!held_) {
        const float back = returnSpeed * Time::unscaledDelta();
        // Within one step of the centre the angle becomes exactly 0, which avoids swinging past
        // it. With a step of 5, -20 becomes -15 and 3 becomes 0.
        angle_ = std::fabs(angle_) <= back ? 0.0f : angle_ - std::copysign(back, angle_);
    }
    // Reported every frame, held or not, so the axis follows the wheel while it turns back. A
    // maxAngle of 0 gives no steering instead of a division by zero.
    InputControls::contribute(id(), Input::kHorizontal, maxAngle > 0 ? angle_ / maxAngle : 0.0f);
    if (auto* rect = grip ? grip.get<UiRect>() : nullptr) {
        const auto* wheel = object().get<UiRect>();
        // The grip runs on a circle of 0.38 of the wheel's width: for the 400 wide wheel of
        // build() that is 152, the offset the grip is created with.
        const float r = wheel ? wheel->size.x * 0.38f : 0.0f;
        rect->position = {r * std::sin(angle_ * kDegToRad), r * std::cos(angle_ * kDegToRad)};
    }
}

// Besides giving the share back, this centres the wheel, so it does not come back still turned
// when shown again.
void SteeringWheelControl::onHidden() {
    held_ = false;
    angle_ = 0;
    InputControls::withdraw(id());
}
void SteeringWheelControl::onDestroyed() { InputControls::withdraw(id()); }

std::string SteeringWheelControl::describe() const { return floatText(angle_); }

// --- joystick ---

void JoystickControl::set(Vec2 v) {
    value_ = v;
    // Only the sideways part drives an axis; the vertical part just moves the knob and appears in
    // describe().
    InputControls::contribute(id(), Input::kHorizontal, v.x);
    if (UiRect* knob = handle.get()) {
        const auto* base = object().get<UiRect>();
        knob->position = v * (base ? base->size.x * 0.5f : 0.0f);
    }
}

void JoystickControl::onPointerDown(const PointerEvent& e) { onDrag(e); }

void JoystickControl::onDrag(const PointerEvent& e) {
    const auto* base = object().get<UiRect>();
    if (!base) return;
    const Vec2 d = e.position - base->screenRect().center();
    // The pointer is in screen units, so the radius is scaled by the canvas to match. set() places
    // the knob in the base's own units and needs no scale.
    const float r = base->size.x * 0.5f * Ui::canvasScale();
    if (r <= 0) return;
    Vec2 v = d / r;
    // Outside the base only the direction counts: (3, 4) has length 5 and becomes (0.6, 0.8).
    // Inside it the value stays proportional.
    if (const float len = v.length(); len > 1.0f) v = v / len;
    set(v);
}

void JoystickControl::onPointerUp(const PointerEvent&) { set({}); }
void JoystickControl::onHidden() { set({}); }
void JoystickControl::onDestroyed() { InputControls::withdraw(id()); }

std::string JoystickControl::describe() const { return floatText(value_.x) + " " + floatText(value_.y); }

// --- tilt ---

void TiltSteering::onFrame() {
    const float t = Input::axis(InputControls::kTilt);
    // Steering starts from 0 at the edge of the dead zone and still reaches 1 at full tilt: with a
    // dead zone of 0.1, a tilt of 0.55 gives 0.45 / 0.9 = 0.5. The lower bound on the divisor
    // covers a dead zone of 1 or more.
    const float past = std::max(std::fabs(t) - deadZone, 0.0f) / std::max(1.0f - deadZone, 1e-3f);
    const float steer = std::clamp(std::copysign(past * sensitivity, t), -1.0f, 1.0f);
    // clamp lets a NaN through, so a value that is not finite is replaced by 0 before it can enter
    // the sum.
    InputControls::contribute(id(), Input::kHorizontal, std::isfinite(steer) ? steer : 0.0f);
}
void TiltSteering::onHidden() { InputControls::withdraw(id()); }
void TiltSteering::onDestroyed() { InputControls::withdraw(id()); }

// --- the set of controls ---

void VehicleControls::onFrame() {
    const bool show = VehicleSettings::mainController() == VehicleSettings::kMobile &&
                      (!onlyWhileDriving || PlayerVehicle::controlled() != nullptr);
    const int type = VehicleSettings::mobileController();
    // The order is the meaning of the mobileController() number: 0 buttons, 1 tilt, 2 wheel, 3
    // joystick. Any other number shows no steering layout, while the pedals still follow show.
    const ObjectRef layouts[4] = {touchButtons, tilt, steeringWheel, joystick};
    for (int i = 0; i < 4; ++i)
        if (layouts[i] && layouts[i].shown() != (show && type == i)) layouts[i].setShown(show && type == i);
    if (pedals && pedals.shown() != show) pedals.setShown(show);
}

namespace {

using namespace UiBuild;

/// A control standing at a corner of the screen: its centre offset from that corner.
Place at(Vec2 corner, Vec2 offset, Vec2 size) { return {.anchor = corner, .offset = offset, .size = size}; }

/// A rounded dark button with a white icon (or none, for a label), driving axis while held.
HoldButton& hold(ObjectRef parent, std::string_view name, const Place& place, std::string sprite,
                 std::string_view axis, float value) {
    ObjectRef o = panel(parent, name, place, {kControl.color, kControl.cornerRadius});
    if (!sprite.empty()) {
        const float side = std::min(place.size.x, place.size.y) * 0.7f;
        picture(o, "Icon", centred({side, side}), std::move(sprite), kWhite);
    }
    auto& b = o.add<HoldButton>();
    b.axis = std::string(axis);
    b.value = value;
    return b;
}

}  // namespace

VehicleControls& VehicleControls::build(ObjectRef parent) {
    using Anchor::kBottomLeft, Anchor::kBottomRight;
    ObjectRef root = node(parent, "Vehicle Controls", fill());
    auto& controls = root.add<VehicleControls>();

    // Steering, on the left: one layout per mobile controller type.
    ObjectRef buttons = node(root, "Touch Steering", fill());
    // Both buttons feed the same axis with opposite signs, so holding the two together sums to 0.
    hold(buttons, "Steer Left", at(kBottomLeft, {200, 180}, {200, 200}), "arrow-left", Input::kHorizontal, -1);
    hold(buttons, "Steer Right", at(kBottomLeft, {440, 180}, {200, 200}), "arrow-right", Input::kHorizontal, 1);

    ObjectRef tilt = node(root, "Tilt Steering", at(kBottomLeft, {300, 110}, {420, 70}));
    tilt.add<TiltSteering>();
    auto& hint = tilt.add<UiText>();
    hint.text = "TILT TO STEER";
    hint.fontSize = 30;
    hint.color = Color::hex(0xffffff, 0.85f);
    hint.shadow = kTextShadow;

    ObjectRef wheel = picture(root, "Steering Wheel", at(kBottomLeft, {300, 280}, {400, 400}), "steering-wheel",
                              Color::hex(0xffffff, 0.9f));
    auto& steering = wheel.add<SteeringWheelControl>();
    steering.grip = picture(wheel, "Grip", {.offset = {0, 152}, .size = {56, 56}}, "circle", kAccent);

    ObjectRef stick = picture(root, "Steer Joystick", at(kBottomLeft, {280, 260}, {340, 340}), "joystick-base",
                              Color::hex(0xffffff, 0.8f));
    auto& joystick = stick.add<JoystickControl>();
    ObjectRef knob = picture(stick, "Handle", centred({140, 140}), "joystick-knob", kWhite);
    joystick.handle = knob.get<UiRect>();

    // Pedals on the right, the handbrake above them, the horn beside.
    ObjectRef pedals = node(root, "Pedals", fill());
    hold(pedals, "Throttle", at(kBottomRight, {-190, 210}, {190, 280}), "pedal-throttle", Input::kVertical, 1);
    hold(pedals, "Brake", at(kBottomRight, {-420, 180}, {190, 220}), "pedal-brake", Input::kVertical, -1);
    const Place handbrakeAt = at(kBottomRight, {-305, 450}, {300, 130});
    ObjectRef handbrake = hold(pedals, "Handbrake", handbrakeAt, "", Input::kHandbrake, 1).object();
    text(handbrake, "Label", "HANDBRAKE", centred(handbrakeAt.size), boldText(kControl.fontSize));
    const Place hornAt = at(kBottomRight, {-620, 150}, {150, 150});
    ObjectRef horn = hold(pedals, "Horn", hornAt, "", Input::kCarHorn, 1).object();
    text(horn, "Label", "HORN", centred(hornAt.size), boldText(kControl.fontSize));

    controls.touchButtons = buttons;
    controls.tilt = tilt;
    controls.steeringWheel = wheel;
    controls.joystick = stick;
    controls.pedals = pedals;
    // Everything starts hidden; onFrame() shows what the settings and the driving state call for.
    for (ObjectRef o : {buttons, tilt, wheel, stick, pedals}) o.hide();
    return controls;
}

}  // namespace rh
