// The game thread asks for turns as long as a slow frame, and keeps its priority.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

namespace rh::test {
namespace {

/// The calling thread's turn length in nanoseconds as the scheduler reports it; -1 when not.
long long sliceOfThisThread() {
    std::ifstream in("/proc/thread-self/sched");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("se.slice")) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        long long ns = -1;
        fields >> ns;
        return ns;
    }
    return -1;
}

/// Puts the calling thread back to the scheduler's own turn length.
void resetSlice() {
    struct {
        std::uint32_t size, policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime, deadline, period;
    } attr{};
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    attr.nice = getpriority(PRIO_PROCESS, 0);
    syscall(SYS_sched_setattr, 0, &attr, 0u);
}

bool kernelTakesTurnLengths() {
    utsname u{};
    if (uname(&u) != 0) return false;
    int major = 0, minor = 0;
    if (std::sscanf(u.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 6 || (major == 6 && minor >= 12);
}

TEST(FrameTurns, AnEngineGivesItsThreadFrameLongTurnsAtTheSamePriority) {
    if (!kernelTakesTurnLengths() || sliceOfThisThread() < 0) GTEST_SKIP() << "the kernel keeps turn lengths its own";
    resetSlice();
    const long long before = sliceOfThisThread();
    ASSERT_LT(before, 20'000'000) << "the scheduler's own turns are shorter than a slow frame";
    const int policy = sched_getscheduler(0);
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);

    HeadlessBackend backend;
    EngineOptions options;
    options.backend = &backend;
    auto engine = std::make_unique<Engine>(std::move(options));
    EXPECT_EQ(sliceOfThisThread(), 20'000'000);
    EXPECT_EQ(sched_getscheduler(0), policy);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), nice);
    engine.reset();
    resetSlice();
}

}  // namespace
}  // namespace rh::test
#endif
