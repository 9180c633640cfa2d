// Contact pairs found by a step, and the trigger and collision callbacks they send.
#include "engine/physics/PhysicsInternals.h"

namespace rh {

using namespace physics_internal;

// Turns the contact manifolds of a Bullet step into callbacks on components. dispatchContacts
// finds the two colliders of each manifold, tracks them in pairs, and gathers the events for both
// sides before delivering any. leavePairs ends the pairs of a collider that goes, delivering the
// exits at once when idle and queuing them otherwise. An event names its receiver by slot and
// serial, so deliver can drop it once that slot has another owner. The key puts the lower slot
// first, so 5 and 2 share a key with 2 and 5.
std::uint64_t PhysicsWorld::Impl::pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// A collider's own object carries the collider slot itself; a body carries a body slot, and the
// child index then picks the solid. An index outside the compound falls back to the first solid,
// and a body without solids gives -1.
int PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int child) const {
    const int slot = o->getUserIndex();
    if (o->getUserIndex2() == kColliderObject) return slot;
    const BodyRec& b = bodies[static_cast<std::size_t>(slot)];
    if (b.solids.empty()) return -1;
    if (!b.compound) return b.solids[0];
    return child >= 0 && child < b.compound->getNumChildShapes() ? b.solids[static_cast<std::size_t>(child)] : b.solids[0];
}

ObjectId PhysicsWorld::Impl::bodyObjectOf(int collider) const {
    const ColliderRec& r = colliders[static_cast<std::size_t>(collider)];
    return r.body >= 0 ? bodies[static_cast<std::size_t>(r.body)].object : r.object;
}

bool PhysicsWorld::Impl::hasListeners(ObjectId id) {
    const GameObject* o = scene().resolve(id);
    return o && o->hearsContacts;
}

bool PhysicsWorld::Impl::listened(int collider) {
    const ObjectId own = colliders[static_cast<std::size_t>(collider)].object;
    const ObjectId body = bodyObjectOf(collider);
    return hasListeners(own) || (body != own && hasListeners(body));
}

// Describes the other side to a receiver. Point, normal and speed keep their defaults unless the
// caller fills them in, as for CollisionEnter.
Contact PhysicsWorld::Impl::contactWith(int other) const {
    Contact c;
    c.collider = ObjectRef(colliders[static_cast<std::size_t>(other)].object);
    c.body = ObjectRef(bodyObjectOf(other));
    return c;
}

// Reads the speed saved in the record, not Bullet's present one, which the solver may have
// changed. A collider without a body counts as still.
Vec3 PhysicsWorld::Impl::bodyVelocity(int collider) const {
    const int b = colliders[static_cast<std::size_t>(collider)].body;
    return b >= 0 ? bodies[static_cast<std::size_t>(b)].preVelocity : Vec3{};
}

// A pair is current when its seen equals steps, so steps must have moved on since the last call
// for ended pairs to be noticed.
void PhysicsWorld::Impl::dispatchContacts() {
    std::vector<Event> events;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // Bullet also keeps points that are close but still apart, with a positive distance. Only
        // a point at 0 or less can start a pair; failing that, point 0 merely serves to find the
        // colliders.
        int touching = -1;
        for (int j = 0; j < points; ++j)
            if (m->getContactPoint(j).getDistance() <= 0) {
                touching = j;
                break;
            }
        const btManifoldPoint& pt = m->getContactPoint(touching >= 0 ? touching : 0);
        const int a = colliderOf(m->getBody0(), pt.m_index0);
        const int b = colliderOf(m->getBody1(), pt.m_index1);
        if (a < 0 || b < 0 || a == b) continue;
        const std::uint64_t key = pairKey(a, b);
        auto it = pairs.find(key);
        if (it != pairs.end()) {
            // Still touching: contact points stay while within Bullet's breaking distance.
            if (it->second.seen == steps) continue;
            // The mark keeps the pair out of the exit pass and makes further manifolds of the same
            // two colliders skip, so each side gets one stay a step.
            it->second.seen = steps;
            if (it->second.trigger) {
                events.push_back({EventKind::TriggerStay, a, colliders[std::size_t(a)].serial, key, contactWith(b)});
                events.push_back({EventKind::TriggerStay, b, colliders[std::size_t(b)].serial, key, contactWith(a)});
            }
            continue;
        }
        // An unheard pair is not stored, so if a listener turns up while the two still touch, the
        // next step reports an enter.
        if (touching < 0 || (!listened(a) && !listened(b))) continue;
        const bool trigger = colliders[std::size_t(a)].trigger || colliders[std::size_t(b)].trigger;
        pairs.emplace(key, Pair{a, b, trigger, steps});
        if (trigger) {
            events.push_back({EventKind::TriggerEnter, a, colliders[std::size_t(a)].serial, key, contactWith(b)});
            events.push_back({EventKind::TriggerEnter, b, colliders[std::size_t(b)].serial, key, contactWith(a)});
            continue;
        }
        const Vec3 normalOnB = rv(pt.m_normalWorldOnB);  // points from b towards a
        const Vec3 point = rv(pt.getPositionWorldOnB());
        const Vec3 relative = bodyVelocity(a) - bodyVelocity(b);
        // For a falling at (0, -5, 0) onto a still b with normal (0, 1, 0), the dot product is -5
        // and the closing speed 5. Sides moving apart give 0.
        const float closing = std::max(0.0f, -dot(relative, normalOnB));
        Contact toA = contactWith(b), toB = contactWith(a);
        toA.point = toB.point = point;
        // Each side's normal points towards the receiver, away from the other collider.
        toA.normal = normalOnB;
        toB.normal = -normalOnB;
        toA.relativeSpeed = toB.relativeSpeed = closing;
        events.push_back({EventKind::CollisionEnter, a, colliders[std::size_t(a)].serial, key, toA});
        events.push_back({EventKind::CollisionEnter, b, colliders[std::size_t(b)].serial, key, toB});
    }
    // Keys are collected first, because erasing inside the loop would invalidate its iterator.
    std::vector<std::uint64_t> gone;
    for (const auto& [key, pair] : pairs)
        if (pair.seen != steps) gone.push_back(key);
    std::sort(gone.begin(), gone.end());  // a fixed order, whatever the map's
    for (std::uint64_t key : gone) {
        const Pair pair = pairs.at(key);
        pairs.erase(key);
        // Pairs of solids end silently: there is no event kind for it.
        if (!pair.trigger) continue;
        events.push_back({EventKind::TriggerExit, pair.a, colliders[std::size_t(pair.a)].serial, key, contactWith(pair.b)});
        events.push_back({EventKind::TriggerExit, pair.b, colliders[std::size_t(pair.b)].serial, key, contactWith(pair.a)});
    }

    // What the step found goes out whole, even when a callback makes one side leave; the
    // exits of colliders that left (before the step or in a callback) follow it.
    phase = Phase::Dispatching;
    std::vector<Event> left;
    left.swap(queuedExits);
    for (const Event& e : left) deliver(e);
    for (const Event& e : events) deliver(e);
    // Exit callbacks can make more colliders leave, so this runs until the queue stays empty. The
    // queue is swapped out before it is walked, since leavePairs may append to it meanwhile.
    while (!queuedExits.empty()) {
        left.clear();
        left.swap(queuedExits);
        for (const Event& e : left) deliver(e);
    }
    phase = Phase::Idle;
}

