// The city's people and traffic: spawn waves, wanderers, dressers, movers and waypoint cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "city/AICarMove.h"
#include "city/AIRandomCustomize.h"
#include "city/AIRandomMovement.h"
#include "city/CrowdSize.h"
#include "city/EasyAIMove.h"
#include "city/PeopleControl.h"
#include "city/RandomColorAssign.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

/// A flat walkable square of side metres with its top at y = 0.
void makeGround(float side) {
    ObjectRef g = createObject("Ground");
    // The box is 1 m high and centred at -0.5, so its top is at -0.5 + 0.5 = 0.
    g.setPosition({0, -0.5f, 0});
    g.add<BoxCollider>().size = {side, 1, side};
}

// Each material carries its index in its name, so a test can tell from the name which entry of the
// list was picked.
std::vector<MaterialRef> materials(int count) {
    std::vector<MaterialRef> list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_shared<Material>(Material{"colour " + std::to_string(i), {}, {}}));
    return list;
}

using CityLife = EngineFixture;

TEST_F(CityLife, PeopleArriveInWavesEveryRespawnTimeLessOneSecond) {
    // The two templates differ, but both carry the tag Walker, so a single tag search counts
    // everyone who was spawned.
    const TemplateRef walker = makeTemplate("walker", [](ObjectRef root) { root.setTag("Walker"); });
    const TemplateRef jogger = makeTemplate("jogger", [](ObjectRef root) { root.setTag("Walker"); });
    PeopleControl* spawner = nullptr;
    loadScene(2, [&] {
        spawner = &createObject("spawner").add<PeopleControl>();
        spawner->Position = {createObject("point a"), createObject("point b")};
        spawner->Position[1].setPosition({4, 0, 2});
        spawner->AIPrefab = {walker, jogger};
        spawner->RespawnTime = 5;
    });
    const auto people = [] { return findObjectsWithTag("Walker").size(); };
    frames(1);
    EXPECT_EQ(people(), 2u);
    // The second walker stands at point b, so a wave uses its spawn points in list order and does
    // not put everybody on the first one.
    EXPECT_EQ(findObjectsWithTag("Walker")[1].position().x, 4.0f);
    frames(60 * 4 - 2);  // the countdown from 5 falls below 1 after 4 s
    EXPECT_EQ(people(), 2u);
    // Frame 241 is just past 4 s, so the second wave is there. Waves therefore come every 4 s with
    // a RespawnTime of 5, and the next 240 frames bring the third.
    frames(2);
    EXPECT_EQ(people(), 4u);
    frames(60 * 4);
    EXPECT_EQ(people(), 6u);

}

TEST_F(CityLife, SharesOfTheCrowdCarryPartsOfAPersonOnAndTakeEveryPointInTurn) {
    // 300 people at a share of 1/160: 1.875 a wave, more points than any one wave uses.
    CrowdSize::set(300, CrowdSize::kDefaultCars);
    const TemplateRef walker = makeTemplate("walker", [](ObjectRef root) { root.setTag("Walker"); });
    loadScene(2, [&] {
        auto& spawner = createObject("spawner").add<PeopleControl>();
        for (int p = 0; p < 8; ++p) {
            ObjectRef point = createObject("point " + std::to_string(p));
            // Points lie 10 m apart along x, so dividing a walker's x by 10 and rounding gives
            // back the index of its point.
            point.setPosition({static_cast<float>(p) * 10, 0, 0});
            spawner.Position.push_back(point);
            spawner.AIPrefab.push_back(walker);
        }
        spawner.RespawnTime = 0.5f;  // a wave every frame
        spawner.CrowdShare = 1.0f / 160.0f;
    });
    std::vector<std::size_t> perWave;
    std::set<int> used;
    std::size_t before = 0;
    for (int wave = 0; wave < 8; ++wave) {
        frames(1);
        const auto walkers = findObjectsWithTag("Walker");
        // Walkers are not removed here, so a wave's size is the growth of the total since the
        // previous frame.
        perWave.push_back(walkers.size() - before);
        before = walkers.size();
        for (ObjectRef w : walkers) used.insert(static_cast<int>(std::lround(w.position().x / 10)));
    }
    // Half a person rounds the first wave; the rest carries on: 2.375, 2.25, 2.125, 2, 1.875,
    // 2.75, ... The first frame has the start's wave and its own.
    EXPECT_EQ(perWave, (std::vector<std::size_t>{4, 2, 2, 1, 2, 2, 2, 2}));
    // The crowd size is shared and outlives the scene, so the defaults are put back for the tests
    // that follow.
    CrowdSize::set(CrowdSize::kDefaultPeople, CrowdSize::kDefaultCars);
    // The waves add up to 17 people. Taking the points in turn goes round all eight twice, while
    // starting each wave at the first point would never get past the first few.
    EXPECT_EQ(used.size(), 8u) << "small waves still reach every spawn point";
}

