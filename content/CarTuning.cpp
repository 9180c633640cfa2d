// What sets the garage's cars apart on the road. Each is tuned to its kind: the coupe light,
// powerful and grippy; the pickup heavy with a big engine and a high centre; the muscle car
// all torque and little grip; the SUV heavy but steadied, with four driven wheels; the
// hatchback light and gentle, pulled by its front wheels; the van heavy, tall and slow.
#include <algorithm>
#include <array>

#include "content/CarModels.h"

namespace rh::CarModels {
namespace {

struct Tuning {
    float mass, torque, brake, topSpeed, dragArea, grip, stability, centreHeight;
    bool frontDrive, rearDrive;
};

// clang-format off
constexpr std::array<Tuning, kCount> kTuning{{
    //  mass    torque brake   top    drag   grip   stab  centre  front  rear
    {1250.0f, 470.0f, 1500.0f, 255.0f, 0.62f, 1.10f, 1.0f, 0.40f, false, true},   // coupe
    {2150.0f, 470.0f, 2400.0f, 175.0f, 1.05f, 0.92f, 1.0f, 0.62f, false, true},   // pickup
    {1600.0f, 500.0f, 2500.0f, 235.0f, 0.80f, 0.95f, 0.8f, 0.46f, false, true},   // muscle car
    {1950.0f, 430.0f, 2800.0f, 190.0f, 0.95f, 1.00f, 6.0f, 0.58f, true,  true},   // SUV
    {1000.0f, 200.0f, 1800.0f, 180.0f, 0.65f, 1.00f, 1.0f, 0.42f, true,  false},  // hatchback
    {1850.0f, 300.0f, 2300.0f, 150.0f, 1.15f, 0.88f, 1.0f, 0.66f, false, true},   // van
}};
// clang-format on

}  // namespace

DrivableCar drivable(int car) {
    const Tuning& t = kTuning[static_cast<std::size_t>(std::clamp(car, 0, kCount - 1))];
    DrivableCar d;
    d.mass = t.mass;
    d.engineTorque = t.torque;
    d.brakeTorque = t.brake;
    d.topSpeed = t.topSpeed;
    d.dragArea = t.dragArea;
    d.tyreGrip = t.grip;
    d.stability = t.stability;
    d.centerOfMassHeight = t.centreHeight;
    d.frontDrive = t.frontDrive;
    d.rearDrive = t.rearDrive;
    return d;
}

}  // namespace rh::CarModels
