#pragma once
#include <cstdint>
#include <queue>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace rh {

/// Owns every suspended routine. Routines waiting on time sit in a heap ordered by when they
/// are due, so a frame costs nothing for routines that are not due yet.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Takes the routine, tied to owner, and runs it up to its first wait.
    void start(Component& owner, Routine routine);
    /// Abandons every routine the component started (its object was hidden or destroyed).
    void cancelOwnedBy(Component& owner);
    /// Resumes the routines waiting for a frame and those due at game time now.
    void resumeDue(double now);
    /// Abandons everything (the engine shuts down).
    void clear();

    [[nodiscard]] std::size_t liveCount() const { return live_; }

    // Called by the awaiters from inside a running routine.
    void waitSeconds(std::uint32_t slot, double seconds);
    void waitFrame(std::uint32_t slot);

    void setNow(double now) { now_ = now; }

private:
    struct Slot {
        Routine::Handle handle;
        ComponentId owner;
        std::uint32_t serial = 0;
        bool running = false;
        bool cancelled = false;
    };
    struct Timer {
        double due;
        std::uint64_t order;
        std::uint32_t slot, serial;
        bool operator>(const Timer& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    using Ticket = RoutineTicket;

    void resume(std::uint32_t slot);
    void release(std::uint32_t slot);
    [[nodiscard]] bool current(Ticket t) const;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t nextSerial_ = 1;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
    std::vector<Ticket> nextFrame_;
    std::uint64_t order_ = 0;
    double now_ = 0;
    std::size_t live_ = 0;
};

}  // namespace rh
