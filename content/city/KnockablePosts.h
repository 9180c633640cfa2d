#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Physics.h"

// Lamp posts a car knocks over instead of stopping dead against. A post stands as a static
// body; a ring round its foot feels a heavy body closing on it fast, and a step before the
// touch the post turns loose and light, so the car shoulders it aside and drives on. Loose
// posts settle back into static ones where they lie, and only a few are loose at a time.
namespace rh {

class KnockedPosts;

/// On a post with a static Rigidbody: turns it loose when a vehicle is about to hit it fast.
class KnockablePost : public Component {
public:
    static constexpr float kKnockSpeed = 4.0f;    ///< m/s closing speed; slower cars just stop
    static constexpr float kVehicleMass = 400.0f; ///< lighter bodies (people) never knock posts
    static constexpr float kLooseMass = 60.0f;
    float reach = 1.3f;  ///< how far beside a car's centre line it still hits the post
    ComponentRef<KnockedPosts> keeper;

    void onTriggerEnter(const Contact& c) override { consider(c); }
    void onTriggerStay(const Contact& c) override { consider(c); }
    [[nodiscard]] bool knocked() const { return knocked_; }

private:
    void consider(const Contact& c);
    bool knocked_ = false;
};

/// Keeps the loose posts of a scene: each settles into a static body once it lies still, and
/// when more than kMaxLoose are loose the oldest settles at once, so physics never carries many.
class KnockedPosts : public Component {
public:
    static constexpr int kMaxLoose = 8;
    /// A post just turned loose by a car moving at carVelocity: it is sent on its way as soon
    /// as physics has made it a moving body.
    /// `side` is +1 when the post stood right of the car's centre line, -1 left of it.
    void admit(Rigidbody& post, Vec3 carVelocity, float side);
    void onPhysicsStep() override;
    [[nodiscard]] int loose() const { return static_cast<int>(loose_.size()); }

private:
    struct Loose {
        RigidbodyRef body;
        Vec3 carVelocity;
        float side = 1;
        int steps = 0;
    };
    std::vector<Loose> loose_;
};

namespace KnockablePosts {
/// The keeper of a scene's knocked posts, on an object of its own.
KnockedPosts& keeper();
/// Makes a post of height and radius (its collider standing on its object's origin) knockable.
void makeKnockable(ObjectRef post, float height, float radius, KnockedPosts& keeper);
}  // namespace KnockablePosts

}  // namespace rh
