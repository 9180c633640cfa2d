#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/store/Checkpointer.h"
#include "engine/store/KeyMap.h"
#include "engine/store/ProgressTable.h"
#include "engine/store/SqliteConnection.h"
#include "engine/store/StoreLog.h"

namespace rh {

/// Takes changes from the game thread and commits them on its own thread in batches:
/// only the latest value of each changed key, one transaction per batch. A failed batch
/// is kept, merged with newer changes and retried with a growing pause.
class BatchWriter {
public:
    /// db is the open, checked progress file; the writer never opens another.
    BatchWriter(std::filesystem::path file, SqliteConnection db, std::function<bool()> injectCommitFailure,
                StoreLog& log, Checkpointer& checkpointer);
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    ~BatchWriter();

    /// Starts the thread; logs when it cannot be started (changes then stay in memory).
    void start();
    /// One change: the key lives in the store's memory, unchanged, for the writer's lifetime.
    using Change = std::pair<const std::string*, std::int32_t>;
    /// Takes a run of changes, in the order they were written, and leaves changes empty
    /// (possibly with the capacity of an earlier run, so steady use never allocates).
    /// Never touches the disk; wakes the writer only when it sleeps (it sleeps between commits,
    /// so the frame's hand-over starts the next one while the game thread waits for its frame).
    void enqueue(std::vector<Change>& changes);
    /// As enqueue, but never waits for the writer: while the writer holds the queue (it runs at
    /// a low priority, so it may be held up there), answers false and leaves changes as they
    /// were, for the next try.
    bool offer(std::vector<Change>& changes);
    /// Blocks until every change queued so far is committed, or until a commit attempt
    /// made for it has failed (the changes stay queued and keep being retried).
    void flush();
    /// Makes a last attempt at anything queued, then stops the thread.
    void stop();
    /// Transactions committed so far.
    [[nodiscard]] std::uint64_t commits() const { return commits_.load(std::memory_order_relaxed); }

private:
    // Tests hold the queue the way a preempted writer would.
    friend struct BatchWriterQueueHold;
    using Clock = std::chrono::steady_clock;

    void run();
    /// Moves changes onto the queue under the lock; true when the writer must be woken.
    bool takeLocked(std::vector<Change>& changes);
    [[nodiscard]] DbStatus save();
    void adopt(SqliteConnection db);
    void beginTheLogAgain();
    void requestCheckpointIfLarge();
    void requestCheckpointIfDirty();
    void reportOutcome(const DbStatus& status);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);

    const std::filesystem::path file_;
    const std::function<bool()> injectCommitFailure_;
    StoreLog& log_;
    Checkpointer& checkpointer_;

    // Shared with the game thread, guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wakeCv_;  // writer waits here
    std::condition_variable doneCv_;  // flush waits here
    std::vector<Change> pending_;     // in the order written; the writer keeps the latest
    std::uint64_t queuedSeq_ = 0;     // changes queued so far
    std::uint64_t savedSeq_ = 0;      // changes committed so far
    std::uint64_t failedCommits_ = 0;
    bool awake_ = true;               // false while the writer sleeps until changes come
    bool flushRequested_ = false;
    bool stopping_ = false;
    bool running_ = false;

    // Writer thread only.
    SqliteConnection db_;
    ProgressWriter writer_;
    std::vector<Change> drained_;     // taken from pending_, its capacity handed back
    KeyMap batch_;                    // being committed, or waiting for a retry
    bool failing_ = false;
    std::chrono::milliseconds backoff_;
    int walPages_ = 0;
    int walPagesAtRequest_ = 0;

    // Set by the checkpoint thread when it took in the whole WAL: the next write begins the log
    // afresh and syncs its header, so the writer does that while no change waits for it.
    std::atomic<bool> logTakenIn_{false};
    std::atomic<std::uint64_t> commits_{0};
    std::thread thread_;
};

}  // namespace rh
