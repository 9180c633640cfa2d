#include "engine/store/BatchWriter.h"
#include "engine/store/BackgroundPriority.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

namespace rh {

namespace {

using namespace std::chrono_literals;
// Tries a frame makes for the writer's lock before it leaves its changes to the next frame.
// Never a yield between them: on one core that hands the rest of the game thread's time
// slice to the writer.
constexpr int kOfferAttempts = 64;
// After this long without a commit the writer folds the WAL into the file if it grew.
constexpr auto kQuietPeriod = 50ms;
constexpr auto kFirstBackoff = 50ms;
constexpr auto kMaxBackoff = 1000ms;
// WAL growth that earns a checkpoint while writes keep coming (SQLite's own default).
constexpr int kCheckpointPages = 1000;
}  // namespace

BatchWriter::BatchWriter(std::filesystem::path file, SqliteConnection db,
                         std::function<bool()> injectCommitFailure, StoreLog& log,
                         Checkpointer& checkpointer)
    : file_(std::move(file)),
      injectCommitFailure_(std::move(injectCommitFailure)),
      log_(log),
      checkpointer_(checkpointer),
      backoff_(kFirstBackoff) {
    adopt(std::move(db));
    // Without the writer's lock: the checkpoint thread runs at idle priority, and holding the
    // lock there could leave the writer waiting for a core it may never get. A wake lost to
    // that only leaves the next save to begin the log, as it would without this.
    checkpointer_.whenAllTakenIn([this] {
        logTakenIn_.store(true);
        wakeCv_.notify_one();
    });
}

BatchWriter::~BatchWriter() { stop(); }

void BatchWriter::start() {
    const std::lock_guard lock(mutex_);
    try {
        thread_ = std::thread([this] {
            nameThisThread("rh-store-write");
            // Not idle: on a core kept busy by other programs that could hold a change back
            // past the 50 ms in which it must reach the disk.
            lowerThisThreadsPriority(BackgroundPriority::kLow);
            run();
        });
        running_ = true;
    } catch (const std::system_error& error) {
        log_.line(std::string("cannot start the writer thread (") + error.what() +
                  "); progress will not be saved to " + file_.string());
    }
}

bool BatchWriter::takeLocked(std::vector<Change>& changes) {
    queuedSeq_ += changes.size();
    if (pending_.empty()) {
        pending_.swap(changes);
    } else {
        pending_.insert(pending_.end(), changes.begin(), changes.end());
    }
    const bool wake = !awake_;
    awake_ = true;
    return wake;
}

void BatchWriter::enqueue(std::vector<Change>& changes) {
    if (changes.empty()) return;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        wake = takeLocked(changes);
    }
    changes.clear();
    // Only the idle-to-busy transition costs a system call.
    if (wake) wakeCv_.notify_one();
}

bool BatchWriter::offer(std::vector<Change>& changes) {
    if (changes.empty()) return true;
    // The writer holds the lock only for a swap, so a few quick tries almost always get it; a
    // writer preempted while holding it costs the frame no more than those tries.
    std::unique_lock lock(mutex_, std::defer_lock);
    for (int attempt = 0; attempt < kOfferAttempts && !lock.try_lock(); ++attempt) {
    }
    if (!lock.owns_lock()) return false;
    const bool wake = takeLocked(changes);
    lock.unlock();
    changes.clear();
    if (wake) wakeCv_.notify_one();
    return true;
}

void BatchWriter::flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queuedSeq_;
    if (!running_ || savedSeq_ >= target) return;
    const std::uint64_t failuresBefore = failedCommits_;
    flushRequested_ = true;
    wakeCv_.notify_one();
    doneCv_.wait(lock, [&] {
        return savedSeq_ >= target || failedCommits_ != failuresBefore || !running_;
    });
}

