#pragma once
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <functional>

namespace rh {

/// The diagnostic log: plain text lines, no levels, fanned out to every sink (stderr, the log
/// file, the automation console's capture). The store's threads log too: lines reach the sinks
/// one at a time, and a sink removed is never called again once removeSink returns.
class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    /// Sends text to every sink. A line logged by a sink follows the current one, after it.
    void line(std::string_view text) {
        const std::lock_guard lock(mutex_);
        if (delivering_) {
            // Bounded, so a sink that logs about every line cannot keep the log busy forever.
            if (deferred_.size() < kMostDeferred) deferred_.emplace_back(text);
            return;
        }
        delivering_ = true;
        try {
            deliver(text);
            // Indexing, not iterating: a sink may log again and grow the list.
            for (std::size_t i = 0; i < deferred_.size(); ++i) deliver(std::string(deferred_[i]));
        } catch (...) {
            finishDelivery();
            throw;
        }
        finishDelivery();
    }
    /// Adds a sink; returns its id for removeSink.
    int addSink(Sink sink) {
        const std::lock_guard lock(mutex_);
        sinks_.push_back({nextId_, std::move(sink), false});
        return nextId_++;
    }
    /// Removes a sink; waits for a line being delivered on another thread.
    void removeSink(int id) {
        const std::lock_guard lock(mutex_);
        for (Entry& entry : sinks_) {
            if (entry.id == id) entry.removed = true;
        }
        // A sink removing itself (or another) mid-line is erased once the line is out.
        if (!delivering_) std::erase_if(sinks_, [](const Entry& e) { return e.removed; });
    }

private:
    static constexpr std::size_t kMostDeferred = 64;

    struct Entry {
        int id;
        Sink fn;
        bool removed;
    };

    void deliver(std::string_view text) {
        // A list keeps the sink being called in place while another is added.
        for (Entry& entry : sinks_) {
            if (!entry.removed) entry.fn(text);
        }
    }
    void finishDelivery() {
        deferred_.clear();
        delivering_ = false;
        std::erase_if(sinks_, [](const Entry& e) { return e.removed; });
    }

    // Recursive so that a sink may log, add or remove sinks on its own thread.
    std::recursive_mutex mutex_;
    std::list<Entry> sinks_;
    std::vector<std::string> deferred_;
    bool delivering_ = false;
    int nextId_ = 1;
};

}  // namespace rh
