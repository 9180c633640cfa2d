/*
 * Polls the horn axis each frame, starting the sound only when it is silent, so holding the horn
 * does not restart it.
 */
#include "online/MultiplayerManager.h"

#include "effects/ScreenFade.h"
#include "platform/Input.h"

namespace rh {

void MultiplayerManager::onFrame() {
    if (Input::axis("CarHorn") > 0.1f) {
        if (!CarHornSound.isPlaying()) CarHornSound.play();
    } else {
        CarHornSound.stop();
    }
    if (HaveBackgroundFade) ScreenFade::fadeOutStep(BackgroundFade, BackgroundFadeObj, FadeTimer * 0.01f);
}

}  // namespace rh
