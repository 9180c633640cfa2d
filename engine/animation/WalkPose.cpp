#include "platform/WalkPose.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/PoseView.h"
#include "platform/Time.h"

namespace rh {
namespace {

// How far round its object a figure's limbs and their shadows reach, in metres: a person and
// the shadow a low sun throws of them.
constexpr float kReach = 4.0f;

/// A turn of deg degrees about the X axis, built straight from its half angle.
Quat aboutX(float deg) {
    const float half = deg * kDegToRad * 0.5f;
    return {std::sin(half), 0, 0, std::cos(half)};
}

}  // namespace

void WalkPose::onStart() {
    if (!animator) animator = object().get<Animator>();
    if (!body) body = object();
    bodyRest_ = body.localRotation();
    rest_.clear();
    posed_ = false;
    view_ = &EngineModules::get<PoseView>();
    for (ObjectRef limb : {leftLeg, rightLeg, leftArm, rightArm}) rest_.push_back({limb, limb.localRotation()});
}

void WalkPose::onFrame() {
    const Animator* a = animator.get();
    if (!a) return;
    const float dt = Time::delta();
    // Most of a crowd never has a flag set: their names need not be read at all.
    const bool flags = a->hasBools();
    const bool dead = flags && !deathParameter.empty() && a->getBool(deathParameter);
    bool running = false;
    if (flags)
        for (const std::string& p : runParameters) running = running || a->getBool(p);
    float stride = std::clamp(a->getFloat(forwardParameter), 0.0f, 1.0f);
    if (running) stride = std::max(stride, 1.0f) * runFactor;
    if (dead) stride = 0;

    fall_ = std::clamp(fall_ + (dead ? dt : -dt) / 0.4f, 0.0f, 1.0f);
    if (!posed_ || fall_ != posedFall_) body.setLocalRotation(bodyRest_ * aboutX(-90.0f * fall_));

    if (stride > 0) {
        phase_ = std::fmod(phase_ + 2.0f * kPi * stepsPerSecond * (0.5f + 0.5f * stride) * dt, 2.0f * kPi);
    } else {
        phase_ = 0;  // at rest the limbs hang straight
    }
    // The body is laid down whether seen or not (it may carry colliders); limbs only in sight,
    // and far figures only on their turns: until then nothing is written, so the swing can wait.
    posedFall_ = fall_;
    const bool watched = posed_ && view_;
    if (watched && Time::frameCount() < nextLook_) return;
    const float swing = std::sin(phase_) * swingDegrees * std::min(stride, runFactor);
    if (posed_ && swing == posedSwing_) return;
    if (watched) {
        // Where the figure is matters only on its turns: asking every frame would cost a crowd
        // a look at every figure's placement.
        const PoseView::Look look = static_cast<PoseView*>(view_)->look(object().position(), kReach, object().id().index);
        nextLook_ = look.next;
        if (!look.pose) return;
    }
    const float angles[4] = {swing, -swing, -swing * 0.8f, swing * 0.8f};  // arms against legs
    for (std::size_t i = 0; i < rest_.size(); ++i) rest_[i].limb.setLocalRotation(rest_[i].rotation * aboutX(angles[i]));
    posed_ = true;
    posedSwing_ = swing;
}

}  // namespace rh
