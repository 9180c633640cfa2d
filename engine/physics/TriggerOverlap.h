#pragma once
// Triggers only ask whether two shapes overlap. Bullet's general convex test also measures how
// deep they go (its expanding-polytope stage), which is most of its cost when one shape lies
// inside the other: a walker crossing a zone's box spends every step there. This dispatcher
// gives trigger pairs a test that stops at the overlap, and a capsule against a box or a ball
// the answer in closed form.
#include <btBulletCollisionCommon.h>

namespace rh::physics_internal {

class TriggerDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;
};

/// Convex against convex with one side a trigger: one point, on the two surfaces' closest
/// approach, for as long as the shapes overlap (margins included, as Bullet's own test has them).
class TriggerOverlapAlgorithm final : public btCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1);
    ~TriggerOverlapAlgorithm() override;
    TriggerOverlapAlgorithm(const TriggerOverlapAlgorithm&) = delete;
    TriggerOverlapAlgorithm& operator=(const TriggerOverlapAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold_;
    bool ownManifold_;
};

}  // namespace rh::physics_internal