TEST_F(CityLife, ARespawnTimeOfASecondOrLessSpawnsEveryFrame) {
    const TemplateRef walker = makeTemplate("walker", [](ObjectRef root) { root.setTag("Walker"); });
    loadScene(2, [&] {
        auto& spawner = createObject("spawner").add<PeopleControl>();
        spawner.Position = {createObject("point")};
        spawner.AIPrefab = {walker};
        // Half a second is already below the 1 s mark at which a wave is due, so no frame has to
        // wait.
        spawner.RespawnTime = 0.5f;
    });
    frames(1);  // the start wave, then the frame's own
    EXPECT_EQ(findObjectsWithTag("Walker").size(), 2u);
    // One person for each of three more frames: 2 + 3 = 5.
    frames(3);
    EXPECT_EQ(findObjectsWithTag("Walker").size(), 5u);
}

TEST_F(CityLife, AnEmptySpawnerCreatesNothingButKeepsCounting) {
    PeopleControl* spawner = nullptr;
    loadScene(2, [&] {
        spawner = &createObject("spawner").add<PeopleControl>();
        // A wave would be due every 2 s, so the 5 s below cover the start and two more waves, each
        // with no points and no people to use.
        spawner->RespawnTime = 3;
    });
    const std::size_t objects = engine->world().componentsInCreationOrder().size();
    frames(60 * 5);
    EXPECT_EQ(engine->world().componentsInCreationOrder().size(), objects);
}

TEST_F(CityLife, AWandererWalksToRandomReachablePointsAroundItsCentre) {
    NavAgent* agent = nullptr;
    ObjectRef centre;
    loadScene(2, [&] {
        makeGround(30);
        centre = createObject("plaza");
        centre.setPosition({3, 0.5f, -2});
        ObjectRef person = createObject("person");
        agent = &person.add<NavAgent>();
        agent->speed = 6;
        // High speed and acceleration make the walks short, so that several arrivals fit into the
        // 20 s.
        agent->acceleration = 40;
        auto& wander = person.add<AIRandomMovement>();
        wander.range = 5;
        wander.centrePoint = centre;
    });
    std::set<std::pair<int, int>> destinations;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        const Vec3 d = agent->destination();
        // Destinations are rounded to 0.1 m, so tiny differences in a position do not count as a
        // new choice.
        destinations.insert({static_cast<int>(std::lround(d.x * 10)), static_cast<int>(std::lround(d.z * 10))});
        // The range is 5 m; the extra metre allows for the height of the centre and for the move
        // onto the nearest walkable point. An assert is used so that one failure does not repeat
        // for 1200 frames.
        ASSERT_LE(distance(d, centre.position()), 5.0f + 1.0f) << "frame " << i;
    }
    EXPECT_GE(destinations.size(), 3u) << "an agent that arrives picks a new point";
}

TEST_F(CityLife, AWandererWithRangeZeroHeadsForTheMeshUnderItsCentreOrStays) {
    NavAgent* near = nullptr;
    NavAgent* lost = nullptr;
    loadScene(2, [&] {
        makeGround(20);
        const auto wanderer = [](const char* name, Vec3 centreAt) {
            ObjectRef centre = createObject(std::string(name) + " centre");
            centre.setPosition(centreAt);
            ObjectRef person = createObject(name);
            auto& agent = person.add<NavAgent>();
            auto& wander = person.add<AIRandomMovement>();
            wander.range = 0;
            wander.centrePoint = centre;
            return &agent;
        };
        // 0.6 m above the ground is within the 1 m search, so this centre finds the mesh below it.
        near = wanderer("near", {2, 0.6f, 2});
        lost = wanderer("lost", {2, 8, 2});  // 8 m above the ground: no mesh within 1 m
    });
    frames(2);
    // With range 0 there is nothing random left, so the destination must be the spot under the
    // centre, give or take the mesh's precision.
    EXPECT_NEAR(near->destination().x, 2.0f, 0.3f);
    EXPECT_NEAR(near->destination().z, 2.0f, 0.3f);
    EXPECT_FALSE(lost->hasPath());
    frames(60);
    EXPECT_NEAR(near->object().position().x, 2.0f, 0.5f);
    // The search is still failing a second later, and the agent stays without a path instead of
    // heading for some default point.
    EXPECT_FALSE(lost->hasPath());
}

