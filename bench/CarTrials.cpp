#include "bench/CarTrials.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "content/CarModels.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "vehicle/DrivingBehaviour.h"

namespace rh::CarTrials {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrialScene = 990;
constexpr float kKmh = 3.6f;
constexpr float kCircleRadius = 40;
constexpr float kStripHalfLength = 2000;
constexpr float kStraightStart = -kStripHalfLength + 50;

/// Loads a scene with a flat ground and car `car` standing at `at`, heading along +z, and
/// lets it settle on its springs for a second.
VehicleController& setUp(Engine& engine, int car, int behaviour, Vec3 at) {
    VehicleSettings::selectDrivingBehaviour(behaviour);
    VehicleController* vehicle = nullptr;
    static const MeshRef tileMesh = Meshes::plane({50, 50});
    engine.registerScene(kTrialScene, "car trial", [&] {
        // A strip of 50 m tiles, 200 m wide and 4 km long: one huge collider would not meet
        // the wheels' rays and the body as exactly as small ones do.
        ObjectRef ground = createObject("Ground");
        for (float x = -75; x <= 75; x += 50)
            for (float z = -kStripHalfLength + 25; z < kStripHalfLength; z += 50) {
                ObjectRef tile = ground.createChild("Tile");
                tile.setPosition({x, 0, z});
                auto& plane = tile.add<MeshCollider>();
                plane.mesh = tileMesh;
                plane.navigation = NavContribution::None;
            }
        vehicle = &makeDrivable(CarModels::build(car, {}, at), CarModels::drivable(car));
    });
    engine.loadNow(kTrialScene);
    for (int i = 0; i < 60; ++i) engine.step(kFrame);
    return *vehicle;
}

float speedMs(const VehicleController& v) {
    return v.speedKmh() / kKmh;
}

struct Straight {
    float zeroTo100 = -1;
    float top = 0;
};

Straight runStraight(Engine& engine, int car, int behaviour) {
    VehicleController& v = setUp(engine, car, behaviour, {0, 0, kStraightStart});
    v.input = {1, 0, 0};
    Straight out;
    float last = v.speedKmh();
    std::deque<float> recent;  // the top speed of each of the last five seconds
    for (int frame = 1; frame <= 50 * 60; ++frame) {
        engine.step(kFrame);
        const float now = v.speedKmh();
        if (out.zeroTo100 < 0 && now >= 100) {
            const float share = (100 - last) / std::max(now - last, 1e-3f);
            out.zeroTo100 = (static_cast<float>(frame - 1) + share) * kFrame;
        }
        out.top = std::max(out.top, now);
        last = now;

        if (frame % 60 == 0) {
            recent.push_back(out.top);
            if (recent.size() > 5) recent.pop_front();
            if (recent.size() == 5 && recent.back() - recent.front() < 0.3f) break;  // it has levelled out
        }
        if (v.object().position().z > kStripHalfLength - 50) break;  // the end of the strip
    }
    return out;
}

/// Full throttle along +z until the car passes kmh (false when it never does in 40 s).
bool reach(Engine& engine, VehicleController& v, float kmh) {
    v.input = {1, 0, 0};
    for (int frame = 0; frame < 40 * 60; ++frame) {
        if (v.speedKmh() >= kmh) return true;
        engine.step(kFrame);
    }
    return false;
}

/// The most the front wheels turn at speed v (m/s) in that behaviour.
float maxSteerDeg(const DrivingBehaviour& b, float v) {
    const float fade = std::clamp(v * kKmh / b.steerFadeSpeed, 0.0f, 1.0f);
    return b.steerAtRest + (b.steerAtSpeed - b.steerAtRest) * fade;
}

}  // namespace

float zeroTo100(Engine& engine, int car, int behaviour) {
    return runStraight(engine, car, behaviour).zeroTo100;
}
float topSpeed(Engine& engine, int car, int behaviour) {
    return runStraight(engine, car, behaviour).top;
}

