#pragma once
#include "platform/Component.h"
#include "platform/Navigation.h"
#include "platform/Object.h"
#include "platform/Physics.h"

namespace rh {

/// Scene glue on a traffic car, beside its AICarMove: slows for whatever moves ahead of it in
/// its lane (the car in front, the player, people on a crossing) so it keeps a gap, keeps its
/// drawn car on the road surface, and when a heavy body runs into it turns its kinematic body
/// loose to be pushed about. Once it has come to rest it is put back on its own side of the
/// road, upright, and drives on.
class TrafficDriver : public Component {
public:
    ObjectRef model;             ///< the drawn car, kept with its wheels on the road
    float frontOffset = 2.3f;    ///< from the car's middle to its front bumper
    float lookAhead = 18.0f;     ///< how far ahead it looks for something to slow for
    float gap = 3.0f;            ///< left free ahead of the front bumper when it stops
    float braking = 5.0f;        ///< m/s² it slows with for what is ahead
    float knockedMass = 1100.0f; ///< kg, once loose
    float heavy = 200.0f;        ///< kg: lighter bodies (a person) do not knock it loose

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const Contact& contact) override;
    void onTriggerStay(const Contact& contact) override;

    [[nodiscard]] bool knocked() const { return knocked_; }

private:
    void keepGap(NavAgent& agent);
    void keepOnRoad();
    void consider(const Contact& contact);
    void knockLoose();
    bool putBack();

    NavAgentRef agent_;
    RigidbodyRef body_;
    float cruise_ = 0;     // the speed it is asked to drive at, by its route
    float written_ = -1;   // the speed it last gave its agent
    bool knocked_ = false;
    float knockedFor_ = 0, restingFor_ = 0;
    unsigned frames_ = 0;
};

}  // namespace rh
