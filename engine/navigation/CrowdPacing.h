#pragma once
#include <vector>

#include "platform/Math.h"

class dtCrowd;

namespace rh {

class PoseView;

/// Level of detail in time for a big crowd: people walking away from the camera steer (paths,
/// corners, avoidance) on one frame in a few, the further out the fewer, taking turns; between
/// those frames they walk straight on at the velocity they last chose, so nobody jumps, and
/// their next steering frame brings that walk back onto the mesh. The farthest, a few pixels
/// tall, steer without avoiding each other or looking for shortcuts, and look for others and
/// walls no further than their own reach. Those out of the camera's sight steer less often
/// still. Small crowds, and everyone near the camera, steer every frame.
class CrowdPacing {
public:
    /// Crowds of up to this many agents are never paced.
    static constexpr int kSmallCrowd = 100;
    /// Agents this close to the camera (metres, across) steer every frame.
    static constexpr float kNear = 20.0f;
    /// Agents further than this from the camera steer without avoidance or shortcuts.
    static constexpr float kFar = 80.0f;
    /// One frame in every steers beyond the distance (metres, across), nearest first.
    struct Band {
        float beyond;
        int every;
    };
    static constexpr Band kBands[] = {{kNear, 4}, {40.0f, 8}, {kFar, 16}, {150.0f, 32}};
    /// The same for agents out of the camera's sight: walking straight on between turns, they
    /// stray at most 35 cm from their way, 70 cm beyond kFar, before a turn brings them back.
    static constexpr Band kUnseenBands[] = {{kNear, 16}, {kFar, 32}};
    /// How far round an agent the camera must not see for it to count as out of sight: a
    /// figure and its shadow.
    static constexpr float kSeenReach = 4.0f;
    /// Agents faster than a brisk walk (metres a second) keep their bands out of sight: a car
    /// would stray metres from its way between turns, and come back to it in plain sight.
    static constexpr float kUnseenFastest = 2.0f;
    /// How often an agent that far across from the camera steers.
    [[nodiscard]] static int everyAt(float acrossSq, bool seen = true);

    /// Before the crowd's update: leaves out the far agents whose turn it is not. agents is how
    /// many the crowd holds; view, when given, tells who is out of the camera's sight.
    void before(dtCrowd& crowd, const Vec3* camera, int agents, PoseView* view = nullptr);
    /// After it: takes them back and walks them on by dt.
    void after(dtCrowd& crowd, float dt);

    /// How many agents sat out the last update.
    [[nodiscard]] int restedLastFrame() const { return restedLastFrame_; }
    /// Whether the crowd's agent index sat out this frame's update.
    [[nodiscard]] bool restedThisFrame(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < restedIn_.size() &&
               restedIn_[static_cast<std::size_t>(index)] == frame_;
    }

private:
    struct Steered {
        int index;
        float acceleration;
        float queryRange;
        unsigned char updateFlags;
    };
    std::vector<int> resting_;
    std::vector<unsigned> restedIn_;  // by agent index: the frame it last sat out
    std::vector<Steered> steered_;
    unsigned frame_ = 0;
    int restedLastFrame_ = 0;
};

}  // namespace rh
