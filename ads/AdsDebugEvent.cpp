#include "ads/AdsDebugEvent.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace rh {

class AdsDebugEvent::Reading {
public:
    explicit Reading(const AdsDebugEvent& event) : event_(event) {
        for (;;) {
            for (slot_ = 0; slot_ < kSlots; ++slot_)
                if (!event_.slotTaken_[slot_].exchange(true)) return;
            std::this_thread::yield();  // every slot busy: one frees soon
        }
    }
    ~Reading() {
        event_.hazard_[slot_].store(nullptr);
        event_.slotTaken_[slot_].store(false);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    /// The current list, named in this slot before it is used: once the check after naming
    /// it still finds it current, no reclaim can free it until the slot lets go.
    Snapshot* protect() {
        Snapshot* seen = event_.current_.load();
        for (;;) {
            event_.hazard_[slot_].store(seen);
            Snapshot* again = event_.current_.load();
            if (again == seen) return seen;
            seen = again;
        }
    }

private:
    const AdsDebugEvent& event_;
    int slot_ = 0;
};

AdsDebugEvent::AdsDebugEvent() : current_(new Snapshot) {}

AdsDebugEvent::~AdsDebugEvent() {
    delete current_.load();
    for (Snapshot* s = retired_.exchange(nullptr); s;) delete std::exchange(s, s->nextRetired);
}

template <class Change>
bool AdsDebugEvent::replace(Change change) {
    Reading reading(*this);
    for (;;) {
        Snapshot* seen = reading.protect();
        auto* next = new Snapshot;
        if (!change(seen->subscribers, next->subscribers)) {
            delete next;
            return false;
        }
        if (current_.compare_exchange_weak(seen, next)) {
            retire(seen);
            break;
        }
        // Another change came in between: build on the list it put in.
        delete next;
    }
    reclaim();
    return true;
}

AdsDebugEvent::Subscription AdsDebugEvent::subscribe(Callback callback) {
    const Subscription id = nextId_.fetch_add(1);
    replace([&](const std::vector<Subscriber>& now, std::vector<Subscriber>& next) {
        next = now;
        next.push_back({id, callback});
        return true;
    });
    return id;
}

bool AdsDebugEvent::unsubscribe(Subscription subscription) {
    return replace([&](const std::vector<Subscriber>& now, std::vector<Subscriber>& next) {
        const auto found = std::find_if(now.begin(), now.end(), [&](const Subscriber& s) { return s.id == subscription; });
        if (found == now.end()) return false;
        next.reserve(now.size() - 1);
        for (const Subscriber& s : now)
            if (s.id != subscription) next.push_back(s);
        return true;
    });
}

void AdsDebugEvent::send(const std::string& msg) const {
    Reading reading(*this);
    for (const Subscriber& s : reading.protect()->subscribers) s.callback(msg);
}

std::size_t AdsDebugEvent::subscriberCount() const {
    Reading reading(*this);
    return reading.protect()->subscribers.size();
}

void AdsDebugEvent::retire(Snapshot* old) const {
    old->nextRetired = retired_.load();
    while (!retired_.compare_exchange_weak(old->nextRetired, old)) {
    }
}

void AdsDebugEvent::reclaim() const {
    // A retired list was swapped out before this scan: a reader that still uses it named it
    // before that, so the scan sees its name. Lists nobody names go; the rest wait.
    Snapshot* chain = retired_.exchange(nullptr);
    while (chain) {
        Snapshot* s = std::exchange(chain, chain->nextRetired);
        bool named = false;
        for (int i = 0; i < kSlots && !named; ++i) named = hazard_[i].load() == s;
        if (named)
            retire(s);
        else
            delete s;
    }
}

}  // namespace rh
