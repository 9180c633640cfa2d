#pragma once
#include <cstddef>

#include "engine/store/KeyMap.h"
#include "engine/store/SqliteConnection.h"

namespace rh {

/// What reading a damaged or foreign progress table gave.
struct SalvagedProgress {
    std::size_t rows = 0;  // keys read into the map
    DbStatus firstFailure; // ok when the whole table read cleanly
    bool otherShape = false;  // the table was readable and is not the one this store writes
};

/// Reads every key/value row of the progress table that can still be read, whatever the
/// table's shape: the "key" and "value" columns, else its first two. Rows are walked in
/// stored order from both ends, so damage in the middle costs only the rows behind it.
[[nodiscard]] SalvagedProgress salvageProgress(SqliteConnection& db, KeyMap& out);

}  // namespace rh
