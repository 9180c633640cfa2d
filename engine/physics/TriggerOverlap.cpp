#include "engine/physics/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <new>
#include <optional>

#include "engine/physics/ClosestApproach.h"
#include "engine/physics/PhysicsInternals.h"

namespace rh::physics_internal {

namespace {

bool isTrigger(const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// Balls and boxes already meet in closed form; everything else goes through the general search.
bool closedForm(int shapeType) {
    return shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == BOX_SHAPE_PROXYTYPE;
}

/// A capsule's core, its segment, in the frame of another object: from a, along d.
void segmentIn(const btCollisionObjectWrapper* capsule, const btTransform& frame, btVector3& a, btVector3& d) {
    const auto* c = static_cast<const btCapsuleShape*>(capsule->getCollisionShape());
    btVector3 half(0, 0, 0);
    half[c->getUpAxis()] = c->getHalfHeight();
    const btTransform local = frame.inverseTimes(capsule->getWorldTransform());
    a = local * -half;
    d = local * half - a;
}

/// How far apart the cores of a capsule and a box or a ball are (the surfaces lie their
/// margins further out), in closed form; nothing for other shapes. A crowd crossing zones and
/// the bump zones round cars makes these most of a city's trigger pairs.
std::optional<btScalar> capsuleCoreDistance(const btCollisionObjectWrapper* capsule,
                                            const btCollisionObjectWrapper* other) {
    if (capsule->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return std::nullopt;
    btVector3 a, d;
    switch (other->getCollisionShape()->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* box = static_cast<const btBoxShape*>(other->getCollisionShape());
            segmentIn(capsule, other->getWorldTransform(), a, d);
            return btSqrt(segmentBoxDistanceSq(rv(a), rv(d), rv(box->getImplicitShapeDimensions())));
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            segmentIn(capsule, other->getWorldTransform(), a, d);
            const btScalar length2 = d.length2();
            const btScalar t = length2 > 0 ? btClamped(-a.dot(d) / length2, btScalar(0), btScalar(1)) : 0;
            return (a + t * d).length();
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
    const btCollisionShape* a = body0->getCollisionShape();
    const btCollisionShape* b = body1->getCollisionShape();
    const bool ours = queryType == BT_CONTACT_POINT_ALGORITHMS && (isTrigger(body0) || isTrigger(body1)) &&
                      a->isConvex() && b->isConvex() &&
                      !(closedForm(a->getShapeType()) && closedForm(b->getShapeType()));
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
    if (ownManifold_)
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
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
    // A capsule and a box or a ball need no search: their cores' distance has a closed form.
    btVector3 normalOnB, pointOnB;
    btScalar depth;
    std::optional<btScalar> core = capsuleCoreDistance(body0, body1);
    if (!core) core = capsuleCoreDistance(body1, body0);
    btGjkEpaSolver2::sResults r;
    if (!core && btGjkEpaSolver2::Distance(shape0, t0, shape1, t1, t1.getOrigin() - t0.getOrigin(), r)) {
        if (r.distance >= margins) return;
        normalOnB = r.distance > SIMD_EPSILON ? r.normal : btVector3(0, 1, 0);
        pointOnB = r.witnesses[1] + normalOnB * shape1->getMargin();
        depth = r.distance - margins;
    } else {
        // Known in closed form, or the cores themselves overlap (or touch so closely that the
        // search gave up). A trigger reports that they overlap, not where: any point between
        // the two will do.
        const btScalar apartCores = core.value_or(0);
        if (apartCores >= margins) return;
        const btVector3 apart = t0.getOrigin() - t1.getOrigin();
        normalOnB = apart.length2() > SIMD_EPSILON ? apart.normalized() : btVector3(0, 1, 0);
        pointOnB = (t0.getOrigin() + t1.getOrigin()) * btScalar(0.5);
        depth = apartCores - margins;
    }
    result->addContactPoint(normalOnB, pointOnB, depth);
}

void TriggerOverlapAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

}  // namespace rh::physics_internal
