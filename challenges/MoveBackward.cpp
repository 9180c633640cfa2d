/*
 * Scales the world -z step by the frame time, so speed does not depend on the frame rate.
 */
#include "challenges/MoveBackward.h"

#include "platform/Time.h"

namespace rh {

void MoveBackward::onFrame() {
    const ObjectRef o = object();
    o.setPosition(o.position() - Vec3::forward() * (Time::delta() * static_cast<float>(speed)));
}

}  // namespace rh
