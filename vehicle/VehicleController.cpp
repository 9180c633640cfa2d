#include <algorithm>
#include <cmath>

#include "platform/PlayerVehicle.h"
#include "platform/FieldText.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "platform/VehicleSettings.h"
#include "vehicle/DrivingBehaviour.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/TyreModel.h"

namespace rh {
namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kDriftSlip = 0.25f;
constexpr float kWheelInertiaPerRadius2 = 9.0f;  // kg: a wheel, tyre and hub of about 18 kg
constexpr float kRollingResistance = 0.012f;
constexpr float kAirDensity = 1.2f;
constexpr float kReverseTopSpeed = 35.0f;  // km/h
// Tyre forces act between the contact and the centre of mass: this share of the way up, so
// the body leans in turns without tipping over as easily as a real car would.
constexpr float kTyreForceLift = 0.55f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

float moveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + std::copysign(step, to - from);
}

VehicleInput clampInput(VehicleInput in) {
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    in.throttle = std::clamp(finite(in.throttle), -1.0f, 1.0f);
    in.steer = std::clamp(finite(in.steer), -1.0f, 1.0f);
    in.handbrake = std::clamp(finite(in.handbrake), 0.0f, 1.0f);
    return in;
}

const WheelContact kNoContact{};

/// The mass a push along dir at a point of the body meets: the whole mass for a push through
/// the centre, less where the push also turns the body.
float effectiveMass(const Rigidbody& body, float mass, Quat rotation, Vec3 arm, Vec3 dir) {
    const Vec3 inertia = body.inertiaTensor();
    const Vec3 c = rotation.inverse() * cross(arm, dir);
    float turn = 0;
    if (inertia.x > 0) turn += c.x * c.x / inertia.x;
    if (inertia.y > 0) turn += c.y * c.y / inertia.y;
    if (inertia.z > 0) turn += c.z * c.z / inertia.z;
    return 1.0f / (1.0f / std::max(mass, 1e-3f) + turn);
}

}  // namespace

struct VehicleController::State {
    struct Wheel {
        Vec3 attach;               // top of the spring, in the vehicle's space
        float springLength = 0;    // current, for the wheel's model
        float compression = 0;
        float spinDeg = 0;
        WheelContact contact;
        // This step's contact, between the passes.
        bool hit = false;
        Vec3 point, normal;
        RigidbodyRef ground;
    };
    std::vector<Wheel> wheels;
    bool prepared = false;
    float restLength = 0.25f;
    float springRate = 0;  // N/m per wheel
    float damperRate = 0;  // N s/m per wheel
    float wheelbase = 2.6f;
    float steerInput = 0;
    float steerDeg = 0;
    bool reversing = false;
    bool parked = false;
    float rpm = 900;
    float drivenSlip = 0;  // largest slip ratio of a driven wheel at the last step
    float brakePedal = 0;  // the driver's brake at the last step
    drivetrain::GearState gear;
    drivetrain::EngineCurve engine;
    drivetrain::Gearbox box;
    VehicleInput applied;
};

VehicleController::VehicleController() : state_(std::make_unique<State>()) {}
VehicleController::~VehicleController() = default;

