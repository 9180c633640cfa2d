#include "content/city/CityLife.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city/AICarMove.h"
#include "city/AIRandomCustomize.h"
#include "city/EasyAIMove.h"
#include "city/PeopleControl.h"
#include "city/RandomColorAssign.h"
#include "city/TrafficSize.h"
#include "content/CarModels.h"
#include "content/ModelParts.h"
#include "content/city/MoneyDrop.h"
#include "content/city/StreetAreas.h"
#include "content/city/TrafficDriver.h"
#include "content/SceneTemplates.h"
#include "effects/DestroyObject.h"
#include "menu/BodyColorControl.h"
#include "menu/WheelColorControl.h"
#include "onfoot/CoinCollect.h"
#include "onfoot/Target.h"
#include "platform/Animator.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/WalkPose.h"

namespace rh {

void AgentWalkAnimation::onStart() {
    agent_ = object().get<NavAgent>();
    animator_ = AnimatorRef(object().getInChildren<Animator>());
}

void AgentWalkAnimation::onFrame() {
    const NavAgent* agent = agent_;
    Animator* animator = animator_.get();
    if (!agent || !animator) return;
    const Vec3 v = agent->velocity();
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    animator->setFloat("Forward", agent->speed > 0 ? std::min(1.0f, speed / agent->speed) : 0.0f);
}

namespace CityLife {
namespace {

using ModelParts::look;
using ModelParts::part;

std::vector<MaterialRef> palette(const char* what, std::initializer_list<unsigned> colours) {
    std::vector<MaterialRef> list;
    int i = 0;
    for (unsigned rgb : colours) list.push_back(look(std::string(what) + " " + std::to_string(i++), rgb));
    return list;
}

const std::vector<MaterialRef>& shirtColours() {
    static const auto list = palette("shirt", {0xe5484d, 0x3b82c4, 0xffb400, 0x30a46c, 0xf1ede3});
    return list;
}
const std::vector<MaterialRef>& pantColours() {
    static const auto list = palette("trousers", {0x26324a, 0x4a3b2a, 0x5c6370, 0x1d1f24, 0x8a7a5c});
    return list;
}
const std::vector<MaterialRef>& carPaints() {
    static const auto list =
        palette("car paint", {0xd94f45, 0x2f6fb5, 0xf2f2ee, 0x222428, 0xe8c547, 0x4c9a6a});
    return list;
}

/// A limb that swings about its top: a pivot with the limb's mesh hanging below it.
ObjectRef limb(ObjectRef parent, const std::string& name, Vec3 pivot, Vec3 size, MaterialRef material,
               std::vector<RendererRef>& painted) {
    ObjectRef joint = ModelParts::limb(parent, name, pivot, Meshes::box(size), size.y, std::move(material));
    painted.push_back(RendererRef(joint.getInChildren<Renderer>()));
    return joint;
}

/// One of the player's car models in a paint of its own (traffic and parked cars): the
/// player's paint choices stay off it, and RandomColorAssign on its body picks the paint.
ObjectRef carBody(ObjectRef parent, const std::string& name, int model) {
    ObjectRef car = CarModels::build(model, parent);
    car.setName(name);
    ObjectRef body = car.child("Body");
    if (auto* chosen = body.get<BodyColorControl>()) chosen->material.clear();
    for (ObjectRef wheel : car.children())
        if (ObjectRef rim = wheel.child("Rim"))
            if (auto* chosen = rim.get<WheelColorControl>()) chosen->material.clear();
    body.add<RandomColorAssign>().material = carPaints();
    return car;
}

}  // namespace

TemplateRef personTemplate(ObjectRef wanderCentre, float lifetime, TemplateRef blood, float range) {
    return makeTemplate("Pedestrian", [wanderCentre, lifetime, blood, range](ObjectRef root) {
        static const MaterialRef skin = look("skin", 0xd9a066);
        static const MaterialRef dark = look("hair and shoes", 0x2a2420);
        static const MaterialRef hat = look("hat", 0xffb400);
        // Shootable: the crosshair and the guns know people by this tag and their body.
        root.setTag("AIPerson");
        auto& agent = root.add<NavAgent>();
        agent.speed = 1.4f;
        agent.acceleration = 4.0f;
        agent.radius = 0.35f;
        agent.height = 1.8f;
        agent.stoppingDistance = 0.5f;
        agent.areas = StreetAreas::kWalkers;  // over the road only at crossings
        root.add<Rigidbody>().type = BodyType::Kinematic;
        ObjectRef shape = root.createChild("Body Shape");
        auto& capsule = shape.add<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        capsule.navigation = NavContribution::None;
        root.add<DestroyObject>().Timer = lifetime;
        root.add<AgentWalkAnimation>();

        ObjectRef figure = root.createChild("Figure");
        auto& dress = figure.add<AIRandomCustomize>();
        auto& animator = figure.add<Animator>();
        auto& pose = figure.add<WalkPose>();
        ObjectRef bloodAt = root.createChild("Blood Spot");
        bloodAt.setLocalPosition({0, 1.25f, 0.15f});

        // Target does the wandering the walkers of the driving-only scenes get from AIRandomMovement.
        auto& target = root.add<Target>();
        target.UseNavMesh = true;
        target.range = range;
        target.centrePoint = wanderCentre;
        target.BloodSpawnPoint = bloodAt;
        target.BloodPrefab = blood;
        target.ThisPersonAnimation = AnimatorRef(animator);
        target.PersonBody1 = figure;
        target.PersonBody2 = shape;
        target.MoneySpawn = buildMoneyDrop(root, 50);

        ObjectRef torso = part(figure, "Torso", {0, 1.15f, 0}, Meshes::box({0.5f, 0.6f, 0.28f}), shirtColours()[0]);
        dress.ShirtObj.push_back(RendererRef(torso.get<Renderer>()));
        part(figure, "Head", {0, 1.62f, 0}, Meshes::sphere(0.16f, 10, 6), skin);
        pose.leftArm = limb(figure, "Left Arm", {-0.32f, 1.42f, 0}, {0.13f, 0.6f, 0.13f}, shirtColours()[0], dress.ShirtObj);
        pose.rightArm = limb(figure, "Right Arm", {0.32f, 1.42f, 0}, {0.13f, 0.6f, 0.13f}, shirtColours()[0], dress.ShirtObj);
        pose.leftLeg = limb(figure, "Left Leg", {-0.13f, 0.85f, 0}, {0.18f, 0.85f, 0.2f}, pantColours()[0], dress.PantObj);
        pose.rightLeg = limb(figure, "Right Leg", {0.13f, 0.85f, 0}, {0.18f, 0.85f, 0.2f}, pantColours()[0], dress.PantObj);

        dress.ShirtType = {part(figure, "Tee Collar", {0, 1.45f, 0}, Meshes::box({0.3f, 0.05f, 0.3f}), skin),
                           part(figure, "Jacket", {0, 1.12f, 0}, Meshes::box({0.54f, 0.5f, 0.32f}), dark),
                           part(figure, "Vest", {0, 1.2f, 0.02f}, Meshes::box({0.52f, 0.35f, 0.3f}), hat)};
        dress.PantType = {part(figure, "Belt", {0, 0.86f, 0}, Meshes::box({0.52f, 0.06f, 0.3f}), dark),
                          part(figure, "Sash", {0, 0.86f, 0}, Meshes::box({0.52f, 0.1f, 0.3f}), hat)};
        dress.HeadWear = {part(figure, "Hair", {0, 1.72f, -0.02f}, Meshes::box({0.3f, 0.1f, 0.3f}), dark),
                          part(figure, "Cap", {0, 1.76f, 0.04f}, Meshes::box({0.32f, 0.08f, 0.38f}), hat),
                          part(figure, "Hat", {0, 1.8f, 0}, Meshes::cylinder(0.2f, 0.18f, 10), dark)};
        dress.ShirtColor = shirtColours();
        dress.PantColor = pantColours();
    });
}

void addPeople(const CityLayout::Built&, const Settings& settings) {
    using namespace CityLayout;
    const int spawners = kBlocks * kBlocks;
    int s = 0;
    // A spawner on every block, its spawn points round the block's edge and its people
    // wandering far enough to reach the blocks across the streets, so the crowd spreads
    // over the whole city.
    for (int i = 0; i < kBlocks; ++i) {
        for (int j = 0; j < kBlocks; ++j, ++s) {
            const Vec3 middle = blockCentre(i, j) + Vec3{0, kKerb, 0};
            ObjectRef spawner = createObject("People " + std::to_string(s));
            ObjectRef centre = spawner.createChild("Wander Centre");
            centre.setPosition(middle);
            auto& people = spawner.add<PeopleControl>();
            people.RespawnTime = settings.respawnTime;
            // Each wave brings its share of the crowd: as many waves are out as fit in a lifetime.
            people.CrowdShare = (settings.respawnTime - 1.0f) / (settings.personLifetime * static_cast<float>(spawners));
            const TemplateRef person = personTemplate(centre, settings.personLifetime, settings.blood, settings.wanderRange);
            if (s == 0) SceneTemplates::add(person);  // QA can put a person anywhere
            const float edge = kBlock / 2 - 3.0f;  // on the pavement, clear of the fronts
            for (int p = 0; p < settings.spawnPointsPerBlock; ++p) {
                // Corners and the middles of sides in turn, round the block.
                const float turn = static_cast<float>(p) * 2.0f * kPi / static_cast<float>(settings.spawnPointsPerBlock);
                const float c = std::cos(turn), sn = std::sin(turn);
                const float reach = edge / std::max(std::abs(c), std::abs(sn));
                ObjectRef point = spawner.createChild("Spawn Point " + std::to_string(p));
                point.setPosition(middle + Vec3{std::clamp(c * reach, -edge, edge), 0, std::clamp(sn * reach, -edge, edge)});
                people.Position.push_back(point);
                people.AIPrefab.push_back(person);
            }
        }
    }
}

/// Traffic car number `number`, the c-th of perLoop spread evenly round a loop: edge e, a
/// fraction of the way along it. Answers the car and its route, which go away together.
/// The box a traffic or parked car takes up: wide and long enough for the biggest model.
constexpr Vec3 kTrafficCarSize{1.9f, 1.4f, 4.8f};

std::vector<ObjectRef> trafficCar(ObjectRef traffic, const std::vector<Vec3>& corners, int c, int perLoop, int number) {
    const float along = static_cast<float>(c) * 4.0f / static_cast<float>(perLoop);
    const int edge = static_cast<int>(along) % 4;
    const float t = along - static_cast<float>(static_cast<int>(along));
    const Vec3 from = corners[static_cast<std::size_t>(edge)];
    const Vec3 to = corners[static_cast<std::size_t>((edge + 1) % 4)];
    const Vec3 start = from + (to - from) * t;

    ObjectRef car = traffic.createChild("Traffic Car " + std::to_string(number));
    car.setPosition(start);
    car.setRotation(Quat::lookRotation(to - from));
    car.setTag("Car");
    auto& agent = car.add<NavAgent>();
    agent.speed = 8.0f;
    agent.acceleration = 6.0f;
    agent.angularSpeed = 180.0f;
    agent.radius = 1.2f;
    agent.stoppingDistance = 0.0f;
    // Lanes, crossroads and crossings only, on its own side; the car ahead it keeps a gap to.
    agent.areas = StreetAreas::kTraffic;
    agent.keepToLanes = true;
    agent.avoidOthers = false;
    auto& body = car.add<Rigidbody>();
    body.type = BodyType::Kinematic;
    body.mass = 1100.0f;
    ObjectRef collider = car.createChild("Collider");
    auto& box = collider.add<BoxCollider>();
    box.size = kTrafficCarSize;
    box.center = {0, kTrafficCarSize.y / 2 + 0.05f, 0};
    box.navigation = NavContribution::None;
    box.friction = 0.6f;
    collider.setTag("Car");
    // A little wider and longer than the car: a heavy body closing in on it turns it loose
    // before the touch, so the touch is between two bodies that both give.
    ObjectRef bump = car.createChild("Bump Zone");
    auto& zone = bump.add<BoxCollider>();
    zone.isTrigger = true;
    zone.size = kTrafficCarSize + Vec3{2.4f, 0, 2.4f};
    zone.center = box.center;
    zone.navigation = NavContribution::None;

    ObjectRef model = carBody(car, "Body", number % CarModels::kCount);
    model.add<Animator>();
    auto& driver = car.add<TrafficDriver>();
    driver.model = model;

    auto& move = car.add<AICarMove>();
    move.targetAICar = model;
    // The waypoints' local positions are world positions: their parent is a root at the origin.
    ObjectRef route = createObject(car.name() + " Route");
    const auto waypoint = [&](Vec3 at) {
        ObjectRef w = route.createChild("Waypoint");
        w.setLocalPosition(at);
        move.targetNavMeshObjects.push_back(w);
    };
    waypoint(start);
    for (int k = 1; k <= 4; ++k) waypoint(corners[static_cast<std::size_t>((edge + k) % 4)]);
    return {car, route};
}

/// The three loops: the outer ring street, the inner ring, and the outer ring the other way.
std::vector<std::vector<Vec3>> trafficLoops() {
    struct Loop {
        int inset;
        bool reversed;
    };
    std::vector<std::vector<Vec3>> loops;
    for (const Loop loop : {Loop{0, false}, Loop{1, false}, Loop{0, true}}) {
        // The middle of the right-hand lane, a quarter of the street from its centre line.
        constexpr float lane = CityLayout::kStreet / 4;
        std::vector<Vec3> corners = CityLayout::ringRoute(loop.inset, loop.reversed ? -lane : lane);
        if (loop.reversed) std::reverse(corners.begin(), corners.end());
        loops.push_back(std::move(corners));
    }
    return loops;
}

void addTraffic(const CityLayout::Built& city, const Settings& settings) {
    ObjectRef traffic = createObject("Traffic");
    const std::vector<std::vector<Vec3>> loops = trafficLoops();
    auto& size = traffic.add<TrafficSize>();
    int carNumber = 0;
    for (const std::vector<Vec3>& corners : loops)
        for (int c = 0; c < settings.carsPerLoop; ++c)
            size.adopt(trafficCar(traffic, corners, c, settings.carsPerLoop, carNumber++));
    // Cars added in play go round the loops in turn, spread as if each loop held ten more.
    size.build = [traffic, loops](int n) {
        const std::size_t loop = static_cast<std::size_t>(n) % loops.size();
        const int c = n / static_cast<int>(loops.size());
        return trafficCar(traffic, loops[loop], c * 7 + 3, 10 + c, n);
    };

    ObjectRef parked = createObject("Parked Cars");
    for (std::size_t bay = 0; bay < city.parkedCarBays.size(); bay += 2) {
        ObjectRef car = parked.createChild("Parked Car");
        car.setPosition(city.parkedCarBays[bay]);
        car.setTag("Car");
        carBody(car, "Body", static_cast<int>(bay / 2) % CarModels::kCount);
        auto& box = car.add<BoxCollider>();
        box.size = kTrafficCarSize;
        box.center = {0, kTrafficCarSize.y / 2 + 0.05f, 0};
        box.navigation = NavContribution::Obstacle;
    }
}

void addClouds() {
    static const MaterialRef cloud = look("cloud", 0xf4f7fb);
    const MeshRef puff = Meshes::sphere(1.0f, 10, 6);
    ObjectRef sky = createObject("Clouds");
    for (int c = 0; c < 8; ++c) {
        ObjectRef o = sky.createChild("Cloud " + std::to_string(c));
        const float f = static_cast<float>(c);
        o.setPosition({-260.0f + 70.0f * f, 55.0f + 6.0f * static_cast<float>(c % 3), -200.0f + 53.0f * f});
        o.setLocalScale({14.0f + 3 * static_cast<float>(c % 4), 3.5f, 9.0f});
        auto& r = o.add<Renderer>();
        r.mesh = puff;
        r.sharedMaterial = cloud;
        r.castShadows = false;
        auto& wind = o.add<EasyAIMove>();
        wind.MoveForward = c % 2 == 0;
        wind.speed = 1.5f + 0.25f * static_cast<float>(c % 3);
        wind.MoveAngle = 0.2f;
    }
}

}  // namespace CityLife
}  // namespace rh
