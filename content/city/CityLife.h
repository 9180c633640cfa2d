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
    NavAgentRef agent_;
    AnimatorRef animator_;
};

namespace CityLife {

/// How many people and cars the city keeps moving.
struct Settings {
    int spawners = 6;                ///< PeopleControl spawners, each with its own area
    int peoplePerWave = 5;           ///< spawn points per spawner
    float respawnTime = 16.0f;       ///< a wave every 15 s
    float personLifetime = 150.0f;   ///< so the city holds about 300 people once it is full
    int carsPerLoop = 10;            ///< traffic cars on each of the three loops
    TemplateRef blood;               ///< what a shot person bleeds
};

/// A walking, shootable person (tag "AIPerson"): agent, a body, `Target` wandering round the
/// centre, dresser, animator and walk pose, a money drop, and a lifetime.
[[nodiscard]] TemplateRef personTemplate(ObjectRef wanderCentre, float lifetime, TemplateRef blood = nullptr);

/// Spawners at pavement corners across the city, wanderers around each spawner's block.
void addPeople(const CityLayout::Built& city, const Settings& settings);

/// Traffic cars looping the streets, and parked cars with random paint in the car park.
void addTraffic(const CityLayout::Built& city, const Settings& settings);

/// Clouds drifting slowly over the city on the wind.
void addClouds();

}  // namespace CityLife
}  // namespace rh
