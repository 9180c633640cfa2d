/*
 * Moves the scene's non-persistent roots and the physics world by one offset, leaving roots with a
 * UiRect in place.
 */
#include "platform/WorldOrigin.h"

#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/UiRect.h"

namespace rh::WorldOrigin {

void shift(Vec3 offset) {
    World* world = World::current();
    if (!world) return;
    for (ObjectId id : world->roots()) {
        GameObject* o = world->resolve(id);
        if (!o || o->persistent || ObjectRef(id).get<UiRect>()) continue;
        // Children follow through their parent's placement, so only roots move.
        world->setWorldPosition(*o, world->worldPosition(*o) + offset);
    }
    if (PhysicsWorld* physics = PhysicsWorld::current()) physics->shiftOrigin(offset);
}

}  // namespace rh::WorldOrigin
