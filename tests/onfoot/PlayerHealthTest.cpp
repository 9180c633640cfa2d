// The on-foot player's health: gunman bullets, the five-segment bar, death and its penalty.
#include <gtest/gtest.h>

#include <algorithm>

#include "onfoot/AICharacter.h"
#include "onfoot/TPSHurt.h"
#include "onfoot/TPScontrol.h"
#include "platform/Camera.h"
#include "tests/onfoot/OnFootTestSupport.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

// Puts the health component on a person with pose objects, a death screen and a row of bar
// segments, then hits it by calling its collision callback with a tagged object, so no physics
// contact is needed. Health is a static that the tests read and sometimes write, while the bar is
// read back from the segments still shown once a frame has passed. Ten hits of 10 take it from 100
// to 0, which brings up the death screen and costs coins.
class PlayerHealth : public GameFixture {
protected:
    void build(int segments = 5) {
        loadScene(53, [this, segments] {
            ObjectRef person = createObject("Kiwi_TPSController (1)");
            hurt = &person.add<TPSHurt>();
            hurt->Blood = countedTemplate("Blood", "Blood");
            hurt->BloodPos = person;
            hurt->HurtSound = testSound(person, "Ouch");
            hurt->TPSCamera = CameraRef(createObject("Camera").add<Camera>());
            hurt->WalkPos = person.createChild("Walk");
            hurt->ShootPos = person.createChild("Shoot");
            hurt->HurtPos = person.createChild("Hurt");
            hurt->DeathPos = person.createChild("Death");
            hurt->DeathScreen = createObject("Death Screen");
            for (ObjectRef o : {hurt->HurtPos, hurt->DeathPos, hurt->DeathScreen}) o.hide();
            for (int i = 0; i < segments; ++i) hurt->Healthbar.push_back(createObject("Segment " + std::to_string(i)));
        });
        frames(1);
    }
    void hitBy(const char* tag) { hurt->onCollisionEnter(touchBy("Bullet", tag)); }
    // One character for each segment in Healthbar order, so "###.." means that the two with the
    // highest indexes are hidden.
    [[nodiscard]] std::string shownSegments() const {
        std::string s;
        for (ObjectRef o : hurt->Healthbar) s += o.shown() ? '#' : '.';
        return s;
    }
    TPSHurt* hurt = nullptr;
};

// On the way down the number of segments is health / 20 rounded up: 90 gives 4.5 and so 5, 80
// gives 4, 10 gives 1 and 0 gives none.
TEST_F(PlayerHealth, TenGunmanBulletsKillAndTheBarLosesASegmentEveryTwenty) {
    build();
    // After each hit, the health and the segments still shown.
    const std::pair<int, const char*> steps[] = {{90, "#####"}, {80, "####."}, {70, "####."}, {60, "###.."},
                                                 {50, "###.."}, {40, "##..."}, {30, "##..."}, {20, "#...."},
                                                 {10, "#...."}, {0, "....."}};
    for (const auto& [health, bar] : steps) {
        hitBy("AIGun");
        frames(1);
        EXPECT_EQ(TPSHurt::health, health);
        EXPECT_EQ(shownSegments(), bar) << "at " << health;
    }
    EXPECT_TRUE(hurt->DeathPos.shown());
    EXPECT_TRUE(hurt->DeathScreen.shown());
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "0"), 2) << "the health, then the death line";
    EXPECT_EQ(hurt->HurtSound.get()->timesStarted(), 9u) << "the fatal hit plays no hurt sound";
}

TEST_F(PlayerHealth, OtherCollisionsChangeNothing) {
    build();
    // "Gun" is the tag the controller tests give to the player's own bullets, so those must not
    // hurt the player either.
    for (const char* tag : {"Gun", "Car", "AIPerson", ""}) hitBy(tag);
    EXPECT_EQ(TPSHurt::health, 100);
    EXPECT_EQ(countTagged("Blood"), 0);
}

