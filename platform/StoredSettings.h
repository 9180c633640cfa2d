#pragma once
#include <cstdint>
#include <string_view>

namespace rh {

/// The engine's stored settings: whole numbers under exact, case-sensitive text keys
/// that survive restarts. Reads and writes are served from memory on the main thread;
/// persisting them is the implementation's business.
class StoredSettings {
public:
    virtual ~StoredSettings() = default;
    /// The value under key, or 0 when it was never written.
    [[nodiscard]] virtual std::int32_t getInt(std::string_view key) const = 0;
    /// Replaces the value under key. Never waits on the disk.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    /// Makes every earlier write durable before returning (scene change, focus loss, quit).
    virtual void flush() = 0;
    /// Called by the engine after every frame step: the frame's writes start their way to
    /// the disk together, so a write on its own never touches another thread.
    virtual void endFrame() {}
};

/// The running game's stored settings.
StoredSettings& storedSettings();

}  // namespace rh
