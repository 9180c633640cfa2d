/*
 * Creates the player's side of a driving scene: a chase camera, one drivable car per menu index,
 * and the on-foot person with an orbit camera and a figure made of simple shapes. build assembles
 * them and returns references in Built, from which the manager and the HUD are wired. While the
 * person is on foot, a small component passes the strength of the stick to the figure's animator.
 */
#include "content/driving/DrivingPlayer.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/CarModels.h"
#include "content/ModelParts.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Meshes.h"
#include "platform/OnFootCharacter.h"
#include "platform/PlayerVehicle.h"
#include "platform/Renderer.h"
#include "platform/Vehicle.h"
#include "platform/WalkPose.h"

namespace rh {

/// Scene glue: the on-foot player's walk cycle follows how hard the player pushes the stick.
class CharacterWalkAnimation : public Component {
public:
    void onStart() override {
        // The Animator sits on the Figure child and not on this object, hence the search through
        // the children; the figure must be attached before this runs.
        walker_ = object().get<OnFootCharacter>();
        animator_ = AnimatorRef(object().getInChildren<Animator>());
    }
    void onFrame() override {
        const OnFootCharacter* walker = walker_.get();
        Animator* animator = animator_.get();
        if (!walker || !animator) return;
        const Vec2 m = walker->moveVector();
        // The length of the stick vector, whatever its direction: (0.3, 0.4) gives 0.5. A full
        // diagonal (1, 1) would give about 1.41, so it is capped at 1.
        animator->setFloat("Forward", std::min(1.0f, std::sqrt(m.x * m.x + m.y * m.y)));
    }

private:
    ComponentRef<OnFootCharacter> walker_;
    AnimatorRef animator_;
};

namespace DrivingPlayer {
namespace {

using ModelParts::look;
using ModelParts::part;

// The height of the box doubles as the limb's length, so the two cannot drift apart.
ObjectRef limb(ObjectRef parent, const std::string& name, Vec3 pivot, Vec3 size, const MaterialRef& material) {
    return ModelParts::limb(parent, name, pivot, Meshes::box(size), size.y, material);
}

/// The player's own figure: a hoodie in the accent colour, so it stands out among the people.
void buildFigure(ObjectRef person) {
    // Function statics: the materials are made on the first call and shared by every later figure.
    static const MaterialRef hoodie = look("player hoodie", 0xffb400);
    static const MaterialRef jeans = look("player jeans", 0x26324a);
    static const MaterialRef skin = look("player skin", 0xc98b5a);
    static const MaterialRef hair = look("player hair", 0x2a2420);
    ObjectRef figure = person.createChild("Figure");
    figure.add<Animator>();
    auto& pose = figure.add<WalkPose>();
    // Around its middle at 1.15 the torso spans 0.84 to 1.46, so it just overlaps the tops of the
    // legs at 0.85 and stops short of the head, which begins at 1.47.
    part(figure, "Torso", {0, 1.15f, 0}, Meshes::box({0.52f, 0.62f, 0.3f}), hoodie);
    part(figure, "Head", {0, 1.63f, 0}, Meshes::sphere(0.16f, 10, 6), skin);
    part(figure, "Hair", {0, 1.73f, -0.02f}, Meshes::box({0.3f, 0.1f, 0.3f}), hair);
    pose.leftArm = limb(figure, "Left Arm", {-0.33f, 1.43f, 0}, {0.14f, 0.6f, 0.14f}, hoodie);
    pose.rightArm = limb(figure, "Right Arm", {0.33f, 1.43f, 0}, {0.14f, 0.6f, 0.14f}, hoodie);
    // The pivot's height equals the leg's length, 0.85, so a leg hanging from its pivot ends at
    // the figure's own ground level. Change both together.
    pose.leftLeg = limb(figure, "Left Leg", {-0.13f, 0.85f, 0}, {0.19f, 0.85f, 0.21f}, jeans);
    pose.rightLeg = limb(figure, "Right Leg", {0.13f, 0.85f, 0}, {0.19f, 0.85f, 0.21f}, jeans);
}

}  // namespace

Built build(Vec3 start, Quat heading, Vec3 carSpawn, Vec3 personAt, bool startsInCar) {
    Built built;
    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>().fieldOfView = 60;
    auto& chase = camera.add<ChaseCamera>();
    PlayerVehicle::setCamera(chase);

    for (int i = 0; i < CarModels::kCount; ++i) {
        // All the cars are built on the same spot, so they overlap until the manager shows just
        // the chosen one.
        ObjectRef car = CarModels::build(i, {}, start, heading);
        car.setTag("Player");
        VehicleController& vehicle = makeDrivable(car, CarModels::drivable(i));
        // Pushed in step with cars below: index i must mean the same car in both lists.
        built.enterExit.push_back(EnterExitVehicleRef(car.add<EnterExitVehicle>()));
        built.cars.push_back(car);
        // Only the first car is registered here, although each one is made drivable.
        if (i == 0) PlayerVehicle::registerVehicle(vehicle);
    }

    // The on-foot player, by the names and tag the combat and pickups know it by.
    ObjectRef person = createObject("Kiwi_TPSController (1)");
    person.setTag("TPSPerson");
    person.setPosition(personAt);
    ObjectRef orbit = createObject("On Foot Camera");
    orbit.add<Camera>().fieldOfView = 60;
    auto& walker = person.add<OnFootCharacter>();
    // The walker and the enter-exit component below must share this one orbit camera.
    walker.camera = orbit;
    person.add<CharacterWalkAnimation>();
    buildFigure(person);
    auto& player = person.add<EnterExitPlayer>();
    player.camera = orbit;
    player.startInVehicle = startsInCar;
    built.person = person;
    // A borrowed pointer: the component belongs to the person and is valid no longer than it.
    built.player = &player;

    built.spawnPoint = createObject("Car Spawn Point");
    built.spawnPoint.setPosition(carSpawn);
    return built;
}

}  // namespace DrivingPlayer
}  // namespace rh
