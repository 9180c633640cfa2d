// Rays through the world, and the static geometry the navigation mesh is baked from.
#include "engine/physics/PhysicsInternals.h"

#include "platform/Meshes.h"

namespace rh {

using namespace physics_internal;

namespace {

// Answers two kinds of question about the world: what a ray hits first, and which triangles and
// solid volumes stand still. Both callers flush first, so that colliders still waiting in the
// queue are attached to their bodies. A ray goes through Bullet, and the object and child it
// struck are then mapped back to a collider record. The static geometry never asks Bullet; it is
// rebuilt from each component's sizes and its object's world transform.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    int ignoreBody = -1;
    int child = -1;
    // User index 3 holds the body slot, and a collider without a body has -1 there, so it never
    // matches a slot to ignore. Triggers below the ignored body carry its slot too and are skipped
    // with it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return ignoreBody < 0 || o->getUserIndex3() != ignoreBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in the triangle field. Hits arrive only
        // when closer than the last, so the value left at the end belongs to the closest one.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

/// Convex outline of points in the XZ plane (monotone chain).
std::vector<Vec3> footprint(std::vector<Vec3> pts) {
    // The chain needs its points in order of x, then z; y plays no part.
    std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    // Positive for a left turn: (0,0), (1,0), (1,1) gives 1. Zero means in line or a duplicate,
    // and such points are dropped below.
    auto turn = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> hull(pts.size() * 2);
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The way back closes the outline; t keeps it from popping the forward chain. It needs at
    // least one point, because size() - 1 would wrap on an empty list.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The last point repeats the first: a square ends with k = 5 and keeps 4 corners.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, const RayFilter& filter) {
    const Vec3 dir = direction.normalized();
    // Written as !(x > 0) so that a NaN distance is turned away as well.
    if (!finite(origin) || dir == Vec3::zero() || !(maxDistance > 0)) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e5f);  // "no limit" still has to end somewhere
    impl_->flush();
    const btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    RayCallback cb(from, to);
    // AsSet leaves the choice to the world's own setting; Hit overrides it.
    const bool triggers = filter.triggers == RayFilter::Triggers::Hit ||
                          (filter.triggers == RayFilter::Triggers::AsSet && raysHitTriggers_);
    cb.m_collisionFilterGroup = kQuery;
    cb.m_collisionFilterMask = kSolids | (triggers ? kTriggers : 0);
    // Only a registered body has a slot; without one nothing is ignored.
    if (filter.ignoreBody)
        if (auto* rb = filter.ignoreBody.get<Rigidbody>(); rb && rb->slot_ >= 0) cb.ignoreBody = rb->slot_;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const int slot = impl_->colliderOf(cb.m_collisionObject, cb.child);
    if (slot < 0) return std::nullopt;
    const Impl::ColliderRec& r = impl_->colliders[std::size_t(slot)];
    RaycastHit hit;
    hit.collider = ObjectRef(r.object);
    hit.object = ObjectRef(impl_->bodyObjectOf(slot));
    // A collider without a body leaves hit.body at its default.
    if (r.body >= 0) hit.body = impl_->bodies[std::size_t(r.body)].component;
    hit.point = rv(cb.m_hitPointWorld);
    hit.normal = rv(cb.m_hitNormalWorld).normalized();
    // The fraction runs over the shortened ray, so it needs the clamped distance: 0.25 of 40 is
    // 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

StaticGeometry PhysicsWorld::staticGeometry() {
    impl_->flush();
    StaticGeometry out;
    World& w = impl_->scene();
    for (std::size_t i = 0; i < impl_->colliders.size(); ++i) {
        const Impl::ColliderRec& r = impl_->colliders[i];
        if (!r.component || r.trigger || r.component->navigation == NavContribution::None) continue;
        // Colliders of kinematic and dynamic bodies can move away, so they must not be baked in.
        if (r.body >= 0 && impl_->bodies[std::size_t(r.body)].type != BodyType::Static) continue;
        const GameObject* o = w.resolve(r.object);
        if (!o || o->destroying) continue;
        const Vec3 pos = w.worldPosition(*o);
        const Quat rot = w.worldRotation(*o);
        const Vec3 scale = w.worldScale(*o);
        const Collider& c = *r.component;
        MeshRef mesh;
        switch (c.kind()) {
            case Collider::Kind::Box: mesh = Meshes::box(static_cast<const BoxCollider&>(c).size); break;
            case Collider::Kind::Sphere: mesh = Meshes::sphere(static_cast<const SphereCollider&>(c).radius, 12, 6); break;
            case Collider::Kind::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                // The height includes both caps, so it can't be less than two radii: radius 0.5
                // with height 0.6 becomes 1.
                mesh = Meshes::capsule(cap.radius, std::max(cap.height, 2 * cap.radius), 12, 6);
                break;
            }
            case Collider::Kind::Cylinder: {
                const auto& cyl = static_cast<const CylinderCollider&>(c);
                mesh = Meshes::cylinder(cyl.radius, cyl.height, 12);
                break;
            }
            case Collider::Kind::Mesh: mesh = static_cast<const MeshCollider&>(c).mesh; break;
        }
        if (!mesh || mesh->positions.empty()) continue;
        // Indices are local to each mesh. With 24 vertices already stored, its index 3 becomes 27.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        const bool solid = c.kind() != Collider::Kind::Mesh;
        std::vector<Vec3> placed;
        // The centre is scaled and turned along with the vertex, which matches colliderPlacement.
        for (Vec3 v : mesh->positions) placed.push_back(pos + rot * scaled(scale, v + c.center));
        out.vertices.insert(out.vertices.end(), placed.begin(), placed.end());
        const std::size_t count = mesh->indices.size() / 3 * 3;
        const auto n = static_cast<std::uint32_t>(placed.size());
        for (std::size_t k = 0; k < count; k += 3) {
            const std::uint32_t a = mesh->indices[k], b = mesh->indices[k + 1], d = mesh->indices[k + 2];
            if (a >= n || b >= n || d >= n) continue;
            // A mirrored scale turns faces inside out; keep them facing outwards.
            const bool mirrored = scale.x * scale.y * scale.z < 0;
            out.triangles.insert(out.triangles.end(), {base + a, mirrored ? base + d : base + b, mirrored ? base + b : base + d});
        }
        // Only primitives enclose a known volume; a mesh collider adds triangles alone.
        if (solid) {
            StaticGeometry::Volume v;
            v.minY = v.maxY = placed[0].y;
            for (Vec3 p : placed) {
                v.minY = std::min(v.minY, p.y);
                v.maxY = std::max(v.maxY, p.y);
            }
            v.footprint = footprint(placed);
            v.obstacle = c.navigation == NavContribution::Obstacle;
            // A shape squashed flat, seen from above, has fewer than three corners and encloses no
            // area.
            if (v.footprint.size() >= 3) out.volumes.push_back(std::move(v));
        }
    }
    return out;
}

}  // namespace rh
