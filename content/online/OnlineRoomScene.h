#pragma once

namespace rh {

/// The online room: a car park of its own where up to four players spawn their chosen cars
/// and drive together, with the room's options menu, notices and fill.
void buildOnlineRoomScene();

}  // namespace rh
