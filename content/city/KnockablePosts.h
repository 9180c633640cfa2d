#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Physics.h"

// Lamp posts a car knocks over instead of stopping dead against. Posts stand as plain static
// colliders; one keeper per scene looks ahead of the player's cars each physics step, and a
// post that a car is about to hit fast turns into a light loose body already thrown ahead and
// aside, so the car shoulders past it and drives on. Loose posts settle back into static
// bodies where they lie, and only a few are loose at a time.
namespace rh {

class KnockedPosts : public Component {
public:
    static constexpr float kKnockSpeed = 4.0f;     ///< m/s towards the post; slower cars just stop
    static constexpr float kVehicleMass = 400.0f;  ///< lighter bodies (people) never knock posts
    static constexpr float kLooseMass = 60.0f;
    static constexpr int kMaxLoose = 8;
    static constexpr float kReach = 1.3f;  ///< how far beside a car's centre line it still hits a post
    static constexpr float kNose = 2.6f;   ///< from a car's centre to its front bumper

    /// A post of that radius standing on its object's origin, with its static collider.
    void add(ObjectRef post, float radius);
    /// A vehicle whose path is watched; the player's cars are watched from the start.
    void watch(Rigidbody& vehicle);
    [[nodiscard]] bool knocked(ObjectRef post) const;
    [[nodiscard]] int loose() const { return static_cast<int>(loose_.size()); }

    void onStart() override;
    void onPhysicsStep() override;

private:
    struct Post {
        ObjectRef object;
        Vec3 at;
        float radius;
        bool down = false;
    };
    struct Loose {
        RigidbodyRef body;
        int steps = 0;
    };
    void lookAhead(const Rigidbody& vehicle);
    void knock(Post& post, Vec3 carVelocity, float side);
    void settle();

    std::vector<Post> posts_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid_;  // posts by 8 m cell
    std::vector<RigidbodyRef> vehicles_;
    std::vector<Loose> loose_;
};

namespace KnockablePosts {
/// The keeper of a scene's knockable posts, on an object of its own.
KnockedPosts& keeper();
}  // namespace KnockablePosts

}  // namespace rh
