// Shown bodies and colliders get a record; hidden and destroyed ones give it back.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

// Hands out record slots to colliders and bodies and takes them back, reusing freed slots before
// growing the arrays. Adding only queues work: flush later attaches the colliders and rebuilds the
// bodies. Removal undoes the links between the two kinds of record and moves Bullet shapes and
// bodies to graveyards, which are emptied once nothing refers to them. Colliders that lose their
// body return to the queue to look for another.
int PhysicsWorld::Impl::addColliderRec(Collider& c) {
    int slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = static_cast<int>(colliders.size());
        colliders.emplace_back();
    }
    ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
    r = ColliderRec{};
    r.component = &c;
    r.object = c.object().id();
    r.serial = ++serials;
    r.trigger = c.isTrigger;
    unattached.push_back(slot);
    dirty = true;
    return slot;
}

int PhysicsWorld::Impl::addBodyRec(Rigidbody& b) {
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    BodyRec& r = bodies[static_cast<std::size_t>(slot)];
    r = BodyRec{};
    r.component = &b;
    r.object = b.object().id();
    r.gameObject = live(r.object);
    r.serial = ++serials;
    // Queued directly, since markDirty adds a slot only while its dirty flag is clear.
    dirtyBodies.push_back(slot);
    dirty = true;
    // Colliders already placed below it now belong to it (or to a body between them).
    std::vector<ObjectRef> stack{b.object()};
    // Walks the whole subtree, past nested bodies too; attach then picks the nearest body for each
    // collider.
    while (!stack.empty()) {
        ObjectRef o = stack.back();
        stack.pop_back();
        for (const auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_ >= 0 && colliders[static_cast<std::size_t>(c->slot_)].attached) {
                detach(c->slot_);
                unattached.push_back(c->slot_);
            }
        for (ObjectRef k : o.children()) stack.push_back(k);
    }
    return slot;
}

// Leaves the slot in no queue: a caller that wants the collider attached again must push it to
// unattached.
void PhysicsWorld::Impl::detach(int slot) {
    ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
    if (r.own) {
        world.removeCollisionObject(r.own.get());
        r.own.reset();
    }
    if (r.body >= 0) {
        BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
        // The slot is in one list at most, and erasing it from the other does nothing.
        std::erase(b.solids, slot);
        std::erase(b.triggers, slot);
        markDirty(r.body);
    }
    r.body = -1;
    r.attached = false;
}

void PhysicsWorld::Impl::markDirty(int body) {
    BodyRec& b = bodies[static_cast<std::size_t>(body)];
    // The flag keeps a body from being queued twice before its rebuild.
    if (!b.dirty) {
        b.dirty = true;
        dirtyBodies.push_back(body);
    }
    dirty = true;
}

void PhysicsWorld::Impl::removeColliderRec(int slot) {
    ColliderRec& r = colliders[static_cast<std::size_t>(slot)];
    if (!r.component) return;
    // Must come before the component is cleared and the slot freed, while the record still names
    // its body.
    detach(slot);
    std::erase(unattached, slot);
    if (r.shape) graveyard.push_back(std::move(r.shape));  // a body's compound may still point at it
    // The triangle shape points into this array without owning it, so clearGraveyards frees the
    // shapes first.
    if (r.meshArray) meshGraveyard.push_back(std::move(r.meshArray));
    r.component->slot_ = -1;
    r.component = nullptr;
    freeColliders.push_back(slot);
    leavePairs(slot);
}

void PhysicsWorld::Impl::removeBodyRec(int slot) {
    BodyRec& r = bodies[static_cast<std::size_t>(slot)];
    if (!r.component) return;
    if (r.rb) {
        r.component->keptVelocity_ = rv(r.rb->getLinearVelocity());
        r.component->keptAngularVelocity_ = rv(r.rb->getAngularVelocity());
        world.removeRigidBody(r.rb.get());
    }
    // A copy, because detach erases from the very lists being walked.
    const std::vector<int> parts = [&] {
        std::vector<int> p = r.solids;
        p.insert(p.end(), r.triggers.begin(), r.triggers.end());
        return p;
    }();
    for (int c : parts) {
        detach(c);
        unattached.push_back(c);
    }
    BodyRec& again = bodies[static_cast<std::size_t>(slot)];
    again.component->slot_ = -1;
    bodyGraveyard.push_back(std::move(again.rb));
    compoundGraveyard.push_back(std::move(again.compound));
    again = BodyRec{};
    again.dirty = false;
    freeBodies.push_back(slot);
    // Detaching the parts marked this body dirty and queued it again, so the slot is taken out
    // after that loop.
    std::erase(dirtyBodies, slot);
    dirty = true;
}

}  // namespace rh
