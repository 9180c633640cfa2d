/*
 * Keeps an agent wandering by giving it a new random destination within range of the centre each
 * time it arrives.
 */
#include "city/AIRandomMovement.h"

#include "platform/Random.h"

namespace rh {

// Draws from the enclosing cube until a point fits: (0.9, 0.9, 0) sums to 1.62 and is redrawn.
Vec3 randomInsideUnitSphere() {
    for (;;) {
        const Vec3 p{Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

void AIRandomMovement::onStart() { agent = NavAgentRef(object().get<NavAgent>()); }

void AIRandomMovement::onFrame() {
    NavAgent* a = agent.get();
    if (!a || a->remainingDistance() > a->stoppingDistance) return;
    const Vec3 candidate = centrePoint.position() + randomInsideUnitSphere() * range;
    // No mesh near this candidate: the next frame tries another.
    if (const auto point = Navigation::nearestPoint(candidate, 1.0f)) a->setDestination(*point);
}

}  // namespace rh
