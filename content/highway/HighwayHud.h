#pragma once
#include "challenges/PlateSpawn.h"
#include "content/driving/DrivingScene.h"

// The endless highway's screen: the distance and the run's clock over the road, and the crash
// panel with the time taken, the counted distance, the highest distance, the new-record
// marker, Retry and Menu.
namespace rh::HighwayHud {

/// The distance text for PlateSpawn and the run's clock (a PlayerTime), on the driving HUD.
void buildReadouts(ObjectRef hud, PlateSpawn& spawn);

/// The crash panel above everything else on the HUD, hidden, and a CarCrash on every car of
/// the scene's car row wired to it.
void buildCrashPanel(DrivingScene& scene);

}  // namespace rh::HighwayHud
