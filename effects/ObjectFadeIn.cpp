#include "effects/ObjectFadeIn.h"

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
        const float a = BackgroundFade.opacity() - FadeTimer;
        BackgroundFade.setOpacity(a);
        if (a <= 0.01f) BackgroundFadeObj.hide();
    }
}

}  // namespace rh
