#pragma once
#include <cmath>
#include <string>

#include "platform/Camera.h"
#include "platform/EnterExit.h"
#include "platform/Input.h"
#include "platform/Meshes.h"
#include "platform/OnFootCharacter.h"
#include "platform/PlayerVehicle.h"
#include "platform/Renderer.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {

/// A flat static ground at y = 0, size metres square: two triangles, which rays meet exactly
/// however large the ground is.
inline ObjectRef makeFlatGround(float size = 1500) {
    ObjectRef g = createObject("Ground");
    g.setTag("Road");
    auto& plane = g.add<MeshCollider>();
    plane.mesh = Meshes::plane({size, size});
    plane.navigation = NavContribution::None;  // no navigation mesh to bake under a big test ground
    return g;
}

/// A plain test car: a body box and four wheel models, made drivable as a scene's car is.
inline VehicleController& makeTestCar(std::string name, Vec3 at, float headingDeg = 0) {
    ObjectRef car = createObject(name);
    car.setPosition(at);
    car.setRotation(Quat::euler(0, headingDeg, 0));
    ObjectRef body = car.createChild("Body");
    body.setLocalPosition({0, 0.8f, 0});
    body.add<Renderer>().mesh = Meshes::box({1.8f, 0.8f, 4.2f});
    const char* names[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    const Vec3 corners[4] = {{-0.85f, 0.35f, 1.35f}, {0.85f, 0.35f, 1.35f}, {-0.85f, 0.35f, -1.35f}, {0.85f, 0.35f, -1.35f}};
    for (int i = 0; i < 4; ++i) car.createChild(names[i]).setLocalPosition(corners[i]);
    return makeDrivable(car);
}

/// An engine for driving tests. The vehicle package's state goes with each engine and its
/// choices are shared values the engine puts back, so every test starts as a fresh launch.
class VehicleFixture : public EngineFixture {
protected:
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
    /// Runs frames while check holds after each; false at the first frame it does not.
    template <class Check>
    bool holdsFor(float s, Check check) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0f)); ++i) {
            frames(1);
            if (!check()) return false;
        }
        return true;
    }
    /// Runs frames until check holds (true) or the time is up (false).
    template <class Check>
    bool within(float s, Check check) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0f)); ++i) {
            frames(1);
            if (check()) return true;
        }
        return false;
    }
};

}  // namespace rh::test