void VehicleController::prepare() {
    State& s = *state_;
    ObjectRef self = object();
    Rigidbody* rb = self.get<Rigidbody>();
    if (!rb) rb = &self.add<Rigidbody>();
    body_ = rb;
    rb->mass = mass;
    rb->automaticCenterOfMass = false;
    Vec3 middle;
    for (const VehicleWheel& w : wheels) middle += w.position;
    if (!wheels.empty()) middle = middle / static_cast<float>(wheels.size());
    rb->centerOfMass = {middle.x, centerOfMassHeight, middle.z};

    const float g = std::max(Physics::gravity().length(), 0.1f);
    const float corner = mass / static_cast<float>(std::max<std::size_t>(wheels.size(), 1));
    const float omega = 2.0f * kPi * std::max(suspensionFrequency, 0.2f);
    s.restLength = std::max(suspensionTravel, 0.05f);
    s.springRate = corner * omega * omega;
    s.damperRate = 2.0f * suspensionDamping * std::sqrt(s.springRate * corner);
    const float sag = std::min(g / (omega * omega), s.restLength * 0.9f);

    s.wheels.assign(wheels.size(), {});
    float front = -1e9f, rear = 1e9f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        s.wheels[i].attach = wheels[i].position + Vec3::up() * (s.restLength - sag);
        s.wheels[i].springLength = s.restLength - sag;
        front = std::max(front, wheels[i].position.z);
        rear = std::min(rear, wheels[i].position.z);
    }
    s.wheelbase = wheels.size() > 1 ? std::max(front - rear, 0.5f) : 2.6f;
    s.prepared = true;
}

void VehicleController::onStart() {
    if (!state_->prepared) prepare();
}

void VehicleController::onShown() {
    state_->steerInput = 0;
    state_->steerDeg = 0;
}

/// What one physics step of the vehicle works with, filled in as the step goes.
struct VehicleController::Step {
    Step(Rigidbody& body, const DrivingBehaviour& behaviour) : rb(body), beh(behaviour) {}
    Rigidbody& rb;
    const DrivingBehaviour& beh;
    float dt = 0;
    Vec3 pos;
    Quat rot;
    Vec3 up, fwd;
    Vec3 velocity;
    float vFwd = 0;  // m/s along the vehicle's forward
    float speedKmh = 0;
    VehicleInput in;  // what the driver asks
    float throttle = 0, brake = 0, handbrake = 0;
    float drivePerWheel = 0;  // engine torque on each driven wheel
    int grounded = 0;         // wheels on the ground
    Vec3 centre;              // the body's centre of mass
    Vec3 gravity;             // as it pulls on this body
    bool holding = false;     // standing on its brakes against the slope
};

void VehicleController::onPhysicsStep() {
    State& s = *state_;
    if (!s.prepared || s.wheels.size() != wheels.size()) prepare();  // wheels set up after the start
    Rigidbody* rb = body_.get();
    if (!rb || !rb->simulated()) return;
    rb->mass = mass;

    ObjectRef self = object();
    Step step{*rb, drivingBehaviour(VehicleSettings::drivingBehaviour())};
    step.dt = Time::fixedDelta();
    step.pos = self.position();
    step.rot = self.rotation();
    step.up = step.rot * Vec3::up();
    step.fwd = step.rot * Vec3::forward();
    step.velocity = rb->velocity();
    step.vFwd = dot(step.velocity, step.fwd);
    step.speedKmh = step.velocity.length() * kMsToKmh;

    readDriver(step);
    steer(step);
    pressPedals(step);
    runEngine(step);
    castWheels(step);
    balanceAxles(step);
    step.centre = rb->worldCenterOfMass();
    step.gravity = rb->useGravity ? Physics::gravity() : Vec3{};
    step.holding = holdOnSlope(step);
    pushTyres(step);
    pushAir(step);
    steadyYaw(step);
}

void VehicleController::readDriver(Step& step) {
    State& s = *state_;
    VehicleInput in;
    if (canControl) {
        if (playerControlled_) in = PlayerVehicle::input();
        else in = input;
        in = clampInput(in);
        if (s.parked && (in.throttle != 0 || in.steer != 0)) s.parked = false;
        if (s.parked) in.handbrake = 1;
    }
    s.applied = canControl ? in : VehicleInput{};
    if (in.throttle != 0 || in.steer != 0 || (canControl && in.handbrake == 0 && step.speedKmh > 0.5f)) step.rb.wakeUp();
    step.in = in;
}

