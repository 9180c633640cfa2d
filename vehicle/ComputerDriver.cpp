#include "platform/ComputerDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldText.h"
#include "platform/Time.h"

namespace rh {
namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

float ComputerDriver::cornerSpeed(int i) const {
    const float top = maxSpeed / 3.6f;
    const int n = static_cast<int>(waypoints.size());
    if (!loop && i >= n - 1) return 0;  // the end of the route: arrive stopping
    if (n < 3) return top;
    if (!loop && i <= 0) return top;
    const Vec3 prev = flat(waypoints[static_cast<std::size_t>((i - 1 + n) % n)].position());
    const Vec3 here = flat(waypoints[static_cast<std::size_t>(i)].position());
    const Vec3 next = flat(waypoints[static_cast<std::size_t>((i + 1) % n)].position());
    const Vec3 in = here - prev, out = next - here;
    const float lin = in.length(), lout = out.length();
    if (lin < 0.1f || lout < 0.1f) return top;
    const float turn = std::acos(std::clamp(dot(in, out) / (lin * lout), -1.0f, 1.0f));
    if (turn < 5.0f * kDegToRad) return top;
    // It turns for the next leg once it reaches the waypoint: the arc that starts there and
    // meets the next leg, no wider than the legs allow.
    const float tangent = std::min(reachRadius, 0.5f * std::min(lin, lout));
    const float radius = tangent / std::tan(std::min(turn, 3.0f) * 0.5f);
    return std::clamp(std::sqrt(cornerGrip * radius), 4.0f, top);
}

void ComputerDriver::onPhysicsStep() {
    auto* vehicle = object().get<VehicleController>();
    if (!vehicle) return;
    if (!vehicle->canControl || waypoints.empty() || finished_) {
        vehicle->input = {};
        if (finished_) vehicle->input.handbrake = 1;
        return;
    }
    const float dt = Time::fixedDelta();
    const int n = static_cast<int>(waypoints.size());
    current_ = std::clamp(current_, 0, n - 1);
    const Vec3 pos = object().position();
    if (distance(flat(pos), flat(waypoints[static_cast<std::size_t>(current_)].position())) < reachRadius) {
        const int reached = current_;
        ++reached_;
        if (++current_ >= n) {
            current_ = 0;
            if (!loop) finished_ = true;
        }
        if (onReached) onReached(reached);
        if (finished_) {
            vehicle->input = {0, 0, 1};
            return;
        }
    }

    const Vec3 target = waypoints[static_cast<std::size_t>(current_)].position();
    const Vec3 local = object().rotation().inverse() * (target - pos);
    const float angle = std::atan2(local.x, local.z) * kRadToDeg;
    const float steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);

    // Plan the speed: the slowest of the next corners, each with room to brake for it.
    float path = std::max(distance(flat(pos), flat(target)) - reachRadius * 0.5f, 0.0f);
    float speed = std::min(maxSpeed / 3.6f, std::sqrt(std::pow(cornerSpeed(current_), 2.0f) + 2.0f * braking * path));
    for (int k = 1; k <= 3 && (loop || current_ + k < n); ++k) {
        const int a = (current_ + k - 1) % n, b = (current_ + k) % n;
        path += distance(flat(waypoints[static_cast<std::size_t>(a)].position()),
                         flat(waypoints[static_cast<std::size_t>(b)].position()));
        speed = std::min(speed, std::sqrt(std::pow(cornerSpeed(b), 2.0f) + 2.0f * braking * path));
    }
    // The arc from here through the waypoint, tangent to the heading: slow enough to hold it.
    const float ahead = std::hypot(local.x, local.z);
    const float side = std::fabs(std::sin(angle * kDegToRad));
    const float arc = side > 1e-3f ? ahead / (2.0f * side) : 1e6f;
    speed = std::min(speed, std::max(std::sqrt(cornerGrip * arc), 2.5f));
    targetSpeed_ = speed * 3.6f;

    // A waypoint inside the turning circle cannot be reached going ahead: back round first.
    constexpr float kTightestArc = 7.0f;
    if (reverseSeconds_ <= 0 && arc < kTightestArc && std::fabs(angle) > 40.0f && ahead < 2.0f * kTightestArc)
        reverseSeconds_ = 1.2f;

    const float forward = vehicle->forwardSpeed();
    const float error = speed - forward;
    float throttle = error > 0 ? std::clamp(error * 0.4f, 0.0f, 1.0f) : std::clamp(error * 0.3f, -1.0f, 0.0f);
    if (error < 0 && error > -1.0f) throttle = 0;  // coast a little over the aim rather than brake
    if (throttle > 0) throttle *= 1.0f - 0.7f * std::fabs(steer);  // gently out of a turn, no power slide

    // Stuck against something: back out for a moment, steering the other way.
    if (reverseSeconds_ > 0) {
        reverseSeconds_ -= dt;
        vehicle->input = {-1.0f, -steer, 0};
        return;
    }
    stuckSeconds_ = throttle > 0.3f && std::fabs(forward) < 0.5f ? stuckSeconds_ + dt : 0.0f;
    if (stuckSeconds_ > 2.0f) {
        stuckSeconds_ = 0;
        reverseSeconds_ = 1.5f;
    }
    vehicle->input = {throttle, steer, 0};
}

std::string ComputerDriver::describe() const {
    return "waypoint " + std::to_string(current_) + " reached " + std::to_string(reached_);
}

}  // namespace rh
