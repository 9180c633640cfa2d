#pragma once
#include <functional>

#include "platform/Physics.h"

namespace rh {

/// Where the on-foot character's move and look vectors come from besides the keys and
/// gamepads ("Horizontal"/"Vertical" to move, "LookX"/"LookY" to look): the game's on-screen
/// joysticks. Both are added to the devices' vectors.
struct OnFootInput {
    std::function<Vec2()> move;  ///< x right, y ahead, length up to 1
    std::function<Vec2()> look;  ///< x turns the view right, y tilts it up
};

/// The on-foot character controller: walks its character by the move vector (times its speed,
/// over the frame time) relative to where the camera looks, turns an orbit camera by the look
/// vector, stays on the ground and collides with the world through a capsule body (added when
/// the character has none). The character turns to face where it walks.
class OnFootCharacter : public Component {
public:
    float speed = 4.0f;          ///< m/s at a full move vector
    float turnSpeed = 150.0f;    ///< degrees per second the view turns at a full look vector
    float pitchSpeed = 60.0f;
    float faceRate = 10.0f;      ///< how fast the character turns to its walking direction, per second
    float stepHeight = 0.3f;     ///< kerbs up to this high are stepped onto
    float height = 1.8f;
    float radius = 0.3f;
    ObjectRef camera;            ///< the orbit camera (its own root object); absent: no camera
    float cameraDistance = 3.8f;
    float cameraHeight = 1.7f;   ///< the point it orbits, above the feet
    float cameraSide = 0.45f;    ///< over the right shoulder

    /// The process-wide input hooks.
    [[nodiscard]] static OnFootInput& input();

    [[nodiscard]] bool grounded() const { return grounded_; }
    [[nodiscard]] float viewYaw() const { return yawDeg_; }
    [[nodiscard]] Vec2 moveVector() const { return move_; }
    [[nodiscard]] std::string describe() const { return grounded_ ? "grounded" : "falling"; }

    void onStart() override;
    void onShown() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void placeCamera();
    RigidbodyRef body_;
    Vec2 move_;
    float yawDeg_ = 0;
    float pitchDeg_ = 10;
    bool grounded_ = false;
    bool ready_ = false;
};

}  // namespace rh
