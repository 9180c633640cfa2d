#include "engine/navigation/CrowdPacing.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

namespace rh {

void CrowdPacing::before(dtCrowd& crowd, const Vec3* camera) {
    resting_.clear();
    steered_.clear();
    ++frame_;
    if (!camera) return;
    const int slots = crowd.getAgentCount();
    int live = 0;
    for (int i = 0; i < slots; ++i) live += crowd.getAgent(i)->active ? 1 : 0;
    if (live <= kSmallCrowd) return;

    const float nearSq = kNear * kNear;
    for (int i = 0; i < slots; ++i) {
        dtCrowdAgent* ag = crowd.getEditableAgent(i);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Agents waiting for a path or told a velocity keep every update, so no request is lost.
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && ag->targetState != DT_CROWDAGENT_TARGET_NONE) continue;
        const float dx = ag->npos[0] - camera->x, dz = ag->npos[2] - camera->z;
        if (dx * dx + dz * dz <= nearSq) continue;
        if ((frame_ + static_cast<unsigned>(i)) % kEvery != 0) {
            ag->active = false;
            resting_.push_back(i);
        } else {
            // One update stands for kEvery frames of turning, so it may change speed as much.
            steered_.push_back({i, ag->params.maxAcceleration});
            ag->params.maxAcceleration *= kEvery;
        }
    }
}

void CrowdPacing::after(dtCrowd& crowd, dtNavMeshQuery& query, float dt) {
    for (const Steered& s : steered_) crowd.getEditableAgent(s.index)->params.maxAcceleration = s.acceleration;
    for (int i : resting_) {
        dtCrowdAgent* ag = crowd.getEditableAgent(i);
        const dtQueryFilter* filter = crowd.getFilter(ag->params.queryFilterType);
        ag->active = true;
        if (dt <= 0 || dtVlenSqr(ag->vel) < 1e-8f) continue;
        float to[3];
        dtVmad(to, ag->npos, ag->vel, dt);
        // Along the mesh surface, so a far walker can no more cut through a wall than a near one.
        if (ag->corridor.movePosition(to, &query, filter)) dtVcopy(ag->npos, ag->corridor.getPos());
    }
    restedLastFrame_ = static_cast<int>(resting_.size());
    resting_.clear();
    steered_.clear();
}

}  // namespace rh
