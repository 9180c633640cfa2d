// Child program for the store's multi-process tests.
//   store_kill_writer counter <file> [<sync ms>]
//       Counts up under "counter" from the stored value, about once a millisecond, until
//       killed. Prints "S <v>" before each setInt and "D <v> <steady ns>" after it returns.
//       With <sync ms>, every sync to the disk takes that much longer, as on a disk busy
//       writing out other programs' data.
//   store_kill_writer counter-after-checkpoint <file> [<sync ms>]
//       As counter, but after the first value waits for a checkpoint to take it in, then
//       prints "R" and counts on.
//   store_kill_writer keys <file> <prefix> <count> <shared>
//       Writes <prefix><i> = i + 1 and "shared" = <shared> for each i, flushes and exits;
//       exit code 2 when the store logged a save failure or damage.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/store/SqliteStore.h"

namespace {

std::atomic<bool> troubleLogged{false};
std::atomic<int> extraSyncMs{0};

void waitAsASlowDiskWould() {
    if (const int ms = extraSyncMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void writeLine(const std::string& line) {
    // One write per line: lines stay whole in the pipe even when the process dies mid-run.
    const std::string withEnd = line + "\n";
    std::size_t done = 0;
    while (done < withEnd.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, withEnd.data() + done, withEnd.size() - done);
        if (n <= 0) std::_Exit(3);
        done += static_cast<std::size_t>(n);
    }
}

std::unique_ptr<rh::SqliteStore> openStore(const char* file) {
    rh::SqliteStoreOptions options;
    options.file = file;
    options.log = [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        troubleLogged = true;
    };
    return rh::SqliteStore::open(std::move(options));
}

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void count(rh::SqliteStore& store, std::int32_t& value) {
    ++value;
    writeLine("S " + std::to_string(value));
    store.setInt("counter", value);
    store.endFrame();  // a frame a millisecond, as the engine ends each of its frames
    writeLine("D " + std::to_string(value) + " " + std::to_string(steadyNs()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// With afterCheckpoint, counts once, waits until a checkpoint took that in and for three slow
// syncs more, says "R" and counts on: the way a game saves again after a quiet while.
int countUntilKilled(const char* file, bool afterCheckpoint) {
    auto store = openStore(file);
    std::int32_t value = store->getInt("counter");
    // Bounded so a parent that died cannot leave this running forever.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    if (afterCheckpoint) {
        count(*store, value);
        while (store->stats().checkpoints == 0 && std::chrono::steady_clock::now() < giveUp) {
            // Frames go on while nothing changes: one may hand over what an earlier could not.
            store->endFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * extraSyncMs.load()));
        writeLine("R");
    }
    while (std::chrono::steady_clock::now() < giveUp) count(*store, value);
    return 1;
}

int writeKeys(const char* file, const std::string& prefix, int count, std::int32_t shared) {
    auto store = openStore(file);
    for (int i = 0; i < count; ++i) {
        store->setInt(prefix + std::to_string(i), i + 1);
        store->setInt("shared", shared);
        // Spread the writes over many batches so both processes commit in turns.
        if (i % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    store->flush();
    store.reset();
    return troubleLogged ? 2 : 0;
}

}  // namespace

// SQLite syncs through these; the program's own definitions come before the C library's.
extern "C" int fsync(int fd) {
    waitAsASlowDiskWould();
    return static_cast<int>(syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
    waitAsASlowDiskWould();
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if ((mode == "counter" || mode == "counter-after-checkpoint") && (argc == 3 || argc == 4)) {
        if (argc == 4) extraSyncMs = std::atoi(argv[3]);
        return countUntilKilled(argv[2], mode == "counter-after-checkpoint");
    }
    if (mode == "keys" && argc == 6) {
        return writeKeys(argv[2], argv[3], std::atoi(argv[4]),
                         static_cast<std::int32_t>(std::atoi(argv[5])));
    }
    std::fprintf(stderr,
                 "usage: store_kill_writer counter[-after-checkpoint] <file> [<sync ms>]\n"
                 "       store_kill_writer keys <file> <prefix> <count> <shared>\n");
    return 64;
}