TEST_F(CityLife, DressersUseOneVariantAndOnlyTheFirstColours) {
    std::vector<AIRandomCustomize*> people;
    std::vector<RandomColorAssign*> cars;
    // The pants and paint lists are longer than the number of colours used, so a pick from the
    // unused tail would show up by name below.
    const auto pants = materials(7);
    const auto shirts = materials(5);
    const auto paints = materials(8);
    loadScene(2, [&] {
        for (int i = 0; i < 40; ++i) {
            ObjectRef person = createObject("person");
            auto& dress = person.add<AIRandomCustomize>();
            dress.ShirtType = {person.createChild("tee")};
            dress.HeadWear = {person.createChild("cap"), person.createChild("hat"), person.createChild("none")};
            dress.PantType = {person.createChild("jeans"), person.createChild("shorts")};
            for (const char* part : {"left leg", "right leg"}) {
                auto& r = person.createChild(part).add<Renderer>();
                // The renderers start disabled, so finding them enabled proves that dressing
                // switches them on.
                r.enabled = false;
                dress.PantObj.push_back(RendererRef(r));
            }
            dress.ShirtObj.push_back(RendererRef(person.createChild("torso").add<Renderer>()));
            dress.PantColor = pants;
            dress.ShirtColor = shirts;
            people.push_back(&dress);

            ObjectRef car = createObject("parked car");
            auto& body = car.add<Renderer>();
            body.enabled = false;
            car.add<RandomColorAssign>().material = paints;
            cars.push_back(car.get<RandomColorAssign>());
        }
    });
    frames(1);
    std::set<std::string> pantColours;
    for (AIRandomCustomize* p : people) {
        EXPECT_TRUE(p->ShirtType[0].shown());
        const auto shownCount = [](const std::vector<ObjectRef>& v) {
            return std::count_if(v.begin(), v.end(), [](ObjectRef o) { return o.shown(); });
        };
        // Exactly one variant of each kind may be shown: none would leave a gap and two would
        // overlap.
        EXPECT_EQ(shownCount(p->HeadWear), 1);
        EXPECT_EQ(shownCount(p->PantType), 1);
        const Renderer* left = p->PantObj[0].get();
        const Renderer* right = p->PantObj[1].get();
        EXPECT_TRUE(left->enabled);
        // The legs are separate renderers, so the colour has to be picked once per person and not
        // once per renderer.
        EXPECT_EQ(left->sharedMaterial, right->sharedMaterial) << "one trouser colour per person";
        pantColours.insert(left->sharedMaterial->name);
    }
    // Just the first five of the seven trouser colours may appear, so indexes 5 and 6 must be
    // missing.
    EXPECT_EQ(pantColours.count("colour 5") + pantColours.count("colour 6"), 0u);
    // The picks are random, so the bound is loose: 40 people sharing five colours will practically
    // always show at least three.
    EXPECT_GE(pantColours.size(), 3u);

    std::set<std::string> carColours;
    for (RandomColorAssign* c : cars) {
        const Renderer* r = c->object().get<Renderer>();
        EXPECT_TRUE(r->enabled);
        carColours.insert(r->sharedMaterial->name);
    }
    // Paint uses the first six of its eight colours, so 6 and 7 must not be seen.
    EXPECT_EQ(carColours.count("colour 6") + carColours.count("colour 7"), 0u);
    EXPECT_GE(carColours.size(), 4u);
}

TEST_F(CityLife, EasyMoverKeepsItsSpeedWhateverTheFrameRate) {
    struct Case {
        bool forward;
        float fps;
    };
    // The slower case takes 25 steps of 0.04 s and the others 60 steps of 1/60 s. A mover that
    // ignored the frame time would cover a different distance in each.
    for (const Case c : {Case{true, 60}, Case{true, 25}, Case{false, 60}}) {
        ObjectRef mover;
        loadScene(2, [&] {
            mover = createObject("bus");
            mover.setPosition({1, 0, 1});
            auto& move = mover.add<EasyAIMove>();
            move.MoveForward = c.forward;
            move.speed = 2;
            move.MoveAngle = 0.5f;
        });
        // As many frames as the rate run for exactly one second in total.
        frames(static_cast<int>(c.fps), 1.0f / c.fps);
        const float sign = c.forward ? 1.0f : -1.0f;
        // In one second x changes by speed, 2 m, and z by speed times MoveAngle, 2 * 0.5 = 1 m.
        // From (1, 1) the bus reaches (3, 2) forward and (-1, 0) backward.
        EXPECT_NEAR(mover.position().x, 1 + sign * 2.0f, 1e-3f) << c.fps;
        EXPECT_NEAR(mover.position().z, 1 + sign * 1.0f, 1e-3f) << c.fps;
        EXPECT_EQ(mover.position().y, 0.0f);
    }
}

