// Combat zones and their waves, the gunmen, their removal and the money they drop.
#include <gtest/gtest.h>

#include <algorithm>

#include "onfoot/AICharacter.h"
#include "onfoot/AreaControl.h"
#include "onfoot/CoinCollect.h"
#include "onfoot/DestroyAIChar.h"
#include "onfoot/TPSHurt.h"
#include "onfoot/TPScontrol.h"
#include "progress/ProgressStore.h"
#include "tests/onfoot/OnFootTestSupport.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

// A zone with its templates and places, and a player on foot. The tests call the trigger handlers
// directly with a named and tagged touch, so no body has to move and the frame counts alone decide
// the timing.
class CombatZone : public GameFixture {
protected:
    // Gunman i gets the place (3i, 0, 5) and a turn of 45(i + 1) degrees, so each one can be told
    // from the others. Loading the scene again clears the gunmen of an earlier build.
    void build(int templates) {
        loadScene(54, [this, templates] {
            onFoot = createObject("Kiwi_TPSController (1)");
            ObjectRef z = createObject("Zone");
            zone = &z.add<AreaControl>();
            zone->OnFoot = onFoot;
            for (int i = 0; i < templates; ++i) {
                zone->AIPrefab.push_back(countedTemplate("Gunman " + std::to_string(i), "Gunman"));
                ObjectRef place = z.createChild("Place " + std::to_string(i));
                place.setPosition({static_cast<float>(i) * 3, 0, 5});
                zone->Position.push_back(place);
                zone->Rotation.push_back(45.0f * static_cast<float>(i + 1));
            }
        });
        frames(1);
    }
    void enter(const char* name, const char* tag) { zone->onTriggerEnter(touchBy(name, tag)); }
    void leave(const char* name, const char* tag) { zone->onTriggerExit(touchBy(name, tag)); }
    [[nodiscard]] int gunmen() const { return countTagged("Gunman"); }
    [[nodiscard]] long linesSaying(const char* line) const { return std::count(logLines.begin(), logLines.end(), line); }

    ObjectRef onFoot;
    AreaControl* zone = nullptr;
};