TEST_F(PlayerHealth, ANonFatalHitShowsTheHurtPoseBrieflyWithBloodAndACameraKick) {
    build();
    hitBy("AIGun");
    EXPECT_TRUE(hurt->HurtPos.shown());
    EXPECT_FALSE(hurt->WalkPos.shown());
    EXPECT_FALSE(hurt->ShootPos.shown());
    EXPECT_FLOAT_EQ(hurt->TPSCamera.fieldOfView(), 58);
    EXPECT_EQ(countTagged("Blood"), 1);
    // Ten frames, about 0.17 s, after which both the pose and the camera must be back.
    frames(framesFor(0.15));
    EXPECT_FALSE(hurt->HurtPos.shown());
    EXPECT_TRUE(hurt->WalkPos.shown());
    EXPECT_FLOAT_EQ(hurt->TPSCamera.fieldOfView(), 60);
}

// The killing hit takes 2000 coins and so does each later one, stopping at 0: 7000 with two hits
// after death gives 7000 - 3 * 2000 = 1000.
struct PenaltyCase {
    const char* name;
    int coins;
    int hitsAfterDeath;
    int expected;
};

class DeathPenalty : public PlayerHealth, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(DeathPenalty, EachHitOnTheDeadTakesAnother2000NotBelowZero) {
    build();
    // No TPScontrol stands in this scene, so the test fills the shared balance itself.
    TPScontrol::Coins = GetParam().coins;
    for (int i = 0; i < 10 + GetParam().hitsAfterDeath; ++i) hitBy("AIGun");
    EXPECT_EQ(TPSHurt::health, 0);
    EXPECT_EQ(TPScontrol::Coins, GetParam().expected);
}

// The last row starts from the smallest 32-bit int, where a plain subtraction of 2000 would
// overflow; the result must still be 0.
INSTANTIATE_TEST_SUITE_P(Coins, DeathPenalty,
                         ::testing::Values(PenaltyCase{"FifteenHundredToNothing", 1500, 0, 0},
                                           PenaltyCase{"FiveThousandToThree", 5000, 0, 3000},
                                           PenaltyCase{"SevenThousandThenTwoMoreHits", 7000, 2, 1000},
                                           PenaltyCase{"MostNegativeStaysAtZero", -2147483647 - 1, 1, 0}),
                         CaseName());

TEST_F(PlayerHealth, AKillBonusShowsSegmentsAgainButTheTopOneOnlyAtFull) {
    build();
    for (int i = 0; i < 4; ++i) hitBy("AIGun");  // 60
    frames(1);
    EXPECT_EQ(shownSegments(), "###..");
    TPSHurt::health = 90;  // a kill bonus from 60
    frames(1);
    // Going up, 90 shows four segments, although it showed five on the way down: the last one
    // waits for exactly 100.
    EXPECT_EQ(shownSegments(), "####.");
    TPSHurt::health = 100;
    frames(1);
    EXPECT_EQ(shownSegments(), "#####");
}

TEST_F(PlayerHealth, AHealthOffTheTensStillEndsAtZeroAndASceneStartGivesFullHealth) {
    build();
    TPSHurt::health = 5;  // only the console can do this
    // 5 - 10 would be -5, so the value has to be held at 0 for death to be recognised at its usual
    // figure.
    hitBy("AIGun");
    EXPECT_EQ(TPSHurt::health, 0) << "held at the bottom of its range";
    EXPECT_TRUE(hurt->DeathScreen.shown());
    // The static outlives the scene and is still 0 here, so the new scene's component must set it
    // back to 100.
    build();
    EXPECT_EQ(TPSHurt::health, 100);
}

TEST_F(PlayerHealth, WithoutFiveSegmentsItSaysSoAndTakesNoHits) {
    build(3);
    EXPECT_TRUE(logged("TPSHurt: the scene has no Healthbar (five segments)"));
    hitBy("AIGun");
    EXPECT_EQ(TPSHurt::health, 100);
}

}  // namespace
}  // namespace rh::test
