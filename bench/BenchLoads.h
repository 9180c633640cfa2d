#pragma once
// Pieces of the physics loads the physics and vehicle benchmarks both build.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace rh::bench {

/// Pushes its body about at random every physics step, so it never sleeps.
struct Jostle : Component {
    Rigidbody* body = nullptr;
    void onStart() override { body = object().get<Rigidbody>(); }
    void onPhysicsStep() override { body->addForce({Random::range(-20.0f, 20.0f), 0, Random::range(-20.0f, 20.0f)}); }
};

/// Counts what passes through a trigger.
struct TriggerCount : Component {
    int stays = 0;
    void onTriggerStay(const Contact&) override { ++stays; }
};

/// A 20 kg crate (odd i) or ball (even i) that keeps being jostled.
inline ObjectRef addCrate(Vec3 at, int i) {
    ObjectRef box = createObject("Crate");
    box.setPosition(at);
    box.add<Rigidbody>().mass = 20;
    if (i % 2)
        box.add<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
    else
        box.add<SphereCollider>().radius = 0.4f;
    box.add<Jostle>();
    return box;
}

/// A 4 × 2 × 4 m trigger zone that counts its stays.
inline ObjectRef addZone(Vec3 at) {
    ObjectRef zone = createObject("Zone");
    zone.setPosition(at);
    auto& box = zone.add<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 4};
    zone.add<TriggerCount>();
    return zone;
}

}  // namespace rh::bench
