#pragma once
#include <filesystem>

#include "engine/store/KeyMap.h"
#include "engine/store/SqliteConnection.h"
#include "engine/store/StoreLog.h"

namespace rh {

/// A connection to the progress file, or the reason there is none.
struct OpenedProgressFile {
    SqliteConnection db;  // open and ready for writing when status.ok()
    DbStatus status;
};

/// Gets the progress file ready for writing: creates its folder, opens it, runs the
/// integrity check, creates the schema and, when values is not null, loads every row into
/// it. A damaged file is moved aside as it was (one log line) and replaced by an empty store.
/// Failures that say nothing about the file (busy, full, read-only) leave it untouched.
[[nodiscard]] OpenedProgressFile openProgressFile(const std::filesystem::path& file, KeyMap* values,
                                                  StoreLog& log);

}  // namespace rh
