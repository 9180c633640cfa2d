#include "engine/physics/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace rh::physics_internal {

namespace {

bool isTrigger(const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// Balls and boxes already meet in closed form; everything else goes through the general search.
bool closedForm(int shapeType) { return shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == BOX_SHAPE_PROXYTYPE; }

/// Whether a capsule's core (its segment) lies wholly inside a box's core (the box less its
/// margin): then the cores overlap, as the general search would find at greater cost. A walker
/// in the middle of a zone is such a pair every step it spends there.
bool capsuleDeepInBox(const btCollisionObjectWrapper* capsule, const btCollisionObjectWrapper* box) {
    if (capsule->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
        box->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    const auto* c = static_cast<const btCapsuleShape*>(capsule->getCollisionShape());
    const auto* b = static_cast<const btBoxShape*>(box->getCollisionShape());
    const btVector3& core = b->getImplicitShapeDimensions();
    btVector3 half(0, 0, 0);
    half[c->getUpAxis()] = c->getHalfHeight();
    for (const btVector3& end : {half, -half}) {
        const btVector3 p = box->getWorldTransform().invXform(capsule->getWorldTransform() * end);
        if (btFabs(p.x()) > core.x() || btFabs(p.y()) > core.y() || btFabs(p.z()) > core.z()) return false;
    }
    return true;
}

}  // namespace

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
    const btCollisionShape* a = body0->getCollisionShape();
    const btCollisionShape* b = body1->getCollisionShape();
    const bool ours = queryType == BT_CONTACT_POINT_ALGORITHMS && (isTrigger(body0) || isTrigger(body1)) &&
                      a->isConvex() && b->isConvex() && !(closedForm(a->getShapeType()) && closedForm(b->getShapeType()));
    if (!ours) return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
    btCollisionAlgorithmConstructionInfo info(this, -1);
    info.m_manifold = sharedManifold;
    void* memory = allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (memory) TriggerOverlapAlgorithm(info, body0, body1);
}

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1)
    : btCollisionAlgorithm(info), manifold_(info.m_manifold), ownManifold_(info.m_manifold == nullptr) {
    if (ownManifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                               btManifoldResult* result) {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    // A manifold of our own holds only this pair's answer; a shared one (a part of a compound
    // body) also holds its other parts' points, which its owner refreshes.
    if (ownManifold_) manifold_->clearManifold();

    const auto* shape0 = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* shape1 = static_cast<const btConvexShape*>(body1->getCollisionShape());
    const btTransform& t0 = body0->getWorldTransform();
    const btTransform& t1 = body1->getWorldTransform();
    const btScalar margins = shape0->getMargin() + shape1->getMargin();

    // The search runs on the shapes without their margins; the real surfaces lie that far out.
    // A capsule deep in a box needs no search: their cores overlap.
    btGjkEpaSolver2::sResults r;
    btVector3 normalOnB, pointOnB;
    btScalar depth;
    const bool deep = capsuleDeepInBox(body0, body1) || capsuleDeepInBox(body1, body0);
    if (!deep && btGjkEpaSolver2::Distance(shape0, t0, shape1, t1, t1.getOrigin() - t0.getOrigin(), r)) {
        if (r.distance >= margins) return;
        normalOnB = r.distance > SIMD_EPSILON ? r.normal : btVector3(0, 1, 0);
        pointOnB = r.witnesses[1] + normalOnB * shape1->getMargin();
        depth = r.distance - margins;
    } else {
        // The cores themselves overlap (or touch so closely that the search gave up): any point
        // between the two will do, a trigger reports no depth.
        const btVector3 apart = t0.getOrigin() - t1.getOrigin();
        normalOnB = apart.length2() > SIMD_EPSILON ? apart.normalized() : btVector3(0, 1, 0);
        pointOnB = (t0.getOrigin() + t1.getOrigin()) * btScalar(0.5);
        depth = -margins;
    }
    result->addContactPoint(normalOnB, pointOnB, depth);
}

void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

}  // namespace rh::physics_internal
