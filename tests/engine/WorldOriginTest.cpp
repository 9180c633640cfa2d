// Moving the world's origin: the scene jumps as one, and the simulation carries on as if
// nothing had happened.
#include <gtest/gtest.h>

#include "platform/Time.h"
#include "platform/UiBuild.h"
#include "platform/WorldOrigin.h"
#include "tests/physics/PhysicsScene.h"

namespace rh::test {
namespace {

/// Moves its kinematic body ahead along z at a steady speed, as game code moves traffic.
class Pusher : public Component {
public:
    float speed = 6;
    void onFrame() override { object().setPosition(object().position() + Vec3::forward() * (speed * Time::delta())); }
};

using WorldOriginShift = EngineFixture;

TEST_F(WorldOriginShift, MovesEveryRootWithItsChildrenButNotTheCanvasOrObjectsKeptAcrossLoads) {
    ObjectRef road, sign, hud, kept;
    loadScene(0, [&] {
        road = createObject("Road");
        road.setPosition({1, 2, 3000});
        sign = road.createChild("Sign");
        sign.setLocalPosition({0, 5, 10});
        hud = UiBuild::node({}, "HUD", UiBuild::fill());
        kept = createObject("Kept");
        kept.setPosition({0, 0, 3000});
        kept.setPersistent();
    });
    const Vec3 hudBefore = hud.position();
    WorldOrigin::shift({0, 0, -3000});
    EXPECT_EQ(road.position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(sign.position(), (Vec3{1, 7, 10}));
    EXPECT_EQ(sign.localPosition(), (Vec3{0, 5, 10}));
    EXPECT_EQ(hud.position(), hudBefore);
    EXPECT_EQ(kept.position(), (Vec3{0, 0, 3000}));
}

/// A crate sliding on the ground inside a trigger zone, pushed towards -z by a kinematic block,
/// run for two seconds; with shift, the world moves back 2000 m after one second, the way the
/// block is going, so a jump taken as speed would fling the crate.
struct Outcome {
    Vec3 cratePosition, crateVelocity;
    long zoneEnters = 0, zoneExits = 0;
};

class WorldOriginPhysics : public EngineFixture {
protected:
    Outcome drive(bool shift) {
        journal.clear();
        ObjectRef crate, ground;
        loadScene(0, [&] {
            ground = createObject("Ground");
            ground.setPosition({0, -0.5f, 0});
            ground.add<BoxCollider>().size = {10, 1, 200};
            ObjectRef zone = makeTrigger("Zone", {0, 1, 0}, {10, 4, 200});
            zone.add<ContactLog>(journal, "zone");
            crate = makeCrate("Crate", {0, 0.5f, -1.05f}, Vec3::one(), 50);
            ObjectRef block = createObject("Block");
            block.setPosition({0, 0.5f, 0});
            block.add<Rigidbody>().type = BodyType::Kinematic;
            block.add<BoxCollider>().size = {1, 1, 1};
            block.add<Pusher>().speed = -6;
        });
        frames(60);
        if (shift) WorldOrigin::shift({0, 0, -2000});
        frames(60);
        const float back = shift ? -2000.0f : 0.0f;
        return {crate.position() - Vec3{0, 0, back}, crate.get<Rigidbody>()->velocity(),
                countOf(journal, "zone:enter:Crate"), countOf(journal, "zone:exit:Crate")};
    }
};

TEST_F(WorldOriginPhysics, BodiesKeepTheirSpeedAndTouchesWhileTheWorldMovesBack) {
    const Outcome still = drive(false);
    const Outcome shifted = drive(true);
    ASSERT_LT(still.crateVelocity.z, -3.0f) << "the block pushes the crate along";
    EXPECT_NEAR(shifted.cratePosition.z, still.cratePosition.z, 0.01f);
    EXPECT_NEAR(shifted.cratePosition.y, still.cratePosition.y, 0.01f);
    EXPECT_NEAR(shifted.crateVelocity.z, still.crateVelocity.z, 0.05f) << "the block's jump gave the crate no kick";
    EXPECT_NEAR(shifted.crateVelocity.y, still.crateVelocity.y, 0.05f);
    EXPECT_EQ(shifted.zoneEnters, 1);
    EXPECT_EQ(shifted.zoneExits, 0) << "the crate never left the zone that moved with it";
}

}  // namespace
}  // namespace rh::test
