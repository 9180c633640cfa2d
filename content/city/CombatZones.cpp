/*
 * Sets up the places where gunmen fight the player on foot. For each entry of a fixed table, an
 * object gets painted edges, a trigger box and an AreaControl, which is then handed a template, a
 * spawn point and a facing for each gunman. The gunman recipe puts together a body, three figures
 * and the references that AICharacter works with. The effects must be filled in before any of this
 * runs, because their template references are passed on as they stand.
 */
#include "content/city/CombatZones.h"

#include <string>
#include <vector>

#include "content/ModelParts.h"
#include "content/SceneSounds.h"
#include "content/SceneTemplates.h"
#include "content/city/CityLayout.h"
#include "content/city/MoneyDrop.h"
#include "content/city/OnFootGlue.h"
#include "content/city/PoseFigures.h"
#include "onfoot/AICharacter.h"
#include "onfoot/AreaControl.h"
#include "onfoot/CoinCollect.h"
#include "onfoot/DestroyAIChar.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"

namespace rh::CombatZones {
namespace {

using ModelParts::look;
using ModelParts::part;

// Offsets are local to the zone and should stay inside its trigger: the back street is 12 m wide,
// so x may run to 6 either way, and its gunmen stand at 3.5 at most.
struct Gunman {
    unsigned shirt;
    Vec3 at;  ///< from the zone's centre
};

struct Zone {
    const char* name;
    Vec3 centre;
    Vec3 size;  ///< the trigger's extent on the ground
    std::vector<Gunman> gunmen;  ///< one template each; the wave leaves the last one out
};

void boundary(ObjectRef zone, Vec3 size) {
    // Made on the first call and shared by the later ones, so the edges of every zone use one
    // material.
    static const MaterialRef paint = look("zone boundary", 0xe5484d);
    const float hx = size.x / 2, hz = size.z / 2;
    part(zone, "Boundary North", {0, 0.2f, hz}, Meshes::box({size.x, 0.03f, 0.35f}), paint);
    part(zone, "Boundary South", {0, 0.2f, -hz}, Meshes::box({size.x, 0.03f, 0.35f}), paint);
    part(zone, "Boundary East", {hx, 0.2f, 0}, Meshes::box({0.35f, 0.03f, size.z}), paint);
    part(zone, "Boundary West", {-hx, 0.2f, 0}, Meshes::box({0.35f, 0.03f, size.z}), paint);
}

void buildZone(const Zone& z, ObjectRef onFoot, const CombatEffects::Set& effects) {
    ObjectRef zone = createObject(z.name);
    zone.setPosition(z.centre);
    boundary(zone, z.size);
    auto& volume = zone.add<BoxCollider>();
    volume.isTrigger = true;
    // The table leaves the height at 0, so it is set here: 4 m tall and centred 2 m up, the box
    // reaches from the zone's origin to 4 m above it.
    volume.size = {z.size.x, 4, z.size.z};
    volume.center = {0, 2, 0};
    // The trigger is no obstacle, so it must not shape the ground that agents can walk on.
    volume.navigation = NavContribution::None;
    auto& area = zone.add<AreaControl>();
    area.OnFoot = onFoot;
    // Each pass adds one entry to AIPrefab, Position and Rotation, so an index means the same
    // gunman in all three; keep these pushes together.
    for (std::size_t i = 0; i < z.gunmen.size(); ++i) {
        const std::string name = std::string(z.name) + " Gunman " + std::to_string(i);
        // Later gunmen carry more money: the car park's four drop 100, 150, 200 and 250.
        TemplateRef t = gunmanTemplate(name, z.gunmen[i].shirt, effects, 100 + 50 * static_cast<int>(i));
        // Must come before the move below, which may leave t empty.
        SceneTemplates::add(t);
        area.AIPrefab.push_back(std::move(t));
        ObjectRef place = zone.createChild("Spawn " + std::to_string(i));
        place.setLocalPosition(z.gunmen[i].at);
        area.Position.push_back(place);
        // Facing across the zone, towards its middle line.
        area.Rotation.push_back(z.gunmen[i].at.x < 0 ? 90.0f : -90.0f);
    }
}

}  // namespace

// The builder captures by value, so it holds its own copies of name and effects and does not
// depend on the caller's objects lasting.
TemplateRef gunmanTemplate(const std::string& name, unsigned shirt, const CombatEffects::Set& effects, int money) {
    return makeTemplate(name, [=](ObjectRef root) {
        const PoseFigures::Looks looks{look(name + " shirt", shirt), look("gunman trousers", 0x1d1f24),
                                       look("gunman skin", 0xb07850), look("gunman mask", 0x141414)};
        root.setTag("AIPerson");
        auto& body = root.add<Rigidbody>();
        body.mass = 250;
        body.constraints = Freeze::Rotation;  // it turns only when it faces the player
        auto& capsule = root.add<CapsuleCollider>();
        capsule.radius = 0.35f;
        capsule.height = 1.8f;
        // Half the height, which puts the capsule's lower end at the root's origin, where the
        // figure's feet belong.
        capsule.center = {0, 0.9f, 0};

        ObjectRef walking = PoseFigures::walking(root, "Walking Pose", looks);
        PoseFigures::gunInHand(walking, true);
        const PoseFigures::Pose aim{.leftArm = -70, .rightArm = -90};
        ObjectRef shooting = PoseFigures::still(root, "Shoot Pose", looks, aim);
        PoseFigures::gunInHand(shooting, true);
        ObjectRef hurt = PoseFigures::still(root, "Hurt Pose", looks, {.leftArm = 25, .rightArm = 25, .armsOut = 40, .lean = 20});
        PoseFigures::gunInHand(hurt, true);
        // All three figures stand on the same spot, so only the walking one may show at the start.
        shooting.hide();
        hurt.hide();

        ObjectRef muzzle = root.createChild("Muzzle");
        // Far enough ahead that a bullet of radius 0.12 starts clear of the gunman's own capsule,
        // which reaches only 0.35 from the middle; a bullet touching it at birth could be removed
        // at once.
        muzzle.setLocalPosition({0.33f, 1.35f, 0.9f});
        ObjectRef bloodAt = root.createChild("Blood Spot");
        bloodAt.setLocalPosition({0, 1.25f, 0.2f});

        auto& gunman = root.add<AICharacter>();
        gunman.anim = AnimatorRef(walking.get<Animator>());
        gunman.WalkingPos = walking;
        gunman.HurtPos = hurt;
        gunman.ShootPos = shooting;
        gunman.MoneyDropped = buildMoneyDrop(root, money, {.ahead = 0.9f, .withCoin = true});
        gunman.Blood = effects.blood;
        gunman.BloodPos = bloodAt;
        gunman.GunShoot = SoundRef(addSound(root, "Gunman Shot", SoundBank::kGunshot));
        gunman.bulletSpawnPoint = muzzle;
        gunman.bulletPrefab = effects.gunmanBullet;
        gunman.SmokeSpawnPoint = muzzle;
        gunman.SmokePrefab = effects.smoke;
        root.add<DestroyAIChar>();
        // Drives the same animator that AICharacter holds, the walking figure's; the other two
        // poses are still.
        root.add<GunmanStride>().animator = AnimatorRef(walking.get<Animator>());
    });
}

void build(ObjectRef onFootPlayer, const CombatEffects::Set& effects) {
    using namespace CityLayout;
    const Vec3 carPark = blockCentre(2, 1);
    const Vec3 square = blockCentre(0, 0);
    // The north end of the middle street, which no traffic loop drives.
    const Vec3 backStreet{streetLine(2), 0, blockCentre(0, 3).z};
    // Gunmen stand in the car park's aisles, away from the parked cars, which would count as hits.
    const Zone zones[] = {
        {"Car Park Zone", carPark, {40, 0, 40},
         {{0x6b4fd8, {-12, 0.2f, 0.5f}}, {0x3b82c4, {12, 0.2f, 0.5f}}, {0x6b4fd8, {-12, 0.2f, -10.5f}},
          {0x2f6fb5, {12, 0.2f, 11.5f}}}},
        {"Square Zone", square, {44, 0, 44},
         {{0x8a2be2, {-12, 0.1f, 4}}, {0x5c6370, {12, 0.1f, -4}}, {0x8a2be2, {-6, 0.1f, -12}},
          {0x5c6370, {6, 0.1f, 12}}, {0x3b3f8c, {0, 0.1f, 0}}}},
        {"Back Street Zone", backStreet, {12, 0, 44},
         {{0x4a3b2a, {-3.5f, 0.1f, -12}}, {0x704214, {3.5f, 0.1f, 12}}, {0x4a3b2a, {0, 0.1f, 0}}}},
    };
    for (const Zone& z : zones) buildZone(z, onFootPlayer, effects);
}

}  // namespace rh::CombatZones
