#include "engine/FrameTurns.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace rh {

#if defined(__linux__)
namespace {

// The kernel's argument to sched_setattr (linux/sched/types.h), which the C library does not wrap.
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};

// A frame at 50 a second: the slowest the game is meant to run.
constexpr std::uint64_t kFrameLongTurnNs = 20'000'000;

}  // namespace
#endif

bool askForFrameLongTurns() {
#if defined(__linux__)
    // Only a thread under normal scheduling; one a user put elsewhere stays there.
    if (sched_getscheduler(0) != SCHED_OTHER) return false;
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(self));
    if (errno != 0) return false;
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = nice;  // the thread's own, so its share stays what it was
    attr.runtime = kFrameLongTurnNs;
    return syscall(SYS_sched_setattr, self, &attr, 0u) == 0;
#else
    return false;
#endif
}

}  // namespace rh
