// Parking levels: drive the car into a marked bay among cones, barriers and parked cars that
// stand firm, so nothing but the car can be pushed into the spot.
#include "content/races/ParkingScenes.h"

#include <cmath>
#include <string>
#include <vector>

#include "challenges/ParkComplete.h"
#include "content/ModelParts.h"
#include "content/Scenery.h"
#include "content/SceneTable.h"
#include "content/driving/DrivingScene.h"
#include "content/races/RacePanels.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Text3D.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

using ModelParts::addRenderer;
using ModelParts::look;

constexpr float kBayLength = 6.0f;
/// The spot is a thin post of trigger this far from the back of the bay: a car touches it only
/// with its whole length inside the bay, since the back barrier stops it going further.
constexpr float kSpotFromBack = 1.0f;

struct Looks {
    MaterialRef asphalt = Scenery::surface("lot asphalt", 0x42454b, "asphalt-worn");
    MaterialRef paint = look("lot paint", 0xf2f2f2);
    MaterialRef bay = look("lot bay", 0xffb400);
    MaterialRef cone = look("lot cone", 0xff6a13);
    MaterialRef barrier = look("lot barrier", 0xc23b32);
    MaterialRef wall = Scenery::surface("lot wall", 0xb0aca2, "slabs");
    MaterialRef parked = look("lot parked car", 0x4a6fa5);
    MaterialRef glass = look("lot parked glass", 0x1d2a3a);
};
const Looks& looks() {
    static const Looks l;
    return l;
}

/// A bay: its centre on the ground, the way a car parked in it faces (the back of the bay is
/// ahead of that), and its width between the lines.
struct Bay {
    Vec3 centre;
    float headingDeg;
    float width;
};

Vec3 along(const Bay& b) {
    return Quat::euler(0, b.headingDeg, 0) * Vec3::forward();
}
Vec3 across(const Bay& b) {
    return Quat::euler(0, b.headingDeg, 0) * Vec3::right();
}

/// What each level adds to the lot, once the ground and the bay are there.
struct Level {
    int buildIndex;
    int number;
    Vec3 start;
    float startHeadingDeg;
    Bay bay;
    std::vector<std::string> tips;
    void (*furnish)(ObjectRef lot, const Bay& bay);
};

ObjectRef solid(ObjectRef parent, const std::string& name, Vec3 at, float headingDeg, Vec3 size,
                const MaterialRef& material) {
    ObjectRef o = parent.createChild(name);
    o.setPosition(at);
    o.setRotation(Quat::euler(0, headingDeg, 0));
    addRenderer(o, Meshes::box(size), material);
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.navigation = NavContribution::None;
    return o;
}

/// A traffic cone that stands firm: no body, so the car stops against it.
void cone(ObjectRef parent, Vec3 at) {
    ObjectRef o = parent.createChild("Cone");
    o.setPosition(at);
    addRenderer(o,
                Meshes::combine("cone", {{Meshes::box({0.5f, 0.06f, 0.5f}), {0, 0.03f, 0}, {}},
                                         {Meshes::cylinder(0.16f, 0.7f, 10), {0, 0.4f, 0}, {}}}),
                looks().cone);
    auto& c = o.add<CylinderCollider>();
    c.radius = 0.22f;
    c.height = 0.8f;
    c.center = {0, 0.4f, 0};
    c.navigation = NavContribution::None;
}

/// A parked car in a bay: a solid body and cabin of its own, standing firm.
void parkedCar(ObjectRef parent, Vec3 at, float headingDeg) {
    ObjectRef car = solid(parent, "Parked Car", at + Vec3{0, 0.75f, 0}, headingDeg, {1.9f, 1.0f, 4.4f}, looks().parked);
    ModelParts::part(car, "Cabin", {0, 0.8f, -0.3f}, Meshes::box({1.7f, 0.6f, 2.2f}), looks().glass);
}

