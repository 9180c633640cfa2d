/*
 * Turns a car's driving state into lamps, tyre marks, smoke, sound and camera shake. Each frame
 * onFrame reads the VehicleController on the same object and sets the lights, then the tyres, then
 * the sounds. The tyre step must come before the sounds, because it stores the slide that drives
 * the squeal. Hard hits arrive apart from this, through onCollisionEnter, and shake the camera
 * only for the player's car.
 */
#include "platform/VehicleFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldText.h"
#include "platform/PlayerVehicle.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"

namespace rh {
namespace {

// The ends of the rev range that sounds() maps to 0 and 1: 3850 rpm is halfway, giving a pitch of
// 1.5.
constexpr float kIdleRpm = 900, kLimiterRpm = 6800;
// A tyre past its peak grip sideways (about 10 degrees) starts to slide; the slide is full
// a quarter further on.
constexpr float kSideSlideFrom = 0.17f, kSideSlideSpan = 0.25f;
// A spinning or locked wheel slides once its surface runs this much faster or slower than the road.
constexpr float kSpinSlideFrom = 2.0f, kSpinSlideSpan = 6.0f;
constexpr float kPuffsPerSecond = 28;  // from one fully sliding wheel
constexpr float kMarkWidth = 0.22f;

// Works on a copy, so other renderers that share the unlit material do not light up too. With no
// material to copy it starts from a default one.
MaterialRef lit(const MaterialRef& off, Color color) {
    auto on = std::make_shared<Material>(off ? *off : Material{});
    on->name = (off ? off->name : std::string("light")) + " lit";
    on->color = color;
    on->emission = 1;
    return on;
}

/// A small, even spread for a puff, the same on every run.
Vec3 spread(int n) {
    const float a = static_cast<float>(n) * 2.39996f;  // the golden angle walks round evenly
    const float r = 0.35f + 0.25f * std::sin(static_cast<float>(n) * 1.7f);
    return {std::cos(a) * r, 0, std::sin(a) * r};
}

}  // namespace

// Keeps the unlit materials before any swap. A lamp with no renderer at this point gets no lit
// material, and lights() then leaves it alone.
void VehicleFeedback::onStart() {
    if (Renderer* r = tailLights.get()) {
        tailOff_ = r->sharedMaterial;
        tailOn_ = lit(tailOff_, Color::hex(0xff1010));
    }
    if (Renderer* r = reverseLights.get()) {
        reverseOff_ = r->sharedMaterial;
        reverseOn_ = lit(reverseOff_, Color::hex(0xffffff));
    }
}

void VehicleFeedback::onHidden() {
    engineSound.stop();
    squealSound.stop();
}

void VehicleFeedback::onDestroyed() { traces.object().destroy(); }

void VehicleFeedback::onFrame() {
    const VehicleController* car = object().get<VehicleController>();
    if (!car) return;
    // Without control both lamps go dark, but the tyres are still worked out, since such a car can
    // still slide.
    const bool driven = car->canControl;
    lights(driven && car->braking(), driven && car->reversing());
    tyres(*car, Time::delta());
    sounds(*car, car->playerControlled() && car->canControl);
}

void VehicleFeedback::lights(bool brake, bool reverse) {
    braking = brake;
    reversing = reverse;
    if (Renderer* r = tailLights.get(); r && tailOn_) r->sharedMaterial = brake ? tailOn_ : tailOff_;
    if (Renderer* r = reverseLights.get(); r && reverseOn_) r->sharedMaterial = reverse ? reverseOn_ : reverseOff_;
}

void VehicleFeedback::tyres(const VehicleController& car, float dt) {
    TyreTraces* out = traces.get();
    const Rigidbody* body = car.body().get();
    // Leaving early keeps the last slide and any open marks as they were, so a frame of zero
    // length changes nothing.
    if (!body || dt <= 0) return;
    const Quat rot = object().rotation();
    const Vec3 origin = out ? traces.object().position() : Vec3{};  // the traces' own space
    float most = 0;
    int sliding = 0;
    for (std::size_t i = 0; i < car.wheels.size(); ++i) {
        const WheelContact& c = car.contact(i);
        const int wheel = static_cast<int>(i);
        if (!c.grounded) {
            if (out) out->endMark(wheel);
            continue;
        }
        const VehicleWheel& setup = car.wheels[i];
        // A steered wheel's road speed is taken along the way it points, not along the body;
        // otherwise steering alone would read as spin.
        const Quat heading = setup.steered ? rot * Quat::euler(0, car.steerAngle(), 0) : rot;
        const float vx = dot(body->pointVelocity(c.point), heading * Vec3::forward());
        // A wheel locked at 5 m/s differs from the road by 5, so spin becomes (5 - 2) / 6 = 0.5.
        const float spinSlide = std::fabs(c.angularVelocity * setup.radius - vx);
        const float side = std::clamp((std::fabs(c.sidewaysSlip) - kSideSlideFrom) / kSideSlideSpan, 0.0f, 1.0f);
        const float spin = std::clamp((spinSlide - kSpinSlideFrom) / kSpinSlideSpan, 0.0f, 1.0f);
        const float s = std::max(side, spin);
        most = std::max(most, s);
        // The slide is measured even without traces, so the squeal still works.
        if (!out) continue;
        if (s <= 0) {
            out->endMark(wheel);
            continue;
        }
        ++sliding;
        out->mark(wheel, c.point + c.normal * 0.02f - origin, c.normal, kMarkWidth, 0.35f + 0.65f * s);
        // Fractions of a puff add up across wheels and frames, which keeps the rate free of the
        // frame rate. Four fully sliding wheels over 0.05 s owe 5.6 puffs: five come out and 0.6
        // waits.
        smokeDue_ += kPuffsPerSecond * s * dt;
        while (smokeDue_ >= 1) {
            smokeDue_ -= 1;
            const int n = out->puffsMade();
            out->puff(c.point + Vec3::up() * 0.25f + spread(n) * 0.4f - origin,
                      body->velocity() * 0.25f + spread(n + 7) + Vec3::up() * 0.4f, 0.6f + 0.3f * s, 1.2f + 0.6f * s,
                      0.25f + 0.45f * s);
        }
    }
    // Drops the leftover fraction, so the next slide does not begin with smoke owed from this one.
    if (sliding == 0) smokeDue_ = 0;
    slide = most;
}

void VehicleFeedback::sounds(const VehicleController& car, bool heard) {
    const float revs = std::clamp((car.engineRpm() - kIdleRpm) / (kLimiterRpm - kIdleRpm), 0.0f, 1.0f);
    enginePitch = 0.75f + 1.5f * revs;
    if (Sound* engine = engineSound.get()) {
        engine->pitch = enginePitch;
        engine->volume = engineVolume * (0.7f + 0.3f * std::fabs(car.appliedInput().throttle));
        if (heard && !engine->isPlaying()) engine->play();
        if (!heard && engine->isPlaying()) engine->stop();
    }
    if (Sound* squeal = squealSound.get()) {
        squeal->volume = squealVolume * slide;
        squeal->pitch = 0.9f + 0.2f * slide;
        // A little hysteresis, so a slide on its edge does not start the loop over and over.
        if (heard && slide > 0.08f && !squeal->isPlaying()) squeal->play();
        // Between 0.02 and 0.08 the squeal stays as it is, playing or silent.
        if ((!heard || slide <= 0.02f) && squeal->isPlaying()) squeal->stop();
    }
}

void VehicleFeedback::onCollisionEnter(const Contact& contact) {
    if (contact.relativeSpeed < hardHitSpeed) return;
    const VehicleController* car = object().get<VehicleController>();
    if (!car || !car->playerControlled()) return;
    lastHitSpeed = contact.relativeSpeed;
    // A knock at the threshold is a nudge; a crash at four times it shakes as hard as it gets.
    if (ChaseCamera* camera = PlayerVehicle::camera())
        camera->shake(std::clamp((contact.relativeSpeed - hardHitSpeed) / (3 * hardHitSpeed), 0.15f, 1.0f));
}

std::string VehicleFeedback::describe() const {
    return std::string(braking ? "braking" : "") + (reversing ? " reversing" : "") + " slide " + floatText(slide);
}

}  // namespace rh
