/*
 * Registers the on-foot classes by pairing a string name with a pointer to each listed member.
 * Members that belong to one object are chained onto their class's entry as a field, property or
 * operation, while values common to the whole game go through shared under a name prefixed with
 * the class. The strings are independent of the C++ names, so renaming a member leaves its
 * registered name unchanged. Internal state such as ready_ stays out.
 */
#include "onfoot/OnFootTypes.h"

#include "onfoot/AICharacter.h"
#include "onfoot/AreaControl.h"
#include "onfoot/CoinCollect.h"
#include "onfoot/Crosshair.h"
#include "onfoot/DestroyAIChar.h"
#include "onfoot/Gun.h"
#include "onfoot/GunData.h"
#include "onfoot/GunSelect.h"
#include "onfoot/MobileCharacterInput.h"
#include "onfoot/PlayerShoot.h"
#include "onfoot/TPSHurt.h"
#include "onfoot/TPScontrol.h"
#include "onfoot/Target.h"
#include "onfoot/WalkJoystick.h"
#include "onfoot/WeaponSway.h"

namespace rh {

// Gun and Target declare this function a friend because timeSinceLastShot, health and PlayerDied
// are private. Moving their entries into another function needs a matching friend declaration
// there.
void declareOnFootTypes(TypeRegistry& r) {
    // WalkJoystick's onStart overwrites joystickPosition with the background's screen position
    // once both sprites are present, so a value given here lasts only until then.
    r.component<WalkJoystick>("WalkJoystick")
        .field("backgroundSprite", &WalkJoystick::backgroundSprite)
        .field("handleSprite", &WalkJoystick::handleSprite)
        .field("inputVector", &WalkJoystick::inputVector)
        .field("joystickPosition", &WalkJoystick::joystickPosition)
        .field("WalkingSound", &WalkJoystick::WalkingSound)
        .field("anim", &WalkJoystick::anim)
        .field("CharacterMoveValue", &WalkJoystick::CharacterMoveValue)
        .property("inputHorizontal", &WalkJoystick::inputHorizontal)
        .property("inputVertical", &WalkJoystick::inputVertical);
    // Each joystick writes this pair every frame, so with two in the scene the last to run decides
    // what readers see.
    r.shared("WalkJoystick.MobileInputX", &WalkJoystick::MobileInputX);
    r.shared("WalkJoystick.MobileInputY", &WalkJoystick::MobileInputY);

    r.component<MobileCharacterInput>("MobileCharacterInput")
        .field("mouseJoystick", &MobileCharacterInput::mouseJoystick)
        .field("moveJoystick", &MobileCharacterInput::moveJoystick)
        .field("InsideCar", &MobileCharacterInput::InsideCar)
        .field("InsideCarCheck", &MobileCharacterInput::InsideCarCheck);
    // These two are what the character's move and look hooks return.
    r.shared("MobileCharacterInput.mouse", &MobileCharacterInput::mouse);
    r.shared("MobileCharacterInput.move", &MobileCharacterInput::move);
    // The same short names exist under WalkJoystick; the class prefix keeps the two pairs apart.
    // This pair holds the look vector alone.
    r.shared("MobileCharacterInput.MobileInputX", &MobileCharacterInput::MobileInputX);
    r.shared("MobileCharacterInput.MobileInputY", &MobileCharacterInput::MobileInputY);

    // CurrentCoins is the text that displays the amount, while the amount itself is the shared
    // Coins below. Both operations do nothing until onStart has found the poses, the bullet's
    // spawn point and its template.
    r.component<TPScontrol>("TPScontrol")
        .field("FistMode1", &TPScontrol::FistMode1)
        .field("FistMode2", &TPScontrol::FistMode2)
        .field("GunShootMode", &TPScontrol::GunShootMode)
        .field("WalkMode", &TPScontrol::WalkMode)
        .field("TPSCamera", &TPScontrol::TPSCamera)
        .field("bulletSpawnPoint1", &TPScontrol::bulletSpawnPoint1)
        .field("bulletPrefab", &TPScontrol::bulletPrefab)
        .field("SmokeSpawnPoint", &TPScontrol::SmokeSpawnPoint)
        .field("SmokePrefab", &TPScontrol::SmokePrefab)
        .field("GunSound", &TPScontrol::GunSound)
        .field("FistSound", &TPScontrol::FistSound)
        .field("AIHurt", &TPScontrol::AIHurt)
        .field("PlayerPos", &TPScontrol::PlayerPos)
        .field("CurrentCoins", &TPScontrol::CurrentCoins)
        .field("MoneyEarnedSound", &TPScontrol::MoneyEarnedSound)
        .field("PlayerRunningSound", &TPScontrol::PlayerRunningSound)
        .operation("GunShoot", &TPScontrol::GunShoot)
        .operation("FistPunch", &TPScontrol::FistPunch);
    // Loaded from the progress store when TPScontrol starts, written to the text each frame, and
    // lowered by TPSHurt when the player is hit at 0 health.
    r.shared("TPScontrol.Coins", &TPScontrol::Coins);
    r.shared("TPScontrol.PlayerPosStatic", &TPScontrol::PlayerPosStatic);
    // The two sounds are copied from their fields once, in onStart, so changing AIHurt or
    // MoneyEarnedSound later does not reach the shared copy. PlayerPosStatic is copied again every
    // frame.
    r.shared("TPScontrol.AIHurtStatic", &TPScontrol::AIHurtStatic);
    r.shared("TPScontrol.MoneyEarnedSoundStatic", &TPScontrol::MoneyEarnedSoundStatic);

    // Healthbar needs at least five entries; with fewer the component reports the lack and ignores
    // hits.
    r.component<TPSHurt>("TPSHurt")
        .field("Blood", &TPSHurt::Blood)
        .field("BloodPos", &TPSHurt::BloodPos)
        .field("HurtSound", &TPSHurt::HurtSound)
        .field("TPSCamera", &TPSHurt::TPSCamera)
        .field("WalkPos", &TPSHurt::WalkPos)
        .field("ShootPos", &TPSHurt::ShootPos)
        .field("HurtPos", &TPSHurt::HurtPos)
        .field("DeathPos", &TPSHurt::DeathPos)
        .field("DeathScreen", &TPSHurt::DeathScreen)
        .field("Healthbar", &TPSHurt::Healthbar);
    // One value for the whole game, put back to 100 whenever a TPSHurt starts.
    r.shared("TPSHurt.health", &TPSHurt::health);

    r.component<AreaControl>("AreaControl")
        .field("PlayerEnter", &AreaControl::PlayerEnter)
        .field("Position", &AreaControl::Position)
        .field("Rotation", &AreaControl::Rotation)
        .field("AIPrefab", &AreaControl::AIPrefab)
        .field("RespawnTime", &AreaControl::RespawnTime)
        .field("OnFoot", &AreaControl::OnFoot)
        .field("SpawnerCalled", &AreaControl::SpawnerCalled);
    // OnFoot belongs to a single zone and this one to all of them, so setting either here does not
    // set the other.
    r.shared("AreaControl.OnFootStatic", &AreaControl::OnFootStatic);

    // Health is a field here, so each gunman has its own, unlike the player's shared value.
    r.component<AICharacter>("AICharacter")
        .field("anim", &AICharacter::anim)
        .field("WalkingPos", &AICharacter::WalkingPos)
        .field("HurtPos", &AICharacter::HurtPos)
        .field("ShootPos", &AICharacter::ShootPos)
        .field("MoneyDropped", &AICharacter::MoneyDropped)
        .field("health", &AICharacter::health)
        .field("Blood", &AICharacter::Blood)
        .field("BloodPos", &AICharacter::BloodPos)
        .field("ShootMode", &AICharacter::ShootMode)
        .field("PlayingHurtAnim", &AICharacter::PlayingHurtAnim)
        .field("GunShoot", &AICharacter::GunShoot)
        .field("bulletSpawnPoint", &AICharacter::bulletSpawnPoint)
        .field("bulletPrefab", &AICharacter::bulletPrefab)
        .field("SmokeSpawnPoint", &AICharacter::SmokeSpawnPoint)
        .field("SmokePrefab", &AICharacter::SmokePrefab);

    // LocalTimer counts only when UseLocalTimer is true. Otherwise the shared Timer is the delay,
    // and its initial 0 asks for removal without any wait.
    r.component<DestroyAIChar>("DestroyAIChar")
        .field("UseLocalTimer", &DestroyAIChar::UseLocalTimer)
        .field("LocalTimer", &DestroyAIChar::LocalTimer);
    r.shared("DestroyAIChar.Timer", &DestroyAIChar::Timer);

    r.component<CoinCollect>("CoinCollect")
        .field("MoneyEarned", &CoinCollect::MoneyEarned)
        .field("ObjectToSetInactive", &CoinCollect::ObjectToSetInactive);

    // GunData is a plain record held by shared pointer, not a Component, yet it is declared
    // through the same call. Its currentAmmo is running state: a gun that starts with all its
    // settings refills it to magSize, replacing any value given here.
    r.component<GunData>("GunData")
        .field("name", &GunData::name)
        .field("damage", &GunData::damage)
        .field("maxDistance", &GunData::maxDistance)
        .field("currentAmmo", &GunData::currentAmmo)
        .field("magSize", &GunData::magSize)
        .field("fireRate", &GunData::fireRate)
        .field("reloadTime", &GunData::reloadTime)
        .field("reloading", &GunData::reloading);

    r.component<PlayerShoot>("PlayerShoot")
        .operation("ShootGun", &PlayerShoot::ShootGun)
        .operation("ReloadGun", &PlayerShoot::ReloadGun);
    // Guns add their hooks to these lists as they start and take them out when destroyed. The
    // order of entries is the order in which the guns are called.
    r.shared("PlayerShoot.shootInput", &PlayerShoot::shootInput);
    r.shared("PlayerShoot.reloadInput", &PlayerShoot::reloadInput);

    // StartReload is the only operation declared; Shoot is reached through the hook in shootInput.
    // AmmoClip is set from magSize at start, so a value given here does not last on a ready gun.
    r.component<Gun>("Gun")
        .field("gunData", &Gun::gunData)
        .field("cam", &Gun::cam)
        .field("timeSinceLastShot", &Gun::timeSinceLastShot)
        .field("GunShootSound", &Gun::GunShootSound)
        .field("ReloadSound", &Gun::ReloadSound)
        .field("TPSCamera", &Gun::TPSCamera)
        .field("SmokeSpawnPoint", &Gun::SmokeSpawnPoint)
        .field("SmokePrefab", &Gun::SmokePrefab)
        .field("GunAmmo", &Gun::GunAmmo)
        .field("AmmoClip", &Gun::AmmoClip)
        .field("RayIgnores", &Gun::RayIgnores)
        .operation("StartReload", &Gun::StartReload);

    // With UseNavMesh true, onStart replaces agent with the one on the object itself. The range
    // scales a unit sphere, so 20 allows points up to 20 units from centrePoint.
    r.component<Target>("Target")
        .field("health", &Target::health)
        .field("BloodSpawnPoint", &Target::BloodSpawnPoint)
        .field("BloodPrefab", &Target::BloodPrefab)
        .field("ThisPersonAnimation", &Target::ThisPersonAnimation)
        .field("PlayerDied", &Target::PlayerDied)
        .field("PersonBody1", &Target::PersonBody1)
        .field("PersonBody2", &Target::PersonBody2)
        .field("MoneySpawn", &Target::MoneySpawn)
        .field("UseNavMesh", &Target::UseNavMesh)
        .field("agent", &Target::agent)
        .field("range", &Target::range)
        .field("centrePoint", &Target::centrePoint);

    r.component<WeaponSway>("WeaponSway")
        .field("speed", &WeaponSway::speed)
        .field("sensitivityMultiplier", &WeaponSway::sensitivityMultiplier);
    r.component<Crosshair>("Crosshair").field("CrosshairMark", &Crosshair::CrosshairMark);
    // Only the sound can be set here; the name that GunSelect compares is fixed in its code.
    r.component<GunSelect>("GunSelect").field("GunPickup", &GunSelect::GunPickup);
}

}  // namespace rh
