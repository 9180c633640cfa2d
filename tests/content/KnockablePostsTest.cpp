// Lamp posts a car knocks over: a fast heavy car sends the post down and drives on, a slow
// one, one passing beside or a person leaves it standing, and only a few fallen posts stay loose.
#include <gtest/gtest.h>

#include <cmath>

#include "content/city/KnockablePosts.h"
#include "platform/Physics.h"
#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

using KnockablePosts = EngineFixture;

constexpr float kPostHeight = 6.0f;

// The box is 1 m thick and centred at y = -0.5, so its top face lies at y = 0, the height where
// the posts have their feet.
ObjectRef ground() {
    ObjectRef g = createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    auto& box = g.add<BoxCollider>();
    box.size = {60, 1, 400};
    return g;
}

// The object's origin is the post's foot: raising the collider's centre by half the height makes
// it span y = 0 to 6. The keeper gets the collider's own radius, so the two agree.
ObjectRef post(const std::string& name, Vec3 at, KnockedPosts& keeper) {
    ObjectRef p = createObject(name);
    p.setPosition(at);
    auto& c = p.add<CylinderCollider>();
    c.radius = 0.15f;
    c.height = kPostHeight;
    c.center = {0, kPostHeight / 2, 0};
    keeper.add(p, c.radius);
    return p;
}

/// A car-sized body gliding along +z clear of the ground, so only the post may slow it down.
ObjectRef car(Vec3 at, float mass) {
    ObjectRef o = createObject("Car");
    o.setTag("Player");
    o.setPosition(at);
    auto& body = o.add<Rigidbody>();
    body.mass = mass;
    body.useGravity = false;
    // At y = 0.9 the 1.2 m high box has its underside 0.3 m above the ground. Freezing height and
    // rotation keeps a hit from lifting or spinning it.
    body.constraints = Freeze::PositionY | Freeze::Rotation;
    auto& box = o.add<BoxCollider>();
    box.size = {1.8f, 1.2f, 4.4f};
    box.friction = 0;
    return o;
}

// The up vector's y is the cosine of the tilt: 1 upright, 0 lying flat. Below 0.5 means tilted
// more than 60 degrees, above 0.99 less than about 8.
float uprightness(ObjectRef o) { return o.up().y; }

struct Pass {
    const char* what;
    float speed;   // m/s along +z
    // Contact needs less than 0.9 (half the car's width) plus 0.15 (the post's radius), or 1.05 m.
    // So 1.0 just catches the post and 2.6 passes 1.55 m clear.
    float beside;  // the car's centre line from the post, metres along x
    float mass;
    bool knocked;
};

TEST_F(KnockablePosts, AFastCarKnocksThePostDownAndKeepsMostOfItsSpeedOthersLeaveItStanding) {
    const Pass cases[] = {
        {"a car at 50 km/h straight at it", 14.0f, 0.0f, 1200, true},
        {"a car at 100 km/h hitting it with a wing", 28.0f, 1.0f, 1400, true},
        {"a car creeping into it", 2.0f, 0.0f, 1200, false},
        {"a car driving by a lane away", 14.0f, 2.6f, 1200, false},
        {"a person running into it", 6.0f, 0.0f, 75, false},
    };
    int scene = 0;
    for (const Pass& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectRef p, body;
        KnockedPosts* keeper = nullptr;
        loadScene(scene++, [&] {
            ground();
            keeper = &rh::KnockablePosts::keeper();
            p = post("Lamp Post", {0, 0, 0}, *keeper);
            // At 14 m/s the centre starts at z = -16.5 and the nose at -14.3, leaving 14.15 m to
            // the post's near face.
            body = car({c.beside, 0.9f, -2.5f - c.speed}, c.mass);  // a second from the post
        });
        frames(2);
        // The speed is given once and not renewed, so what is left after 150 frames shows what the
        // hit cost.
        body.get<Rigidbody>()->setVelocity({0, 0, c.speed});
        frames(150);
        EXPECT_EQ(keeper->knocked(p), c.knocked);
        const float after = body.get<Rigidbody>()->velocity().length();
        if (c.knocked) {
            EXPECT_LT(uprightness(p), 0.5f) << "the post is down";
            EXPECT_GT(after, 0.8f * c.speed) << "the car drives on";
        } else {
            EXPECT_GT(uprightness(p), 0.99f) << "the post still stands";
            EXPECT_NEAR(p.position().z, 0.0f, 0.01f);
            // Only a head-on body heavier than kVehicleMass must come to a stop; the car a lane
            // away never touches the post.
            if (c.beside == 0.0f && c.mass > KnockedPosts::kVehicleMass) {
                EXPECT_LT(after, 0.5f) << "stopped by it";
            }
        }
    }
}

TEST_F(KnockablePosts, ARowOfKnockedPostsLeavesOnlyAFewLooseAndTheRestSettleAsStatic) {
    ObjectRef body;
    KnockedPosts* keeper = nullptr;
    std::vector<ObjectRef> posts;
    loadScene(0, [&] {
        ground();
        keeper = &rh::KnockablePosts::keeper();
        // Posts stand 4 m apart from z = 0 to 52. At 25 m/s the car reaches one about every 0.16
        // s, so many fall in quick succession.
        for (int i = 0; i < 14; ++i) posts.push_back(post("Lamp Post " + std::to_string(i), {0, 0, 4.0f * static_cast<float>(i)}, *keeper));
        body = car({0, 0.9f, -12}, 1500);
    });
    frames(2);
    body.get<Rigidbody>()->setVelocity({0, 0, 25});
    int mostLoose = 0;
    for (int f = 0; f < 900; ++f) {
        frames(1);
        // Sampled after each frame because the count rises and falls again; a single reading at
        // the end would miss the peak.
        mostLoose = std::max(mostLoose, keeper->loose());
    }
    int down = 0, loose = 0;
    for (ObjectRef p : posts) {
        down += keeper->knocked(p) ? 1 : 0;
        const Rigidbody* body = p.get<Rigidbody>();
        // Read from the body itself rather than from the keeper's count; a post without a body
        // counts as not loose.
        loose += body && body->type == BodyType::Dynamic ? 1 : 0;
    }
    EXPECT_EQ(down, 14) << "every post in the car's way went down";
    EXPECT_EQ(mostLoose, KnockedPosts::kMaxLoose) << "more fell at once than may stay loose";
    EXPECT_EQ(loose, 0) << "every fallen post ends as a static body where it lies";
    EXPECT_GT(body.get<Rigidbody>()->velocity().z, 25 * 0.5f) << "fourteen posts later the car still rolls";
}

}  // namespace
}  // namespace rh::test
