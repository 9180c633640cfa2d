#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"

namespace rh {

/// Closes a panel after a whole number of seconds and shows other objects; can then change to
/// scene 1 a second later, and fill a five-segment loading bar, one segment a second.
class ObjectCloseTimer : public Component {
public:
    std::int32_t CloseTime = 5;                    ///< seconds before the close step
    ObjectRef Panel;                               ///< hidden by the close step
    bool CloseTheObject = true;                    ///< the close step acts only when set
    bool UseUpdateFuncToCloseObject = false;       ///< start one more close routine every frame
    std::vector<ObjectRef> TurnObjectsONafterClose;
    bool ChangeToScene = false;                    ///< load scene 1 one second after the close step
    bool useLoadingBar = false;
    std::vector<ObjectRef> LoadingBar;             ///< the segments; entries 0 to 4 are used

    void onStart() override;
    void onFrame() override;

private:
    Routine ObjectClose();
    Routine LoadingBarChange();
    Routine ChangeScene();
};

}  // namespace rh
