#pragma once
#include <filesystem>
#include <string>

#include "engine/store/KeyMap.h"
#include "engine/store/SqliteConnection.h"
#include "engine/store/StoreLog.h"

namespace rh {

/// How the game may use its progress file this run.
enum class ProgressAccess {
    Saving,      // loaded, and changes are written to it
    ReadOnly,    // loaded what could be read; nothing is ever written
    MemoryOnly,  // nothing could be read; nothing is ever written
};

/// A connection to the progress file, or why there is none.
struct OpenedProgressFile {
    SqliteConnection db;  // open and ready for writing when access is Saving
    ProgressAccess access = ProgressAccess::MemoryOnly;
};

struct ProgressFileRequest {
    bool mayWrite = true;      // false: only read, whatever the file's state
    std::string playedMarker;  // set to 1 in a file rebuilt from salvaged rows; may be empty
};

/// Opens the progress file and loads every row into values. Only a file that SQLite says is
/// not a database, or is damaged (including a progress table of another shape), is moved
/// aside; whatever rows can still be read go into a fresh file. Any other failure (busy, full,
/// read-only, I/O error, a -wal or -shm that cannot be opened) leaves the file alone: what
/// can be read is loaded and nothing is written this run. Logs one line for every outcome
/// but a clean read-write open, or a read-only open that was asked for and worked.
[[nodiscard]] OpenedProgressFile openProgressFile(const std::filesystem::path& file,
                                                  const ProgressFileRequest& request, KeyMap& values,
                                                  StoreLog& log);

}  // namespace rh
