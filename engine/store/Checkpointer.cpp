#include "engine/store/Checkpointer.h"
#include "engine/store/BackgroundPriority.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace rh {

namespace {
// Each checkpoint syncs the WAL and the store file; back-to-back requests during a burst
// of writes gain nothing from running more often than this.
constexpr auto kMinGap = std::chrono::milliseconds(100);
}  // namespace

Checkpointer::Checkpointer(std::filesystem::path file, StoreLog& log)
    : file_(std::move(file)), log_(log) {}

Checkpointer::~Checkpointer() { stop(); }

void Checkpointer::start() {
    try {
        thread_ = std::thread([this] {
            nameThisThread("rh-checkpoint");
            // Saved progress is safe in the WAL already, so a checkpoint may wait for a free core.
            lowerThisThreadsPriority(BackgroundPriority::kIdle);
            run();
        });
    } catch (const std::system_error& error) {
        log_.line(std::string("cannot start the checkpoint thread (") + error.what() +
                  "); the WAL of " + file_.string() + " will only be folded in at close");
    }
}

void Checkpointer::request() {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
        ++asks_;
    }
    cv_.notify_one();
}

bool Checkpointer::pending() {
    const std::lock_guard lock(mutex_);
    return requested_;
}

void Checkpointer::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    std::uint64_t seen = 0;
    auto last = std::chrono::steady_clock::now() - kMinGap;
    for (;;) {
        cv_.wait(lock, [&] { return (requested_ && asks_ != seen) || stopping_; });
        if (stopping_) break;
        seen = asks_;
        if (std::chrono::steady_clock::now() - last < kMinGap) continue;
        requested_ = false;
        lock.unlock();
        checkpointOnce();
        lock.lock();
        last = std::chrono::steady_clock::now();
    }
    lock.unlock();
    db_.close();
}

void Checkpointer::checkpointOnce() {
    if (!db_.isOpen()) {
        // The writer creates the file; a checkpoint is only asked for after it committed.
        if (DbStatus status = db_.open(file_, false); !status.ok()) {
            db_.close();
            reportFailure(status);
            return;
        }
        db_.setCheckpointOnClose(true);
    }
    int walFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             &walFrames, &copiedFrames);
    if (rc == SQLITE_OK) {
        completed_.fetch_add(1, std::memory_order_relaxed);
        failing_ = false;
        if (walFrames > 0 && copiedFrames == walFrames && allTakenIn_) allTakenIn_();
    } else if ((rc & 0xff) != SQLITE_BUSY) {
        // Busy only means another process is checkpointing this file right now.
        reportFailure(db_.failure(rc, "checkpoint"));
    }
}

void Checkpointer::reportFailure(const DbStatus& status) {
    if (failing_) return;
    failing_ = true;
    log_.line("cannot checkpoint " + file_.string() + " (" + status.message +
              "); saved progress is safe in the WAL, will retry");
}

}  // namespace rh
