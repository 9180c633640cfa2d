#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"

// What sliding tyres leave behind: dark marks on the road that fade, and puffs of smoke that
// rise, spread and thin out. The vehicle package fills them while a car's tyres slide; the
// desktop front end draws them. Both live in rings of fixed size, so however long a session
// drifts, the memory they take stays the same: the oldest mark or puff makes room.
// Positions are in the space of the traces' own object, a root that is only ever moved (by a
// shift of the world's origin), so the marks stay on the road when the world moves back.

namespace rh {

/// A stretch of skid mark: a band from `from` to `to` lying on the road.
struct SkidMark {
    Vec3 from, to;
    Vec3 normal = Vec3::up();  ///< of the road under it
    float width = 0.22f;
    float strength = 1;        ///< 0..1: how dark it was laid
    float age = 0;             ///< seconds since it was laid
};

/// A puff of tyre smoke.
struct SmokePuff {
    Vec3 position, velocity;
    float age = 0;    ///< seconds
    float life = 1;   ///< seconds until it has gone
    float size = 0.5f;  ///< across at its birth, metres; it grows as it ages
    float density = 1;  ///< 0..1 at its birth
};

class TyreTraces : public Component {
public:
    static constexpr std::size_t kMarkCapacity = 768;
    static constexpr std::size_t kPuffCapacity = 128;

    float markLife = 20;        ///< seconds until a mark has faded away
    float markSegment = 0.6f;   ///< metres: a longer stretch starts a new mark
    float smokeGrowth = 2.5f;   ///< metres a puff grows across in a second

    TyreTraces();

    /// Carries wheel `wheel`'s mark on to `at`: the stretch it is laying grows until it is a
    /// segment long, then a new one starts there. A wheel that stopped marking starts afresh.
    void mark(int wheel, Vec3 at, Vec3 normal, float width, float strength);
    /// The wheel lifted or stopped sliding: its next mark starts a new stretch.
    void endMark(int wheel);
    void puff(Vec3 at, Vec3 velocity, float size, float life, float density);
    /// Ages marks and puffs by dt seconds (the frame's game time).
    void age(float dt);

    /// The ring of marks, oldest first after it has wrapped; faded marks have age >= markLife.
    [[nodiscard]] const std::vector<SkidMark>& marks() const { return marks_; }
    [[nodiscard]] const std::vector<SmokePuff>& puffs() const { return puffs_; }
    /// Marks still visible (not yet faded).
    [[nodiscard]] int liveMarks() const;
    /// Puffs still in the air.
    [[nodiscard]] int livePuffs() const;
    /// Marks and puffs laid since the scene started (counts on past the rings' size).
    [[nodiscard]] int marksLaid() const { return marksLaid_; }
    [[nodiscard]] int puffsMade() const { return puffsMade_; }
    [[nodiscard]] std::string describe() const;

    void onFrame() override;

private:
    static constexpr int kWheels = 8;
    std::vector<SkidMark> marks_;
    std::vector<SmokePuff> puffs_;
    std::size_t nextMark_ = 0, nextPuff_ = 0;
    int open_[kWheels];  // the mark each wheel is laying now, or -1
    int marksLaid_ = 0, puffsMade_ = 0;
};
using TyreTracesRef = ComponentRef<TyreTraces>;

}  // namespace rh
