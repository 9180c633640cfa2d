/*
 * Keeps track of which vehicle the player has and drives the chase camera behind it. The registry
 * separates the current vehicle, which is only remembered, from the controlled one, which takes
 * input. input() gives the axes unless a held input overrides them. The camera jumps into place
 * after follow() and eases after its target from then on.
 */
#include "platform/PlayerVehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/Time.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace {

using Registry = VehiclePackage::Player;
Registry& registry() { return VehiclePackage::get().player; }

float headingDeg(Vec3 forward) { return std::atan2(forward.x, forward.z) * kRadToDeg; }

}  // namespace

namespace PlayerVehicle {

void registerVehicle(VehicleController& vehicle) { registry().current = vehicle; }
VehicleController* current() { return registry().current.get(); }

void enableControl(VehicleController& vehicle) {
    Registry& r = registry();
    // The former car loses control first, so two cars never answer the player through this path.
    if (VehicleController* before = r.controlled.get(); before && before != &vehicle) setPlayerControl(*before, false);
    setPlayerControl(vehicle, true);
    r.controlled = vehicle;
}

void disableControl(VehicleController& vehicle) {
    setPlayerControl(vehicle, false);
    if (registry().controlled.get() == &vehicle) {
        registry().controlled = {};
        registry().held.reset();  // a held input does not wait for the next car the player takes
    }
}

VehicleController* controlled() {
    VehicleController* v = registry().controlled.get();
    // The controller's own flag decides as well, so a car switched off elsewhere no longer counts.
    return v && v->playerControlled() ? v : nullptr;
}

ChaseCamera* camera() { return registry().camera.get(); }
void setCamera(ChaseCamera& c) { registry().camera = c; }

void cameraFollow(ObjectRef target) {
    if (ChaseCamera* c = camera()) c->follow(target);
}

VehicleInput input() {
    if (const auto& held = registry().held) return *held;
    VehicleInput in;
    in.throttle = Input::axis(Input::kVertical);
    in.steer = Input::axis(Input::kHorizontal);
    in.handbrake = Input::axis(Input::kHandbrake);
    return in;
}

void holdInput(VehicleInput held) { registry().held = held; }
void releaseInput() { registry().held.reset(); }
std::optional<VehicleInput> heldInput() { return registry().held; }

}  // namespace PlayerVehicle

void ChaseCamera::follow(ObjectRef newTarget) {
    target = newTarget;
    // Makes the next onFrame() snap instead of sweeping across the scene from the old target.
    placed_ = false;
}

void ChaseCamera::snap() {
    if (!target) return;
    yawDeg_ = headingDeg(target.forward());
    const float yaw = yawDeg_ * kDegToRad;
    const Vec3 behind{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 at = target.position();
    steady_ = at + Vec3::up() * height - behind * distance;
    object().setPosition(steady_);
    object().lookAt(at + Vec3::up() * lookHeight);
    placed_ = true;
}

void ChaseCamera::shake(float amount) {
    if (!std::isfinite(amount)) return;
    // The stronger jolt wins and they do not add up: 0.5 during 0.3 gives 0.5, and the result of
    // repeated hits stays bounded.
    shakeAmount = std::max(shakeAmount, std::min(amount, 1.0f));
}

void ChaseCamera::onStart() {
    // A camera that is already registered keeps its place.
    if (!PlayerVehicle::camera()) PlayerVehicle::setCamera(*this);
}

void ChaseCamera::onFrame() {
    if (!target) return;
    if (!placed_) {
        snap();
        return;
    }
    const float dt = Time::delta();
    if (dt <= 0) return;
    // The exponential makes the easing independent of the frame rate: with a turnRate of 3 and a
    // frame of 0.02 s, about 5.8% of the gap closes, some 5 degrees of 90.
    yawDeg_ += deltaAngle(yawDeg_, headingDeg(target.forward())) * (1.0f - std::exp(-turnRate * dt));
    const float yaw = yawDeg_ * kDegToRad;
    const Vec3 behind{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 at = target.position();
    const Vec3 wanted = at + Vec3::up() * height - behind * distance;
    // Eases from steady_, not from the object's position, which still contains the last jolt.
    const Vec3 from = steady_;
    const Vec3 to = from + (wanted - from) * (1.0f - std::exp(-followRate * dt));
    steady_ = to;
    // The jolt rides on top of the follow and never feeds back into it.
    Vec3 jolt;
    if (shakeAmount > 0.001f) {
        shakeTime_ += dt;
        const float t = shakeTime_ * 38.0f;
        const float reach = shakeReach * shakeAmount;
        // Three unrelated frequencies and phases keep the axes from moving in step, so the shake
        // does not run along one line.
        jolt = Vec3{std::sin(t), std::sin(t * 1.37f + 1.1f), std::sin(t * 0.83f + 2.3f) * 0.5f} * reach;
        shakeAmount *= std::exp(-shakeDecay * dt);
    } else {
        shakeAmount = 0;
    }
    object().setPosition(to + jolt);
    // The look point moves by half the jolt, so the view tilts a little as well as shifting.
    object().lookAt(at + Vec3::up() * lookHeight + jolt * 0.5f);
}

}  // namespace rh