// Steering eases with speed; the drift behaviour steers into the front axle's slide.
void VehicleController::steer(const Step& step) {
    State& s = *state_;
    const DrivingBehaviour& beh = step.beh;
    const float vFwd = step.vFwd;
    const float fade = std::clamp(std::fabs(vFwd) * kMsToKmh / beh.steerFadeSpeed, 0.0f, 1.0f);
    const float maxSteer = lerp(beh.steerAtRest, beh.steerAtSpeed, fade);
    s.steerInput = moveTowards(s.steerInput, step.in.steer, beh.steerRate * step.dt);
    float steerDeg = s.steerInput * maxSteer;
    if (beh.counterSteer > 0 && std::fabs(vFwd) > 3.0f) {
        // Steer towards where the car is going: in a slide that is against the turn.
        const Vec3 v = step.rb.pointVelocity(step.rb.worldCenterOfMass());
        const float bodySlideDeg = std::atan2(dot(v, step.rot * Vec3::right()), std::fabs(dot(v, step.fwd))) * kRadToDeg;
        steerDeg += beh.counterSteer * bodySlideDeg;
    }
    s.steerDeg = std::clamp(steerDeg, -beh.steerAtRest - 10.0f, beh.steerAtRest + 10.0f);
}

// Throttle, brake and reverse from one axis: back brakes while rolling ahead, then reverses.
void VehicleController::pressPedals(Step& step) {
    State& s = *state_;
    const VehicleInput& in = step.in;
    const float vFwd = step.vFwd;
    float throttle = 0, brake = 0, handbrake = in.handbrake;
    if (in.throttle > 0.02f) {
        if (s.reversing && vFwd < -1.0f) brake = in.throttle;
        else s.reversing = false, throttle = in.throttle;
    } else if (in.throttle < -0.02f) {
        if (!s.reversing && vFwd > 1.0f) brake = -in.throttle;
        else s.reversing = true, throttle = -in.throttle;
    }
    s.brakePedal = canControl ? brake : 0.0f;
    if (!canControl) throttle = 0, brake = 1, handbrake = 1;
    if (s.reversing) s.gear.gear = -1;
    else if (s.gear.gear < 1) s.gear.gear = 1;
    if (std::fabs(vFwd) * kMsToKmh > (s.reversing ? kReverseTopSpeed : topSpeed)) throttle = 0;
    // Traction control eases the throttle while the driven wheels spin past their peak.
    throttle *= 1.0f - step.beh.tractionControl * std::clamp((s.drivenSlip - 0.2f) / 0.4f, 0.0f, 0.8f);
    step.throttle = throttle;
    step.brake = brake;
    step.handbrake = handbrake;
}

// Engine and gearbox: the torque on each driven wheel.
void VehicleController::runEngine(Step& step) {
    State& s = *state_;
    const float throttle = step.throttle;
    float drivenSpin = 0;
    int driven = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i].driven) drivenSpin += s.wheels[i].contact.angularVelocity, ++driven;
    if (driven > 0) drivenSpin /= static_cast<float>(driven);
    s.engine.peakTorque = engineTorque * step.beh.torque;
    s.rpm = drivetrain::engineRpm(s.box, s.engine, s.gear.gear, drivenSpin);
    drivetrain::autoShift(s.gear, s.box, s.rpm, step.dt);
    float driveTotal = drivetrain::wheelTorque(s.box, s.engine, s.gear, s.rpm, throttle);
    // Rolling against the gear (backwards in first), the engine does not brake the wheels.
    if (throttle <= 0 && drivenSpin * drivetrain::overallRatio(s.box, s.gear.gear) <= 0) driveTotal = 0;
    step.drivePerWheel = driven > 0 ? driveTotal / static_cast<float>(driven) : 0.0f;
}

