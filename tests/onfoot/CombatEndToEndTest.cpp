// The fight on foot played through the real program and its console, as QA plays it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

struct Point {
    float x = 0, y = 0, z = 0;
};

/// "ok x y z" as a point.
Point point(const std::string& answer) {
    Point p;
    std::istringstream in(answer.substr(answer.find(' ') + 1));
    in >> p.x >> p.y >> p.z;
    return p;
}

std::string at(Point p, float dx, float dy, float dz) {
    return std::to_string(p.x + dx) + " " + std::to_string(p.y + dy) + " " + std::to_string(p.z + dz);
}

class CombatEndToEnd : public ::testing::Test {
protected:
    CombatEndToEnd() : game({"--headless", "--data-dir", (dir / "data").string(), "--seed", "7"}) {}
    ~CombatEndToEnd() override { EXPECT_EQ(game.finish(), 0); }

    /// The log since the last call, as one text.
    std::string log() {
        std::string text;
        for (std::string line = game.ask("log"); line != "ok" && !line.empty(); line = game.ask("")) text += line + "\n";
        return text;
    }

    TempDir dir;
    RunningGame game;
};

TEST_F(CombatEndToEnd, AWaveFallsToFiveHitsEachTheMoneyIsSavedAndTenBulletsKillThePlayer) {
    ASSERT_EQ(game.ask("load 2"), "ok scene 2");
    game.ask("frames 5");
    ASSERT_EQ(game.ask("exit"), "ok");
    game.ask("frames 20");
    ASSERT_EQ(game.ask("count On Foot HUD"), "ok 1") << "the on-foot screen shows on foot";

    // Walk into the car park's zone: a wave of three (four templates, the last stays back).
    const Point zone = point(game.ask("pos Car Park Zone"));
    ASSERT_EQ(game.ask("place @person " + at(zone, 0, 0.2f, 0)), "ok");
    game.ask("frames 5");
    EXPECT_EQ(game.ask("count AICharacter"), "ok 3");

    // Five "Gun" hits on the first gunman, each from two metres to its west.
    for (int hit = 1; hit <= 5; ++hit) {
        const Point g = point(game.ask("pos AICharacter#0"));
        ASSERT_EQ(game.ask("probe Gun " + at(g, -2, 1.1f, 0) + " 20 0 0").rfind("ok Probe", 0), 0u);
        game.ask("frames 20");
        EXPECT_EQ(game.ask("get AICharacter#0.health"), "ok " + std::to_string(50 - 10 * hit)) << "hit " << hit;
    }
    EXPECT_EQ(game.ask("get AICharacter#0.MoneyDropped"), "ok shown");

    // Turn the fallen gunman north so its money lies a metre ahead of it, and walk over it.
    const Point dead = point(game.ask("pos AICharacter#0"));
    ASSERT_EQ(game.ask("place AICharacter#0 " + at(dead, 0, 0, 0) + " 0"), "ok");
    game.ask("frames 2");
    ASSERT_EQ(game.ask("place @person " + at(dead, 0, 0.1f, 1.3f)), "ok");
    game.ask("frames 5");
    EXPECT_EQ(game.ask("get AICharacter#0.MoneyDropped"), "ok hidden") << "paid once, then gone";
    EXPECT_EQ(game.ask("state TPScontrol.Coins"), "ok 100");
    EXPECT_EQ(game.ask("store get coins"), "ok 100");

    // Out of the zone, back to the middle street by the car: its gunmen go a second later.
    const Point car = point(game.ask("pos @car"));
    ASSERT_EQ(game.ask("place @person " + at(car, -4, 0.2f, 15)), "ok");
    game.ask("frames 120");
    EXPECT_EQ(game.ask("count AICharacter"), "ok 0");
    const std::string lines = log();
    EXPECT_NE(lines.find("| Person Spawn\n"), std::string::npos);
    EXPECT_NE(lines.find("| Player Left\n"), std::string::npos);

    // Ten gunman bullets: the tenth kills, the death screen shows and the penalty takes the 100.
    for (int hit = 1; hit <= 10; ++hit) {
        const Point me = point(game.ask("pos @person"));
        game.ask("probe AIGun " + at(me, -2, 1.0f, 0) + " 10 0 0");
        game.ask("frames 20");
    }
    EXPECT_EQ(game.ask("state TPSHurt.health"), "ok 0");
    EXPECT_EQ(game.ask("get TPSHurt.DeathScreen"), "ok shown");
    EXPECT_EQ(game.ask("state TPScontrol.Coins"), "ok 0");
    EXPECT_EQ(game.ask("store get coins"), "ok 100") << "the penalty is not saved";
    EXPECT_EQ(game.ask("count Probe 1"), "ok 0") << "a probe goes after its first touch";
}

