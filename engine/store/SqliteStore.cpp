#include "engine/store/SqliteStore.h"

#include <string>
#include <utility>

#include "engine/store/BatchWriter.h"
#include "engine/store/Checkpointer.h"
#include "engine/store/ProgressFile.h"

namespace rh {

std::unique_ptr<SqliteStore> SqliteStore::open(SqliteStoreOptions options) {
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(options)));
}

SqliteStore::SqliteStore(SqliteStoreOptions options) : log_(std::move(options.log)) {
    ProgressFileRequest request;
    request.mayWrite = !options.readOnly;
    request.playedMarker = std::move(options.playedMarker);
    OpenedProgressFile opened = openProgressFile(options.file, request, values_, log_);
    // Without a sound file to write to, no writer exists, so nothing can reach the disk later
    // in the run: not even first-start defaults once the folder happens to become writable.
    if (opened.access != ProgressAccess::Saving) return;
    checkpointer_ = std::make_unique<Checkpointer>(options.file, log_);
    writer_ = std::make_unique<BatchWriter>(options.file, std::move(opened.db),
                                            std::move(options.injectCommitFailure), log_, *checkpointer_);
    checkpointer_->start();
    writer_->start();
}

SqliteStore::~SqliteStore() {
    if (!writer_) return;
    writer_->enqueue(unsent_);
    // The writer goes first: its last commit may still ask for a checkpoint.
    writer_->stop();
    checkpointer_->stop();
}

std::int32_t SqliteStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

namespace {
// Writes made outside frames (tools, a long frame) still leave within this.
constexpr auto kLongestUnsent = std::chrono::milliseconds(5);
}  // namespace

void SqliteStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        it = values_.emplace(std::string(key), value).first;
    }
    if (!writer_) return;
    // Keys are never erased and map nodes never move, so the writer may read this key.
    const auto now = std::chrono::steady_clock::now();
    if (unsent_.empty()) unsentSince_ = now;
    unsent_.emplace_back(&it->first, value);
    if (now - unsentSince_ >= kLongestUnsent) writer_->offer(unsent_);
}

void SqliteStore::endFrame() {
    // A frame never waits for the writer: what it cannot hand over now goes with the next one.
    if (writer_) writer_->offer(unsent_);
}

void SqliteStore::flush() {
    if (!writer_) return;
    writer_->enqueue(unsent_);
    writer_->flush();
}

SqliteStoreStats SqliteStore::stats() const {
    if (!writer_) return {};
    return {writer_->commits(), checkpointer_->completed()};
}

}  // namespace rh
