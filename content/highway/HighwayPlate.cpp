#include "content/highway/HighwayPlate.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "challenges/MoveBackward.h"
#include "challenges/MoveForward.h"
#include "challenges/PlateControl.h"
#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace rh {

/// Scene glue: a traffic vehicle that the player's car runs into stops where it is, so the
/// crashed car is left on the road instead of being shoved along by it.
class TrafficStopsWhenHit : public Component {
public:
    void onCollisionEnter(const Contact& other) override {
        if (other.body.tag() != "Player") return;
        if (auto* ahead = object().get<MoveForward>()) ahead->speed = 0;
        if (auto* oncoming = object().get<MoveBackward>()) oncoming->speed = 0;
    }
};

namespace HighwayPlate {
namespace {

using ModelParts::look;
using ModelParts::part;

constexpr float kMarkHeight = 0.02f;
constexpr float kDashLength = 3, kDashGap = 9;
constexpr float kVerge = 130;  // grass beyond each rail
constexpr float kRailHeight = 0.8f;

/// Where each traffic slot's vehicles are placed on an entered plate, metres from its start:
/// far enough ahead to be seen coming. Slots A and C are oncoming, B and D go the player's way.
constexpr std::array<float, 4> kSlotZ{235, 120, 160, 200};
constexpr std::array<bool, 4> kOncoming{true, false, true, false};

struct Looks {
    MaterialRef asphalt = Scenery::surface("highway asphalt", 0x474a50, "asphalt-worn");
    MaterialRef paint = look("road paint", 0xf2f2ee);
    MaterialRef yellow = look("median paint", 0xf2c230);
    MaterialRef rail = look("guard rail", 0xb8bcc4);
    MaterialRef grass = Scenery::surface("grass", 0x6fa84f, "lawn");
    MaterialRef hill = Scenery::surface("hill grass", 0x5f9646, "lawn");
    MaterialRef steel = look("lamp steel", 0x5c6370);
    MaterialRef glass = look("car glass", 0x2d3f55);
    MaterialRef tyre = look("tyre", 0x1d1f24);
    MaterialRef rider = look("rider jacket", 0x30343c);
    MaterialRef helmet = look("rider helmet", 0xf2f2ee);
    Scenery::Kit kit = Scenery::kit();
    std::array<MaterialRef, 6> paints{look("traffic red", 0xd94f45),    look("traffic blue", 0x2f6fb5),
                                      look("traffic white", 0xf2f2ee),  look("traffic black", 0x222428),
                                      look("traffic yellow", 0xe8c547), look("traffic green", 0x4c9a6a)};
    MeshRef markings, median, rails, lamp;
};

/// The markings of one plate: dashes between the lanes, solid edge lines, the median's two lines.
MeshRef markingsMesh() {
    std::vector<Meshes::Part> parts;
    const MeshRef dash = Meshes::box({0.15f, kMarkHeight, kDashLength});
    const MeshRef edge = Meshes::box({0.2f, kMarkHeight, kLength});
    for (float side : {-1.0f, 1.0f}) {
        for (int between = 1; between <= 2; ++between) {
            const float x = side * (kMedian / 2 + kLaneWidth * static_cast<float>(between));
            for (float z = kDashLength / 2; z < kLength; z += kDashLength + kDashGap)
                parts.push_back({dash, {x, kMarkHeight / 2, z}, {}, Vec3::one()});
        }
        parts.push_back({edge, {side * (kMedian / 2 + 3 * kLaneWidth + 0.2f), kMarkHeight / 2, kLength / 2}, {}, Vec3::one()});
    }
    return Meshes::combine("highway markings", parts);
}

MeshRef medianMesh() {
    const MeshRef line = Meshes::box({0.15f, kMarkHeight, kLength});
    return Meshes::combine("highway median", {{line, {-0.25f, kMarkHeight / 2, kLength / 2}, {}, Vec3::one()},
                                              {line, {0.25f, kMarkHeight / 2, kLength / 2}, {}, Vec3::one()}});
}

/// Both guard rails: posts every 4 m under a rail.
MeshRef railsMesh() {
    std::vector<Meshes::Part> parts;
    const MeshRef post = Meshes::box({0.15f, kRailHeight, 0.15f});
    const MeshRef rail = Meshes::box({0.1f, 0.3f, kLength});
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * kRoadHalfWidth;
        for (float z = 2; z < kLength; z += 4) parts.push_back({post, {x, kRailHeight / 2, z}, {}, Vec3::one()});
        parts.push_back({rail, {x - side * 0.1f, kRailHeight - 0.2f, kLength / 2}, {}, Vec3::one()});
    }
    return Meshes::combine("highway guard rails", parts);
}

/// A lamp post whose arm reaches over the outer lane (+x side; turned for the other).
MeshRef lampMesh() {
    return Meshes::combine("highway lamp", {
                                               {Meshes::cylinder(0.12f, 9, 8), {0, 4.5f, 0}, {}, Vec3::one()},
                                               {Meshes::box({2.6f, 0.15f, 0.2f}), {-1.2f, 9, 0}, {}, Vec3::one()},
                                               {Meshes::box({0.6f, 0.12f, 0.35f}), {-2.4f, 8.9f, 0}, {}, Vec3::one()},
                                           });
}

std::shared_ptr<const Looks> makeLooks() {
    auto looks = std::make_shared<Looks>();
    looks->markings = markingsMesh();
    looks->median = medianMesh();
    looks->rails = railsMesh();
    looks->lamp = lampMesh();
    return looks;
}

/// A drawn part at a place on the plate that casts no shadow (the ground pieces).
ObjectRef flat(ObjectRef plate, const char* name, Vec3 at, MeshRef mesh, const MaterialRef& material) {
    ObjectRef o = part(plate, name, at, std::move(mesh), material);
    o.get<Renderer>()->castShadows = false;
    return o;
}

void buildRoad(ObjectRef plate, const Looks& looks) {
    ObjectRef road = flat(plate, "Road", {0, -0.5f, kLength / 2}, Meshes::box({2 * kRoadHalfWidth, 1, kLength}), looks.asphalt);
    road.setTag("Road");
    // One ground under the road and both verges, so a car that jumps a rail still lands.
    auto& ground = road.add<BoxCollider>();
    ground.size = {2 * (kRoadHalfWidth + kVerge), 1, kLength};
    ground.navigation = NavContribution::None;
    flat(plate, "Lane Markings", {}, looks.markings, looks.paint);
    flat(plate, "Median", {}, looks.median, looks.yellow);
    ObjectRef rails = part(plate, "Guard Rails", {}, looks.rails, looks.rail);
    for (float side : {-1.0f, 1.0f}) {
        auto& rail = rails.add<BoxCollider>();
        rail.size = {0.4f, kRailHeight + 0.4f, kLength};
        rail.center = {side * kRoadHalfWidth, (kRailHeight + 0.4f) / 2, kLength / 2};
        rail.navigation = NavContribution::None;
    }
    for (float side : {-1.0f, 1.0f})
        flat(plate, side < 0 ? "Verge Left" : "Verge Right", {side * (kRoadHalfWidth + kVerge / 2), -0.52f, kLength / 2},
             Meshes::box({kVerge, 1, kLength}), looks.grass);
}

/// Trees, lamps and hills beside the road, placed anew on every plate.
void buildScenery(ObjectRef plate, const Looks& looks) {
    for (float side : {-1.0f, 1.0f}) {
        for (int t = 0; t < 7; ++t) {
            const float x = side * Random::range(kRoadHalfWidth + 6, kRoadHalfWidth + 60);
            const float z = Random::range(0.0f, kLength);
            const float size = Random::range(0.8f, 1.4f);
            ObjectRef tree = Scenery::tree(plate, looks.kit, static_cast<Scenery::TreeKind>(t % Scenery::kTreeKinds),
                                           {}, size, static_cast<float>(t) * 53.0f);
            tree.setLocalPosition({x, 0, z});
        }
        for (float z = 25; z < kLength; z += 75) {
            ObjectRef lamp = part(plate, "Lamp", {side * (kRoadHalfWidth + 1.2f), 0, z}, looks.lamp, looks.steel);
            lamp.setLocalRotation(Quat::euler(0, side > 0 ? 0.0f : 180.0f, 0));
        }
        ObjectRef hill = flat(plate, "Hill", {side * Random::range(90.0f, 130.0f), -4, Random::range(40.0f, 210.0f)},
                              Meshes::sphere(1, 12, 6), looks.hill);
        hill.setLocalScale({Random::range(30.0f, 45.0f), Random::range(10.0f, 18.0f), Random::range(50.0f, 80.0f)});
    }
}

/// A traffic car: body, cabin and wheels, its collider on its own object named "AIcar".
ObjectRef trafficCar(ObjectRef plate, const Looks& looks) {
    ObjectRef car = plate.createChild("AIcar");
    const MaterialRef& paint = looks.paints[static_cast<std::size_t>(Random::range(0, 6))];
    ObjectRef body = part(car, "Body", {0, 0.75f, 0}, Meshes::box({1.8f, 0.7f, 4.2f}), paint);
    part(body, "Cabin", {0, 0.6f, -0.2f}, Meshes::box({1.6f, 0.55f, 2.2f}), looks.glass);
    const MeshRef wheel = Meshes::cylinder(0.34f, 0.25f, 10);
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.35f, 1.35f}) part(car, "Wheel", {x, 0.34f, z}, wheel, looks.tyre).setLocalRotation(Quat::euler(0, 0, 90));
    auto& box = car.add<BoxCollider>();
    box.size = {1.8f, 1.5f, 4.2f};
    box.center = {0, 0.8f, 0};
    return car;
}

