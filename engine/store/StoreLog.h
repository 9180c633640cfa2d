#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace rh {

/// The store's log sink. Background threads log too, so calls are serialised here
/// and the game's callback never sees two lines at once.
class StoreLog {
public:
    explicit StoreLog(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

    /// Sends one line, prefixed with the subsystem tag; line breaks inside text (SQLite's
    /// integrity reports have them) become spaces.
    void line(std::string_view text) {
        if (!sink_) return;
        std::string tagged = "STORE: ";
        for (const char c : text) tagged += (c == '\n' || c == '\r') ? ' ' : c;
        const std::lock_guard lock(mutex_);
        try {
            sink_(tagged);
        } catch (...) {
            // A throwing sink must not take a background thread down with it.
        }
    }

private:
    std::function<void(std::string_view)> sink_;
    std::mutex mutex_;
};

}  // namespace rh
