#include "engine/navigation/CrowdPacing.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/animation/PoseView.h"

namespace rh {
namespace {

// How many agents ahead the pacing pass fetches.
constexpr int kFetchAhead = 4;

// What far walkers leave out of their steering turns: avoiding others and looking for
// shortcuts along their path.
constexpr unsigned kFarLeavesOut = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS;

/// Whether an agent goes no faster than the unseen bands allow.
bool walking(const dtCrowdAgent& ag) {
    return ag.vel[0] * ag.vel[0] + ag.vel[2] * ag.vel[2] <= CrowdPacing::kUnseenFastest * CrowdPacing::kUnseenFastest;
}

}  // namespace

int CrowdPacing::everyAt(float acrossSq, bool seen) {
    int every = 1;
    for (const Band& b : kBands)
        if (acrossSq > b.beyond * b.beyond) every = b.every;
    if (!seen) {
        for (const Band& b : kUnseenBands)
            if (acrossSq > b.beyond * b.beyond && b.every > every) every = b.every;
    }
    return every;
}

void CrowdPacing::before(dtCrowd& crowd, const Vec3* camera, int agents, PoseView* view) {
    resting_.clear();
    steered_.clear();
    ++frame_;
    if (!camera) return;
    const int slots = crowd.getAgentCount();
    if (agents <= kSmallCrowd) return;

    if (restedIn_.size() < static_cast<std::size_t>(slots)) restedIn_.resize(static_cast<std::size_t>(slots), 0);
    const float nearSq = kNear * kNear, farSq = kFar * kFar;
    for (int i = 0; i < slots; ++i) {
        if (i + kFetchAhead < slots) {
            // Each agent is a dozen cache lines, and this reads three of them.
            const dtCrowdAgent* ahead = crowd.getAgent(i + kFetchAhead);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead->npos);
            __builtin_prefetch(&ahead->targetState);
        }
        dtCrowdAgent* ag = crowd.getEditableAgent(i);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Agents waiting for a path or told a velocity keep every update, so no request is lost.
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_NONE) continue;
        const float dx = ag->npos[0] - camera->x, dz = ag->npos[2] - camera->z;
        const float across = dx * dx + dz * dz;
        if (across <= nearSq) continue;
        int every = everyAt(across);
        // Only a walker whose turns sight would change is worth a look at the view.
        if (const int unseen = view ? everyAt(across, false) : every;
            unseen > every && walking(*ag) && !view->maySee({ag->npos[0], ag->npos[1], ag->npos[2]}, kSeenReach))
            every = unseen;
        if ((frame_ + static_cast<unsigned>(i)) % static_cast<unsigned>(every) != 0) {
            ag->active = false;
            resting_.push_back(i);
            restedIn_[static_cast<std::size_t>(i)] = frame_;
        } else {
            // One update stands for that many frames of turning, so it may change speed as much.
            steered_.push_back({i, ag->params.maxAcceleration, ag->params.collisionQueryRange, ag->params.updateFlags});
            ag->params.maxAcceleration *= static_cast<float>(every);
            // A few pixels tall and steering one frame in many: their way round each other and
            // their shortcuts along the path would not show, so neither need they look round
            // for others and for walls further than their own reach.
            if (across > farSq) {
                ag->params.updateFlags &= static_cast<unsigned char>(~kFarLeavesOut);
                ag->params.collisionQueryRange = ag->params.radius;
            }
        }
    }
}

void CrowdPacing::after(dtCrowd& crowd, float dt) {
    for (const Steered& s : steered_) {
        dtCrowdAgentParams& p = crowd.getEditableAgent(s.index)->params;
        p.maxAcceleration = s.acceleration;
        p.updateFlags = s.updateFlags;
        p.collisionQueryRange = s.queryRange;
    }
    for (int i : resting_) {
        dtCrowdAgent* ag = crowd.getEditableAgent(i);
        ag->active = true;
        // Straight on: the crowd's next update for this agent moves its corridor to here along
        // the mesh, so a far walker is held by walls as a near one is, a few frames later.
        if (dt > 0) dtVmad(ag->npos, ag->npos, ag->vel, dt);
    }
    restedLastFrame_ = static_cast<int>(resting_.size());
    resting_.clear();
    steered_.clear();
}

}  // namespace rh
