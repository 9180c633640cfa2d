#pragma once

namespace rh {

/// Build index 0: the title screen that the game opens on and returns to.
void buildStartScene();

}  // namespace rh