// A traffic car on a square route with 12 m sides, built anew for each test. AICarMove steers the
// NavAgent on the car and plays clips on the Animator of its child body, so the tests read the
// agent's destination and speed and the body's current clip.
class WaypointCar : public CityLife {
protected:
    void SetUp() override {
        loadScene(2, [this] {
            makeGround(40);
            ObjectRef route = createObject("route");
            const Vec3 points[] = {{-6, 0, -6}, {6, 0, -6}, {6, 0, 6}, {-6, 0, 6}};
            for (const Vec3 p : points) {
                ObjectRef w = route.createChild("waypoint");
                // The route object is left where it was created, and heading() compares these
                // local positions directly with the agent's destination.
                w.setLocalPosition(p);
                waypoints.push_back(w);
            }
            waypoints[0].setLocalRotation(Quat::euler(0, 90, 0));
            ObjectRef car = createObject("traffic car");
            // The car starts on waypoint 0, so its first destination is already waypoint 1.
            car.setPosition({-6, 0, -6});
            agent = &car.add<NavAgent>();
            agent->speed = 10;
            agent->acceleration = 60;
            agent->radius = 0.5f;
            body = &car.createChild("body").add<Animator>();
            move = &car.add<AICarMove>();
            move->targetAICar = body->object();
            move->targetNavMeshObjects = waypoints;
        });
    }
    /// The index of the waypoint the agent is heading for, or -1.
    int heading() const {
        // The 0.3 m tolerance is tiny beside the 12 m between corners, so at most one waypoint can
        // match.
        for (std::size_t i = 0; i < waypoints.size(); ++i)
            if (distance(agent->destination(), waypoints[i].localPosition()) < 0.3f) return static_cast<int>(i);
        return -1;
    }
    std::vector<ObjectRef> waypoints;
    NavAgent* agent = nullptr;
    Animator* body = nullptr;
    AICarMove* move = nullptr;
};

TEST_F(WaypointCar, LoopsWaypointsOneToTheLastAndNeverZero) {
    std::vector<int> order;
    // The loop ends after seven changes of destination or after 20 s, so a car that is stuck fails
    // the comparison instead of hanging the test.
    for (int i = 0; i < 60 * 20 && order.size() < 7; ++i) {
        frames(1);
        const int now = heading();
        // The same heading is seen for many frames in a row, so it is recorded only when it
        // changes.
        if (now >= 0 && (order.empty() || order.back() != now)) order.push_back(now);
    }
    // After the last waypoint the route goes back to 1, cutting across the square; waypoint 0 is
    // just the place to start.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
}

TEST_F(WaypointCar, InitStopsThePlacesAtTheStartPoseAndRunsHalfASecondLater) {
    // The car first drives for 1.5 s, so that it has left waypoint 0 and its return there can be
    // seen.
    frames(90);
    move->InitAICar();
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_EQ(body->currentClip(), "00_Stop");
    // 175 frames are 2.92 s and the car is still held; the next 6 make 181, just past the 3 s at
    // which it is put back at the start.
    frames(60 * 3 - 5);
    EXPECT_EQ(agent->speed, 0.0f);
    frames(6);
    EXPECT_EQ(heading(), 1);
    EXPECT_LT(distance(move->object().localPosition(), waypoints[0].localPosition()), 0.3f);
    EXPECT_EQ(body->currentClip(), "00_Stop");
    // 212 frames since InitAICar are about 3.53 s, just past the half second between being placed
    // and running.
    frames(31);
    // Running sets the speed to 1, whatever the agent had before; the fixture gave it 10.
    EXPECT_EQ(agent->speed, 1.0f);
    EXPECT_EQ(body->currentClip(), "01_Run");
}

}  // namespace
}  // namespace rh::test
