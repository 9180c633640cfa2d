#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/UiImage.h"

namespace rh {

/// Raises an image's opacity to a stop value and then shows further objects, and/or lowers it
/// and hides a cover object once it is nearly transparent; a fixed step every frame.
class ObjectFadeIn : public Component {
public:
    ObjectRef BackgroundFadeObj;   ///< hidden when the fade-out has finished
    ImageRef BackgroundFade;       ///< the image whose opacity changes
    float FadeTimer = 0.01f;       ///< opacity step per frame, both ways
    bool FadeIn = false;
    float FadeStop = 1.0f;         ///< opacity at which the fade-in stops
    bool FadeOut = false;
    bool HaveObjectActiveAfterFadeIn = false;
    std::vector<ObjectRef> ObjectSetActiveAfterFadeIn;

    void onFrame() override;
};

}  // namespace rh
