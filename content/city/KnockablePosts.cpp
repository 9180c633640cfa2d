#include "content/city/KnockablePosts.h"

#include <algorithm>
#include <cmath>

namespace rh {
namespace {

constexpr float kSettleSpeed = 0.15f;  // m/s and rad/s under which a fallen post lies still
constexpr int kSettleSteps = 45;       // and at least this long loose
constexpr int kLooseSteps = 600;       // however it lies after ten seconds, it stays
// A post knocked in one step's contacts becomes a moving body during the next one, so it can
// be given a velocity from the step after.
constexpr int kKickStep = 2;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

void KnockablePost::consider(const Contact& c) {
    if (knocked_) return;
    Rigidbody* car = c.body.get<Rigidbody>();
    if (!car || car->type != BodyType::Dynamic || car->mass < kVehicleMass) return;
    const Vec3 v = flat(car->velocity());
    const Vec3 toPost = flat(object().position() - c.body.position());
    const float speed = v.length();
    if (speed < 0.01f) return;
    const Vec3 ahead = v / speed;
    const float closing = dot(v, toPost.normalized());
    // Heading at the post: closing fast, and the post within reach of its centre line.
    const float across = ahead.z * toPost.x - ahead.x * toPost.z;  // > 0: right of the centre line
    if (closing < kKnockSpeed || std::abs(across) > reach) return;
    Rigidbody* post = object().get<Rigidbody>();
    if (!post) return;
    knocked_ = true;
    post->type = BodyType::Dynamic;
    post->mass = kLooseMass;
    if (ObjectRef zone = object().child("Knock Zone")) zone.hide();
    if (KnockedPosts* k = keeper.get()) k->admit(*post, v, across >= 0 ? 1.0f : -1.0f);
}

void KnockedPosts::admit(Rigidbody& post, Vec3 carVelocity, float side) {
    if (static_cast<int>(loose_.size()) >= kMaxLoose) {
        if (Rigidbody* oldest = loose_.front().body.get()) oldest->type = BodyType::Static;
        loose_.erase(loose_.begin());
    }
    loose_.push_back({RigidbodyRef(post), carVelocity, side, 0});
}

void KnockedPosts::onPhysicsStep() {
    std::erase_if(loose_, [](Loose& l) {
        Rigidbody* body = l.body.get();
        if (!body) return true;
        ++l.steps;
        // The step after the knock made it a moving body: thrown forward and out to the
        // side it stood on, toppling that way, so it leaves the car's path and the car
        // barely feels it.
        if (l.steps == kKickStep) {
            const float speed = l.carVelocity.length();
            const Vec3 ahead = speed > 0 ? l.carVelocity / speed : Vec3::forward();
            const Vec3 out = cross(Vec3::up(), ahead) * l.side;  // right of ahead for side +1
            const Vec3 away = (ahead + out * 0.8f).normalized();
            body->setVelocity(ahead * (speed * 0.7f) + out * (speed * 0.35f) + Vec3{0, 1.0f, 0});
            body->setAngularVelocity(cross(Vec3::up(), away) * std::min(speed * 0.3f, 5.0f));
        }
        const bool still = body->velocity().length() < kSettleSpeed && body->angularVelocity().length() < kSettleSpeed;
        if (l.steps < kSettleSteps || !(still || body->sleeping() || l.steps >= kLooseSteps)) return false;
        body->type = BodyType::Static;
        return true;
    });
}

namespace KnockablePosts {

KnockedPosts& keeper() { return createObject("Knocked Posts").add<KnockedPosts>(); }

void makeKnockable(ObjectRef post, float height, float radius, KnockedPosts& keeper) {
    auto& body = post.add<Rigidbody>();
    body.type = BodyType::Static;
    body.mass = KnockablePost::kLooseMass;
    body.angularDrag = 0.3f;
    auto& knock = post.add<KnockablePost>();
    knock.keeper = keeper;
    // The ring reaches further than a car moves in a physics step at motorway speed, and only
    // as high as a car's body.
    ObjectRef zone = post.createChild("Knock Zone");
    auto& ring = zone.add<CylinderCollider>();
    ring.isTrigger = true;
    ring.radius = radius + 1.1f;
    ring.height = std::min(height, 1.6f);
    ring.center = {0, ring.height / 2, 0};
    ring.navigation = NavContribution::None;
}

}  // namespace KnockablePosts
}  // namespace rh
