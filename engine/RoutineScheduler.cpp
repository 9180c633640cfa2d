#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace rh {
namespace {
// Game time is a sum of frame times; a routine due at 1.0 s must not wait for the frame after
// the one that reaches 0.99999999.
constexpr double kDueSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (Slot& s : slots_) {
        if (s.handle && !s.running) s.handle.destroy();
        s.handle = {};
    }
    slots_.clear();
    free_.clear();
    timers_ = {};
    nextFrame_.clear();
    live_ = 0;
}

void RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.owner = owner.id();
    s.serial = nextSerial_++;
    s.running = false;
    s.cancelled = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++live_;

    // Forget tickets of routines that have ended, so the owner's list stays short.
    auto& mine = owner.routines_;
    std::erase_if(mine, [this](Ticket t) { return !current(t); });
    mine.push_back({slot, s.serial});
    resume(slot);
}

bool RoutineScheduler::current(Ticket t) const {
    return t.slot < slots_.size() && slots_[t.slot].serial == t.serial && slots_[t.slot].handle;
}

void RoutineScheduler::cancelOwnedBy(Component& owner) {
    for (Ticket t : owner.routines_) {
        if (!current(t)) continue;
        Slot& s = slots_[t.slot];
        if (s.running)
            s.cancelled = true;  // ended by resume() once it suspends
        else
            release(t.slot);
    }
    owner.routines_.clear();
}

void RoutineScheduler::waitSeconds(std::uint32_t slot, double seconds) {
    Slot& s = slots_[slot];
    if (s.cancelled) return;
    timers_.push({now_ + std::max(0.0, seconds), order_++, slot, s.serial});
}

void RoutineScheduler::waitFrame(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.cancelled) return;
    nextFrame_.push_back({slot, s.serial});
}

void RoutineScheduler::resumeDue(double now) {
    now_ = now;
    // Only what was waiting before this phase runs now: a routine that waits again while
    // resumed here is due next frame at the earliest.
    std::vector<Ticket> frameWaiters;
    frameWaiters.swap(nextFrame_);
    const std::uint64_t orderLimit = order_;
    for (Ticket t : frameWaiters)
        if (current(t)) resume(t.slot);
    while (!timers_.empty()) {
        const Timer top = timers_.top();
        if (top.due > now + kDueSlack || top.order >= orderLimit) break;
        timers_.pop();
        if (current({top.slot, top.serial})) resume(top.slot);
    }
}

void RoutineScheduler::resume(std::uint32_t slot) {
    {
        Slot& s = slots_[slot];
        s.running = true;
        Routine::Handle h = s.handle;
        h.resume();
    }
    Slot& s = slots_[slot];  // the vector may have grown while the routine ran
    s.running = false;
    if (s.handle.done() || s.cancelled) release(slot);
}

void RoutineScheduler::release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.serial = 0;
    s.cancelled = false;
    free_.push_back(slot);
    --live_;
    if (h) h.destroy();
}

void SecondsAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->waitSeconds(h.promise().slot, seconds);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->waitFrame(h.promise().slot);
}

}  // namespace rh