// Pass 1: where each wheel touches and how hard its spring presses.
void VehicleController::castWheels(Step& step) {
    State& s = *state_;
    const float dt = step.dt;
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;
    filter.ignoreBody = object();
    int grounded = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        State::Wheel& w = s.wheels[i];
        const float radius = std::max(wheels[i].radius, 0.05f);
        const Vec3 origin = step.pos + step.rot * w.attach;
        const auto hit = Physics::raycast(origin, -step.up, s.restLength + radius, filter);
        const float previous = w.compression;
        w.hit = hit.has_value();
        if (w.hit) {
            const float length = hit->distance - radius;
            w.springLength = std::max(length, 0.0f);
            w.compression = s.restLength - w.springLength;
            w.point = hit->point;
            w.normal = hit->normal;
            w.ground = hit->body;
            float load = s.springRate * w.compression + s.damperRate * (w.compression - previous) / dt;
            if (length < 0) load += s.springRate * 4.0f * -length;  // the bump stop
            w.contact.load = std::max(load, 0.0f);
            ++grounded;
        } else {
            w.springLength = s.restLength;
            w.compression = 0;
            w.contact.load = 0;
        }
        w.contact.grounded = w.hit;
        w.contact.compression = w.compression;
        w.contact.point = w.point;
        w.contact.normal = w.normal;
    }
    step.grounded = grounded;
}

// Anti-roll bars between the wheels of each axle (listed in left-right pairs).
void VehicleController::balanceAxles(const Step& step) {
    State& s = *state_;
    for (std::size_t i = 0; i + 1 < wheels.size(); i += 2) {
        State::Wheel& l = s.wheels[i];
        State::Wheel& r = s.wheels[i + 1];
        if (!l.hit || !r.hit) continue;
        const float bar = step.beh.antiRoll * s.springRate * (l.compression - r.compression);
        l.contact.load = std::max(l.contact.load + bar, 0.0f);
        r.contact.load = std::max(r.contact.load - bar, 0.0f);
    }
}

// A car held on its brakes and nearly still stands against the slope's pull as a whole:
// gravity along the road is taken up at the centre, the wheels only stop what moves.
bool VehicleController::holdOnSlope(const Step& step) {
    const State& s = *state_;
    if (!((step.brake > 0.5f || step.handbrake > 0.5f) && step.velocity.length() < 1.0f && step.grounded >= 3)) return false;
    Vec3 normal;
    float load = 0;
    for (const State::Wheel& w : s.wheels)
        if (w.hit) normal += w.normal, load += w.contact.load;
    normal = normal.normalized();
    const Vec3 pull = (step.gravity - normal * dot(step.gravity, normal)) * mass;
    const float most = 0.8f * load;
    if (!(pull.length() <= most)) return false;  // too steep to hold: it slides
    step.rb.addForce(-pull);
    return true;
}