TEST_F(CombatEndToEnd, ThePistolsRayShootsAPersonUntilTheirMoneyShows) {
    ASSERT_EQ(game.ask("load 15"), "ok scene 15");
    game.ask("frames 5");
    ASSERT_EQ(game.ask("exit"), "ok");
    game.ask("frames 20");
    const Point me = point(game.ask("pos @person"));
    ASSERT_EQ(game.ask("spawn Pedestrian " + at(me, 12, 0.15f, 0)), "ok Pedestrian");
    const std::string people = game.ask("count Target");
    const int newest = std::stoi(people.substr(3)) - 1;
    const std::string person = "Target#" + std::to_string(newest);
    EXPECT_EQ(game.ask("count CoinCollect"), "ok 0") << "no money shows yet";

    // Four pistol shots of 25: the camera is put where it looks straight at the person.
    for (int shot = 1; shot <= 4; ++shot) {
        ASSERT_EQ(game.ask("place " + person + " " + at(me, 12, 0.15f, 0)), "ok");
        game.ask("frames 14");  // a pistol shot every 0.2 s; rays see the person where it now stands
        const Point p = point(game.ask("pos " + person));
        ASSERT_EQ(game.ask("place On Foot Camera " + at(p, -6, 1.2f, 0) + " 90"), "ok");
        ASSERT_EQ(game.ask("press Fire Button"), "ok");
        EXPECT_EQ(game.ask("get " + person + ".health"), "ok " + std::to_string(100 - 25 * shot)) << "shot " << shot;
    }
    EXPECT_EQ(game.ask("get " + person + ".PlayerDied"), "ok true");
    EXPECT_EQ(game.ask("get Gun#0.gunData.currentAmmo"), "ok 8");
    game.ask("frames 400");  // 6.5 s
    EXPECT_EQ(game.ask("count CoinCollect"), "ok 1");
    EXPECT_EQ(game.ask("get " + person + ".PersonBody1"), "ok hidden");
}

TEST_F(CombatEndToEnd, TheConsoleNamesObjectsBySpawnedTemplatesComponentsAndThePlayer) {
    ASSERT_EQ(game.ask("load 2"), "ok scene 2");
    game.ask("frames 5");
    const std::string templates = game.ask("templates");
    EXPECT_EQ(templates.rfind("ok Bullet Gunman Bullet Smoke Blood Pedestrian Pistol Rifle Car Park Zone Gunman 0", 0), 0u);
    EXPECT_EQ(game.ask("spawn Car Park Zone Gunman 1 10 0.2 20 45"), "ok Car Park Zone Gunman 1");
    EXPECT_EQ(game.ask("count Car Park Zone Gunman 1"), "ok 1");
    EXPECT_EQ(game.ask("spawn Nobody 1 2 3"), "error the scene has no template Nobody");
    EXPECT_EQ(game.ask("spawn Pedestrian 1 2"), "error spawn needs a template name and x y z");
    EXPECT_EQ(game.ask("place AICharacter#0 4 0.5 6"), "ok");
    EXPECT_EQ(game.ask("pos AICharacter#0"), "ok 4 0.5 6");
    EXPECT_EQ(game.ask("velocity AICharacter#0 1 0 0"), "ok");
    EXPECT_EQ(game.ask("velocity Sun 1 0 0"), "error Sun has no body");
    EXPECT_EQ(game.ask("place AICharacter#9 1 2 3"), "error no object named AICharacter#9");
    EXPECT_EQ(game.ask("pos @car"), game.ask("pos Car 0 STINGER GT")) << "car index 0 is chosen on a fresh start";
    EXPECT_EQ(game.ask("pos @person"), game.ask("pos Kiwi_TPSController (1)"));
    EXPECT_EQ(game.ask("probe Gun 0 5 0 0 0 0 -1"), "error probe needs a tag, x y z, vx vy vz and an optional radius");
    EXPECT_EQ(game.ask("count AreaControl"), "ok 3");
    EXPECT_EQ(game.ask("get Gun#0.gunData.magSize"), "ok 12");
    EXPECT_EQ(game.ask("get Gun#0.gunData.nothing"), "error GunData has no field nothing");
    EXPECT_EQ(game.ask("get Gun#0.cam.magSize"), "error cam names nothing to follow");
}

}  // namespace
}  // namespace rh::test
