#pragma once
#include "content/driving/DrivingScene.h"

namespace rh::DrivingHud {

/// Builds a driving scene's screen and wires it into the scene's manager: the driving
/// controls by control type, the information label, the scene's own read-outs, pause
/// (resume, restart, quit), slow motion and normal speed, the customise panel (steering type
/// and drive style), the tips paged by Next and Back, the get-out button, the loading panel and
/// the fade-in.
ObjectRef build(DrivingScene& scene, const DrivingSceneDef& def);

}  // namespace rh::DrivingHud
