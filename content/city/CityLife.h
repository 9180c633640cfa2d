#pragma once
#include <vector>

#include "content/city/CityLayout.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Navigation.h"
#include "platform/Template.h"

namespace rh {

/// Scene glue: tells a person's animator how fast its agent walks ("Forward", 0 to 1), so the
/// walk cycle follows the agent's speed.
class AgentWalkAnimation : public Component {
public:
    void onStart() override;
    void onFrame() override;

private:
    // The agent sits on this component's own object, so it lasts exactly as long as this does:
    // a crowd's walk animations need not look it up every frame.
    const NavAgent* agent_ = nullptr;
    AnimatorRef animator_;
};

namespace CityLife {

/// How many people and cars the city keeps moving.
struct Settings {
    int spawnPointsPerBlock = 8;     ///< round the edge of each block, which has its own spawner
    float wanderRange = 45.0f;       ///< from a block's middle: into the blocks across the streets
    float respawnTime = 16.0f;       ///< a wave every 15 s
    float personLifetime = 150.0f;   ///< the crowd size's people once the city is full
    int carsPerLoop = 10;            ///< traffic cars on each of the three loops
    TemplateRef blood;               ///< what a shot person bleeds
};

/// A walking, shootable person (tag "AIPerson"): agent, a body, `Target` wandering round the
/// centre, dresser, animator and walk pose, a money drop, and a lifetime.
[[nodiscard]] TemplateRef personTemplate(ObjectRef wanderCentre, float lifetime, TemplateRef blood = nullptr,
                                         float range = 24.0f);

/// A spawner on every block with spawn points round its edge; its people wander the block and
/// the streets and blocks around it, on pavements, the park and crossings.
void addPeople(const CityLayout::Built& city, const Settings& settings);

/// Traffic cars looping the streets, and parked cars with random paint in the car park.
void addTraffic(const CityLayout::Built& city, const Settings& settings);

/// Clouds drifting slowly over the city on the wind.
void addClouds();

}  // namespace CityLife
}  // namespace rh
