#include "content/city/KnockablePosts.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"

namespace rh {
namespace {

constexpr float kCell = 8.0f;
constexpr float kSettleSpeed = 0.15f;  // m/s and rad/s under which a fallen post lies still
constexpr int kSettleSteps = 45;       // and at least this long loose
constexpr int kLooseSteps = 600;       // however it lies after ten seconds, it stays

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
std::int64_t cellOf(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
int cellIndex(float v) { return static_cast<int>(std::floor(v / kCell)); }

}  // namespace

void KnockedPosts::add(ObjectRef post, float radius) {
    const Vec3 at = post.position();
    grid_[cellOf(cellIndex(at.x), cellIndex(at.z))].push_back(posts_.size());
    posts_.push_back({post, at, radius});
}

void KnockedPosts::watch(Rigidbody& vehicle) {
    const RigidbodyRef ref(vehicle);
    if (std::find(vehicles_.begin(), vehicles_.end(), ref) == vehicles_.end()) vehicles_.push_back(ref);
}

bool KnockedPosts::knocked(ObjectRef post) const {
    for (const Post& p : posts_)
        if (p.object == post) return p.down;
    return false;
}

void KnockedPosts::onStart() {
    for (ObjectRef car : findObjectsWithTag("Player"))
        if (Rigidbody* body = car.get<Rigidbody>()) watch(*body);
}

void KnockedPosts::onPhysicsStep() {
    for (const RigidbodyRef& v : vehicles_)
        if (const Rigidbody* body = v.get(); body && body->simulated() && body->type == BodyType::Dynamic &&
                                             body->mass >= kVehicleMass)
            lookAhead(*body);
    settle();
}

// Before this step moves the car: a standing post within the stretch its nose covers in the
// next two steps, close enough to its centre line to be hit.
void KnockedPosts::lookAhead(const Rigidbody& vehicle) {
    const Vec3 v = flat(vehicle.velocity());
    const float speed = v.length();
    if (speed < kKnockSpeed) return;
    const Vec3 ahead = v / speed;
    const Vec3 from = flat(vehicle.worldCenterOfMass());
    const float reach = kNose + speed * Time::fixedDelta() * 2 + 0.3f;
    const Vec3 to = from + ahead * reach;
    const int x0 = cellIndex(std::min(from.x, to.x) - kReach), x1 = cellIndex(std::max(from.x, to.x) + kReach);
    const int z0 = cellIndex(std::min(from.z, to.z) - kReach), z1 = cellIndex(std::max(from.z, to.z) + kReach);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const auto cell = grid_.find(cellOf(x, z));
            if (cell == grid_.end()) continue;
            for (std::size_t i : cell->second) {
                Post& p = posts_[i];
                if (p.down || !p.object) continue;
                const Vec3 toPost = flat(p.at) - from;
                const float along = dot(toPost, ahead);
                const float across = ahead.z * toPost.x - ahead.x * toPost.z;  // > 0: right of the line
                if (along <= 0 || along > reach + p.radius || std::abs(across) > kReach + p.radius) continue;
                knock(p, v, across >= 0 ? 1.0f : -1.0f);
            }
        }
}

// The post becomes a light body this very step, thrown forward and out to the side it stood
// on and toppling that way, so it leaves the car's path and the car barely feels it.
void KnockedPosts::knock(Post& post, Vec3 carVelocity, float side) {
    post.down = true;
    if (static_cast<int>(loose_.size()) >= kMaxLoose) {
        if (Rigidbody* oldest = loose_.front().body.get()) oldest->type = BodyType::Static;
        loose_.erase(loose_.begin());
    }
    auto& body = post.object.add<Rigidbody>();
    body.mass = kLooseMass;
    body.angularDrag = 0.3f;
    const float speed = carVelocity.length();
    const Vec3 ahead = carVelocity / speed;
    const Vec3 out = cross(Vec3::up(), ahead) * side;  // right of ahead for side +1
    const Vec3 away = (ahead + out * 0.8f).normalized();
    body.setVelocity(ahead * (speed * 0.7f) + out * (speed * 0.35f) + Vec3{0, 1.0f, 0});
    body.setAngularVelocity(cross(Vec3::up(), away) * std::min(speed * 0.3f, 5.0f));
    loose_.push_back({RigidbodyRef(body), 0});
}

void KnockedPosts::settle() {
    std::erase_if(loose_, [](Loose& l) {
        Rigidbody* body = l.body.get();
        if (!body) return true;
        ++l.steps;
        const bool still = body->velocity().length() < kSettleSpeed && body->angularVelocity().length() < kSettleSpeed;
        if (l.steps < kSettleSteps || !(still || body->sleeping() || l.steps >= kLooseSteps)) return false;
        body->type = BodyType::Static;
        return true;
    });
}

namespace KnockablePosts {

KnockedPosts& keeper() { return createObject("Knocked Posts").add<KnockedPosts>(); }

}  // namespace KnockablePosts
}  // namespace rh