void buildLot(ObjectRef lot, float half) {
    ObjectRef ground = solid(lot, "Lot", {0, -0.5f, 0}, 0, {2 * half, 1, 2 * half}, looks().asphalt);
    ground.get<Renderer>()->castShadows = false;
    for (int edge = 0; edge < 4; ++edge) {
        const float sign = edge < 2 ? 1.0f : -1.0f;
        const bool alongX = edge % 2 == 0;
        solid(lot, "Lot Wall " + std::to_string(edge),
              alongX ? Vec3{0, 1, sign * (half + 0.5f)} : Vec3{sign * (half + 0.5f), 1, 0}, alongX ? 0.0f : 90.0f,
              {2 * half + 2, 2, 1}, looks().wall);
    }
    // The town round the lot, so its walls stand in streets rather than at the world's end.
    const Scenery::Kit kit = Scenery::kit();
    Scenery::woods(lot, kit, {}, half + 4, half + 20, 40, 3);
    Scenery::backdrop(lot, kit, {}, half, 24, 90, 9);
}

/// The bay's lines, a yellow box painted inside them, the barrier at its back and a sign.
void buildBay(ObjectRef lot, const Bay& bay) {
    const Vec3 f = along(bay), r = across(bay);
    std::vector<Meshes::Part> lines;
    const Quat rot = Quat::euler(0, bay.headingDeg, 0);
    for (float side : {-1.0f, 1.0f})
        lines.push_back({Meshes::box({0.15f, 0.02f, kBayLength}),
                         bay.centre + r * (side * bay.width / 2) + Vec3{0, 0.02f, 0}, rot});
    lines.push_back(
        {Meshes::box({bay.width + 0.15f, 0.02f, 0.15f}), bay.centre + f * (kBayLength / 2) + Vec3{0, 0.02f, 0}, rot});
    addRenderer(lot.createChild("Bay Lines"), Meshes::combine("bay lines", lines), looks().paint).castShadows = false;
    ObjectRef mark = lot.createChild("Bay Mark");
    mark.setPosition(bay.centre + Vec3{0, 0.015f, 0});
    mark.setRotation(rot);
    addRenderer(mark, Meshes::box({bay.width - 0.4f, 0.01f, kBayLength - 0.4f}),
                std::make_shared<Material>(Material{"bay fill", Color::hex(0xffb400, 0.35f), {}}))
        .castShadows = false;
    solid(lot, "Bay Barrier", bay.centre + f * (kBayLength / 2 + 0.4f) + Vec3{0, 0.5f, 0}, bay.headingDeg,
          {bay.width + 1.2f, 1.0f, 0.5f}, looks().barrier);
    ObjectRef sign = lot.createChild("Bay Sign");
    sign.setPosition(bay.centre + f * (kBayLength / 2 + 0.8f) + Vec3{0, 2.2f, 0});
    sign.setRotation(Quat::euler(0, bay.headingDeg + 180, 0));
    auto& t = sign.add<Text3D>();
    t.text = "P";
    t.size = 1.4f;
    t.color = Color::hex(0xffb400);
}

/// The spot itself: a thin trigger post near the back of the bay.
ObjectRef buildSpot(const Bay& bay) {
    ObjectRef spot = createObject("Parking Spot");
    spot.setPosition(bay.centre + along(bay) * (kBayLength / 2 - kSpotFromBack) + Vec3{0, 1, 0});
    spot.setRotation(Quat::euler(0, bay.headingDeg, 0));
    auto& box = spot.add<BoxCollider>();
    box.size = {0.4f, 2, 0.4f};
    box.isTrigger = true;
    box.navigation = NavContribution::None;
    return spot;
}

void buildLevel(const Level& level) {
    DrivingSceneDef def;
    def.start = level.start;
    def.heading = Quat::euler(0, level.startHeadingDeg, 0);
    def.carSpawnOffset = def.heading * Vec3{0, 0, 6};
    def.personOffset = def.heading * Vec3{0, 0, -6};  // behind the car: clear of the alley walls
    def.tips = level.tips;
    ObjectRef spot;
    def.content = [&] {
        ObjectRef lot = createObject("Car Park");
        buildLot(lot, 60);
        buildBay(lot, level.bay);
        level.furnish(lot, level.bay);
        spot = buildSpot(level.bay);
    };
    def.readouts = [&](DrivingScene& scene) {
        using namespace UiBuild;
        ObjectRef title = panel(scene.hud, "Level Panel",
                                {.anchor = Anchor::kTop, .offset = {230, -80}, .size = {420, 100}}, kHudPanel);
        text(title, "Level Title", "PARKING " + std::to_string(level.number), fill(), boldText(48, kAccent));
        auto& park = spot.add<ParkComplete>();
        const bool last = level.number == 3;
        park.ParkWinPanel = RacePanels::build(scene.hud, "Park Win Panel", "PARKED!", kSuccess,
                                              last ? "CAREER COMPLETE" : "NEXT LEVEL OPEN", *scene.manager,
                                              {.retry = true, .next = last ? -1 : level.buildIndex + 1, .menu = true})
                                .root;
    };
    buildDrivingScene(def);
}

