// Clips played by name and the walk pose driven by an animator's parameters.
#include <gtest/gtest.h>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Time.h"
#include "platform/WalkPose.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

/// The AI car body's two clips: "00_Stop" settles the body down once, "01_Run" spins the wheel.
std::vector<AnimationClipRef> carClips() {
    // The tracks address objects by path below the animated object, so the fixture has to build a
    // "Body" with a "Wheel" under it for these clips to move anything.
    auto stop = std::make_shared<AnimationClip>();
    stop->name = "00_Stop";
    stop->length = 0.5f;
    // Two position keys lower the body from 0.3 to 0.2 over half a second, and loop is left unset,
    // so the clip can come to an end.
    stop->tracks.push_back({"Body", {0.0f, 0.5f}, {{0, 0.3f, 0}, {0, 0.2f, 0}}, {}, {}});
    auto run = std::make_shared<AnimationClip>();
    run->name = "01_Run";
    run->length = 1.0f;
    run->loop = true;
    // The turn is keyed every 90 degrees because 0 and 360 degrees are the same orientation: with
    // those two keys alone there would be nothing to blend between and the wheel would stand
    // still.
    run->tracks.push_back({"Body/Wheel",
                           {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                           {},
                           {Quat::identity(), Quat::euler(90, 0, 0), Quat::euler(180, 0, 0), Quat::euler(270, 0, 0),
                            Quat::euler(360, 0, 0)},
                           {}});
    return {stop, run};
}

class AnimationClips : public EngineFixture {
protected:
    AnimationClips() {
        // The children carry the names the clip tracks use as paths. The body starts at 0.3, the
        // height of the first key in "00_Stop".
        loadScene(0, [this] {
            car = createObject("AICar");
            ObjectRef body = car.createChild("Body");
            body.setLocalPosition({0, 0.3f, 0});
            wheel = body.createChild("Wheel");
            car.add<Animator>().clips = carClips();
        });
        animator = car.get<Animator>();
    }
    ObjectRef car, wheel;
    Animator* animator = nullptr;
};

TEST_F(AnimationClips, ParametersKeepEveryNameAndItsLatestValue) {
    EXPECT_FALSE(animator->hasBools());
    EXPECT_FALSE(animator->getBool("DeathState")) << "an unset flag is false";
    const char* names[] = {"Forward", "Turn", "Lean", "Speed", "Blend"};  // more than the animator holds in itself
    for (int i = 0; i < 5; ++i) animator->setFloat(names[i], float(i) + 0.5f);
    // Overwrites a name from the middle and the one added last. Slots 0, 1 and 3 keep their i +
    // 0.5 values, so a write that landed on the wrong name would show up in the expected list.
    animator->setFloat("Lean", -1.0f);
    animator->setFloat("Blend", 9.0f);
    const float expected[] = {0.5f, 1.5f, -1.0f, 3.5f, 9.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(animator->getFloat(names[i]), expected[i]) << names[i];
    EXPECT_EQ(animator->getFloat("Missing"), 0.0f);
    animator->setBool("RunNow", true);
    animator->setBool("RunningState", true);
    animator->setBool("DeathState", true);
    // Clearing one flag must leave the others alone. Two are still true, so hasBools has to stay
    // true as well.
    animator->setBool("RunNow", false);
    EXPECT_TRUE(animator->hasBools());
    EXPECT_FALSE(animator->getBool("RunNow"));
    EXPECT_TRUE(animator->getBool("RunningState"));
    EXPECT_TRUE(animator->getBool("DeathState"));
}

TEST_F(AnimationClips, LoopingClipPosesItsTrackAndWrapsAround) {
    animator->play("01_Run");
    // Sixty frames make a second, so 12 frames are 0.2 s. That is 0.2 / 0.25 = 0.8 of the way to
    // the 90 degree key, or 72 degrees. One frame turns the wheel by 6 degrees, so the tolerance
    // of 2 catches a clip that is a single frame off.
    frames(12);  // a fifth of the loop, between the first two keys
    EXPECT_NEAR(angleBetween(wheel.localRotation(), Quat::euler(72, 0, 0)), 0.0f, 2.0f);
    frames(60);  // one more loop: the same pose again
    EXPECT_NEAR(angleBetween(wheel.localRotation(), Quat::euler(72, 0, 0)), 0.0f, 2.0f);
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_EQ(animator->currentClip(), "01_Run");
}

TEST_F(AnimationClips, ClipThatDoesNotLoopHoldsItsLastPoseAndPlayingAgainRestarts) {
    ObjectRef body = car.child("Body");
    animator->play("00_Stop");
    // 15 frames are 0.25 s, half of the clip's 0.5 s, which puts the height midway between 0.3 and
    // 0.2.
    frames(15);
    EXPECT_NEAR(body.localPosition().y, 0.25f, 0.005f) << "half way between the keys";
    // The clip is now 1.25 s in, well past its length. The height must be exactly that of the last
    // key, with no wrap back to the first.
    frames(60);
    EXPECT_NEAR(body.localPosition().y, 0.2f, 1e-5f);
    EXPECT_FALSE(animator->isPlaying());
    body.setLocalPosition({0, 1, 0});  // a finished clip leaves the object alone
    frames(5);
    EXPECT_EQ(body.localPosition().y, 1.0f);
    // No frame runs between this call and the check, so play itself has to apply the pose at time
    // zero and overwrite the height of 1 set above.
    animator->play("00_Stop");
    EXPECT_NEAR(body.localPosition().y, 0.3f, 1e-5f) << "the first key at once";
}

TEST_F(AnimationClips, ClipsFollowScaledTimeAndAnUnknownNameIsLogged) {
    animator->play("01_Run");
    // The scale drops to 0 before any frame has run, so the clip stays at time zero and the wheel
    // at its first key, identity, however many frames pass.
    Time::setScale(0);
    frames(30);
    EXPECT_NEAR(angleBetween(wheel.localRotation(), Quat::identity()), 0.0f, 0.1f) << "paused with the game";
    Time::setScale(1);
    // After a failed play, currentClip still returns the name that was asked for. Only isPlaying
    // tells that nothing is running.
    animator->play("02_Fly");
    EXPECT_TRUE(logged("ANIM: AICar has no clip \"02_Fly\""));
    EXPECT_EQ(animator->currentClip(), "02_Fly");
    EXPECT_FALSE(animator->isPlaying());
    frames(5);  // and nothing breaks
}

class WalkPoses : public EngineFixture {
protected:
    WalkPoses() {
        loadScene(0, [this] {
            person = createObject("Person");
            person.add<Animator>();
            // This local reference hides the fixture's pose pointer inside the lambda. The member
            // is filled in after the scene has loaded.
            auto& pose = person.add<WalkPose>();
            pose.leftLeg = person.createChild("LeftLeg");
            pose.rightLeg = person.createChild("RightLeg");
            pose.leftArm = person.createChild("LeftArm");
            pose.rightArm = person.createChild("RightArm");
            pose.leftArm.setLocalRotation(Quat::euler(0, 0, 10));  // a rest pose of its own
        });
        animator = person.get<Animator>();
        pose = person.get<WalkPose>();
        // The limbs and the arm's own rest rotation are in place before this first frame, so the
        // pose component never runs on a half-built person.
        frames(1);
    }
    // The angle has a size but no direction, so two legs swung equally far forwards and backwards
    // give the same number.
    float swingOf(ObjectRef limb, Quat rest) const { return angleBetween(limb.localRotation(), rest); }

    ObjectRef person;
    Animator* animator = nullptr;
    WalkPose* pose = nullptr;
};

TEST_F(WalkPoses, ForwardSwingsTheLimbsAndZeroLetsThemHangAtRest) {
    frames(30);
    EXPECT_LT(swingOf(pose->leftLeg, Quat::identity()), 0.01f);
    EXPECT_LT(swingOf(pose->leftArm, Quat::euler(0, 0, 10)), 0.01f);

    // The swing grows with Forward: the widest angle is 35 * 0.86 = 30.1 degrees, plus half a
    // degree of tolerance. The lower bound of 20 makes sure that the legs really moved during the
    // second that is sampled.
    animator->setFloat("Forward", 0.86f);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        widest = std::max(widest, swingOf(pose->leftLeg, Quat::identity()));
        // Legs swing against each other.
        EXPECT_NEAR(swingOf(pose->leftLeg, Quat::identity()), swingOf(pose->rightLeg, Quat::identity()), 0.01f);
    }
    EXPECT_GT(widest, 20.0f);
    EXPECT_LE(widest, 35.0f * 0.86f + 0.5f);

    animator->setFloat("Forward", 0);
    // One frame is enough, because the limbs go straight back to rest without a fade.
    frames(1);
    EXPECT_LT(swingOf(pose->leftLeg, Quat::identity()), 0.01f);
}

TEST_F(WalkPoses, StandingStillWritesNothingAndMovingAgainPosesFromTheRest) {
    frames(5);
    // A person standing still leaves its limbs and body alone, so a turn set from outside stays.
    const Quat nudged = Quat::euler(0, 0, 30);
    pose->leftLeg.setLocalRotation(nudged);
    person.setLocalRotation(nudged);
    frames(10);
    EXPECT_LT(angleBetween(pose->leftLeg.localRotation(), nudged), 0.01f);
    EXPECT_LT(angleBetween(person.localRotation(), nudged), 0.01f);

    // Walking poses every limb again from the rest pose it started with.
    animator->setFloat("Forward", 1.0f);
    frames(8);
    // At Forward 1 the leg's angle is the sine of the phase times 35 degrees. The left arm goes
    // the other way at 0.8 of that, so a leg at 35 puts the arm at -28. The arm's swing is
    // multiplied on the right of its rest rotation and so turns about the arm's own axes. The 30
    // degree nudge must have left no trace in the leg.
    const float swing = std::sin(pose->phase()) * 35.0f;
    EXPECT_NEAR(angleBetween(pose->leftLeg.localRotation(), Quat::euler(swing, 0, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(angleBetween(pose->leftArm.localRotation(), Quat::euler(0, 0, 10) * Quat::euler(-swing * 0.8f, 0, 0)),
                0.0f, 0.05f);
    animator->setFloat("Forward", 0);
    frames(1);
    EXPECT_LT(angleBetween(pose->leftLeg.localRotation(), Quat::identity()), 0.01f);
}

TEST_F(WalkPoses, RunningStepsFasterThanWalking) {
    // Adds up how far the phase advances, in radians. The phase wraps at a full turn, so a
    // negative step gets 2 pi added: from 6.2 to 0.1 is -6.1 + 6.28, about 0.18. This holds as
    // long as a single frame advances the phase by less than one turn.
    auto cyclesIn = [&](int frameCount) {
        float travelled = 0, last = pose->phase();
        for (int i = 0; i < frameCount; ++i) {
            frames(1);
            float d = pose->phase() - last;
            if (d < 0) d += 2 * kPi;
            travelled += d;
            last = pose->phase();
        }
        return travelled;
    };
    animator->setFloat("Forward", 1.0f);
    // Walking is measured first because the running flag stays set from then on. Forward is the
    // same in both runs, so the flag alone makes the difference.
    const float walking = cyclesIn(60);
    animator->setBool("RunningState", true);  // a shot person runs
    const float running = cyclesIn(60);
    EXPECT_GT(running, walking * 1.3f);
}

TEST_F(WalkPoses, DeathLaysTheBodyDownAndStopsTheLegs) {
    animator->setFloat("Forward", 1.0f);
    // The person is in mid-stride when the flag is set, and Forward stays at 1 afterwards, so
    // death has to override walking rather than rely on the caller to stop it.
    frames(10);
    animator->setBool("DeathState", true);
    // Half a second is enough for the fall to finish. A fallen value of 1 goes with a body tipped
    // by 90 degrees.
    frames(30);
    EXPECT_FLOAT_EQ(pose->fallen(), 1.0f);
    EXPECT_NEAR(angleBetween(person.localRotation(), Quat::identity()), 90.0f, 0.5f);
    EXPECT_LT(swingOf(pose->leftLeg, Quat::identity()), 0.01f);
}


/// Walkers round a camera at the origin looking down +Z (60 degrees high, 1,000 m far).
class WalkPosesInView : public EngineFixture {
protected:
    struct Walker {
        ObjectRef object;
        WalkPose* pose;
    };
    // Walkers are stored in the order of places, which lets the tests match walkers[i] with
    // cases[i]. Forward is set here, so everyone strides from the first frame on.
    void build(bool withCamera, const std::vector<Vec3>& places) {
        loadScene(0, [&] {
            if (withCamera) {
                camera = createObject("Camera");
                camera.add<Camera>();
            }
            for (const Vec3 at : places) {
                ObjectRef person = createObject("Person");
                person.setPosition(at);
                person.add<Animator>().setFloat("Forward", 1.0f);
                auto& pose = person.add<WalkPose>();
                pose.leftLeg = person.createChild("LeftLeg");
                pose.rightLeg = person.createChild("RightLeg");
                pose.leftArm = person.createChild("LeftArm");
                pose.rightArm = person.createChild("RightArm");
                // The pointer is kept while further walkers are still being added, so it relies on
                // components staying at their address.
                walkers.push_back({person, &pose});
            }
        });
    }
    /// Whether the limbs swing over the next frames: the leg moves from frame to frame.
    bool swings(const Walker& w) {
        // Keeps the largest step between two frames, not the total. Ten frames cover a full turn
        // even for a figure posed only every eighth frame. Each call moves the whole scene on, so
        // walkers checked later in a loop are seen at a later time.
        float moved = 0;
        Quat last = w.pose->leftLeg.localRotation();
        for (int i = 0; i < 10; ++i) {
            frames(1);
            moved = std::max(moved, angleBetween(w.pose->leftLeg.localRotation(), last));
            last = w.pose->leftLeg.localRotation();
        }
        return moved > 0.5f;
    }
    ObjectRef camera;
    std::vector<Walker> walkers;
};

TEST_F(WalkPosesInView, LimbsSwingOnlyWhereTheCameraMaySeeThem) {
    struct Case {
        const char* where;
        Vec3 at;
        bool posed;
    };
    // The side cases differ by angle from the view axis: {24, 0, 20} is about 50 degrees off and
    // {60, 0, 5} about 85. The last case is straight ahead but past the 1,000 m far clip.
    const Case cases[] = {
        {"ahead", {0, 0, 20}, true},
        {"at the side of a wide screen", {24, 0, 20}, true},
        {"just behind, shadow reaching into view", {0, 0, -2}, true},
        {"well behind", {0, 0, -30}, false},
        {"far to the side", {60, 0, 5}, false},
        {"beyond the far clip", {0, 0, 1100}, false},
    };
    std::vector<Vec3> places;
    for (const Case& c : cases) places.push_back(c.at);
    build(true, places);
    frames(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(swings(walkers[i]), cases[i].posed) << cases[i].where;
        // The stride goes on out of sight, so nobody starts from the rest when seen again.
        EXPECT_GT(walkers[i].pose->phase(), 0.0f) << cases[i].where;
    }
}

// Near the camera a walker coming into view is posed in its first frame there; further out,
// within the frames of its turn.
TEST_F(WalkPosesInView, AWalkerComingIntoViewIsPosedWithinItsTurn) {
    struct Case {
        float behind;
        int withinFrames;
    };
    // The allowed wait is the length of a figure's turn at that distance: every frame at 30 m,
    // every second at 50 m, every fourth at 100 m and every eighth at 200 m.
    const Case cases[] = {{30, 1}, {50, 2}, {100, 4}, {200, 8}};
    std::vector<Vec3> places;
    for (const Case& c : cases) places.push_back({0, 0, -c.behind});
    build(true, places);
    frames(10);
    std::vector<Quat> frozen;
    for (const Walker& w : walkers) frozen.push_back(w.pose->leftLeg.localRotation());
    frames(5);
    for (std::size_t i = 0; i < walkers.size(); ++i)
        EXPECT_LT(angleBetween(walkers[i].pose->leftLeg.localRotation(), frozen[i]), 0.01f) << "unposed out of sight";

    camera.setRotation(Quat::euler(0, 180, 0));  // the camera turns round to them
    // Zero stands for "not posed yet", so the first matching frame is kept and later matches don't
    // replace it.
    std::vector<int> posedAfter(walkers.size(), 0);
    for (int f = 1; f <= 8; ++f) {
        frames(1);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            // The phase runs on while the leg is frozen, so a leg that agrees with the current
            // phase has been posed in this frame. An old pose would show the angle of an earlier
            // phase.
            const float swing = std::sin(walkers[i].pose->phase()) * 35.0f;
            const bool posed = angleBetween(walkers[i].pose->leftLeg.localRotation(), Quat::euler(swing, 0, 0)) < 0.05f;
            if (posed && posedAfter[i] == 0) posedAfter[i] = f;
        }
    }
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        // The lower bound catches a walker that was never posed: its 0 would pass the upper bound.
        EXPECT_GE(posedAfter[i], 1) << cases[i].behind << " m behind";
        EXPECT_LE(posedAfter[i], cases[i].withinFrames) << cases[i].behind << " m behind";
    }
}

TEST_F(WalkPosesInView, FarFiguresArePosedInTurnsAndAlwaysWhereTheirStrideHasGot) {
    struct Case {
        float distance;
        int posedFrames;  // of 40
    };
    // The counts are 40 frames divided by turns of 1, 2, 4 and 8. As 40 is a multiple of all four,
    // the count is exact wherever in its turn a figure starts.
    const Case cases[] = {{10, 40}, {50, 20}, {100, 10}, {200, 5}};
    std::vector<Vec3> places;
    for (const Case& c : cases) places.push_back({0, 0, c.distance});
    build(true, places);
    frames(2);
    int posed[std::size(cases)] = {};
    for (int f = 0; f < 40; ++f) {
        std::vector<Quat> before;
        for (const Walker& w : walkers) before.push_back(w.pose->leftLeg.localRotation());
        frames(1);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Quat now = walkers[i].pose->leftLeg.localRotation();
            // A leg that kept its rotation over this one frame was not due, so it is neither
            // counted nor compared with its phase, which has moved on without it.
            if (angleBetween(now, before[i]) < 1e-4f) continue;
            ++posed[i];
            const float swing = std::sin(walkers[i].pose->phase()) * 35.0f;
            EXPECT_NEAR(angleBetween(now, Quat::euler(swing, 0, 0)), 0.0f, 0.05f) << "posed where its stride is";
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(posed[i], cases[i].posedFrames) << cases[i].distance << " m away";
}

TEST_F(WalkPosesInView, WithoutACameraEveryoneIsPosed) {
    // One place is behind the origin and the other lies beyond the far clip used above, so both
    // would be left unposed if a default view were assumed.
    build(false, {{0, 0, -30}, {0, 0, 5000}});
    frames(2);
    for (const Walker& w : walkers) EXPECT_TRUE(swings(w));
}

}  // namespace
}  // namespace rh::test
