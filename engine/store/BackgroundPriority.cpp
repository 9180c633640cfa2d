#include "engine/store/BackgroundPriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "engine/ThreadScheduling.h"
#endif

namespace rh {

#if defined(__linux__)
namespace {

// A writer woken on a core busy with other programs is picked sooner when it asks for short
// turns (kernels that know the request, 6.12 on; older ones ignore it). It runs no more
// often for that: its nice value keeps its share.
constexpr std::uint64_t kShortTurnNs = 100'000;

// A low thread's nice value. At 19 it weighs 15 against a busy program's 1024, so with both
// cores kept busy by other programs a commit waited 70-95 ms for the core, past the 50 ms in
// which a change must reach the disk. At 10 (weight 110) it waited under 8 ms with four busy
// programs on two cores, even under the thread sanitizer, and batch scheduling still keeps it
// from taking a frame's core the moment it wakes.
constexpr int kLowNice = 10;
// An idle thread's nice value, kept should something move it back to normal scheduling.
constexpr int kIdleNice = 19;

}  // namespace
#endif

bool lowerThisThreadsPriority(BackgroundPriority priority) {
#if defined(__linux__)
    // Batch or idle scheduling: a thread woken by the game thread's hand-over, or by its own
    // timer, waits for the game thread to sleep or use up its time slice instead of taking the
    // core at once. A nice value belongs to one thread: the thread's own id leaves the game
    // thread be.
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    const bool idle = priority == BackgroundPriority::kIdle;
    const int policy = idle ? SCHED_IDLE : SCHED_BATCH;
    const int nice = idle ? kIdleNice : kLowNice;
    bool scheduled = setThisThreadsScheduling(static_cast<std::uint32_t>(policy), nice, idle ? 0 : kShortTurnNs);
    if (!scheduled) {
        // A kernel that refuses the short turns still takes the policy.
        const sched_param none{};
        scheduled = pthread_setschedparam(pthread_self(), policy, &none) == 0;
    }
    // Idle scheduling leaves the nice value as it was; set it for both.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(self), nice) == 0 && scheduled;
#else
    (void)priority;
    return false;
#endif
}

void nameThisThread(const char* name) {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

}  // namespace rh
