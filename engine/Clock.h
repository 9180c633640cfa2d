#pragma once
#include <cmath>
#include <cstdint>

namespace rh {

/// The engine's clock. Game time is the sum of scaled frame times; physics runs in fixed steps
/// of that same game time.
class Clock {
public:
    static constexpr float kPhysicsStep = 1.0f / 60.0f;
    /// At most this many physics steps per frame step, so a long stall cannot snowball.
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    [[nodiscard]] float scale() const { return scale_; }
    void setScale(float s) {
        if (std::isfinite(s) && s >= 0) scale_ = s;
    }
    [[nodiscard]] float delta() const { return delta_; }
    [[nodiscard]] float unscaledDelta() const { return unscaledDelta_; }
    [[nodiscard]] float fixedDelta() const { return kPhysicsStep; }
    [[nodiscard]] double gameTime() const { return gameTime_; }
    [[nodiscard]] double sinceSceneLoad() const { return gameTime_ - sceneLoadedAt_; }
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }

    /// Starts a frame step of dt real seconds; answers how many physics steps it takes.
    int beginFrame(float dt) {
        unscaledDelta_ = std::isfinite(dt) && dt > 0 ? dt : 0.0f;
        delta_ = unscaledDelta_ * scale_;
        gameTime_ += delta_;
        ++frameCount_;
        physicsDebt_ += delta_;
        int steps = 0;
        while (physicsDebt_ + 1e-7 >= kPhysicsStep && steps < kMaxPhysicsStepsPerFrame) {
            physicsDebt_ -= kPhysicsStep;
            ++steps;
        }
        if (steps == kMaxPhysicsStepsPerFrame && physicsDebt_ > kPhysicsStep) physicsDebt_ = 0;
        if (physicsDebt_ < 0) physicsDebt_ = 0;
        return steps;
    }
    void sceneLoaded() { sceneLoadedAt_ = gameTime_; }

private:
    float scale_ = 1.0f;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    double gameTime_ = 0;
    double sceneLoadedAt_ = 0;
    double physicsDebt_ = 0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace rh
