#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rh {

/// A process-wide event with one text argument whose subscribers may be added and removed
/// from any thread while it is sent. Each change copies the subscriber list and swaps the copy
/// in with a compare-and-swap, retried until no other change came in between. Whoever reads a
/// list first names it in a hazard slot, and a list swapped out is freed only once no slot
/// names it, so a send never reads freed memory and old lists never pile up.
class AdsDebugEvent {
public:
    using Callback = std::function<void(const std::string& msg)>;
    /// Names a subscription for unsubscribe; 0 is never handed out.
    using Subscription = std::uint64_t;

    AdsDebugEvent();
    ~AdsDebugEvent();
    AdsDebugEvent(const AdsDebugEvent&) = delete;
    AdsDebugEvent& operator=(const AdsDebugEvent&) = delete;

    Subscription subscribe(Callback callback);
    /// False when that subscription is not (or no longer) there.
    bool unsubscribe(Subscription subscription);
    /// Calls every subscriber, in the order they came; a subscriber removed meanwhile may
    /// still hear this one message.
    void send(const std::string& msg) const;
    [[nodiscard]] bool hasSubscribers() const { return subscriberCount() > 0; }
    [[nodiscard]] std::size_t subscriberCount() const;

private:
    struct Subscriber {
        Subscription id;
        Callback callback;
    };
    /// One version of the list; once swapped out it waits in the retired chain.
    struct Snapshot {
        std::vector<Subscriber> subscribers;
        Snapshot* nextRetired = nullptr;
    };
    /// A hazard slot held for as long as it lives, naming the list it protects.
    class Reading;
    /// More readers at once than this wait for a free slot.
    static constexpr int kSlots = 64;

    /// Swaps in the list that change makes of the current one; false when change declines.
    template <class Change>
    bool replace(Change change);
    void retire(Snapshot* old) const;
    void reclaim() const;

    std::atomic<Snapshot*> current_;
    mutable std::atomic<bool> slotTaken_[kSlots] = {};
    mutable std::atomic<Snapshot*> hazard_[kSlots] = {};
    mutable std::atomic<Snapshot*> retired_{nullptr};
    std::atomic<Subscription> nextId_{1};
};

}  // namespace rh
