#pragma once
#include "onfoot/IDamageable.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Navigation.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace rh {

/// A person a gun can hurt: wanders the navigation mesh, screams, runs once hurt, and dies,
/// leaving money behind 6.5 seconds later.
class Target : public Component, public IDamageable {
public:
    ObjectRef BloodSpawnPoint;
    TemplateRef BloodPrefab;
    AnimatorRef ThisPersonAnimation;
    ObjectRef PersonBody1, PersonBody2;
    ObjectRef MoneySpawn;
    bool UseNavMesh = false;
    NavAgentRef agent;
    float range = 20;
    ObjectRef centrePoint;

    void TakeDamage(float damage) override;

    void onStart() override;
    void onFrame() override;

private:
    friend void declareOnFootTypes(TypeRegistry&);
    Routine deathRoutine();
    float health = 100;
    bool PlayerDied = false;
};

}  // namespace rh
