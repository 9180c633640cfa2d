#include "onfoot/DestroyAIChar.h"

#include "platform/Time.h"

namespace rh {

void DestroyAIChar::onFrame() {
    // A removal is asked for every frame and the earliest stands, so a zone that drops the
    // shared delay to 1 second removes its gunmen soon after the player leaves. Only a request
    // that comes earlier than the standing one reaches the engine: the rest could never win.
    const float d = UseLocalTimer ? LocalTimer : Timer;
    const double due = Time::sinceSceneLoad() + d;
    if (due_ >= 0 && due >= due_) return;
    due_ = due;
    object().destroy(d);
}

}  // namespace rh