float braking100(Engine& engine, int car, int behaviour) {
    VehicleController& v = setUp(engine, car, behaviour, {0, 0, kStraightStart});
    if (!reach(engine, v, 100)) return -1;
    const float from = speedMs(v);
    const Vec3 start = v.object().position();
    v.input = {-1, 0, 0};
    for (int frame = 0; frame < 20 * 60 && v.forwardSpeed() > 0.5f; ++frame) engine.step(kFrame);
    const float distance = (v.object().position() - start).length();
    // Scaled to exactly 100 km/h: the distance goes with the square of the speed.
    const float hundred = 100 / kKmh;
    return distance * (hundred * hundred) / (from * from);
}

float cornering(Engine& engine, int car, int behaviour) {
    // Round a 40 m circle to the right, the wanted speed rising slowly, steered by pure pursuit
    // on the circle; the grip is the best second of lateral acceleration while it keeps to the
    // circle.
    VehicleController& v = setUp(engine, car, behaviour, {-kCircleRadius, 0, 0});
    const DrivingBehaviour& b = drivingBehaviour(behaviour);
    const float g = Physics::gravity().length();
    const float wheelbase = 2.8f;
    std::deque<float> window;
    float best = 0;
    for (int frame = 0; frame < 80 * 60; ++frame) {
        const ObjectRef o = v.object();
        const Vec3 p = o.position();
        const float distance = std::sqrt(p.x * p.x + p.z * p.z);
        if (std::fabs(distance - kCircleRadius) > 6) break;  // it has run wide (or spun in)
        const float speed = std::max(v.forwardSpeed(), 0.0f);
        const float lookahead = std::max(8.0f, 0.6f * speed);
        const float angle = std::atan2(p.z, p.x) - lookahead / kCircleRadius;
        const Vec3 target{kCircleRadius * std::cos(angle), 0, kCircleRadius * std::sin(angle)};
        const Vec3 to = target - p;
        const float alpha = std::atan2(dot(to, o.right()), dot(to, o.forward()));
        const float steerDeg = std::atan(2 * wheelbase * std::sin(alpha) / std::max(to.length(), 1.0f)) * kRadToDeg;
        const float wanted = (30 + 1.5f * static_cast<float>(frame) * kFrame) / kKmh;
        v.input = {std::clamp((wanted - speed) * 0.5f, -0.3f, 1.0f),
                   std::clamp(steerDeg / maxSteerDeg(b, speed), -1.0f, 1.0f), 0};
        engine.step(kFrame);

        const Rigidbody* body = v.body().get();
        if (!body) break;
        const float lateral = std::fabs(dot(body->angularVelocity(), Vec3::up())) * speedMs(v) / g;
        window.push_back(std::fabs(distance - kCircleRadius) < 2 ? lateral : 0.0f);
        if (window.size() > 60) window.pop_front();
        if (window.size() == 60) {
            float sum = 0;
            for (float a : window) sum += a;
            best = std::max(best, sum / 60);
        }
    }
    return best;
}

float swerveSlip(Engine& engine, int car, int behaviour) {
    VehicleController& v = setUp(engine, car, behaviour, {0, 0, kStraightStart});
    if (!reach(engine, v, 80)) return -1;
    v.input = {1, 1, 0};  // full lock with the throttle held: the tail comes out unless the car is steadied
    float most = 0;
    for (int frame = 0; frame < 90; ++frame) {
        engine.step(kFrame);
        most = std::max(most, std::fabs(v.rearSidewaysSlip()));
    }
    return most;
}

Figures measure(Engine& engine, int car, int behaviour) {
    Figures f;
    const Straight s = runStraight(engine, car, behaviour);
    f.zeroTo100 = s.zeroTo100;
    f.topSpeed = s.top;
    f.braking100 = braking100(engine, car, behaviour);
    f.cornering = cornering(engine, car, behaviour);
    f.swerveSlip = swerveSlip(engine, car, behaviour);
    return f;
}

}  // namespace rh::CarTrials
