#pragma once
#include <string_view>

#include "platform/Multiplayer.h"
#include "platform/Object.h"

namespace rh::OnlineRoot {

/// The online lobby's root object, kept alive across scene loads while the player is online.
inline constexpr std::string_view kName = "Tamso_QuantaScripts";

/// Ends online play's hold on the scenes: the start scene, the menu and the driving scenes
/// remove the lobby's root when they open.
inline void remove() {
    if (ObjectRef online = findObject(kName)) online.destroy();
}

/// The menu and the driving scenes also remove the multiplayer client's persistent service
/// object left over from online play, which closes its connection.
inline void removeService() {
    if (ObjectRef service = findObject(Multiplayer::kServiceObjectName)) service.destroy();
}

}  // namespace rh::OnlineRoot
