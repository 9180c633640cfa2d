/*
 * Decides which figures are worth posing, from one camera snapshot per frame. The first question
 * in a frame takes the snapshot, and later ones reuse it, so a camera moved in between counts from
 * the next frame on. A figure's distance sets how often its turn comes, and on its turn its
 * bounding sphere is tested against the view cone.
 */
#include "engine/animation/PoseView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "platform/Camera.h"
#include "platform/Time.h"

namespace rh {
namespace {

// Width over height of the widest screen the game is played on, with room to spare (phones in
// landscape reach about 2.2).
constexpr float kWidestAspect = 2.4f;

}  // namespace

void PoseView::refresh(World& world) {
    const GameObject* c = Engine::current()->drawingCamera().find(world);
    const Camera* cam = c ? DrawingCamera::cameraOn(*c) : nullptr;
    seeing_ = cam != nullptr;
    if (!seeing_) return;
    eye_ = world.worldPosition(*c);
    forward_ = world.worldRotation(*c) * Vec3::forward();
    // The cone through the corners of the screen.
    const float tanHalfHeight = std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    const float half = std::atan(tanHalfHeight * std::sqrt(1.0f + kWidestAspect * kWidestAspect));
    sinHalf_ = std::sin(half);
    cosHalf_ = std::cos(half);
    far_ = cam->farClip;
}

void PoseView::refreshOncePerFrame() {
    if (const std::uint64_t now = Time::frameCount(); now != frame_) {
        frame_ = now;
        Engine* engine = Engine::current();
        // Cleared first, so that without an engine no old snapshot is used.
        seeing_ = false;
        if (engine) refresh(engine->world());
    }
}

PoseView::Look PoseView::look(Vec3 position, float radius, unsigned turn) {
    refreshOncePerFrame();
    if (!seeing_) return {true, frame_ + 1};
    const Vec3 d = position - eye_;
    const float distSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const unsigned every = distSq <= kNearPose * kNearPose           ? 1
                           : distSq <= kFarPose * kFarPose           ? 2
                           : distSq <= kFarthestPose * kFarthestPose ? 4
                                                                     : 8;
    // Frames left until (frame + turn) divides by every. At 100 metres every is 4: in frame 10
    // with turn 3 the remainder is 1, so wait is 3 and the turn falls in frame 13. The outer
    // remainder makes a full period 0, meaning now.
    const unsigned wait = (every - static_cast<unsigned>((frame_ + turn) % every)) % every;
    if (wait != 0) return {false, frame_ + wait};
    return {maySee(position, radius), frame_ + every};
}

bool PoseView::maySee(Vec3 position, float radius) {
    refreshOncePerFrame();
    if (!seeing_) return true;
    const Vec3 d = position - eye_;
    const float distSq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (distSq <= radius * radius) return true;
    const float dist = std::sqrt(distSq);
    if (dist > far_ + radius) return false;
    const float along = d.x * forward_.x + d.y * forward_.y + d.z * forward_.z;
    if (along < -radius) return false;
    // Distance from the cone's side, outward positive.
    const float across = std::sqrt(std::max(distSq - along * along, 0.0f));
    return across * cosHalf_ - along * sinHalf_ <= radius;
}

}  // namespace rh
