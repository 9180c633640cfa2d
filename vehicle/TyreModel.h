#pragma once

// The tyre model of the vehicle package: how much force a tyre's contact patch gives for how
// much it slips. Bullet's own wheel friction cannot hold a controlled slide, so every force
// between a wheel and the road comes from here. Pure functions, no engine state.
//
// Conventions, per wheel contact:
//  - forward: the wheel's rolling direction in the road plane; side: to its right.
//  - longitudinal speed v_x and sideways speed v_y: the contact point's velocity (relative to
//    the road) along forward and side.
//  - slip angle: atan(v_y / max(|v_x|, kSlipSpeedFloor)), radians: what the tyre's force answers.
//  - sideways slip: v_y / max(|v|, kSlideSpeedFloor), |v| the contact's whole speed: how far the
//    contact slides sideways, the sine of the slip angle above walking pace. Positive when the
//    contact slides to the right. Dimensionless: 0.25 is a slide of 14.5 degrees. Below walking
//    pace it fades with the speed, so a car rolling to a halt does not read as sliding.
//  - slip ratio: (wheel surface speed − v_x) / max(|v_x|, kSlipSpeedFloor). Positive when the
//    wheel spins faster than the road passes (driving), −1 for a locked wheel sliding forward.
namespace rh::tyre {

/// Below this contact speed the slips are measured against it instead, so a car at rest has
/// finite, small slips.
inline constexpr float kSlipSpeedFloor = 1.0f;
/// Below this contact speed (walking pace) the sideways slip is measured against it instead:
/// the last metres of a stop read as rolling, whatever the angle.
inline constexpr float kSlideSpeedFloor = 5.0f;

/// The shape of a tyre's force against its slip, in units of its peak force: rises from 0 to 1
/// at the peak slip, falls off to slideFactor at fallOffSlip, and stays there beyond.
struct Curve {
    float peakSlip = 0.15f;     ///< slip of the peak force (a slip angle in radians, or a slip ratio)
    float fallOffSlip = 0.6f;   ///< slip where the fall-off ends; above peakSlip
    float slideFactor = 0.75f;  ///< force of a sliding tyre as a fraction of the peak, 0..1
};

/// A tyre's grip: friction coefficients at the peak and the curve in each direction.
struct Grip {
    float lateralFriction = 1.0f;       ///< peak sideways force per newton of load
    float longitudinalFriction = 1.05f; ///< peak forward force per newton of load
    Curve lateral{0.15f, 0.6f, 0.75f};
    Curve longitudinal{0.12f, 0.8f, 0.8f};
};

/// Forces on the car at the contact, in newtons, along the wheel's forward and side.
struct Force {
    float longitudinal = 0;
    float lateral = 0;
};

/// Force factor of the curve (0..1 of the peak) at a slip measured in units of its peak slip.
/// Even in slip: the sign of the force is the caller's.
[[nodiscard]] float curveFactor(const Curve& curve, float normalisedSlip);

/// The dimensionless sideways slip of a contact (see above), -1..1.
[[nodiscard]] float sidewaysSlip(float longitudinalSpeed, float sidewaysSpeed);
/// The slip angle of a contact in radians, for its force (see above).
[[nodiscard]] float slipAngle(float longitudinalSpeed, float sidewaysSpeed);
/// The slip ratio of a wheel whose surface moves at wheelSurfaceSpeed (angular speed × radius).
[[nodiscard]] float slipRatio(float wheelSurfaceSpeed, float longitudinalSpeed);

/// The combined force of a tyre under load newtons at a slip ratio and a slip angle. Each
/// slip is taken in units of its own peak slip; their combined length goes through the curves
/// (blended by direction), and the force is shared out in the direction of the two slips. So
/// the force lies inside the friction ellipse of the two peak frictions (a circle in units of
/// the peaks), a wheel that slips one way has less grip left for the other, and a locked wheel
/// slides straight against its motion. The sideways force opposes the slip angle.
[[nodiscard]] Force combinedForce(const Grip& grip, float load, float slipRatio, float slipAngle);

/// How a wheel's spin and its road force develop over one physics step.
struct WheelStep {
    float load = 0;                ///< newtons pressing the tyre on the road (0: in the air)
    float longitudinalSpeed = 0;   ///< v_x of the contact, m/s
    float slipAngle = 0;           ///< radians, held over the step
    float radius = 0.35f;
    float inertia = 1.2f;          ///< of the wheel and what turns with it, kg m²
    float driveTorque = 0;         ///< from the engine, N m, forward positive
    float brakeTorque = 0;         ///< N m, always slowing the spin, never reversing it
    float dt = 1.0f / 60.0f;
    int substeps = 4;
};

struct WheelStepResult {
    float angularVelocity = 0;  ///< rad/s at the end of the step
    Force force;                ///< mean road force over the step
    float slipRatio = 0;        ///< at the end of the step
};

/// Advances a wheel's angular velocity over one step under its drive and brake torques and the
/// road's reaction, and gives the mean force on the car. The tyre's reaction is integrated
/// implicitly (through its secant stiffness), so a stiff tyre stays stable at 60 Hz, and a
/// brake locks the wheel rather than spinning it backwards.
[[nodiscard]] WheelStepResult stepWheel(const Grip& grip, const WheelStep& step, float angularVelocity);

/// Limits a friction force so that, on a contact carrying massShare kilograms, it cannot more
/// than stop the contact's speed along it within dt: the force of a car at rest holds it still
/// instead of shaking it. Forces that push along the motion (drive) are left alone.
[[nodiscard]] float limitToStop(float force, float speed, float massShare, float dt);

}  // namespace rh::tyre
