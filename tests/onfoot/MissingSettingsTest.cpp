// A scene that leaves out a setting the fight needs: one line names the component and what it
// lacks, and the component sits still instead of acting on half a setup.
#include <gtest/gtest.h>

#include <functional>

#include "onfoot/AICharacter.h"
#include "onfoot/CoinCollect.h"
#include "onfoot/MobileCharacterInput.h"
#include "onfoot/TPScontrol.h"
#include "tests/onfoot/OnFootTestSupport.h"
#include "tests/support/CaseName.h"

namespace rh::test {
namespace {

// Checks that a component with settings missing reports them in one log line and then stays idle.
// A case carries its scene, its provocation, the expected line and a final check, and the one test
// body runs them in a fixed order: build the scene, let a frame pass, look for the line, poke, let
// two more frames pass, ask stillQuiet. The functions run inside the test, so they look up their
// objects by name in the scene that build has just made.
struct MissingCase {
    const char* name;
    std::function<void()> build;              ///< a scene with the component, half set up
    std::function<void()> poke;               ///< what would make it act
    const char* line;                         ///< what the log says
    std::function<bool()> stillQuiet;         ///< nothing happened
};

class MissingSetting : public GameFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSetting, SaysWhichSettingAndDoesNothing) {
    loadScene(70, GetParam().build);
    frames(1);
    // Looked for before poke, so the complaint has to come from the component starting up and not
    // from its being used.
    EXPECT_TRUE(logged(GetParam().line)) << GetParam().line;
    GetParam().poke();
    frames(2);
    EXPECT_TRUE(GetParam().stillQuiet());
}

// In the joystick case poke writes 0.5, 0.5 into the static move, and stillQuiet wants it
// unchanged two frames later; a component that still ran would have written over it.
INSTANTIATE_TEST_SUITE_P(
    Components, MissingSetting,
    ::testing::Values(
        MissingCase{"PlayerWithoutABullet",
                    [] {
                        auto& c = createObject("Kiwi_TPSController (1)").add<TPScontrol>();
                        c.FistMode1 = createObject("P1");
                        c.FistMode2 = createObject("P2");
                        c.GunShootMode = createObject("Shoot");
                        c.WalkMode = createObject("Walk");
                        // Starts hidden while Walk is shown, so a shot that changed the pose would
                        // be seen by stillQuiet.
                        c.GunShootMode.hide();
                    },
                    [] { findObject("Kiwi_TPSController (1)").get<TPScontrol>()->GunShoot(); },
                    "TPScontrol: the scene has no bulletSpawnPoint1, bulletPrefab",
                    [] { return !findObject("Shoot").shown() && findObject("Walk").shown(); }},
        MissingCase{"GunmanWithoutABody",
                    [] {
                        ObjectRef o = createObject("Gunman");
                        auto& g = o.add<AICharacter>();
                        g.WalkingPos = o.createChild("Walking");
                        g.HurtPos = o.createChild("Hurt");
                        g.ShootPos = o.createChild("Shoot");
                        g.MoneyDropped = o.createChild("Money");
                        g.bulletSpawnPoint = o;
                        // Everything but the physics body is filled in, so the log line has that
                        // alone to name.
                        g.bulletPrefab = countedTemplate("Gunman Bullet", "AIGun");
                    },
                    [] { findObject("Gunman").get<AICharacter>()->onCollisionEnter(touchBy("Bullet", "Gun")); },
                    "AICharacter: the scene has no a body",
                    [] { return findObject("Walking").shown(); }},
        MissingCase{"InputWithoutItsJoysticks", [] { createObject("Input").add<MobileCharacterInput>(); },
                    [] { MobileCharacterInput::move = {0.5f, 0.5f}; },
                    "MobileCharacterInput: the scene has no mouseJoystick, moveJoystick",
                    [] { return MobileCharacterInput::move == Vec2{0.5f, 0.5f}; }},
        MissingCase{"MoneyWithNothingToHide", [] { createObject("Money").add<CoinCollect>().MoneyEarned = 500; },
                    [] {
                        // The player's touch is what would pay out. The 500 must not reach the
                        // static Coins.
                        findObject("Money").get<CoinCollect>()->onTriggerEnter(
                            touchBy("Kiwi_TPSController (1)", "TPSPerson"));
                    },
                    "CoinCollect: the scene has no ObjectToSetInactive", [] { return TPScontrol::Coins == 0; }}),
    CaseName());

}  // namespace
}  // namespace rh::test
