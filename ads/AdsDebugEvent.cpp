#include "ads/AdsDebugEvent.h"

#include <algorithm>

namespace rh {

AdsDebugEvent::Subscription AdsDebugEvent::subscribe(Callback callback) {
    const Subscription id = nextId_.fetch_add(1, std::memory_order_relaxed);
    std::shared_ptr<const List> seen = list_.load();
    for (;;) {
        auto next = std::make_shared<List>(*seen);
        next->push_back({id, callback});
        if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return id;
        // seen now holds the list another thread put in: build on that one.
    }
}

bool AdsDebugEvent::unsubscribe(Subscription subscription) {
    std::shared_ptr<const List> seen = list_.load();
    for (;;) {
        const auto found = std::find_if(seen->begin(), seen->end(),
                                        [&](const Subscriber& s) { return s.id == subscription; });
        if (found == seen->end()) return false;
        auto next = std::make_shared<List>();
        next->reserve(seen->size() - 1);
        for (const Subscriber& s : *seen)
            if (s.id != subscription) next->push_back(s);
        if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return true;
    }
}

void AdsDebugEvent::send(const std::string& msg) const {
    const std::shared_ptr<const List> now = list_.load();
    for (const Subscriber& s : *now) s.callback(msg);
}

bool AdsDebugEvent::hasSubscribers() const { return !list_.load()->empty(); }

std::size_t AdsDebugEvent::subscriberCount() const { return list_.load()->size(); }

}  // namespace rh
