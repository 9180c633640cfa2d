#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// The diagnostic log: plain text lines, no levels, fanned out to every sink (stderr, the log
/// file, the automation console's capture).
class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    void line(std::string_view text) {
        const std::lock_guard lock(mutex_);  // the store's threads log too
        for (auto& s : sinks_) s(text);
    }
    /// Adds a sink; returns its id for removeSink.
    int addSink(Sink sink) {
        const std::lock_guard lock(mutex_);
        sinks_.push_back({nextId_, std::move(sink)});
        return nextId_++;
    }
    /// Removes a sink; once this returns it is not called again.
    void removeSink(int id) {
        const std::lock_guard lock(mutex_);
        std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
    }

private:
    struct Entry {
        int id;
        Sink fn;
        void operator()(std::string_view t) const { fn(t); }
    };
    std::mutex mutex_;
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

}  // namespace rh
