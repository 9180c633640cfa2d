#include "effects/ObjectFadeIn.h"

#include "effects/ScreenFade.h"

namespace rh {

void ObjectFadeIn::onFrame() {
    // 32-bit floats throughout: the figures (1.0000001 after ten steps of 0.1) are the game's.
    if (FadeIn) {
        float a = BackgroundFade.opacity();
        if (a < FadeStop) {
            a = a + FadeTimer;
            BackgroundFade.setOpacity(a);
        }
        if (HaveObjectActiveAfterFadeIn && a >= FadeStop)
            for (ObjectRef o : ObjectSetActiveAfterFadeIn) o.show();
    }
    if (FadeOut) {
        ScreenFade::fadeOutStep(BackgroundFade, BackgroundFadeObj, FadeTimer);
    }
}

}  // namespace rh
