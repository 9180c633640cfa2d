/*
 * Moves the player between walking and driving and keeps both sides of that link in step. A press
 * read by takePress() becomes tryGetIn() on foot or GetOut() through the occupied vehicle, and
 * these end in getInto() and leave(). The link is held twice, in the vehicle's occupant_ and the
 * player's vehicle_, so the two must change together. The vehicle list, the current player, the
 * hooks and the press state live in VehiclePackage, shared by both component types.
 */
#include "platform/EnterExit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/OnFootCharacter.h"
#include "platform/PlayerVehicle.h"
#include "platform/Time.h"
#include "vehicle/VehiclePackage.h"

namespace rh {
namespace {

std::vector<EnterExitVehicleRef>& vehicles() { return VehiclePackage::get().enterExit.vehicles; }
ComponentRef<EnterExitPlayer>& currentPlayer() { return VehiclePackage::get().enterExit.player; }

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

void playDoor(const std::function<SoundRef()>& sound) {
    const EnterExitHooks& h = EnterExit::hooks();
    if (h.useDoorSounds && h.useDoorSounds() && sound) sound().play();
}

/// Whether a character fits at spot beside the vehicle: nothing between the car's middle and
/// the spot at chest height.
bool clear(ObjectRef car, Vec3 from, Vec3 spot) {
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = car;
    const Vec3 chest = Vec3::up() * 1.0f;
    const Vec3 path = (spot + chest) - (from + chest);
    // The ray runs 0.4 past the spot, so a wall just beyond it also counts as no room. The car is
    // ignored because the ray starts at its own middle.
    return !Physics::raycast(from + chest, path, path.length() + 0.4f, filter).has_value();
}

/// The ground under a spot (within a couple of metres up and down), or the spot itself.
Vec3 onGround(ObjectRef car, Vec3 spot) {
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = car;
    // Starts 2 above the spot and reaches 3 below it, so a spot hanging 2.5 over a slope still
    // lands on the slope.
    if (auto hit = Physics::raycast(spot + Vec3::up() * 2.0f, -Vec3::up(), 5.0f, filter)) return hit->point;
    return spot;
}

}  // namespace

namespace EnterExit {
EnterExitHooks& hooks() { return VehiclePackage::get().enterExit.hooks; }

// The first call in a frame compares the axis with the last reading, so a held key gives one
// press: 0 to 1 counts, 1 to 1 does not. The exchange hands that press to a single caller;
// otherwise the press that lets the driver out could put them back in during the same frame.
bool takePress() {
    auto& state = VehiclePackage::get().enterExit;
    if (Time::frameCount() != state.pressFrame) {
        state.pressFrame = Time::frameCount();
        const float now = Input::axis(Input::kEnterExit);
        state.pressed = now > 0.5f && state.lastAxis <= 0.5f;
        state.lastAxis = now;
    }
    return std::exchange(state.pressed, false);
}
}  // namespace EnterExit

// --- the vehicle's side ---

VehicleController* EnterExitVehicle::vehicle() const {
    // Searches upwards, so this component may sit on the car itself or on one of its descendants.
    for (ObjectRef o = object(); o; o = o.parent())
        if (auto* v = o.get<VehicleController>()) return v;
    return nullptr;
}

Vec3 EnterExitVehicle::doorPosition() const {
    ObjectRef car = object();
    return car.position() + car.rotation() * doorOffset;
}

void EnterExitVehicle::GetOut() {
    if (EnterExitPlayer* p = occupant()) p->GetOut();
}

void EnterExitVehicle::onCreated() { vehicles().push_back(*this); }

void EnterExitVehicle::onFrame() {
    if (occupied() && EnterExit::takePress()) GetOut();
}

void EnterExitVehicle::onHidden() {
    // A car taken out of the scene lets its driver out where it stood.
    if (EnterExitPlayer* p = occupant()) p->leave(false);
}

void EnterExitVehicle::onDestroyed() {
    if (EnterExitPlayer* p = occupant()) p->leave(false);
}

// The vehicle's end is cleared first, because vehicle() finds it through vehicle_.
void EnterExitPlayer::unlink() {
    if (EnterExitVehicle* v = vehicle()) v->occupant_ = {};
    vehicle_ = {};
}

// --- the player's side ---

EnterExitPlayer* EnterExitPlayer::current() { return currentPlayer().get(); }

void EnterExitPlayer::onCreated() { currentPlayer() = *this; }

// Only the first show arms the start in a vehicle; hiding and showing the player later does not
// put them back in.
void EnterExitPlayer::onShown() {
    if (shownOnce_) return;
    shownOnce_ = true;
    startPending_ = startInVehicle;
    stepsSinceShown_ = 0;
}

void EnterExitPlayer::onPhysicsStep() {
    if (startPending_) ++stepsSinceShown_;
}

void EnterExitPlayer::onFrame() {
    // A frame that comes before the first physics step leaves the start pending. It is tried once:
    // the flag is cleared even if the hook gives no vehicle.
    if (startPending_ && stepsSinceShown_ >= 1) {
        // The scene publishes its start vehicle when it starts; it is read only now.
        startPending_ = false;
        const EnterExitHooks& h = EnterExit::hooks();
        if (EnterExitVehicle* v = h.startVehicle ? h.startVehicle() : nullptr) getInto(*v);
        return;
    }
    if (!driving() && EnterExit::takePress()) (void)tryGetIn();
}

ObjectRef EnterExitPlayer::onFootCamera() const {
    if (camera) return camera;
    if (const auto* walker = characterObject().get<OnFootCharacter>()) return walker->camera;
    return {};
}

EnterExitVehicle* EnterExitPlayer::nearestVehicle() const {
    const Vec3 at = flat(characterObject().position());
    EnterExitVehicle* best = nullptr;
    float bestDistance = 0;
    auto& list = vehicles();
    // onDestroyed() does not take a vehicle off the list, so dead entries are dropped here, before
    // the loop dereferences them.
    std::erase_if(list, [](const EnterExitVehicleRef& r) { return !r.alive(); });
    for (const EnterExitVehicleRef& r : list) {
        EnterExitVehicle* v = r.get();
        if (!v->object().shownInScene() || v->occupied() || !v->vehicle()) continue;
        const float door = distance(at, flat(v->doorPosition()));
        const float middle = distance(at, flat(v->object().position()));
        // With a reach of 2, a door 2.4 away and a middle 2.9 away still qualify, as 2.9 is within
        // 3. That vehicle then competes with the smaller distance, 2.4.
        if (door > v->reach && middle > v->reach + 1.0f) continue;  // the middle of a car is a metre further in
        const float d = std::min(door, middle);
        if (!best || d < bestDistance) best = v, bestDistance = d;
    }
    return best;
}

// Refuses, with nothing changed, when the target has no controller or holds another player. A
// player already in a different car leaves it first, which frees that car's occupant_ and control
// before the new link is made.
bool EnterExitPlayer::getInto(EnterExitVehicle& target, bool doorSound) {
    VehicleController* car = target.vehicle();
    if (!car || (target.occupied() && target.occupant() != this)) return false;
    if (EnterExitVehicle* before = vehicle(); before && before != &target) leave(false);
    target.occupant_ = *this;
    vehicle_ = target;

    PlayerVehicle::registerVehicle(*car);
    PlayerVehicle::enableControl(*car);
    if (ChaseCamera* chase = PlayerVehicle::camera()) {
        chase->object().show();
        chase->follow(car->object());
    }
    if (ObjectRef cam = onFootCamera()) cam.hide();
    characterObject().hide();
    if (doorSound) playDoor(EnterExit::hooks().enterSound);
    return true;
}

// Gives the reason for a refusal, or an empty string once the player is in.
std::string EnterExitPlayer::tryGetIn() {
    if (driving()) return "already driving";
    if (!characterObject().shownInScene()) return "the character is not in the scene";
    EnterExitVehicle* v = nearestVehicle();
    if (!v) return "no vehicle in reach";
    return getInto(*v) ? "" : "the vehicle is taken";
}

void EnterExitPlayer::leave(bool doorSound) {
    EnterExitVehicle* v = vehicle();
    if (!v) return;
    ObjectRef car = v->object();
    ObjectRef person = characterObject();
    if (car.destroying() || !person || person.destroying()) {
        unlink();  // the scene is going away: nothing to place
        return;
    }
    const Vec3 middle = car.position();
    const Quat rot = car.rotation();
    // Beside the door if there is room; else the other side, behind, or on the roof.
    const Vec3 mirrored{-v->doorOffset.x, v->doorOffset.y, v->doorOffset.z};
    // A door offset of (-1.6, 0, 0.2) is tried first, then (1.6, 0, 0.2), then 3.5 behind the
    // middle. The offsets turn with the car, and the first clear one wins.
    const Vec3 choices[3] = {v->doorOffset, mirrored, {0, 0, -3.5f}};
    std::optional<Vec3> spot;
    for (const Vec3& offset : choices)
        if (Vec3 p = middle + rot * offset; clear(car, middle, p)) {
            spot = onGround(car, p);
            break;
        }
    if (!spot) spot = middle + Vec3::up() * 2.0f;

    // Control is given up before unlink(), while the character is still hidden and the spot is
    // already known.
    if (VehicleController* c = v->vehicle()) PlayerVehicle::disableControl(*c);
    unlink();

    person.setPosition(*spot);
    const Vec3 f = rot * Vec3::forward();
    // Only the car's heading is kept, so the character stands upright even if the car lies tilted.
    // A forward of (1, 0, 0) gives 90 degrees.
    person.setRotation(Quat::euler(0, std::atan2(f.x, f.z) * kRadToDeg, 0));
    person.show();
    if (auto* body = person.get<Rigidbody>()) body->setVelocity({}), body->setAngularVelocity({});
    // The chase camera goes only when an on-foot camera can take over; without one it stays as the
    // view.
    if (ChaseCamera* chase = PlayerVehicle::camera(); chase && onFootCamera()) chase->object().hide();
    if (ObjectRef cam = onFootCamera()) cam.show();
    if (doorSound) playDoor(EnterExit::hooks().exitSound);
}

std::string EnterExitPlayer::tryGetOut() {
    if (!driving()) return "not driving";
    leave(true);
    return "";
}

void EnterExitPlayer::GetIn() { (void)tryGetIn(); }
void EnterExitPlayer::GetOut() { (void)tryGetOut(); }
void EnterExitPlayer::EnterExit() {
    if (driving()) GetOut();
    else GetIn();
}

}  // namespace rh
