#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Physics.h"

// The vehicle package's controller: a car on a physics body that rolls on raycast wheels,
// each with its own suspension, and drives through an engine with a torque curve, an automatic
// gearbox, steering that eases with speed, brakes, a handbrake and reverse. The forces between
// tyres and road come from the package's own tyre model (docs/VEHICLES.md).

namespace rh {

/// What a driver asks of a vehicle.
struct VehicleInput {
    float throttle = 0;   ///< -1..1: ahead; back brakes while rolling ahead, then reverses
    float steer = 0;      ///< -1 full left .. 1 full right
    float handbrake = 0;  ///< 0..1
};

/// One raycast wheel, in the vehicle object's own space.
struct VehicleWheel {
    Vec3 position;          ///< the wheel's centre at ride height (the car at rest on flat ground)
    float radius = 0.35f;
    bool steered = false;   ///< turned by the steering (the front wheels)
    bool driven = false;    ///< turned by the engine
    bool rear = false;      ///< held by the handbrake; the published drift reads the rear wheels
    ObjectRef visual;       ///< the wheel's model, spun, steered and moved with the suspension
};

/// What a wheel touched at the last physics step.
struct WheelContact {
    bool grounded = false;
    Vec3 point;
    Vec3 normal;
    float load = 0;          ///< newtons
    float compression = 0;   ///< metres of spring travel used
    float sidewaysSlip = 0;  ///< see docs/VEHICLES.md; 0 in the air
    float slipRatio = 0;
    float angularVelocity = 0;  ///< the wheel's spin, rad/s
};

/// The vehicle controller. Sits on the object that carries the car's Rigidbody (it adds one
/// with the car's mass if there is none). While can-control is off it holds still with its
/// brakes and takes no input. Every vehicle controller publishes StaticSpeed and IsDriftNow at
/// the end of its frame step.
class VehicleController : public Component {
public:
    /// Whether the vehicle takes input; off, it brakes and holds still.
    bool canControl = true;
    /// Whether this vehicle writes StaticSpeed and IsDriftNow (every vehicle does by default).
    bool publishValues = true;
    float mass = 1200;                 ///< kg, given to the body when the controller starts
    float centerOfMassHeight = 0.45f;  ///< above the vehicle object's origin (its ground line)
    std::vector<VehicleWheel> wheels;
    float suspensionTravel = 0.25f;    ///< spring length at rest, metres
    float suspensionFrequency = 1.8f;  ///< natural frequency of the body on its springs, Hz
    float suspensionDamping = 0.45f;   ///< damping ratio
    float engineTorque = 320;          ///< peak engine torque, N m
    float brakeTorque = 2400;          ///< per wheel at full brake, N m
    float handbrakeTorque = 3500;      ///< per rear wheel, N m
    float topSpeed = 220;              ///< km/h where the engine stops pushing
    float dragArea = 0.75f;            ///< air drag coefficient times frontal area, m²
    float tyreGrip = 1;                ///< the tyres' friction, both ways, as a multiple of a road tyre's
    float stability = 1;               ///< the behaviour's yaw stability aid, as a multiple

    /// Set by the vehicle's driver (the computer driver, the network) while not under player
    /// control; a player-controlled vehicle reads the player's input instead.
    VehicleInput input;

    /// The vehicle's current speed in km/h as its last frame step published it: 3.6 times the
    /// length of its body's velocity at the last physics step. One copy per process.
    static inline float StaticSpeed = 0;
    /// True when the mean sideways slip of the vehicle's two rear wheels exceeds 0.25 in
    /// magnitude. One copy per process.
    static inline bool IsDriftNow = false;

    VehicleController();
    ~VehicleController() override;

    /// Whether the player drives it (PlayerVehicle::enableControl).
    [[nodiscard]] bool playerControlled() const { return playerControlled_; }
    /// Speed of this vehicle in km/h (3.6 × the body's speed).
    [[nodiscard]] float speedKmh() const;
    /// Speed along its own forward, m/s (negative when reversing).
    [[nodiscard]] float forwardSpeed() const;
    /// Mean sideways slip of the rear wheels at the last physics step.
    [[nodiscard]] float rearSidewaysSlip() const;
    /// Whether this vehicle's rear wheels slide as IsDriftNow reckons it.
    [[nodiscard]] bool drifting() const;
    [[nodiscard]] int gear() const;
    /// Whether the driver's brake pedal was down at the last physics step (not the parked hold).
    [[nodiscard]] bool braking() const;
    /// Whether the gearbox is in reverse.
    [[nodiscard]] bool reversing() const;
    [[nodiscard]] float engineRpm() const;
    /// The input the vehicle acted on at its last physics step (none while it cannot be controlled).
    [[nodiscard]] VehicleInput appliedInput() const;
    /// The front wheels' steering angle in degrees, right positive.
    [[nodiscard]] float steerAngle() const;
    [[nodiscard]] const WheelContact& contact(std::size_t wheel) const;
    [[nodiscard]] RigidbodyRef body() const { return body_; }
    [[nodiscard]] std::string describe() const;

    void onStart() override;
    void onShown() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    friend void setPlayerControl(VehicleController& vehicle, bool on);
    struct State;
    struct Step;
    void prepare();
    // One physics step, in order.
    void readDriver(Step& step);
    void steer(const Step& step);
    void pressPedals(Step& step);
    void runEngine(Step& step);
    void castWheels(Step& step);
    void balanceAxles(const Step& step);
    bool holdOnSlope(const Step& step);
    void pushTyres(const Step& step);
    void pushAir(const Step& step);
    void steadyYaw(const Step& step);
    std::unique_ptr<State> state_;
    RigidbodyRef body_;
    bool playerControlled_ = false;
};
using VehicleRef = ComponentRef<VehicleController>;

/// How makeDrivable turns a car model into a vehicle.
struct DrivableCar {
    float mass = 1200;
    // What makes one car drive unlike another: the controller's fields of the same names.
    float engineTorque = 320;
    float brakeTorque = 2400;
    float topSpeed = 220;
    float dragArea = 0.75f;
    float tyreGrip = 1;
    float stability = 1;
    float centerOfMassHeight = 0.45f;
    /// The wheel models among the car's children, front left, front right, rear left, rear
    /// right. Each stands at its wheel's centre; its height above the car's origin is the radius.
    std::vector<std::string> wheelNames{"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    bool frontDrive = false;
    bool rearDrive = true;
    /// The body collider's size and centre in the car's space; zero size measures the car's
    /// models (all but the wheels) and keeps the collider clear of the road.
    Vec3 colliderSize;
    Vec3 colliderCenter;
    std::string colliderName = "Collider";
    std::string colliderTag = "Car";
    /// The car's light models among its children, switched by its VehicleFeedback.
    std::string tailLightsName = "Tail Lights";
    std::string reverseLightsName = "Reverse Lights";
};

/// Gives a car model (its root at the ground line, wheels as children) a Rigidbody, a box
/// collider on a child object named "Collider" and tagged "Car", a VehicleController
/// with its four wheels, and its VehicleFeedback (lights, engine and squeal, skid marks and
/// smoke in a TyreTraces). Returns the controller.
VehicleController& makeDrivable(ObjectRef car, const DrivableCar& options = {});

/// Gives the vehicle player control or takes it away (see PlayerVehicle::enableControl).
void setPlayerControl(VehicleController& vehicle, bool on);

}  // namespace rh
