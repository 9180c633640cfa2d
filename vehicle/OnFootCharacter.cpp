/*
 * Walks the player's character and carries its camera. onFrame() turns input into a move, a view
 * direction and a facing, and onPhysicsStep() turns the stored move into velocity, relative to the
 * view. The camera is placed from the same yaw, so pushing forward walks away from it. onStart()
 * must run before the physics step has a body to drive.
 */
#include "platform/OnFootCharacter.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/Time.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace {

Vec2 clampLength(Vec2 v) {
    const float len = v.length();
    return len > 1.0f ? v / len : v;
}

Vec2 finite(Vec2 v) { return {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f}; }

}  // namespace

OnFootInput& OnFootCharacter::input() { return VehiclePackage::get().onFoot; }

void OnFootCharacter::onStart() {
    ObjectRef self = object();
    Rigidbody* body = self.get<Rigidbody>();
    // An object that brings its own body keeps its mass and colliders; only the rotation freeze
    // below is added.
    if (!body) {
        body = &self.add<Rigidbody>();
        body->mass = 75;
        auto& capsule = self.add<CapsuleCollider>();
        capsule.radius = radius;
        capsule.height = height;
        capsule.center = {0, height * 0.5f, 0};
        capsule.friction = 0;  // walls slide past instead of holding the character up
    }
    // Without this the physics could tip the capsule over; onFrame() sets the facing itself.
    body->constraints |= Freeze::Rotation;
    body_ = body;
    ready_ = true;
}

void OnFootCharacter::onShown() {
    const Vec3 f = object().forward();
    // The view starts behind the way the character faces, for example after it was turned on
    // leaving a car.
    yawDeg_ = std::atan2(f.x, f.z) * kRadToDeg;
    move_ = {};
    if (ready_) placeCamera();
}

void OnFootCharacter::onFrame() {
    const OnFootInput& hooks = input();
    Vec2 move{Input::axis(Input::kHorizontal), Input::axis(Input::kVertical)};
    if (hooks.move) move = move + hooks.move();
    Vec2 look{Input::axis(Input::kLookX), Input::axis(Input::kLookY)};
    if (hooks.look) look = look + hooks.look();
    move_ = clampLength(finite(move));
    // Axis and hook values are added, so the sum can exceed 1; the clamp keeps two sources from
    // doubling the speed.
    look = clampLength(finite(look));

    const float dt = Time::delta();
    yawDeg_ = std::fmod(yawDeg_ + look.x * turnSpeed * dt, 360.0f);
    pitchDeg_ = std::clamp(pitchDeg_ - look.y * pitchSpeed * dt, -20.0f, 50.0f);

    // Face the walking direction.
    if (move_.length() > 0.05f) {
        // The move is relative to the view: with the view at 90, a push to the right adds 90 and
        // the character faces 180.
        const float walkYaw = yawDeg_ + std::atan2(move_.x, move_.y) * kRadToDeg;
        const float face = std::atan2(object().forward().x, object().forward().z) * kRadToDeg;
        const float turned = face + deltaAngle(face, walkYaw) * (1.0f - std::exp(-faceRate * dt));
        object().setRotation(Quat::euler(0, turned, 0));
    }
    placeCamera();
}

void OnFootCharacter::onPhysicsStep() {
    Rigidbody* body = body_.get();
    if (!body || !body->simulated()) return;
    ObjectRef self = object();
    const Vec3 feet = self.position();
    const float yaw = yawDeg_ * kDegToRad;
    const Vec3 ahead{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    const Vec3 walk = (right * move_.x + ahead * move_.y) * speed;

    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = self;
    // Starts 0.2 above the feet and ends 0.15 below them, so small gaps still count as standing.
    const auto ground = Physics::raycast(feet + Vec3::up() * 0.2f, -Vec3::up(), 0.35f, filter);
    grounded_ = ground.has_value();

    Vec3 v = body->velocity();
    // Only the horizontal speed is replaced; the vertical part stays, so falling goes on.
    v.x = walk.x;
    v.z = walk.z;
    if (grounded_ && v.y > 0 && walk.length() < 0.01f) v.y = 0;  // no creeping up slopes at rest
    body->setVelocity(v);
    if (walk.length() > 0.01f) body->wakeUp();

    // Step onto a kerb just ahead: lift the character onto it.
    if (grounded_ && walk.length() > 0.01f) {
        const Vec3 dir = walk.normalized();
        // Looks down from just above step height and ends level with the feet, so it finds only
        // surfaces higher than where the character stands.
        const Vec3 probe = feet + dir * (radius + 0.15f) + Vec3::up() * (stepHeight + 0.05f);
        if (auto step = Physics::raycast(probe, -Vec3::up(), stepHeight + 0.05f, filter)) {
            const float rise = step->point.y - feet.y;
            // With a stepHeight of 0.3, a kerb of 0.15 is climbed and a wall of 0.5 is not. The
            // normal limit rejects surfaces steeper than about 45 degrees.
            if (rise > 0.03f && rise <= stepHeight && step->normal.y > 0.7f)
                self.setPosition({feet.x, step->point.y + 0.01f, feet.z});
        }
    }
}

void OnFootCharacter::placeCamera() {
    if (!camera) return;
    const Quat view = Quat::euler(pitchDeg_, yawDeg_, 0);
    const Vec3 pivot = object().position() + Vec3::up() * cameraHeight;
    const Vec3 back = view * Vec3::forward();
    const Vec3 side = view * Vec3::right();
    Vec3 wanted = pivot - back * cameraDistance + side * cameraSide;
    // Keep the camera out of walls between it and the character.
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = object();
    const Vec3 path = wanted - pivot;
    // Stops 0.2 short of the wall but at least 0.3 from the pivot: a hit at 2.0 gives 1.8, one at
    // 0.4 gives 0.3.
    if (auto hit = Physics::raycast(pivot, path, path.length(), filter))
        wanted = pivot + path.normalized() * std::max(hit->distance - 0.2f, 0.3f);
    camera.setPosition(wanted);
    camera.setRotation(view);
}

}  // namespace rh
