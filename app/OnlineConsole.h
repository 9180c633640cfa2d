#pragma once
#include <string>
#include <string_view>

// The automation console's "online" command: where the multiplayer client stands, and bot
// players on the same server, so a headless run or a screenshot route can fill a lobby or a
// room without a second game.
namespace rh::OnlineConsole {

/// "online" (the client's state), "online bot <car|-1> [room name]" (a bot player joins the
/// named room, or a random one, and with a car index places that car in it).
[[nodiscard]] std::string answer(std::string_view arguments);

}  // namespace rh::OnlineConsole
