#include "content/city/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "content/city/StreetAreas.h"
#include "platform/Time.h"

namespace rh {
namespace {

/// Seconds a loose car lies still before it drives on, and the most it stays loose at all.
constexpr float kRestBeforeBack = 1.5f, kLeastLoose = 3.0f, kMostLoose = 15.0f;
/// Below this (m/s) a loose car counts as at rest.
constexpr float kAtRest = 0.5f;
/// How far from where it came to rest a loose car may be put back onto the road.
constexpr float kBackReach = 25.0f;
/// A body closing faster than this (m/s) inside the bump zone knocks the car loose.
constexpr float kClosing = 1.0f;
/// Frames between looks ahead, and between looks at the road under the car.
constexpr unsigned kLookEvery = 3, kGroundEvery = 15;

float flatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

/// The road a car heading along `heading` may drive on: its crossroads, crossings and every
/// lane that does not run against it.
NavAreaMask roadFor(Vec3 heading) {
    const float len = flatLength(heading);
    NavAreaMask road = StreetAreas::kTraffic;
    if (len < 1e-3f) return road;
    const float x = heading.x / len, z = heading.z / len;
    constexpr float kAgainst = -0.3f;
    if (z < kAgainst) road &= static_cast<NavAreaMask>(~navAreaBit(NavArea::RoadNorth));
    if (-z < kAgainst) road &= static_cast<NavAreaMask>(~navAreaBit(NavArea::RoadSouth));
    if (x < kAgainst) road &= static_cast<NavAreaMask>(~navAreaBit(NavArea::RoadEast));
    if (-x < kAgainst) road &= static_cast<NavAreaMask>(~navAreaBit(NavArea::RoadWest));
    return road;
}

}  // namespace

void TrafficDriver::onStart() {
    agent_ = NavAgentRef(object().get<NavAgent>());
    body_ = RigidbodyRef(object().get<Rigidbody>());
    if (const NavAgent* a = agent_.get()) cruise_ = a->speed;
}

void TrafficDriver::onFrame() {
    NavAgent* agent = agent_.get();
    if (!agent) return;
    if (knocked_) {
        const Rigidbody* body = body_.get();
        const float dt = Time::delta();
        knockedFor_ += dt;
        restingFor_ = body && body->velocity().length() < kAtRest ? restingFor_ + dt : 0.0f;
        if ((restingFor_ >= kRestBeforeBack && knockedFor_ >= kLeastLoose) || knockedFor_ >= kMostLoose) putBack();
        return;
    }
    // Whoever else sets the agent's speed (its route starting or stopping it) sets the cruise.
    if (agent->speed != written_) cruise_ = agent->speed;
    // A look ahead every few frames is enough at town speeds (0.4 m at 8 m/s), and the road
    // under a car changes less often still; cars take their turns on different frames.
    ++frames_;
    if ((frames_ + id().index) % kLookEvery == 0) keepGap(*agent);
    if ((frames_ + id().index) % kGroundEvery == 0) keepOnRoad();
}

void TrafficDriver::keepGap(NavAgent& agent) {
    const Vec3 at = object().position();
    const Vec3 forward = object().rotation() * Vec3::forward();
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = object();
    float speed = cruise_;
    // From the car's middle, so a body already pressed against its front is still seen; only
    // bodies count (cars, the player, people): walls and lamp posts stand off the lane.
    const Vec3 from = at + Vec3{0, 0.8f, 0};
    if (const auto hit = Physics::raycast(from, forward, frontOffset + lookAhead, filter); hit && hit->body) {
        const float room = std::max(0.0f, hit->distance - frontOffset - gap);
        speed = std::min(speed, std::sqrt(2.0f * braking * room));
    }
    agent.speed = speed;
    written_ = speed;
}

void TrafficDriver::keepOnRoad() {
    // The mesh's surface stands a little above the road; the drawn car sits on the road itself.
    ObjectRef drawn = model;
    if (!drawn) return;
    const Vec3 at = object().position();
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = object();
    const auto ground = Physics::raycast(at + Vec3{0, 1.0f, 0}, {0, -1, 0}, 2.0f, filter);
    const float drop = ground && !ground->body ? std::clamp(ground->point.y - at.y, -0.4f, 0.2f) : 0.0f;
    Vec3 local = drawn.localPosition();
    if (std::abs(local.y - drop) > 1e-3f) {
        local.y = drop;
        drawn.setLocalPosition(local);
    }
}

void TrafficDriver::onTriggerEnter(const Contact& contact) { consider(contact); }
void TrafficDriver::onTriggerStay(const Contact& contact) { consider(contact); }

void TrafficDriver::consider(const Contact& contact) {
    if (knocked_ || !contact.body || contact.body == object()) return;
    const Rigidbody* other = contact.body.get<Rigidbody>();
    if (!other || other->type != BodyType::Dynamic || other->mass < heavy) return;
    const NavAgent* agent = agent_.get();
    Vec3 toward = object().position() - contact.body.position();
    toward.y = 0;
    const float len = flatLength(toward);
    if (len < 1e-3f) return;
    const Vec3 relative = other->velocity() - (agent ? agent->velocity() : Vec3{});
    const float closing = (relative.x * toward.x + relative.z * toward.z) / len;
    if (closing > kClosing) knockLoose();
}

void TrafficDriver::knockLoose() {
    Rigidbody* body = body_.get();
    NavAgent* agent = agent_.get();
    if (!body || !agent) return;
    knocked_ = true;
    knockedFor_ = restingFor_ = 0;
    // The body keeps the speed it drove at: Bullet knew it as a moving kinematic body.
    body->type = BodyType::Dynamic;
    body->mass = knockedMass;
    agent->updatePosition = false;
    agent->speed = 0;
    written_ = 0;
    if (ObjectRef drawn = model) {
        Vec3 local = drawn.localPosition();
        local.y = 0;
        drawn.setLocalPosition(local);
    }
}

bool TrafficDriver::putBack() {
    Rigidbody* body = body_.get();
    NavAgent* agent = agent_.get();
    if (!body || !agent) return false;
    const Vec3 at = object().position();
    const Vec3 heading = agent->destination() - at;
    const auto road = Navigation::nearestPoint(at, kBackReach, roadFor(heading));
    if (!road) {
        restingFor_ = 0;  // nowhere near a road: try again after another rest
        return false;
    }
    knocked_ = false;
    body->type = BodyType::Kinematic;
    object().setPosition(*road);
    const float yaw = flatLength(heading) > 1e-3f ? std::atan2(heading.x, heading.z) * kRadToDeg : 0.0f;
    object().setRotation(Quat::euler(0, yaw, 0));
    agent->updatePosition = true;
    agent->speed = cruise_;
    written_ = cruise_;
    return true;
}

}  // namespace rh
