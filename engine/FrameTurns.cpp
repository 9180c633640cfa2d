#include "engine/FrameTurns.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/ThreadScheduling.h"
#endif

namespace rh {

#if defined(__linux__)
namespace {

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
    // At the thread's own nice value, so its share stays what it was.
    return setThisThreadsScheduling(static_cast<std::uint32_t>(SCHED_OTHER), nice, kFrameLongTurnNs);
#else
    return false;
#endif
}

}  // namespace rh
