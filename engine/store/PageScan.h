#pragma once
#include <cstddef>
#include <filesystem>

#include "engine/store/KeyMap.h"

namespace rh {

/// Reads the progress rows straight off the pages of a damaged store file, for when SQLite
/// cannot reach them (a damaged header, schema or root page leaves intact leaves behind).
/// Takes only cells shaped as this store writes them (a text key, a whole-number value) from
/// index b-tree pages, and adds only keys out does not hold yet. Returns the keys added.
[[nodiscard]] std::size_t scanProgressPages(const std::filesystem::path& file, KeyMap& out);

}  // namespace rh
