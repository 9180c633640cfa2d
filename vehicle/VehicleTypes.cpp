/*
 * Lists the vehicle components in a TypeRegistry, pairing text names with C++ members so that they
 * can be reached by name. Shared values come first, then one chained block for each component.
 * Within a block, fields name stored data, properties name values read through the component, and
 * operations name methods to call.
 */
#include "platform/VehicleTypes.h"

#include "platform/CarReset.h"
#include "platform/ComputerDriver.h"
#include "platform/EnterExit.h"
#include "platform/InfoLabel.h"
#include "platform/InputControls.h"
#include "platform/OnFootCharacter.h"
#include "platform/PlayerVehicle.h"
#include "platform/TyreTraces.h"
#include "platform/Vehicle.h"
#include "platform/VehicleFeedback.h"
#include "platform/VehicleSettings.h"

namespace rh {

// The compiler checks the member pointers but not the strings. Renaming a member without changing
// its line here breaks the build, while a mistyped string compiles and simply registers another
// name.
void declareVehicleTypes(TypeRegistry& r) {
    // The published values, under their own names.
    r.shared("StaticSpeed", &VehicleController::StaticSpeed);
    r.shared("IsDriftNow", &VehicleController::IsDriftNow);
    // The three choices are held in detail::Choices but registered under a VehicleSettings prefix,
    // so the registered name does not show where the value lives.
    r.shared("VehicleSettings.drivingBehaviour", &VehicleSettings::detail::Choices::drivingBehaviour);
    r.shared("VehicleSettings.mobileController", &VehicleSettings::detail::Choices::mobileController);
    r.shared("VehicleSettings.mainController", &VehicleSettings::detail::Choices::mainController);

    // Here braking and reversing are properties, answered by the controller's own methods.
    // VehicleFeedback registers the same two names as fields, which hold what its lamps were last
    // told; they can differ, as the lamps stay dark while canControl is false.
    r.component<VehicleController>("VehicleController")
        .field("canControl", &VehicleController::canControl)
        .field("publishValues", &VehicleController::publishValues)
        .field("mass", &VehicleController::mass)
        .field("engineTorque", &VehicleController::engineTorque)
        .field("topSpeed", &VehicleController::topSpeed)
        .property("forwardSpeed", &VehicleController::forwardSpeed)
        .property("rearSidewaysSlip", &VehicleController::rearSidewaysSlip)
        .property("engineRpm", &VehicleController::engineRpm)
        .property("gear", &VehicleController::gear)
        .property("braking", &VehicleController::braking)
        .property("reversing", &VehicleController::reversing);
    r.component<ChaseCamera>("ChaseCamera")
        .field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("shakeReach", &ChaseCamera::shakeReach)
        .field("shakeDecay", &ChaseCamera::shakeDecay)
        .field("shakeAmount", &ChaseCamera::shakeAmount);
    // The fields are of two kinds. Those up to hardHitSpeed are settings, and both lamp renderers
    // need to be in place before onStart, which makes their lit materials. The rest, from braking
    // on, are results the component writes itself, so a value set from outside is soon replaced;
    // lastHitSpeed alone holds until the player's next hard hit.
    r.component<VehicleFeedback>("VehicleFeedback")
        .field("tailLights", &VehicleFeedback::tailLights)
        .field("reverseLights", &VehicleFeedback::reverseLights)
        .field("engineSound", &VehicleFeedback::engineSound)
        .field("squealSound", &VehicleFeedback::squealSound)
        .field("traces", &VehicleFeedback::traces)
        .field("engineVolume", &VehicleFeedback::engineVolume)
        .field("squealVolume", &VehicleFeedback::squealVolume)
        .field("hardHitSpeed", &VehicleFeedback::hardHitSpeed)
        .field("braking", &VehicleFeedback::braking)
        .field("reversing", &VehicleFeedback::reversing)
        .field("slide", &VehicleFeedback::slide)
        .field("enginePitch", &VehicleFeedback::enginePitch)
        .field("lastHitSpeed", &VehicleFeedback::lastHitSpeed);
    // The counts are properties, not fields. VehicleFeedback also uses puffsMade to number its
    // next puff, which decides where that puff is placed and how it drifts.
    r.component<TyreTraces>("TyreTraces")
        .field("markLife", &TyreTraces::markLife)
        .field("markSegment", &TyreTraces::markSegment)
        .field("smokeGrowth", &TyreTraces::smokeGrowth)
        .property("liveMarks", &TyreTraces::liveMarks)
        .property("livePuffs", &TyreTraces::livePuffs)
        .property("marksLaid", &TyreTraces::marksLaid)
        .property("puffsMade", &TyreTraces::puffsMade);
    r.component<CarReset>("CarReset")
        .field("button", &CarReset::button)
        .field("waitSeconds", &CarReset::waitSeconds)
        .field("stuckSpeed", &CarReset::stuckSpeed)
        .field("overturnedFor", &CarReset::overturnedFor)
        .field("stuckFor", &CarReset::stuckFor)
        .field("offered", &CarReset::offered)
        .operation("ResetCar", &CarReset::ResetCar);
    r.component<ComputerDriver>("ComputerDriver")
        .field("waypoints", &ComputerDriver::waypoints)
        .field("loop", &ComputerDriver::loop)
        .field("maxSpeed", &ComputerDriver::maxSpeed)
        .field("reachRadius", &ComputerDriver::reachRadius);
    r.component<InfoLabel>("InfoLabel").field("text", &InfoLabel::text).field("panel", &InfoLabel::panel);
    // GetOut is registered here and again on EnterExitPlayer. Each belongs to its own component,
    // so a caller has to pick the component as well as the name.
    r.component<EnterExitVehicle>("EnterExitVehicle").operation("GetOut", &EnterExitVehicle::GetOut);
    // The EnterExit operation is a method on the player component; the input axis of the same name
    // is a separate thing, whose last reading is kept in VehiclePackage.
    r.component<EnterExitPlayer>("EnterExitPlayer")
        .field("startInVehicle", &EnterExitPlayer::startInVehicle)
        .field("character", &EnterExitPlayer::character)
        .operation("GetIn", &EnterExitPlayer::GetIn)
        .operation("GetOut", &EnterExitPlayer::GetOut)
        .operation("EnterExit", &EnterExitPlayer::EnterExit);
    r.component<OnFootCharacter>("OnFootCharacter")
        .field("speed", &OnFootCharacter::speed)
        .field("camera", &OnFootCharacter::camera);
    r.component<HoldButton>("HoldButton").field("axis", &HoldButton::axis).field("value", &HoldButton::value);
    r.component<SteeringWheelControl>("SteeringWheelControl").field("maxAngle", &SteeringWheelControl::maxAngle);
    // Nothing is listed under this one, but the call still registers the component under its name.
    r.component<JoystickControl>("JoystickControl");
    r.component<TiltSteering>("TiltSteering").field("sensitivity", &TiltSteering::sensitivity);
    r.component<VehicleControls>("VehicleControls")
        .field("touchButtons", &VehicleControls::touchButtons)
        .field("tilt", &VehicleControls::tilt)
        .field("steeringWheel", &VehicleControls::steeringWheel)
        .field("joystick", &VehicleControls::joystick)
        .field("pedals", &VehicleControls::pedals);
}

}  // namespace rh
