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
    // The writer goes first: its last commit may still ask for a checkpoint.
    writer_->stop();
    checkpointer_->stop();
}

std::int32_t SqliteStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : 0;
}

void SqliteStore::setInt(std::string_view key, std::int32_t value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    writer_->enqueue(key, value);
}

void SqliteStore::flush() { writer_->flush(); }

SqliteStoreStats SqliteStore::stats() const {
    return {writer_->commits(), checkpointer_->completed()};
}

}  // namespace rh