void BatchWriter::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeCv_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void BatchWriter::run() {
    std::unique_lock lock(mutex_);
    auto lastCommit = Clock::now();
    auto retryAt = Clock::time_point{};
    const auto interrupted = [this] { return stopping_ || flushRequested_; };
    DbStatus lastFailure;
    std::size_t lost = 0;

    bool checkpointAsked = true;
    for (;;) {
        if (pending_.empty() && batch_.empty()) {
            flushRequested_ = false;
            if (stopping_) break;
            if (logTakenIn_.exchange(false)) {
                lock.unlock();
                beginTheLogAgain();
                lock.lock();
                continue;
            }
            // Asleep until a frame hands changes over. The frame does that just before it waits
            // for the next one, so the commit runs while the game thread has nothing to do,
            // instead of on a timer of its own in the middle of a frame.
            awake_ = false;
            const auto wanted = [this] {
                return !pending_.empty() || stopping_ || flushRequested_ || logTakenIn_.load();
            };
            if (checkpointAsked) {
                wakeCv_.wait(lock, wanted);
            } else if (!wakeCv_.wait_until(lock, lastCommit + kQuietPeriod, wanted)) {
                awake_ = true;
                checkpointAsked = true;
                lock.unlock();
                requestCheckpointIfDirty();
                lock.lock();
                continue;
            }
            awake_ = true;
            continue;
        }
        if (!batch_.empty() && !interrupted() && Clock::now() < retryAt) {
            wakeCv_.wait_until(lock, retryAt, interrupted);
            continue;
        }

        // The game thread only ever waits for this swap; sorting the changes out happens
        // after the lock is released.
        drained_.swap(pending_);
        const std::uint64_t seq = queuedSeq_;
        const bool lastChance = stopping_;
        flushRequested_ = false;
        lock.unlock();

        // A failed batch is still in batch_; newer changes win over it key by key.
        for (const auto& [key, value] : drained_) batch_.insert_or_assign(*key, value);
        drained_.clear();

        const DbStatus status = save();
        // A save begins the log itself when it finds it taken in.
        if (status.ok()) logTakenIn_.store(false);
        reportOutcome(status);
        const std::size_t unsaved = batch_.size();
        if (status.ok()) batch_.clear();

        lock.lock();
        lastCommit = Clock::now();
        checkpointAsked = false;
        if (status.ok()) {
            savedSeq_ = seq;
        } else {
            ++failedCommits_;
            retryAt = lastCommit + backoff_;
            backoff_ = std::min<std::chrono::milliseconds>(backoff_ * 2, kMaxBackoff);
        }
        doneCv_.notify_all();
        if (!status.ok() && lastChance) {
            lastFailure = status;
            lost = unsaved;
            break;
        }
    }

    running_ = false;
    doneCv_.notify_all();
    lock.unlock();
    if (lost > 0) {
        log_.line("could not save " + std::to_string(lost) + " changes to " + file_.string() +
                  " before closing (" + lastFailure.message + "); they are lost");
    }
    writer_.reset();
    db_.close();
}

DbStatus BatchWriter::save() {
    DbStatus status = writer_.write(db_, batch_, injectCommitFailure_);
    if (status.ok()) {
        commits_.fetch_add(1, std::memory_order_relaxed);
        requestCheckpointIfLarge();
    }
    return status;
}

void BatchWriter::beginTheLogAgain() {
    // Where it cannot be written the next save begins the log, as it would without this. It is
    // no save, so no checkpoint follows it: one would take it in and have the log begun again,
    // over and over.
    (void)beginTheLog(db_);
}

void BatchWriter::adopt(SqliteConnection db) {
    writer_.reset();
    db_ = std::move(db);
    walPages_ = 0;
    walPagesAtRequest_ = 0;
    // Replaces SQLite's autocheckpoint hook, which is off anyway: we only want the WAL size.
    sqlite3_wal_hook(db_.handle(), &BatchWriter::onWalCommit, this);
}

int BatchWriter::onWalCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    static_cast<BatchWriter*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

void BatchWriter::requestCheckpointIfLarge() {
    if (walPages_ < walPagesAtRequest_) walPagesAtRequest_ = 0;  // the WAL started over
    const bool grown = walPages_ - walPagesAtRequest_ >= kCheckpointPages;
    // One the checkpointer put off as too soon is asked again with every commit, so that it
    // starts right after one.
    if (!grown && !checkpointer_.pending()) return;
    if (grown) walPagesAtRequest_ = walPages_;
    checkpointer_.request();
}

void BatchWriter::requestCheckpointIfDirty() {
    if (walPages_ < walPagesAtRequest_) walPagesAtRequest_ = 0;
    // A request the checkpointer put off as too soon is asked again, or it would wait for
    // the next burst of writes.
    if (walPages_ == walPagesAtRequest_ && !checkpointer_.pending()) return;
    walPagesAtRequest_ = walPages_;
    checkpointer_.request();
}

void BatchWriter::reportOutcome(const DbStatus& status) {
    if (status.ok()) {
        backoff_ = kFirstBackoff;
        if (failing_) log_.line("saving progress to " + file_.string() + " works again");
        failing_ = false;
        return;
    }
    if (failing_) return;  // one line per outage, however many retries it takes
    failing_ = true;
    log_.line("could not save progress to " + file_.string() + " (" + status.message + "); keeping " +
              std::to_string(batch_.size()) + " changes in memory and retrying");
}

}  // namespace rh