// Pass 2: tyre forces from the tyre model.
void VehicleController::pushTyres(const Step& step) {
    State& s = *state_;
    Rigidbody* rb = &step.rb;
    const DrivingBehaviour& beh = step.beh;
    const float dt = step.dt, brake = step.brake, handbrake = step.handbrake;
    const Quat rot = step.rot;
    const Vec3 up = step.up, centre = step.centre, gravity = step.gravity;
    const float contacts = static_cast<float>(std::max(step.grounded, 1));
    float drivenSlip = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& setup = wheels[i];
        State::Wheel& w = s.wheels[i];
        const bool front = !setup.rear;
        tyre::Grip grip;
        grip.lateralFriction *= tyreGrip * (front ? beh.frontGrip : beh.rearGrip);
        grip.longitudinalFriction *= tyreGrip;
        grip.lateral.slideFactor = front ? beh.frontSlide : beh.rearSlide;
        if (setup.rear && handbrake > 0) grip.lateralFriction *= lerp(1.0f, beh.handbrakeRearGrip, handbrake);

        const float radius = std::max(setup.radius, 0.05f);
        const float drive = setup.driven ? step.drivePerWheel : 0.0f;
        float brakeT = brake * brakeTorque * (front ? 1.0f : 0.6f);
        if (setup.rear) brakeT += handbrake * handbrakeTorque;
        const float inertia = kWheelInertiaPerRadius2 * radius * radius * 4.0f;

        const Quat wheelRot = setup.steered ? rot * Quat::euler(0, s.steerDeg, 0) : rot;
        if (!w.hit) {
            // In the air the wheel spins up under the engine and stops under the brakes.
            float spin = w.contact.angularVelocity + dt * drive / inertia;
            const float stop = dt * brakeT / inertia;
            spin = std::fabs(spin) <= stop ? 0.0f : spin - std::copysign(stop, spin);
            w.contact.angularVelocity = spin * 0.995f;
            w.contact.sidewaysSlip = 0;
            w.contact.slipRatio = 0;
            w.spinDeg += spin * dt * kRadToDeg;
            continue;
        }
        const Vec3 n = w.normal;
        const Vec3 heading = wheelRot * Vec3::forward();
        const Vec3 along = (heading - n * dot(heading, n)).normalized();
        const Vec3 side = cross(n, along);
        Vec3 contactVelocity = rb->pointVelocity(w.point);
        if (const Rigidbody* ground = w.ground.get()) contactVelocity -= ground->pointVelocity(w.point);
        const float vx = dot(contactVelocity, along);
        const float vy = dot(contactVelocity, side);
        const float angle = tyre::slipAngle(vx, vy);

        tyre::WheelStep wheel;
        wheel.load = w.contact.load;
        wheel.longitudinalSpeed = vx;
        wheel.slipAngle = angle;
        wheel.radius = radius;
        wheel.inertia = inertia;
        wheel.driveTorque = drive;
        wheel.brakeTorque = brakeT;
        wheel.dt = dt;
        const tyre::WheelStepResult result = tyre::stepWheel(grip, wheel, w.contact.angularVelocity);
        w.contact.angularVelocity = result.angularVelocity;
        w.contact.slipRatio = result.slipRatio;
        w.contact.sidewaysSlip = tyre::sidewaysSlip(vx, vy);
        if (setup.driven) drivenSlip = std::max(drivenSlip, result.slipRatio);
        w.spinDeg = std::fmod(w.spinDeg + result.angularVelocity * dt * kRadToDeg, 360.0f);

        float fx = result.force.longitudinal - kRollingResistance * w.contact.load * std::clamp(vx, -1.0f, 1.0f);
        float fy = result.force.lateral;
        // Friction never more than stops the point it pushes (shared among the wheels on the
        // road), so a car at rest stays put instead of shaking.
        const Vec3 tyrePoint = w.point + up * (dot(centre - w.point, up) * kTyreForceLift);
        Vec3 pushed = rb->pointVelocity(tyrePoint);
        if (const Rigidbody* ground = w.ground.get()) pushed -= ground->pointVelocity(tyrePoint);
        if (!step.holding) pushed += gravity * dt;  // the point's speed after this step's pull of gravity
        const Vec3 arm = tyrePoint - centre;
        // The engine's push is drive, not friction: a body that rocks back a hair on its
        // springs as it pulls away must not cap it.
        if (drive * fx <= 0)
            fx = tyre::limitToStop(fx, dot(pushed, along), effectiveMass(*rb, mass, rot, arm, along) / contacts, dt);
        fy = tyre::limitToStop(fy, dot(pushed, side), effectiveMass(*rb, mass, rot, arm, side) / contacts, dt);

        rb->addForceAtPosition(up * w.contact.load, w.point);
        rb->addForceAtPosition(along * fx + side * fy, tyrePoint);
    }
    s.drivenSlip = drivenSlip;
}

// Air: drag against the motion, downforce with speed.
void VehicleController::pushAir(const Step& step) {
    const float speed = step.velocity.length();
    if (speed > 0.01f) step.rb.addForce(step.velocity * (-0.5f * kAirDensity * dragArea * speed));
    if (step.grounded > 0) step.rb.addForce(step.up * (-step.beh.downforce * step.vFwd * step.vFwd));
}

