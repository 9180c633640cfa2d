#include "effects/DestroyObject.h"

namespace rh {

void DestroyObject::onFrame() {
    // The first frame's request decides: the engine keeps the earliest of several, and each
    // later frame's would only come later, so asking once spares the engine a request a frame.
    if (asked_) return;
    asked_ = true;
    object().destroy(Timer);
}

}  // namespace rh