// Three templates make two gunmen. Number 1 stands at x = 3 and is turned by 90 degrees, which
// shows that template, place and rotation are taken from the same index.
TEST_F(CombatZone, AWaveLeavesTheLastTemplateOut) {
    build(3);
    enter("Kiwi_TPSController (1)", "TPSPerson");
    const auto made = findObjectsWithTag("Gunman");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name(), "Gunman 0");
    EXPECT_EQ(made[1].name(), "Gunman 1");
    EXPECT_EQ(made[1].position(), (Vec3{3, 0, 5}));
    EXPECT_NEAR(made[1].eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(linesSaying("Person Spawn"), 1);
    EXPECT_FLOAT_EQ(DestroyAIChar::Timer, 60);

    // With one template the first is also the last, so the wave is empty.
    build(1);
    enter("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(gunmen(), 0) << "one template makes no gunman";
}

TEST_F(CombatZone, OnFootOnlyThePlayerEntersAndACarBringsASecondWaveWhileOneWaits) {
    build(3);
    enter("Pedestrian", "AIPerson");
    enter("Traffic Car", "Car");
    EXPECT_EQ(gunmen(), 0) << "on foot and idle, only the player counts";
    enter("Kiwi_TPSController (1)", "TPSPerson");
    // A second entry on foot changes nothing while the routine of the first wave is still waiting.
    enter("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(gunmen(), 2) << "while a wave routine waits, the player on foot brings nothing";
    // A car does bring two more now, although the same tag did nothing while the zone was idle.
    enter("Collider", "Car");
    EXPECT_EQ(gunmen(), 4);
    EXPECT_EQ(linesSaying("Car Spawn"), 1);
}

TEST_F(CombatZone, AWaveComesEveryMinuteWhileThePlayerStays) {
    build(2);
    enter("Kiwi_TPSController (1)", "TPSPerson");
    // At 60 frames a second this is 3570 frames or 59.5 s, just short of the second wave. The next
    // 60 frames reach 60.5 s, and a further minute reaches 120.5 s, past the third.
    frames(60 * 60 - 30);
    EXPECT_EQ(gunmen(), 1);
    frames(60);
    EXPECT_EQ(gunmen(), 2) << "the second wave at 60 s";
    // Each wave sets the shared removal delay back to 60 s.
    EXPECT_FLOAT_EQ(DestroyAIChar::Timer, 60);
    frames(60 * 60);
    EXPECT_EQ(gunmen(), 3);
}

TEST_F(CombatZone, ComingBackWithinTheMinuteBringsNothingUntilTheOldRoutineHasEnded) {
    build(2);
    enter("Kiwi_TPSController (1)", "TPSPerson");
    frames(60 * 10);
    // Leaving does not stop the routine. It sets RespawnTime to 0 and shortens the shared removal
    // delay to 1 s, while the routine waits out its minute.
    leave("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(linesSaying("Player Left"), 1);
    EXPECT_FLOAT_EQ(DestroyAIChar::Timer, 1);
    EXPECT_FLOAT_EQ(zone->RespawnTime, 0);
    frames(60 * 10);
    enter("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(gunmen(), 1) << "the routine still waits";
    // The clock goes from 20 s to 61 s, past the end of the routine's minute. Coming back at 20 s
    // did not undo the leaving, so no wave comes; only an entry after the end starts a new one.
    frames(60 * 41);
    EXPECT_EQ(gunmen(), 1) << "it ended without a wave: the player had left";
    enter("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(gunmen(), 2);
}

TEST_F(CombatZone, DrivingOutOnlyTheCarsBodyColliderCountsAsLeaving) {
    build(2);
    // A hidden on-foot player means the player is driving, which lets the car's touch start the
    // wave.
    onFoot.hide();
    enter("Collider", "Car");
    // Both touches carry the tag Car, so the collider's name decides. A wheel that crosses the
    // border first must not end the wave.
    leave("Wheel", "Car");
    EXPECT_EQ(linesSaying("Car Left"), 0);
    leave("Collider", "Car");
    EXPECT_EQ(linesSaying("Car Left"), 1);
    EXPECT_FLOAT_EQ(DestroyAIChar::Timer, 1);
}

TEST_F(CombatZone, WithoutPlacesForEveryGunmanItSaysSoAndSpawnsNothing) {
    loadScene(55, [this] {
        zone = &createObject("Zone").add<AreaControl>();
        zone->OnFoot = createObject("Player");
        // Two templates but no places or rotations. The zone reports both missing lists in one
        // line and then ignores the player instead of reading past their ends.
        zone->AIPrefab = {countedTemplate("A", "Gunman"), countedTemplate("B", "Gunman")};
    });
    frames(1);
    EXPECT_TRUE(logged("AreaControl: the scene has no Position for every gunman, Rotation for every gunman"));
    enter("Kiwi_TPSController (1)", "TPSPerson");
    EXPECT_EQ(gunmen(), 0);
}

/// A gunman as the city's templates make one, with counted bullets.
class Gunman : public GameFixture {
protected:
    // The gunmen stand 4 apart along x with the player at z = 20, so each has its own direction to
    // the player. Gravity is off because the scene has no ground to hold them.
    void build(int count = 1) {
        loadScene(56, [this, count] {
            player = createObject("Kiwi_TPSController (1)");
            player.setPosition({0, 0, 20});
            createObject("Zone").add<AreaControl>().OnFoot = player;
            TPScontrol::PlayerPosStatic = player;
            for (int i = 0; i < count; ++i) {
                ObjectRef o = createObject("Gunman " + std::to_string(i));
                o.setPosition({static_cast<float>(i) * 4, 0, 0});
                o.add<Rigidbody>().useGravity = false;
                auto& g = o.add<AICharacter>();
                g.WalkingPos = o.createChild("Walking");
                g.HurtPos = o.createChild("Hurt");
                g.ShootPos = o.createChild("Shoot");
                g.MoneyDropped = o.createChild("Money");
                // The poses and the money start hidden, so a test that finds one shown knows the
                // gunman's own code did it.
                for (ObjectRef p : {g.HurtPos, g.ShootPos, g.MoneyDropped}) p.hide();
                g.GunShoot = testSound(o, "Bang");
                g.bulletSpawnPoint = o.createChild("Muzzle");
                g.bulletPrefab = countedTemplate("Gunman Bullet", "AIGun");
                g.Blood = countedTemplate("Blood", "Blood");
                g.BloodPos = o;
                gunmen.push_back(&g);
            }
        });
        frames(1);
    }
    void hit(AICharacter& g, const char* tag = "Gun") { g.onCollisionEnter(touchBy("Bullet", tag)); }
    // Reads a field through the console, which answers "ok" and the value. Number k must mean the
    // same gunman as gunmen[k]; the tests use both side by side.
    [[nodiscard]] std::string field(int k, const char* name) {
        return run("get AICharacter#" + std::to_string(k) + "." + name);
    }
    ObjectRef player;
    std::vector<AICharacter*> gunmen;
};

TEST_F(Gunman, TheFifthHitKillsAndLaterHitsStopAtMinusTwenty) {
    build();
    AICharacter& g = *gunmen[0];
    TPSHurt::health = 100;
    // Health starts at 50 and each hit takes 10. The fifth hit reaches 0 and kills, the seventh
    // reaches -20, and the eighth leaves it there.
    const char* expected[] = {"ok 40", "ok 30", "ok 20", "ok 10", "ok 0", "ok -10", "ok -20", "ok -20"};
    for (const char* health : expected) {
        hit(g, "Car");  // a car hits as a bullet does
        EXPECT_EQ(field(0, "health"), health);
    }
    EXPECT_TRUE(g.MoneyDropped.shown());
    EXPECT_FALSE(g.ShootPos.shown());
    EXPECT_TRUE(g.object().get<Rigidbody>()->frozen());
    EXPECT_EQ(countTagged("Blood"), 4) << "only hits 1 to 4 bleed";
    // Another gunman's bullet and the player's own body do no harm.
    hit(g, "AIGun");
    hit(g, "TPSPerson");
    EXPECT_EQ(field(0, "health"), "ok -20") << "other colliders are ignored";
}

struct BonusCase {
    const char* name;
    int before;
    int after;
};

class KillBonus : public Gunman, public ::testing::WithParamInterface<BonusCase> {};

// Four hits leave the gunman at 10 health and alive. The player's health is set only then, so the
// change comes from the fifth, killing hit alone.
TEST_P(KillBonus, EveryHitOnADeadGunmanGivesThePlayerHealth) {
    build();
    AICharacter& g = *gunmen[0];
    for (int i = 0; i < 4; ++i) hit(g);
    TPSHurt::health = GetParam().before;
    hit(g);
    EXPECT_EQ(TPSHurt::health, GetParam().after);
}

// The bonus is 30 and health is held at 100: 60 becomes 90, 70 just reaches 100, and 90 stops
// there instead of going to 120. A player at 0 gets nothing, so a kill cannot bring them back to
// life.
INSTANTIATE_TEST_SUITE_P(Health, KillBonus,
                         ::testing::Values(BonusCase{"TenToForty", 10, 40}, BonusCase{"SixtyToNinety", 60, 90},
                                           BonusCase{"SeventyToFull", 70, 100}, BonusCase{"NinetyToFull", 90, 100},
                                           BonusCase{"FullStaysFull", 100, 100}, BonusCase{"DeadStaysDead", 0, 0}),
                         CaseName());

TEST_F(Gunman, TheFirstHurtMakesAShooterOrARunnerOnceAndForAll) {
    // The choice differs between gunmen, so the test uses eight and expects to find both kinds.
    build(8);
    TPSHurt::health = 100;
    for (AICharacter* g : gunmen) hit(*g);
    EXPECT_EQ(field(0, "PlayingHurtAnim"), "ok 1");
    // The hurt pose ends within 0.15 s, and only then is the mode set: 1 for a shooter, 2 for a
    // runner.
    frames(framesFor(0.15));
    int shooters = 0, runners = 0;
    for (int k = 0; k < 8; ++k) {
        const std::string mode = field(k, "ShootMode");
        shooters += mode == "ok 1";
        runners += mode == "ok 2";
        EXPECT_EQ(field(k, "PlayingHurtAnim"), "ok 0");
    }
    // A sum of eight means nobody was left undecided.
    EXPECT_EQ(shooters + runners, 8);
    EXPECT_GT(shooters, 0);
    EXPECT_GT(runners, 0);
    EXPECT_EQ(countTagged("AIGun"), shooters) << "each shooter fires once at once";
    // A second hurt does not choose again.
    std::vector<std::string> before;
    for (int k = 0; k < 8; ++k) before.push_back(field(k, "ShootMode"));
    for (AICharacter* g : gunmen) hit(*g);
    frames(framesFor(0.15));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(field(k, "ShootMode"), before[static_cast<std::size_t>(k)]);
}

TEST_F(Gunman, AShooterFacesThePlayerAndKeepsFiringSilentlyOnceThePlayerIsDead) {
    build(8);
    TPSHurt::health = 100;
    for (AICharacter* g : gunmen) hit(*g);
    frames(framesFor(0.15));
    int k = 0;
    while (k < 8 && field(k, "ShootMode") != "ok 1") ++k;
    // If the search ran out, k would be 8 and one past the end of gunmen.
    ASSERT_LT(k, 8);
    AICharacter& shooter = *gunmen[static_cast<std::size_t>(k)];
    // The others go so that later bullets can only be this shooter's. Their entries in gunmen must
    // not be used from here on.
    for (AICharacter* g : gunmen)
        if (g != &shooter) g->object().destroy();
    frames(1);
    // Earlier bullets of the other shooters may still be there, so the checks below count from
    // this number.
    const int first = countTagged("AIGun");
    EXPECT_TRUE(shooter.ShootPos.shown());
    EXPECT_FALSE(shooter.WalkingPos.shown());
    // For the gunman at x = 4 this is (-4, 0, 20) made one long, about (-0.196, 0, 0.981).
    const Vec3 toPlayer = (player.position() - shooter.object().position()).normalized();
    EXPECT_NEAR(shooter.object().forward().x, toPlayer.x, 1e-3f);
    EXPECT_NEAR(shooter.object().forward().z, toPlayer.z, 1e-3f);

    frames(framesFor(1.5));
    EXPECT_EQ(countTagged("AIGun"), first + 1);
    EXPECT_EQ(shooter.GunShoot.get()->timesStarted(), 1u);
    TPSHurt::health = 0;
    // Two more firing intervals of 1.5 s give two more bullets, first + 3 in all, while the
    // sound's count stays at 1.
    frames(framesFor(1.5) * 2);
    EXPECT_EQ(countTagged("AIGun"), first + 3) << "still firing";
    EXPECT_EQ(shooter.GunShoot.get()->timesStarted(), 1u) << "but silently";
    const Rigidbody* bullet = findObjectsWithTag("AIGun").back().get<Rigidbody>();
    EXPECT_NEAR(bullet->velocity().length(), 5, 1e-3f);
}

TEST_F(Gunman, TheBodyIsHeavyWhileThePlayerWalksAndLightWhileTheyDrive) {
    build();
    frames(1);
    EXPECT_FLOAT_EQ(gunmen[0]->object().get<Rigidbody>()->mass, 250);
    // Hiding the on-foot player stands for getting into a car; the mass follows on the next frame,
    // from 250 to 25.
    player.hide();
    frames(1);
    EXPECT_FLOAT_EQ(gunmen[0]->object().get<Rigidbody>()->mass, 25);
    player.destroy();
    frames(2);
    EXPECT_FLOAT_EQ(gunmen[0]->object().get<Rigidbody>()->mass, 25) << "a player that is gone counts as not shown";
}

// A gunman without its own timer follows the static Timer, which the zone changes for all of them
// at once. One with UseLocalTimer counts its own seconds and takes no notice of it.
TEST_F(Gunman, GunmenGoAfterTheSharedDelayOrTheirOwn) {
    loadScene(57, [] {
        auto& shared = createObject("Shared").add<DestroyAIChar>();
        (void)shared;
        auto& own = createObject("Own").add<DestroyAIChar>();
        own.UseLocalTimer = true;
        own.LocalTimer = 20;
    });
    DestroyAIChar::Timer = 60;
    frames(60 * 10);
    // Ten seconds of a 60 s delay have passed. Lowering the delay to 1 removes the shared one
    // within a second instead of after the remaining 50.
    DestroyAIChar::Timer = 1;  // the player left the zone
    frames(framesFor(1));
    EXPECT_FALSE(findObject("Shared"));
    EXPECT_TRUE(findObject("Own"));
    DestroyAIChar::Timer = 60;
    // The clock now stands at 21 s, just past the local 20 s; at 11 s the object was still there.
    frames(60 * 10);
    EXPECT_FALSE(findObject("Own")) << "20 s after it was made, whatever the zone does";
}

TEST_F(Gunman, MoneyPaysThePlayerOnceAndSavesTheBalanceAtOnce) {
    loadScene(58, [] {
        ObjectRef money = createObject("Money");
        auto& pay = money.add<CoinCollect>();
        pay.MoneyEarned = 500;
        // The money hides itself, and that is what makes it pay once: in play a hidden object is
        // no longer touched.
        pay.ObjectToSetInactive = money;
    });
    frames(1);
    TPScontrol::Coins = 1200;
    CoinCollect* pay = findObject("Money").get<CoinCollect>();
    pay->onTriggerEnter(touchBy("Gunman", "AIPerson"));
    EXPECT_EQ(TPScontrol::Coins, 1200);
    pay->onTriggerEnter(touchBy("Kiwi_TPSController (1)", "TPSPerson"));
    EXPECT_EQ(TPScontrol::Coins, 1700);
    EXPECT_EQ(ProgressStore::read(ProgressStore::kCoins), 1700);
    EXPECT_FALSE(findObject("Money").shown());
    // Adding 500 here would pass the largest int by 400, so the sum has to be limited before it is
    // stored. The handler is called directly, so it pays although the money is already hidden.
    TPScontrol::Coins = 2147483647 - 100;
    pay->onTriggerEnter(touchBy("Kiwi_TPSController (1)", "TPSPerson"));
    EXPECT_EQ(ProgressStore::read(ProgressStore::kCoins), 2147483647) << "held at the top, never wrapped";
}

}  // namespace
}  // namespace rh::test
