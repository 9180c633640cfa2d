/*
 * Steps the position by elapsed time times speed, so travel per second does not depend on frame
 * rate.
 */
#include "city/EasyAIMove.h"

#include "platform/Object.h"
#include "platform/Time.h"

namespace rh {

void EasyAIMove::onFrame() {
    const float d = Time::delta() * speed;
    const float sign = MoveForward ? 1.0f : -1.0f;
    const ObjectRef o = object();
    o.setPosition(o.position() + Vec3{sign * d, 0.0f, sign * MoveAngle * d});
}

}  // namespace rh