void furnishOpen(ObjectRef lot, const Bay& bay) {
    // Cones at the corners of the bay, so the lines are plain from the driver's seat.
    const Vec3 f = along(bay), r = across(bay);
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.0f, 1.0f})
            cone(lot, bay.centre + r * (side * (bay.width / 2 + 0.35f)) + f * (end * kBayLength / 2));
}

void furnishRow(ObjectRef lot, const Bay& bay) {
    // A row of bays off the lane, full but for the player's; a barrier along the backs.
    const Vec3 r = across(bay);
    for (int k : {-3, -2, -1, 1, 2, 3})
        parkedCar(lot, bay.centre + r * (static_cast<float>(k) * bay.width), bay.headingDeg);
    solid(lot, "Row Barrier", bay.centre + along(bay) * (kBayLength / 2 + 1.2f) + Vec3{0, 0.5f, 0}, bay.headingDeg,
          {bay.width * 8, 1.0f, 0.5f}, looks().barrier);
    for (float side : {-1.0f, 1.0f})
        cone(lot, bay.centre + r * (side * (bay.width / 2 + 0.3f)) - along(bay) * (kBayLength / 2));
}

void furnishAlley(ObjectRef lot, const Bay& bay) {
    // A blind alley too narrow to turn in: the car backs down it and into the bay at its end.
    constexpr float kAlley = 4.6f;
    const float x = bay.centre.x - 1.0f;  // the alley's middle; the bay sits a metre to one side
    const float from = bay.centre.z + kBayLength / 2, to = 28.0f;
    for (float side : {-1.0f, 1.0f})
        solid(lot, "Alley Wall", {x + side * (kAlley / 2 + 0.3f), 1, (from + to) / 2}, 0, {0.6f, 2, to - from},
              looks().wall);
    solid(lot, "Alley End", {x, 1, to + 0.3f}, 0, {kAlley + 1.2f, 2, 0.6f}, looks().wall);
    const Vec3 r = across(bay);
    for (float side : {-1.0f, 1.0f}) {
        cone(lot, bay.centre + r * (side * (bay.width / 2 + 0.3f)) - along(bay) * (kBayLength / 2));
        solid(lot, "Bay Side", bay.centre + r * (side * (bay.width / 2 + 0.45f)) + Vec3{0, 0.5f, 0}, 0,
              {0.4f, 1.0f, kBayLength - 1.2f}, looks().barrier);
    }
}

}  // namespace

void buildParking1Scene() {
    buildLevel({BuildIndex::kCareerFirst + 1,
                1,
                {0, 0, 0},
                0,
                {{6, 0, 34}, 0, 3.2f},
                {"PARK IN THE YELLOW BAY", "STOP WITH THE NOSE AT THE BARRIER"},
                furnishOpen});
}

void buildParking2Scene() {
    // The bays open to the right of the lane: turn in between two parked cars.
    buildLevel({BuildIndex::kCareerFirst + 3,
                2,
                {-9, 0, -20},
                0,
                {{4, 0, 24}, 90, 2.8f},
                {"TURN INTO THE GAP ON THE RIGHT", "THE PARKED CARS DO NOT MOVE"},
                furnishRow});
}

void buildParking3Scene() {
    // Facing away from the bay in a narrow alley: reverse all the way in.
    buildLevel({BuildIndex::kCareerFirst + 5,
                3,
                {-1, 0, 18},
                0,
                {{0, 0, -10}, 180, 2.6f},
                {"REVERSE DOWN THE ALLEY", "BACK INTO THE BAY AT ITS END"},
                furnishAlley});
}

}  // namespace rh
