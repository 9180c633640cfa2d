#pragma once
#include "platform/UiImage.h"

namespace rh::ScreenFade {

/// One frame of a cover fading away: its image's opacity falls by step (32-bit floats, so the
/// fade follows the frame rate exactly as the scenes' own fades do) and the cover hides once
/// it is nearly clear.
inline void fadeOutStep(const ImageRef& image, ObjectRef cover, float step) {
    const float opacity = image.opacity() - step;
    image.setOpacity(opacity);
    if (opacity <= 0.01f) cover.hide();
}

}  // namespace rh::ScreenFade
