#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rh {

/// A process-wide event with one text argument whose subscribers may be added and removed
/// from any thread while it is sent. Each change builds a new list and swaps it in with a
/// compare-and-swap, retried until no other change came in between; a send calls the list
/// it found, which stays alive for as long as that send needs it.
class AdsDebugEvent {
public:
    using Callback = std::function<void(const std::string& msg)>;
    /// Names a subscription for unsubscribe; 0 is never handed out.
    using Subscription = std::uint64_t;

    Subscription subscribe(Callback callback);
    /// False when that subscription is not (or no longer) there.
    bool unsubscribe(Subscription subscription);
    /// Calls every subscriber, in the order they came; a subscriber removed meanwhile may
    /// still hear this one message.
    void send(const std::string& msg) const;
    [[nodiscard]] bool hasSubscribers() const;
    [[nodiscard]] std::size_t subscriberCount() const;

private:
    struct Subscriber {
        Subscription id;
        Callback callback;
    };
    using List = std::vector<Subscriber>;

    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
    std::atomic<Subscription> nextId_{1};
};

}  // namespace rh
