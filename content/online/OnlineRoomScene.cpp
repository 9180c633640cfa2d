/*
 * Builds the room where networked cars meet: the ground first, then the camera, the
 * OnlineRoomController with its spawn points, the HUD, and last the MultiplayerManager. The
 * controller is the hub, holding the spawn points, the status texts, the menu and the loading
 * panel, and receiving nearly all the menu's presses. It therefore has to exist before the HUD is
 * wired. No player car is made here; the scene only prepares the places, the templates and the
 * camera for one.
 */
#include "content/online/OnlineRoomScene.h"

#include <memory>
#include <string>

#include "content/CarModels.h"
#include "content/SceneGlue.h"
#include "content/SceneSounds.h"
#include "content/Scenery.h"
#include "content/ScreenCovers.h"
#include "content/online/OnlineVehicles.h"
#include "online/MultiplayerManager.h"
#include "online/OnlineRoomController.h"
#include "platform/Camera.h"
#include "platform/Graphics.h"
#include "platform/InfoLabel.h"
#include "platform/InputControls.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"
#include "platform/Renderer.h"
#include "platform/UiBuild.h"

namespace rh {
namespace {

using namespace UiBuild;

// Four is also built into the centring offsets: 2.0 for the bay lines and 1.5 for the spawn
// points. Changing this count means changing both, or the bays and points move off centre.
constexpr int kSpawnPoints = 4;
// Metres between bay lines and between spawn points alike. Lines fall at x = -12, -6, 0, 6, 12 and
// points at -9, -3, 3, 9, so each point is in the middle of a bay.
constexpr float kSpawnSpacing = 6.0f;

// Each call makes a new material, so blocks that should share one must be passed the same
// reference.
MaterialRef paint(std::string name, Color color) {
    return std::make_shared<Material>(Material{std::move(name), color, {}});
}

// The position is the centre of the box, and one size serves both mesh and collider, so what is
// seen is what is hit. With solid false the block is only drawn, as for painted lines.
ObjectRef block(std::string_view name, Vec3 at, Vec3 size, const MaterialRef& material, bool solid = true) {
    ObjectRef o = createObject(name);
    o.setPosition(at);
    auto& r = o.add<Renderer>();
    r.mesh = Meshes::box(size);
    r.sharedMaterial = material;
    if (solid) o.add<BoxCollider>().size = size;
    return o;
}

/// A walled car park with a ring of kerbs, ramps and four marked spawn bays.
void buildGround() {
    ObjectRef sun = createObject("Sun");
    sun.add<Light>();
    sun.setEulerAngles({50, -30, 0});

    const MaterialRef asphalt = Scenery::surface("online asphalt", 0x474a50, "asphalt-worn");
    const MaterialRef line = paint("online lines", Color::hex(0xf2f2f2));
    const MaterialRef wall = Scenery::surface("online wall", 0xc4c1b8, "slabs");
    const MaterialRef ramp = Scenery::surface("online ramp", 0xffb400, "stripes");
    const MaterialRef grass = Scenery::surface("online grass", 0x6fa84f, "lawn");

    // Centred half its height down, which puts the driving surface at exactly y = 0.
    block("Ground", {0, -0.5f, 0}, {160, 1, 160}, asphalt);
    // Its top is at -0.02, just under the asphalt, so the two surfaces do not flicker where they
    // overlap. It has no collider.
    block("Grass", {0, -0.52f, 0}, {400, 1, 400}, grass, false);
    for (int side = -1; side <= 1; side += 2) {
        block("Wall North South", {0, 0.75f, 80.0f * static_cast<float>(side)}, {160, 1.5f, 1}, wall);
        block("Wall East West", {80.0f * static_cast<float>(side), 0.75f, 0}, {1, 1.5f, 160}, wall);
    }
    // Runs to kSpawnPoints inclusive, since four bays need five lines.
    for (int bay = 0; bay <= kSpawnPoints; ++bay)
        block("Bay Line", {(static_cast<float>(bay) - 2.0f) * kSpawnSpacing, 0.01f, 0}, {0.2f, 0.02f, 6}, line, false);
    for (int r = 0; r < 3; ++r) {
        ObjectRef o = createObject("Ramp");
        o.setPosition({-30.0f + 30.0f * static_cast<float>(r), 0.6f, 35});
        auto& rr = o.add<Renderer>();
        rr.mesh = Meshes::wedge({6, 1.2f, 8});
        rr.sharedMaterial = ramp;
        // Collides with the wedge mesh itself, so a car climbs the slope; a box of the same size
        // would be a wall.
        o.add<MeshCollider>().mesh = rr.mesh;
    }
    // Trees round the walls and a town beyond, so the park stands somewhere.
    ObjectRef outside = createObject("Surroundings");
    const Scenery::Kit kit = Scenery::kit();
    Scenery::woods(outside, kit, {}, 84, 110, 50, 13);
    Scenery::backdrop(outside, kit, {}, 80, 40, 100, 17);
}

/// The top-right bar shown once in a room, and the options dialog it opens.
ObjectRef buildMenu(ObjectRef hud, OnlineRoomController& room) {
    ObjectRef menu =
        node(hud, "Online Menu",
             {.anchor = Anchor::kTopRight, .offset = {-20, -60}, .size = {780, 120}, .pivot = Anchor::kTopRight});
    button(menu, "Spawn Button", "SPAWN CAR",
           {.anchor = Anchor::kLeft, .offset = {0, 0}, .size = {280, 120}, .pivot = Anchor::kLeft},
           buttonLook(40, kSuccess))
        .bind(room, "Spawn");

    // A child of the HUD, not of the menu bar, so hiding the bar does not hide an open dialog.
    ObjectRef options = panel(hud, "Options Panel", centred({1340, 860}), kDialog);
    auto& optionsSwitch = options.add<PanelSwitch>();
    // The switch sits on the panel it toggles, so Show is called while its own object is hidden.
    optionsSwitch.Targets = {options};
    button(menu, "Options Button", "OPTIONS", {.anchor = Anchor::kCentre, .offset = {30, 0}, .size = {220, 120}})
        .bind(optionsSwitch, "Show");
    button(menu, "Leave Button", "LEAVE", {.anchor = Anchor::kRight, .size = {220, 120}, .pivot = Anchor::kRight},
           buttonLook(40, kDanger))
        .bind(room, "DiconnectFromRoom");

    text(options, "Options Title", "ONLINE ROOM", {.anchor = {0.5f, 0.93f}, .size = {1000, 90}}, boldText(60, kAccent));
    auto row = [&](const char* label, float y) {
        text(options, std::string(label) + " Label", label, {.anchor = {0.1f, y}, .size = {260, 60}},
             bodyText(30, kMuted));
    };
    row("CAR", 0.8f);
    // Buttons are 167.5 apart and 155 wide in a dialog of 1340. Six fit; a seventh would be
    // centred at 1.02, past the right edge.
    for (int car = 0; car < CarModels::kCount; ++car)
        button(options, "Car " + std::to_string(car), std::string(CarModels::info(car).name),
               {.anchor = {0.27f + 0.125f * static_cast<float>(car), 0.8f}, .size = {155, 80}}, buttonLook(22))
            .bind(room, "SelectVehicle", car);
    row("DRIVE STYLE", 0.66f);
    const char* styles[] = {"STANDARD", "SPORT", "DRIFT", "ARCADE"};
    for (int s = 0; s < 4; ++s) {
        UiButton& b =
            button(options, std::string("Style ") + styles[s], styles[s],
                   {.anchor = {0.3f + 0.17f * static_cast<float>(s), 0.66f}, .size = {210, 80}}, buttonLook(28));
        // One press makes two calls. SetBehavior is bound first because InitBehavior is given no
        // index of its own.
        b.bind(room, "SetBehavior", s);
        b.bind(room, "InitBehavior");
    }
    row("CONTROLS", 0.52f);
    // Only the position in this list reaches SetMobileController, so reordering the labels changes
    // what each button selects.
    const char* controls[] = {"BUTTONS", "TILT", "WHEEL", "JOYSTICK"};
    for (int c = 0; c < 4; ++c)
        button(options, std::string("Control ") + controls[c], controls[c],
               {.anchor = {0.3f + 0.17f * static_cast<float>(c), 0.52f}, .size = {210, 80}}, buttonLook(28))
            .bind(room, "SetMobileController", c);
    row("KEYS ONLY", 0.38f);
    const char* mains[] = {"KEYS", "SCREEN"};
    for (int m = 0; m < 2; ++m)
        button(options, std::string("Main ") + mains[m], mains[m],
               {.anchor = {0.3f + 0.17f * static_cast<float>(m), 0.38f}, .size = {210, 80}}, buttonLook(28))
            .bind(room, "SetController", m);
    row("QUALITY", 0.24f);
    // Shows at most four levels, and fewer if fewer exist. A fifth button, centred at 0.98, would
    // stick out of the dialog.
    for (int q = 0; q < Graphics::qualityLevelCount() && q < 4; ++q)
        button(options, "Quality " + std::to_string(q), Graphics::quality(q).name,
               {.anchor = {0.3f + 0.17f * static_cast<float>(q), 0.24f}, .size = {210, 80}}, buttonLook(28))
            .bind(room, "SetQuality", q);
    button(options, "Restart Button", "RESTART", {.anchor = {0.25f, 0.08f}, .size = {300, 90}}, buttonLook(36))
        .bind(room, "RestartScene");
    button(options, "Quit Button", "QUIT GAME", {.anchor = {0.5f, 0.08f}, .size = {300, 90}}, buttonLook(36, kDanger))
        .bind(room, "Quit");
    button(options, "Options Close", "DONE", {.anchor = {0.75f, 0.08f}, .size = {300, 90}}, buttonLook(36, kSuccess))
        .bind(optionsSwitch, "Hide");
    // Both start hidden; the returned bar is kept in room.menu so the controller can show it.
    options.hide();
    menu.hide();
    return menu;
}

}  // namespace

void buildOnlineRoomScene() {
    OnlineVehicles::registerAll();
    buildGround();

    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>().fieldOfView = 60;
    camera.setPosition({0, 9, -18});
    camera.setRotation(Quat::lookRotation(Vec3{0, 0, 4} - camera.position()));
    // Handed over before any car exists, so the view set above holds at first.
    PlayerVehicle::setCamera(camera.add<ChaseCamera>());

    ObjectRef controllerObj = createObject("Online Room Controller");
    auto& room = controllerObj.add<OnlineRoomController>();
    for (int p = 0; p < kSpawnPoints; ++p) {
        ObjectRef point = createObject("Spawn Point " + std::to_string(p + 1));
        point.setPosition({(static_cast<float>(p) - 1.5f) * kSpawnSpacing, 0, 0});
        room.spawnPoints.push_back(point);
    }

    ObjectRef hud = node({}, "HUD", fill());
    VehicleControls::build(hud);
    InfoLabel::build(hud);
    ObjectRef status = panel(
        hud, "Room Status",
        {.anchor = Anchor::kTopLeft, .offset = {20, -60}, .size = {460, 150}, .pivot = Anchor::kTopLeft}, kHudPanel);
    room.PlayerCount =
        text(status, "Player Count", "", {.anchor = {0.16f, 0.5f}, .size = {120, 100}}, boldText(56, kAccent))
            .get<UiText>();
    room.PlayerJoinNLeave =
        text(status, "Player Join And Leave", "", {.anchor = {0.64f, 0.5f}, .size = {300, 100}}, bodyText(32))
            .get<UiText>();
    room.menu = buildMenu(hud, room);
    room.LoadingPanel = ScreenCovers::loadingPanel(hud);

    ObjectRef managerObj = createObject("Multiplayer Manager");
    auto& manager = managerObj.add<MultiplayerManager>();
    manager.CarHornSound = SoundRef(addSound(managerObj, "Car Horn", SoundBank::kHorn, {.loop = true}));
    // The manager is passed in to run the fade, so it has to be created before this call.
    ScreenCovers::fadeIn(manager, ScreenCovers::fadeCover(hud, UiStyle::kPanelSolid), 2.0f);
}

}  // namespace rh
