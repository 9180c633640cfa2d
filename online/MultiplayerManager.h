#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/UiImage.h"

namespace rh {

/// The online room's horn and the fade of its opening cover.
class MultiplayerManager : public Component {
public:
    SoundRef CarHornSound;
    bool HaveBackgroundFade = false;
    ObjectRef BackgroundFadeObj;
    ImageRef BackgroundFade;
    float FadeTimer = 1.0f;

    void onFrame() override;
};

}  // namespace rh
