/*
 * Answers the console's driving commands with "ok" or a line that starts with "error". drive
 * checks its words and then the vehicle before it touches the held input, so a refused command
 * leaves that input as it was. enter and exit pass the request to the on-foot player and turn its
 * reason into the answer.
 */
#include "vehicle/VehicleConsole.h"

#include "platform/EnterExit.h"
#include "platform/FieldText.h"
#include "platform/PlayerVehicle.h"

namespace rh::VehicleConsole {

std::string drive(std::string_view arguments) {
    float throttle = 0, steer = 0;
    int handbrake = 0;
    std::string_view rest = arguments;
    // The && chain reads the words strictly in order and stops at the first bad one; the last test
    // refuses a fourth word.
    const bool parsed = parseNumber(nextWord(rest), throttle) && parseNumber(nextWord(rest), steer) &&
                        parseNumber(nextWord(rest), handbrake) && nextWord(rest).empty();
    // The ranges are tested in negated form so that NaN, which fails every comparison, is refused
    // too.
    if (!parsed || !(throttle >= -1 && throttle <= 1) || !(steer >= -1 && steer <= 1) || (handbrake != 0 && handbrake != 1))
        return "error drive needs throttle -1..1, steer -1..1 and handbrake 0 or 1";
    VehicleController* vehicle = PlayerVehicle::current();
    if (!vehicle) return "error no player vehicle";
    if (!vehicle->playerControlled()) return "error the player vehicle is not under player control";
    if (throttle == 0 && steer == 0 && handbrake == 0) PlayerVehicle::releaseInput();
    else PlayerVehicle::holdInput({throttle, steer, static_cast<float>(handbrake)});
    return "ok";
}

std::string enter() {
    EnterExitPlayer* player = EnterExitPlayer::current();
    if (!player) return "error no on-foot player";
    const std::string why = player->tryGetIn();
    // An empty reason means success.
    return why.empty() ? "ok" : "error " + why;
}

std::string exit() {
    EnterExitPlayer* player = EnterExitPlayer::current();
    if (!player) return "error no on-foot player";
    const std::string why = player->tryGetOut();
    return why.empty() ? "ok" : "error " + why;
}

std::vector<ConsoleCommand> commands() {
    return {
        {"drive", "drive <throttle -1..1> <steer -1..1> <handbrake 0|1>",
         [](std::string_view arguments, std::ostream&) { return drive(arguments); }},
        {"enter", "enter", [](std::string_view, std::ostream&) { return enter(); }},
        {"exit", "exit", [](std::string_view, std::ostream&) { return exit(); }},
    };
}

}  // namespace rh::VehicleConsole