// The contact is built from the leaving collider's record, so its object and body must still be
// set when this is called.
void PhysicsWorld::Impl::leavePairs(int slot) {
    std::vector<std::uint64_t> keys;
    for (const auto& [key, pair] : pairs)
        if (pair.a == slot || pair.b == slot) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (std::uint64_t key : keys) {
        const Pair pair = pairs.at(key);
        pairs.erase(key);
        if (!pair.trigger) continue;
        const int other = pair.a == slot ? pair.b : pair.a;
        const ColliderRec& o = colliders[std::size_t(other)];
        // The other side has left too, so nobody is there to tell.
        if (!o.component) continue;
        Contact c;
        c.collider = ObjectRef(colliders[std::size_t(slot)].object);
        c.body = ObjectRef(colliders[std::size_t(slot)].body >= 0
                               ? bodies[std::size_t(colliders[std::size_t(slot)].body)].object
                               : colliders[std::size_t(slot)].object);
        const Event e{EventKind::TriggerExit, other, o.serial, key, c};
        if (phase == Phase::Idle)
            deliver(e);
        else
            queuedExits.push_back(e);  // with this step's contacts, after what the step found
    }
}

void PhysicsWorld::Impl::deliver(const Event& e) {
    const ColliderRec& r = colliders[std::size_t(e.receiver)];
    if (r.serial != e.serial || !r.component) return;
    if (!listened(e.receiver)) return;  // most walkers' parts
    const ObjectId own = r.object;
    const ObjectId body = bodyObjectOf(e.receiver);
    // Ids are gathered before any callback runs, because a callback may add or remove components
    // and upset the lists being walked.
    std::vector<ComponentId> receivers;
    for (const auto& c : ObjectRef(own).components())
        if (c->callbacks() & Component::kContacts) receivers.push_back(c->id());
    // A body on the collider's own object is skipped here, or its components would hear the event
    // twice.
    if (body != own)
        for (const auto& c : ObjectRef(body).components())
            if (c->callbacks() & Component::kContacts) receivers.push_back(c->id());
    for (ComponentId id : receivers) {
        // Looked up anew each round: a callback may have removed the receiver or made the
        // colliders vector move.
        const ColliderRec& again = colliders[std::size_t(e.receiver)];
        if (again.serial != e.serial || !again.component) return;  // the receiver left meanwhile
        Component* c = scene().resolve(id);
        // An earlier callback may have destroyed this component or hidden its object.
        if (!c || !c->object().shownInScene()) continue;
        switch (e.kind) {
            case EventKind::TriggerEnter: c->onTriggerEnter(e.contact); break;
            case EventKind::TriggerStay: c->onTriggerStay(e.contact); break;
            case EventKind::TriggerExit: c->onTriggerExit(e.contact); break;
            case EventKind::CollisionEnter: c->onCollisionEnter(e.contact); break;
        }
    }
}

}  // namespace rh
