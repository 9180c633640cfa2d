/*
 * Passes saved-progress reads and writes straight to the platform's stored settings, caching
 * nothing here.
 */
#include "progress/ProgressStore.h"

#include "platform/StoredSettings.h"

namespace rh::ProgressStore {

std::int32_t read(std::string_view key) { return storedSettings().getInt(key); }

void write(std::string_view key, std::int32_t value) { storedSettings().setInt(key, value); }

}  // namespace rh::ProgressStore
