/*
 * Keeps skid marks and smoke puffs in two lists that grow to a fixed capacity and are then
 * overwritten in turn. mark stretches a wheel's open mark until it is markSegment long, then
 * chains the next one to its end; endMark breaks the chain. onFrame ages both lists, and expired
 * entries stay in their slots, so the live counts go by age.
 */
#include "platform/TyreTraces.h"

#include <algorithm>

#include "platform/Time.h"

namespace rh {

TyreTraces::TyreTraces() {
    marks_.reserve(kMarkCapacity);
    puffs_.reserve(kPuffCapacity);
    // -1 means no open stretch; other values are indices into marks_.
    std::fill(std::begin(open_), std::end(open_), -1);
}

void TyreTraces::mark(int wheel, Vec3 at, Vec3 normal, float width, float strength) {
    if (wheel < 0 || wheel >= kWheels) return;
    int& open = open_[wheel];
    if (open >= 0) {
        SkidMark& m = marks_[static_cast<std::size_t>(open)];
        m.to = at;
        m.strength = std::max(m.strength, strength);
        if (distance(m.from, m.to) < markSegment) return;
    }
    // A new stretch starts where the last one ended, so the band runs on without gaps.
    const Vec3 from = open >= 0 ? marks_[static_cast<std::size_t>(open)].to : at;
    const SkidMark fresh{from, at, normal, width, strength, 0};
    std::size_t slot = 0;
    if (marks_.size() < kMarkCapacity) {
        slot = marks_.size();
        marks_.push_back(fresh);
    } else {
        slot = nextMark_;
        marks_[slot] = fresh;
        // The ring took the slot of another wheel's open stretch: that wheel starts afresh.
        for (int& o : open_)
            if (o == static_cast<int>(slot)) o = -1;
    }
    // Wraps to 0 as the last free slot fills, so replacement starts with the oldest mark.
    nextMark_ = (slot + 1) % kMarkCapacity;
    // Set after the loop above, which would otherwise clear this wheel's new index as well.
    open = static_cast<int>(slot);
    ++marksLaid_;
}

void TyreTraces::endMark(int wheel) {
    if (wheel >= 0 && wheel < kWheels) open_[wheel] = -1;
}

void TyreTraces::puff(Vec3 at, Vec3 velocity, float size, float life, float density) {
    const SmokePuff p{at, velocity, 0, std::max(life, 0.05f), size, std::clamp(density, 0.0f, 1.0f)};
    if (puffs_.size() < kPuffCapacity) {
        puffs_.push_back(p);
    } else {
        puffs_[nextPuff_] = p;
        nextPuff_ = (nextPuff_ + 1) % kPuffCapacity;
    }
    ++puffsMade_;
}

void TyreTraces::age(float dt) {
    if (dt <= 0) return;
    for (SkidMark& m : marks_) m.age = std::min(m.age + dt, markLife);
    for (SmokePuff& p : puffs_) {
        if (p.age >= p.life) continue;
        p.age = std::min(p.age + dt, p.life);
        p.position += p.velocity * dt;
        // The inner min keeps drag from reversing the motion on a long frame: dt = 0.1 leaves 0.85
        // of the velocity.
        p.velocity = p.velocity * (1.0f - std::min(1.5f * dt, 1.0f)) + Vec3::up() * (0.6f * dt);  // drag, then it rises
        p.size += smokeGrowth * dt;
    }
}

int TyreTraces::liveMarks() const {
    return static_cast<int>(std::count_if(marks_.begin(), marks_.end(), [this](const SkidMark& m) { return m.age < markLife; }));
}

int TyreTraces::livePuffs() const {
    return static_cast<int>(std::count_if(puffs_.begin(), puffs_.end(), [](const SmokePuff& p) { return p.age < p.life; }));
}

std::string TyreTraces::describe() const {
    return std::to_string(liveMarks()) + " marks " + std::to_string(livePuffs()) + " puffs";
}

void TyreTraces::onFrame() { age(Time::delta()); }

}  // namespace rh