/// A traffic bike with its rider, its collider on its own object named "AIbike".
ObjectRef trafficBike(ObjectRef plate, const Looks& looks) {
    ObjectRef bike = plate.createChild("AIbike");
    const MaterialRef& paint = looks.paints[static_cast<std::size_t>(Random::range(0, 6))];
    part(bike, "Frame", {0, 0.65f, 0}, Meshes::box({0.35f, 0.45f, 1.5f}), paint);
    const MeshRef wheel = Meshes::cylinder(0.32f, 0.12f, 10);
    for (float z : {-0.7f, 0.7f}) part(bike, "Wheel", {0, 0.32f, z}, wheel, looks.tyre).setLocalRotation(Quat::euler(0, 0, 90));
    part(bike, "Rider", {0, 1.2f, -0.15f}, Meshes::box({0.45f, 0.65f, 0.35f}), looks.rider);
    part(bike, "Helmet", {0, 1.68f, -0.05f}, Meshes::sphere(0.17f, 10, 6), looks.helmet);
    auto& box = bike.add<BoxCollider>();
    box.size = {0.7f, 1.8f, 2.0f};
    box.center = {0, 0.9f, 0};
    return bike;
}

/// Gives a traffic vehicle its kinematic body and its mover: oncoming ones face -z.
void drive(ObjectRef vehicle, bool oncoming, int speed) {
    vehicle.add<Rigidbody>().type = BodyType::Kinematic;
    vehicle.add<TrafficStopsWhenHit>();
    if (oncoming) {
        vehicle.setLocalRotation(Quat::euler(0, 180, 0));
        vehicle.add<MoveBackward>().speed = speed;
    } else {
        vehicle.add<MoveForward>().speed = speed;
    }
    vehicle.hide();
}

