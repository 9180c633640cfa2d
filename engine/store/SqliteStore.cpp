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
    OpenedProgressFile opened = openProgressFile(options.file, &values_, log_);
    const bool usable = opened.status.ok();
    if (!usable) {
        log_.line("cannot use progress file " + options.file.string() + ": " + opened.status.message +
                  "; keeping progress in memory and retrying");
    }
    checkpointer_ = std::make_unique<Checkpointer>(options.file, log_);
    writer_ = std::make_unique<BatchWriter>(options.file, std::move(opened.db), !usable,
                                            std::move(options.injectCommitFailure), log_,
                                            *checkpointer_);
    checkpointer_->start();
    writer_->start();
}

SqliteStore::~SqliteStore() {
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
    // Keys are never erased and map nodes never move, so the writer may read this key.
    const auto now = std::chrono::steady_clock::now();
    if (unsent_.empty()) unsentSince_ = now;
    unsent_.emplace_back(&it->first, value);
    if (now - unsentSince_ >= kLongestUnsent) writer_->enqueue(unsent_);
}

void SqliteStore::endFrame() { writer_->enqueue(unsent_); }

void SqliteStore::flush() {
    writer_->enqueue(unsent_);
    writer_->flush();
}

SqliteStoreStats SqliteStore::stats() const {
    return {writer_->commits(), checkpointer_->completed()};
}

}  // namespace rh