// Stability: pull the yaw rate towards what the steering asks for; a slide's spin is caught in
// every behaviour that damps slides.
void VehicleController::steadyYaw(const Step& step) {
    const float vFwd = step.vFwd;
    if (!(step.grounded >= 3 && std::fabs(vFwd) > 2.0f)) return;
    const DrivingBehaviour& beh = step.beh;
    // The yaw rate the steering asks for, but no more than the tyres can hold at this speed.
    const float most = tyreGrip * std::min(beh.frontGrip, beh.rearGrip) * Physics::gravity().length() / std::fabs(vFwd);
    const float wanted = std::clamp(vFwd * std::tan(state_->steerDeg * kDegToRad) / state_->wheelbase, -most, most);
    const float yawRate = dot(step.rb.angularVelocity(), step.up);
    const float rearSlip = std::fabs(rearSidewaysSlip());
    const float pull =
        beh.yawStability * stability + beh.slideDamping * std::clamp(rearSlip / kDriftSlip - 1.0f, 0.0f, 2.0f);
    const float yawInertia = step.rb.inertiaTensor().y;
    if (pull > 0) step.rb.addTorque(step.up * (yawInertia * pull * (wanted - yawRate)));
}

void VehicleController::onFrame() {
    State& s = *state_;
    if (s.prepared && s.wheels.size() == wheels.size()) {
        ObjectRef self = object();
        const Vec3 pos = self.position();
        const Quat rot = self.rotation();
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const VehicleWheel& setup = wheels[i];
            if (!setup.visual) continue;
            const State::Wheel& w = s.wheels[i];
            const Vec3 centre = w.attach - Vec3::up() * w.springLength;
            setup.visual.setPosition(pos + rot * centre);
            const Quat steer = setup.steered ? Quat::euler(0, s.steerDeg, 0) : Quat::identity();
            setup.visual.setRotation(rot * steer * Quat::euler(w.spinDeg, 0, 0));
        }
    }
    if (publishValues) {
        StaticSpeed = speedKmh();
        IsDriftNow = drifting();
    }
}

float VehicleController::speedKmh() const {
    const Rigidbody* rb = body_.get();
    return rb ? rb->velocity().length() * kMsToKmh : 0.0f;
}

float VehicleController::forwardSpeed() const {
    const Rigidbody* rb = body_.get();
    return rb ? dot(rb->velocity(), object().forward()) : 0.0f;
}

float VehicleController::rearSidewaysSlip() const {
    float sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < wheels.size() && i < state_->wheels.size(); ++i)
        if (wheels[i].rear) sum += state_->wheels[i].contact.sidewaysSlip, ++n;
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
}

bool VehicleController::drifting() const { return std::fabs(rearSidewaysSlip()) > kDriftSlip; }
int VehicleController::gear() const { return state_->gear.gear; }
bool VehicleController::braking() const { return state_->brakePedal > 0.05f; }
bool VehicleController::reversing() const { return state_->reversing; }
float VehicleController::engineRpm() const { return state_->rpm; }
VehicleInput VehicleController::appliedInput() const { return state_->applied; }
float VehicleController::steerAngle() const { return state_->steerDeg; }

const WheelContact& VehicleController::contact(std::size_t wheel) const {
    return wheel < state_->wheels.size() ? state_->wheels[wheel].contact : kNoContact;
}

std::string VehicleController::describe() const {
    return floatText(std::round(speedKmh() * 10.0f) / 10.0f) + " km/h gear " + std::to_string(gear()) +
           (canControl ? "" : " held");
}

void setPlayerControl(VehicleController& vehicle, bool on) {
    vehicle.playerControlled_ = on;
    // A car the player leaves stays where it was left.
    vehicle.state_->parked = !on;
}

}  // namespace rh
