#include "platform/CarReset.h"

#include <cmath>

#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"

namespace rh {
namespace {

constexpr float kUprightFrom = 0.5f;   // the car's up against the world's: tipped past 60 degrees
constexpr float kStuckThrottle = 0.2f;
constexpr float kRayHeight = 4.0f;     // the road is looked for from this far above the car

/// The way the car faces on the ground: its forward laid flat, or, when it stands on its nose
/// or its tail, where its roof points.
float headingDeg(ObjectRef car) {
    const Vec3 forward = car.forward();
    Vec3 flat{forward.x, 0, forward.z};
    if (flat.length() < 0.3f) {
        const Vec3 up = car.rotation() * Vec3::up();
        flat = Vec3{up.x, 0, up.z} * (forward.y > 0 ? -1.0f : 1.0f);
    }
    return std::atan2(flat.x, flat.z) * kRadToDeg;
}

}  // namespace

void CarReset::onStart() { offer(false); }

void CarReset::onFrame() {
    const VehicleController* car = PlayerVehicle::controlled();
    const float dt = Time::delta();
    if (!car) {
        overturnedFor = stuckFor = 0;
        offer(false);
        return;
    }
    const ObjectRef o = car->object();
    const bool overturned = dot(o.rotation() * Vec3::up(), Vec3::up()) < kUprightFrom;
    int grounded = 0;
    for (std::size_t i = 0; i < car->wheels.size(); ++i) grounded += car->contact(i).grounded ? 1 : 0;
    const bool slow = car->speedKmh() < stuckSpeed;
    // Stuck: the driver pushes and the car does not move, or it sits with its wheels off the road.
    const bool stuck = slow && (std::fabs(car->appliedInput().throttle) > kStuckThrottle || grounded < 2);
    overturnedFor = overturned ? overturnedFor + dt : 0.0f;
    stuckFor = stuck ? stuckFor + dt : 0.0f;
    offer(overturnedFor >= waitSeconds || stuckFor >= waitSeconds);
}

void CarReset::ResetCar() {
    VehicleController* car = PlayerVehicle::controlled();
    if (!car) return;
    ObjectRef o = car->object();
    const Vec3 at = o.position();
    const float heading = headingDeg(o);
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = o;
    float ground = at.y;
    if (const auto hit = Physics::raycast(at + Vec3::up() * kRayHeight, -Vec3::up(), kRayHeight + 10.0f, filter))
        ground = hit->point.y;
    o.setPosition({at.x, ground + 0.02f, at.z});
    o.setRotation(Quat::euler(0, heading, 0));
    if (Rigidbody* body = car->body().get()) {
        body->setVelocity({});
        body->setAngularVelocity({});
        body->wakeUp();
    }
    overturnedFor = stuckFor = 0;
    offer(false);
}

void CarReset::offer(bool on) {
    offered = on;
    if (on) button.show();
    else button.hide();
}

}  // namespace rh
