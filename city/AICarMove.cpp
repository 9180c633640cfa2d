/*
 * Drives a computer car round a loop of waypoints with a navigation agent. onStart finds the agent
 * and takes the start pose from waypoint 0, and onFrame sends the car on whenever it is nearly at
 * its target. InitAICar holds the car still and starts the routine that puts it back at the start
 * and lets it go, so it needs onStart to have run first.
 */
#include "city/AICarMove.h"

#include "platform/Animator.h"

namespace rh {

void AICarMove::onStart() {
    navMeshAgentCompornent = NavAgentRef(object().get<NavAgent>());
    if (!targetNavMeshObjects.empty() && targetNavMeshObjects[0]) {
        startPos = targetNavMeshObjects[0].localPosition();
        startRot = targetNavMeshObjects[0].localRotation().eulerAngles();
    }
    // This is the last index, not the count: five waypoints give 4, and the car runs 1, 2, 3, 4,
    // 1. With none or one, headFor rejects the index and no destination is set.
    targetNavMeshObjectCounts = static_cast<std::int32_t>(targetNavMeshObjects.size()) - 1;
}

void AICarMove::onFrame() {
    NavAgent* agent = navMeshAgentCompornent.get();
    if (!agent || agent->remainingDistance() >= 0.1f) return;
    targetNavMeshObjectNow += 1;
    // Waypoint 0 is only the start pose; the loop runs 1 to the last.
    if (targetNavMeshObjectNow > targetNavMeshObjectCounts) targetNavMeshObjectNow = 1;
    headFor(targetNavMeshObjectNow);
}

void AICarMove::InitAICar() {
    setSpeed(0.0f);
    playClip("00_Stop");
    start(startCar(3.0f));
}

Routine AICarMove::startCar(float startDelayTime) {
    setSpeed(0.0f);
    playClip("00_Stop");
    co_await seconds(startDelayTime);
    // The target and the start pose are set while the speed is still 0, and the car drives off
    // half a second later.
    targetNavMeshObjectNow = 1;
    headFor(1);
    object().setLocalPosition(startPos);
    object().setLocalRotation(Quat::euler(startRot));
    co_await seconds(0.5);
    setSpeed(CAR_SPEED_MAX);
    playClip("01_Run");
}

void AICarMove::headFor(std::int32_t waypoint) {
    NavAgent* agent = navMeshAgentCompornent.get();
    if (!agent || waypoint < 0 || waypoint >= static_cast<std::int32_t>(targetNavMeshObjects.size())) return;
    // The waypoint's local position stands for a world position, as the scene lays them out
    // under an unmoved parent.
    agent->setDestination(targetNavMeshObjects[static_cast<std::size_t>(waypoint)].localPosition());
}

void AICarMove::playClip(const char* clip) const {
    if (Animator* animator = targetAICar.get<Animator>()) animator->play(clip);
}

void AICarMove::setSpeed(float speed) const {
    if (NavAgent* agent = navMeshAgentCompornent.get()) agent->speed = speed;
}

}  // namespace rh
