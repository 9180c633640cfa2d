#pragma once

namespace rh {

/// The online lobby: the nickname, the browser of open rooms, chat lines, create and join,
/// and the exit, all under the root "Tamso_QuantaScripts" that stays while the player is online.
void buildOnlineLobbyScene();

}  // namespace rh
