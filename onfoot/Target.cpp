/*
 * Moves a person between random points around centrePoint and answers gun hits with blood, sounds
 * and animation. Once health is used up, PlayerDied stops the choice of new destinations and a
 * delayed routine swaps the body for the money.
 */
#include "onfoot/Target.h"

#include "city/CityManager.h"
#include "platform/Random.h"

namespace rh {
namespace {

// Draws from the enclosing cube until a point falls inside the sphere, which keeps the spread
// even. About 52 percent of draws pass, so two tries are typical.
Vec3 insideUnitSphere() {
    for (;;) {
        const Vec3 p{Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

SoundRef scream(int which) {
    switch (which) {
        case 0: return CityManager::PersonScream1;
        case 1: return CityManager::PersonScream2;
        case 2: return CityManager::PersonScream3;
        default: return CityManager::PersonScream4;
    }
}

}  // namespace

void Target::onStart() {
    if (UseNavMesh) agent = NavAgentRef(object().get<NavAgent>());
}

void Target::onFrame() {
    if (PlayerDied || !UseNavMesh) return;
    NavAgent* a = agent.get();
    // A new point is chosen only on arrival, within the agent's stopping distance.
    if (!a || a->remainingDistance() > a->stoppingDistance) return;
    const Vec3 candidate = centrePoint.position() + insideUnitSphere() * range;
    // Nothing on the mesh near this candidate: the next frame tries another.
    if (const auto point = Navigation::nearestPoint(candidate, 1.0f)) a->setDestination(*point);
}

void Target::TakeDamage(float damage) {
    health -= damage;
    if (BloodPrefab) instantiate(BloodPrefab, BloodSpawnPoint.position(), BloodSpawnPoint.rotation());
    if (health > 0) {
        CityManager::PersonHurt.play();
        scream(Random::range(0, 4)).play();
    } else {
        CityManager::PersonDie.play();
    }
    // From 100 health, one hit of 10 is enough to start the running.
    if (health <= 90) ThisPersonAnimation.setBool("RunningState", true);
    if (health <= 0) {
        // No guard for the dead: every hit starts another death routine with the same ending.
        ThisPersonAnimation.setBool("DeathState", true);
        PlayerDied = true;
        start(deathRoutine());
    }
}

Routine Target::deathRoutine() {
    co_await seconds(6.5);
    PersonBody1.hide();
    PersonBody2.hide();
    MoneySpawn.show();
}

}  // namespace rh
