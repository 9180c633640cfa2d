/*
 * Assembles the player's half of the fight and wires it together. Pose figures and HUD come first,
 * since the control, hurt and joystick components are handed references into them; the guns
 * follow, because their templates need the camera and the ammunition marks. Touch buttons are
 * bound to methods by name, and the keys click those same buttons. Two HUD nodes divide the work:
 * one holds what is seen on foot, the other holds the components that must keep running while the
 * first is hidden.
 */
#include "content/city/OnFootPlayer.h"

#include <memory>
#include <string>

#include "content/ModelParts.h"
#include "content/SceneSounds.h"
#include "content/SceneTemplates.h"
#include "content/city/OnFootGlue.h"
#include "content/city/PoseFigures.h"
#include "onfoot/Crosshair.h"
#include "onfoot/Gun.h"
#include "onfoot/GunSelect.h"
#include "onfoot/MobileCharacterInput.h"
#include "onfoot/PlayerShoot.h"
#include "onfoot/TPSHurt.h"
#include "onfoot/TPScontrol.h"
#include "onfoot/WalkJoystick.h"
#include "onfoot/WeaponSway.h"
#include "platform/Camera.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Scenes.h"
#include "platform/UiBuild.h"

namespace rh::OnFootPlayer {
namespace {

using namespace UiBuild;
using ModelParts::look;
using ModelParts::part;

/// The player's hoodie and jeans, as the kit's walking figure wears them.
PoseFigures::Looks playerLooks() {
    // The order is that of the Looks fields: top, legs, skin, hair.
    return {look("player hoodie", 0xffb400), look("player jeans", 0x26324a), look("player skin", 0xc98b5a),
            look("player hair", 0x2a2420)};
}

// The alternative figures of one character. TPScontrol and TPSHurt are both handed the walk and
// shoot figures, so a change to either figure concerns both components.
struct Poses {
    ObjectRef walk, shoot, punch1, punch2, hurt, death;
};

// Gathers the existing walking figure and builds the five still ones beside it, all under the
// person. They end up hidden, which leaves the walking figure as the one on view at the start.
Poses buildPoses(ObjectRef person) {
    const PoseFigures::Looks looks = playerLooks();
    Poses p;
    // The person must already have a child of this name; it is looked up, not built, and its
    // Animator is used later for the move joystick.
    p.walk = person.child("Figure");
    p.shoot = PoseFigures::still(person, "Shoot Pose", looks, {.leftArm = -70, .rightArm = -90});
    p.punch1 = PoseFigures::still(person, "Punch 1 Pose", looks, {.leftArm = -20, .rightArm = -95, .lean = -8});
    p.punch2 = PoseFigures::still(person, "Punch 2 Pose", looks, {.leftArm = -95, .rightArm = -20, .lean = -8});
    p.hurt = PoseFigures::still(person, "Hurt Pose", looks, {.leftArm = 20, .rightArm = 20, .armsOut = 35, .lean = 18});
    p.death = PoseFigures::still(person, "Death Pose", looks, {.armsOut = 60, .lying = true});
    // Each punch pose's fist strikes as the player's bullets do: a gunman it reaches counts a hit.
    for (auto [pose, side] : {std::pair{p.punch1, 0.33f}, std::pair{p.punch2, -0.33f}}) {
        ObjectRef fist = pose.createChild("Fist");
        fist.setTag("Gun");
        fist.setLocalPosition({side, 1.4f, 0.75f});
        auto& strike = fist.add<SphereCollider>();
        strike.isTrigger = true;
        strike.radius = 0.3f;
        strike.navigation = NavContribution::None;
    }
    for (ObjectRef o : {p.shoot, p.punch1, p.punch2, p.hurt, p.death}) o.hide();
    return p;
}

// References that build() needs for wiring after the screen is laid out. The raw pointers own
// nothing: they point at components held by the screen's objects, so they are for use during the
// build.
struct Hud {
    ObjectRef root, input;
    WalkJoystick* move = nullptr;
    WalkJoystick* lookStick = nullptr;
    UiButton* fire = nullptr;
    UiButton* punch = nullptr;
    UiButton* reload = nullptr;
    ObjectRef coins, ammoPanel, crosshair, deathScreen, inCarMarker;
    std::vector<ObjectRef> health;
};

/// The joystick measures its reach by its rectangle's width in screen pixels, so its rectangle
/// is laid out in screen pixels, a thumb's size on every screen.
WalkJoystick& joystick(ObjectRef parent, const char* name, Vec2 anchor, Vec2 offset) {
    ObjectRef base = picture(parent, name, {.anchor = anchor, .offset = offset, .size = {300, 300}}, "joystick-base",
                             Color::hex(0xffffff, 0.55f));
    // The knob is a child of the base, so its position is relative to the base's rectangle.
    ObjectRef knob = picture(base, std::string(name) + " Knob", {.size = {130, 130}}, "joystick-knob",
                             Color::hex(0xffffff, 0.9f));
    inScreenPixels(base);
    inScreenPixels(knob);
    auto& stick = base.add<WalkJoystick>();
    stick.backgroundSprite = UiRectRef(base.get<UiRect>());
    stick.handleSprite = UiRectRef(knob.get<UiRect>());
    return stick;
}

// Lays out the on-foot screen without binding the fight's own buttons, because the components they
// call do not exist yet; build() binds them. The death screen's two buttons need only the scene
// manager and are bound here.
Hud buildHud(DrivingScene& scene) {
    Hud h;
    // Kept apart from the root because ShowWhileOnFoot hides the root while driving. The component
    // that does so lives on this node and has to go on running to bring the root back.
    h.input = node(scene.hud, "On Foot Input", fill());
    h.root = node(scene.hud, "On Foot HUD", fill());
    h.move = &joystick(h.root, "Move Joystick", Anchor::kBottomLeft, {230, 230});
    h.lookStick = &joystick(h.root, "Look Joystick", Anchor::kBottomRight, {-230, 230});
    h.fire = &button(h.root, kFireButton, "FIRE", {.anchor = Anchor::kBottomRight, .offset = {-560, 190}, .size = {220, 220}},
                     buttonLook(44, kDanger));
    h.punch = &button(h.root, kPunchButton, "PUNCH",
                      {.anchor = Anchor::kBottomRight, .offset = {-560, 420}, .size = {170, 130}}, buttonLook(32));
    h.reload = &button(h.root, kReloadButton, "RELOAD",
                       {.anchor = Anchor::kBottomRight, .offset = {-360, 470}, .size = {170, 130}}, buttonLook(30));
    h.ammoPanel = panel(h.root, "Ammo Panel",
                        {.anchor = Anchor::kBottomRight, .offset = {-560, 40}, .size = {300, 56}}, kHudPanel);

    ObjectRef coinPanel = panel(h.root, "Coins Panel",
                                {.anchor = Anchor::kTopRight, .offset = {-200, -160}, .size = {320, 80}}, kHudPanel);
    picture(coinPanel, "Coin Icon", {.anchor = Anchor::kLeft, .offset = {45, 0}, .size = {52, 52}}, "coin", kAccent);
    h.coins = text(coinPanel, "Coins", "0", {.anchor = {0.58f, 0.5f}, .size = {220, 70}}, boldText(40, kAccent));

    // Each bar is 58 wide on a pitch of 66, leaving a gap of 8: the offsets run 80, 146, 212, 278,
    // 344. The vector keeps this left-to-right order for TPSHurt.
    for (int i = 0; i < 5; ++i)
        h.health.push_back(panel(h.root, "Health " + std::to_string(i),
                                 {.anchor = Anchor::kTopLeft, .offset = {80 + 66.0f * static_cast<float>(i), -300},
                                  .size = {58, 30}},
                                 Panel{kSuccess, 8}));
    h.crosshair = picture(h.root, "Crosshair", centred({72, 72}), "crosshair", kWhite);

    // Parented to the scene's HUD and not to the on-foot root, so hiding that root does not take
    // the death screen with it.
    h.deathScreen = modal(scene.hud, kDeathScreen);
    text(h.deathScreen, "Death Title", "YOU DIED", {.anchor = {0.5f, 0.68f}, .size = {900, 140}}, boldText(110, kDanger));
    text(h.deathScreen, "Death Penalty", "-$2,000", {.anchor = {0.5f, 0.56f}, .size = {600, 70}}, boldText(48, kAccent));
    button(h.deathScreen, "Death Restart", "Restart", {.anchor = {0.5f, 0.42f}, .size = {520, 120}}, buttonLook(48, kSuccess))
        .bind(*scene.manager, "RestartScene");
    button(h.deathScreen, "Death Menu", "Menu", {.anchor = {0.5f, 0.28f}, .size = {520, 120}}, buttonLook(48))
        .bind(*scene.manager, "SceneLoad", Scenes::kMenuScene);
    h.deathScreen.hide();

    // A flag in the form of an object, with nothing to draw. ShowWhileOnFoot shows it while
    // driving, and MobileCharacterInput receives it as its InsideCarCheck.
    h.inCarMarker = node(scene.hud, "In Car Marker", {.size = {1, 1}});
    h.inCarMarker.hide();
    return h;
}

/// One row of indicator marks per gun, so the magazine shows beside the fire button.
std::vector<ObjectRef> ammoMarks(ObjectRef panelObject, const std::string& gun, int count, ObjectRef& group) {
    // Handed back through the reference parameter, so the caller can show or hide the whole row at
    // once.
    group = node(panelObject, gun + " Ammo", centred({300, 56}));
    std::vector<ObjectRef> marks;
    // The marks share 280 of the panel's 300 units, with 10 left at either end. Twelve rounds give
    // a pitch of about 23.3 and marks 20.3 wide, the first centred at about 21.7; thirty give 9.3
    // and 6.3. From 47 rounds up the minimum width of 3 takes over and the gaps shrink instead.
    const float width = 280.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        marks.push_back(panel(group, gun + " Round " + std::to_string(i),
                              {.anchor = Anchor::kLeft,
                               .offset = {10 + width * (static_cast<float>(i) + 0.5f), 0},
                               .size = {std::max(3.0f, width - 3), 36}},
                              Panel{kAccent, 3}));
    return marks;
}

// Each gun's template with its row of marks, kept together because a pickup needs its own gun's
// row and the other one's.
struct GunKit {
    TemplateRef pistol, rifle;
    ObjectRef pistolAmmo, rifleAmmo;
};

TemplateRef gunTemplate(const std::string& name, std::shared_ptr<GunData> data, bool longGun, ObjectRef camera,
                        std::vector<ObjectRef> marks, const CombatEffects::Set& effects, ObjectRef person) {
    // Captured by value, since the builder may run after this function has returned. The copies
    // still refer to shared things: every gun built from one template gets the same GunData and
    // the same marks on the screen.
    return makeTemplate(name, [=](ObjectRef root) {
        static const MaterialRef metal = look("held gun metal", 0x2b2d31);
        part(root, "Barrel", {0, 0, longGun ? 0.3f : 0.1f}, Meshes::box({0.07f, 0.1f, longGun ? 0.8f : 0.3f}), metal);
        part(root, "Grip", {0, -0.1f, 0}, Meshes::box({0.06f, 0.16f, 0.08f}), metal);
        ObjectRef muzzle = root.createChild("Muzzle");
        // Just beyond the barrel's end: the long barrel reaches 0.3 + 0.4 = 0.7 and the muzzle is
        // at 0.75; the short one reaches 0.25 and the muzzle is at 0.3.
        muzzle.setLocalPosition({0, 0, longGun ? 0.75f : 0.3f});
        auto& gun = root.add<Gun>();
        gun.gunData = data;
        gun.cam = camera;
        gun.TPSCamera = CameraRef(camera.get<Camera>());
        gun.SmokeSpawnPoint = muzzle;
        gun.SmokePrefab = effects.smoke;
        gun.GunAmmo = marks;
        gun.RayIgnores = person;
        gun.GunShootSound = SoundRef(addSound(root, "Shot", SoundBank::kGunshot));
        gun.ReloadSound = SoundRef(addSound(root, "Reload", SoundBank::kCounting));
        auto& sway = root.add<WeaponSway>();
        sway.speed = 8;
        sway.sensitivityMultiplier = 6;
    });
}

// Marks come before templates, because each template captures its row. The row's length is taken
// from magSize, so changing a magazine's size changes its marks too.
GunKit buildGuns(const Hud& hud, ObjectRef camera, const CombatEffects::Set& effects, ObjectRef person) {
    auto pistol = std::make_shared<GunData>(GunData{.name = "Pistol", .damage = 25, .maxDistance = 60, .magSize = 12,
                                                    .fireRate = 300, .reloadTime = 1.2f});
    auto rifle = std::make_shared<GunData>(GunData{.name = "Rifle", .damage = 10, .maxDistance = 150, .magSize = 30,
                                                   .fireRate = 600, .reloadTime = 2.0f});
    GunKit kit;
    const auto pistolMarks = ammoMarks(hud.ammoPanel, "Pistol", pistol->magSize, kit.pistolAmmo);
    const auto rifleMarks = ammoMarks(hud.ammoPanel, "Rifle", rifle->magSize, kit.rifleAmmo);
    // Both rows occupy the same place in the panel, so one at most may show. The pistol's stays,
    // to match the gun that build() puts in the hand.
    kit.rifleAmmo.hide();
    kit.pistol = gunTemplate("Pistol", pistol, false, camera, pistolMarks, effects, person);
    kit.rifle = gunTemplate("Rifle", rifle, true, camera, rifleMarks, effects, person);
    SceneTemplates::add(kit.pistol);
    SceneTemplates::add(kit.rifle);
    return kit;
}

// The position is in world space, unlike the parts' offsets. GunSelect and GunSwap sit on the same
// object as the trigger sphere, and the swap is given the hand and both ammunition rows so that it
// can exchange gun and row together.
void gunPickup(ObjectRef at, const char* name, Vec3 position, bool longGun, TemplateRef gun, ObjectRef hand,
               ObjectRef ammo, ObjectRef otherAmmo) {
    static const MaterialRef ring = look("pickup ring", 0xffb400);
    ObjectRef pickup = at.createChild(name);
    pickup.setPosition(position);
    part(pickup, "Pickup Ring", {0, 0.03f, 0}, Meshes::cylinder(1.0f, 0.04f, 20), ring);
    static const MaterialRef metal = look("pickup gun metal", 0x2b2d31);
    ObjectRef model = part(pickup, "Pickup Model", {0, 1.0f, 0}, Meshes::box({0.08f, 0.14f, longGun ? 0.8f : 0.32f}), metal);
    part(model, "Pickup Grip", {0, -0.12f, longGun ? -0.1f : -0.06f}, Meshes::box({0.07f, 0.18f, 0.09f}), metal);
    auto& volume = pickup.add<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 1.2f;
    // Raised so that the sphere covers a standing figure: with radius 1.2 it reaches from 0.3
    // below the pickup's origin to 2.1 above it.
    volume.center = {0, 0.9f, 0};
    volume.navigation = NavContribution::None;
    pickup.add<GunSelect>().GunPickup = SoundRef(addSound(pickup, "Pickup Sound", SoundBank::kCoin));
    auto& swap = pickup.add<GunSwap>();
    swap.gun = std::move(gun);
    swap.hand = hand;
    swap.ammo = ammo;
    swap.otherAmmo = {otherAmmo};
}

}  // namespace

void raiseDeathScreen(const DrivingScene& scene) {
    // The death screen is modal and lies over everything by itself; the opening cover is
    // drawn in the order things were put on the screen, so it goes last.
    scene.manager->LoadingPanel.setParent(scene.hud, false);
    // The cover may be absent. When present it is moved after the loading panel, and so is drawn
    // over it.
    if (scene.manager->BackgroundFadeObj) scene.manager->BackgroundFadeObj.setParent(scene.hud, false);
}

// Expects the scene's person, HUD and manager to be set and the on-foot camera to exist, as all
// are used without a check.
void build(DrivingScene& scene, const CombatEffects::Set& effects) {
    ObjectRef person = scene.person;
    ObjectRef camera = findObject("On Foot Camera");
    CameraRef tpsCamera(camera.get<Camera>());
    const Poses poses = buildPoses(person);
    Hud hud = buildHud(scene);

    // One spot serves both the bullets and their smoke, 0.9 in front of the person's origin.
    ObjectRef muzzle = person.createChild("Bullet Spawn");
    muzzle.setLocalPosition({0.3f, 1.35f, 0.9f});
    ObjectRef bloodAt = person.createChild("Blood Spot");
    bloodAt.setLocalPosition({0, 1.25f, 0.1f});

    auto& control = person.add<TPScontrol>();
    control.FistMode1 = poses.punch1;
    control.FistMode2 = poses.punch2;
    control.GunShootMode = poses.shoot;
    control.WalkMode = poses.walk;
    control.TPSCamera = tpsCamera;
    control.bulletSpawnPoint1 = muzzle;
    control.bulletPrefab = effects.playerBullet;
    control.SmokeSpawnPoint = muzzle;
    control.SmokePrefab = effects.smoke;
    control.GunSound = SoundRef(addSound(person, "Gun Sound", SoundBank::kGunshot));
    control.FistSound = SoundRef(addSound(person, "Fist Sound", SoundBank::kPunch));
    control.AIHurt = SoundRef(addSound(person, "Gunman Hurt", SoundBank::kHurt));
    control.PlayerPos = person;
    control.CurrentCoins = TextRef(hud.coins.get<UiText>());
    control.MoneyEarnedSound = SoundRef(addSound(person, "Money Sound", SoundBank::kCoin));
    control.PlayerRunningSound = SoundRef(addSound(person, "Running Sound", SoundBank::kFootstep, {.loop = true}));

    // Shares the walk and shoot figures with the control above and adds the hurt and death ones.
    // The health bars and the death screen come from the HUD built earlier.
    auto& hurt = person.add<TPSHurt>();
    hurt.Blood = effects.blood;
    hurt.BloodPos = bloodAt;
    hurt.HurtSound = SoundRef(addSound(person, "Hurt Sound", SoundBank::kHurt));
    hurt.TPSCamera = tpsCamera;
    hurt.WalkPos = poses.walk;
    hurt.ShootPos = poses.shoot;
    hurt.HurtPos = poses.hurt;
    hurt.DeathPos = poses.death;
    hurt.DeathScreen = hud.deathScreen;
    hurt.Healthbar = hud.health;

    // The move joystick's footsteps and walk follow the figure's animator.
    hud.move->WalkingSound = SoundRef(addSound(hud.root, "Walking Sound", SoundBank::kFootstep, {.loop = true}));
    hud.move->anim = AnimatorRef(poses.walk.get<Animator>());
    hud.move->CharacterMoveValue = 0.86f;
    auto& input = hud.input.add<MobileCharacterInput>();
    input.mouseJoystick = hud.lookStick;
    input.moveJoystick = hud.move;
    input.InsideCar = SoundRef(addSound(hud.input, "Inside Car", SoundBank::kEngine, {.loop = true}));
    input.InsideCar.get()->volume = 0.25f;  // a low cabin rumble under the car's own engine note
    input.InsideCarCheck = hud.inCarMarker;
    // Placed on the root on purpose: when driving hides the root, the component's onHidden
    // withdraws "WalkNow", so a stick pushed on entering the car does not leave the axis up.
    hud.root.add<WalkNowFromJoystick>().joystick = hud.move;

    auto& shoot = hud.input.add<PlayerShoot>();
    // One fire: the ray gun first, then the bullet, whose camera kick is the one that stands.
    hud.fire->bind(shoot, "ShootGun");
    hud.fire->bind(control, "GunShoot");
    hud.punch->bind(control, "FistPunch");
    hud.reload->bind(shoot, "ReloadGun");
    // Stays active in the car, but its clicks then have no effect, because the buttons lie under
    // the hidden root and click() requires them to be shown.
    auto& keys = hud.input.add<OnFootKeys>();
    keys.moveJoystick = hud.move;
    keys.lookJoystick = hud.lookStick;
    keys.fireButton = hud.fire->object();
    keys.punchButton = hud.punch->object();
    keys.reloadButton = hud.reload->object();
    auto& shown = hud.input.add<ShowWhileOnFoot>();
    shown.onFoot = {hud.root};
    shown.driving = {hud.inCarMarker};

    // The crosshair's volume runs along the view from just past the player.
    ObjectRef volume = camera.createChild("Crosshair Volume");
    auto& box = volume.add<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.5f, 0.5f, 40};
    // Half of the 40 length on either side of 24 makes the volume run from 4 to 44 ahead of the
    // camera, which it follows as a child.
    box.center = {0, 0, 24};
    box.navigation = NavContribution::None;
    volume.add<Crosshair>().CrosshairMark = ImageRef(hud.crosshair.get<UiImage>());

    ObjectRef hand = person.createChild("Gun Hand");
    hand.setLocalPosition({0.38f, 1.05f, 0.45f});
    const GunKit guns = buildGuns(hud, camera, effects, person);
    // The starting pistol comes from the same template as the pickup's and sits under the hand,
    // where GunSwap looks for guns to replace.
    instantiate(guns.pistol, hand.position(), hand.rotation(), hand);

    ObjectRef pickups = createObject("Gun Pickups");
    // The pickups are placed relative to the first car, or to the world's origin when there is
    // none. A car at (10, 0, 5) puts the rifle at (1, 0, 19) and the pistol at (1, 0, 29), far
    // enough apart that their trigger spheres do not overlap.
    const Vec3 start = scene.cars.empty() ? Vec3{} : scene.cars.front().position();
    gunPickup(pickups, "Rifle Pickup", start + Vec3{-9, 0, 14}, true, guns.rifle, hand, guns.rifleAmmo, guns.pistolAmmo);
    gunPickup(pickups, "Pistol Pickup", start + Vec3{-9, 0, 24}, false, guns.pistol, hand, guns.pistolAmmo,
              guns.rifleAmmo);
}

}  // namespace rh::OnFootPlayer
