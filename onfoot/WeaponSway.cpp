/*
 * Every frame the look input, or the walk joystick when the look input is exactly zero, becomes a
 * target tilt, and slerp carries the object's local rotation part of the way there.
 */
#include "onfoot/WeaponSway.h"

#include <algorithm>
#include <cmath>

#include "onfoot/MobileCharacterInput.h"
#include "onfoot/WalkJoystick.h"
#include "platform/Time.h"

namespace rh {

Quat WeaponSway::slerp(Quat a, Quat b, float t) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1 - t, wb = t;
    // Nearly equal rotations keep the linear weights, because the division by s would be unstable
    // near zero.
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

void WeaponSway::onFrame() {
    const float m = sensitivityMultiplier;
    float x = MobileCharacterInput::MobileInputX * m;
    float y = MobileCharacterInput::MobileInputY * m;
    if (x == 0 && y == 0) {
        x = WalkJoystick::MobileInputX * m;
        y = WalkJoystick::MobileInputY * m;
    }
    const Quat target = Quat::angleAxis(-y, Vec3::right()) * Quat::angleAxis(x, Vec3::up());
    // At speed 8 a 0.02 s frame gives 0.16 of the way; the clamp stops a long frame overshooting.
    const float t = std::clamp(speed * Time::delta(), 0.0f, 1.0f);
    object().setLocalRotation(slerp(object().localRotation(), target, t));
}

}  // namespace rh