void buildTraffic(ObjectRef plate, PlateControl& control, const Looks& looks) {
    ObjectRef* markers[4][3] = {{&control.pos1, &control.pos2, &control.pos3},
                                {&control.pos1forward, &control.pos2forward, &control.pos3forward},
                                {&control.pos4, &control.pos5, &control.pos6},
                                {&control.pos4forward, &control.pos5forward, &control.pos6forward}};
    ObjectRef* cars[4] = {&control.TrafficCar1, &control.TrafficCar1forward, &control.TrafficCar2,
                          &control.TrafficCar2forward};
    ObjectRef* bikes[4] = {&control.TrafficBike1, &control.TrafficBike1forward, &control.TrafficBike2,
                           &control.TrafficBike2forward};
    const char* slotNames = "ABCD";
    for (std::size_t s = 0; s < 4; ++s) {
        const float side = kOncoming[s] ? -1.0f : 1.0f;
        for (int lane = 1; lane <= 3; ++lane) {
            ObjectRef marker = plate.createChild(std::string("Lane ") + slotNames[s] + std::to_string(lane));
            marker.setLocalPosition({side * laneX(lane), 0, kSlotZ[s]});
            *markers[s][lane - 1] = marker;
        }
        *cars[s] = trafficCar(plate, looks);
        *bikes[s] = trafficBike(plate, looks);
        drive(*cars[s], kOncoming[s], kOncoming[s] ? kOncomingCarSpeed : kCarSpeed);
        drive(*bikes[s], kOncoming[s], kOncoming[s] ? kOncomingBikeSpeed : kBikeSpeed);
    }
}

}  // namespace

TemplateRef make() {
    // The plate copies itself: its control holds the template, the template only a weak link.
    auto self = std::make_shared<std::weak_ptr<const Template>>();
    std::shared_ptr<const Looks> looks = makeLooks();
    TemplateRef plate = makeTemplate("Highway Plate", [self, looks](ObjectRef root) {
        root.setTag("Plate");
        buildRoad(root, *looks);
        buildScenery(root, *looks);
        auto& control = root.add<PlateControl>();
        control.PlateOBJ = root;
        control.PlateTemplate = self->lock();
        control.PlateIncrement = kLength;
        auto& trigger = root.add<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {2 * kRoadHalfWidth, 10, kLength};
        trigger.center = {0, 5, kLength / 2};
        trigger.navigation = NavContribution::None;
        buildTraffic(root, control, *looks);
    });
    *self = plate;
    return plate;
}

}  // namespace HighwayPlate
}  // namespace rh
