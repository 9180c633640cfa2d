// The debug event's subscriber list under threads that subscribe and unsubscribe while the
// main thread sends: no subscriber is lost, doubled or called after it left.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "ads/AdsDebugEvent.h"

namespace rh::test {
namespace {

TEST(AdsDebugEvent, SubscribersComeAndGoAndEachHearsEveryMessageOnce) {
    AdsDebugEvent event;
    int a = 0, b = 0;
    const auto first = event.subscribe([&](const std::string& m) { a += m == "one" ? 1 : 10; });
    const auto second = event.subscribe([&](const std::string&) { ++b; });
    EXPECT_NE(first, second);
    event.send("one");
    EXPECT_TRUE(event.unsubscribe(first));
    EXPECT_FALSE(event.unsubscribe(first));  // gone already
    EXPECT_FALSE(event.unsubscribe(0));
    event.send("two");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(event.subscriberCount(), 1u);
    EXPECT_TRUE(event.unsubscribe(second));
    EXPECT_FALSE(event.hasSubscribers());
}

TEST(AdsDebugEvent, ThreadsSubscribeAndUnsubscribeWhileMessagesAreSent) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 1000;
    // Each subscription counts the messages it heard and notes a message heard twice.
    struct Slot {
        std::atomic<int> heard{0};
        std::atomic<int> lastMessage{-1};
        std::atomic<bool> doubled{false};
    };
    auto slots = std::make_unique<Slot[]>(kThreads * kPerThread);
    AdsDebugEvent event;
    std::atomic<int> message{0};
    std::atomic<int> running{kThreads};
    std::vector<std::vector<std::pair<int, AdsDebugEvent::Subscription>>> kept(kThreads);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t) + 1);
            auto& mine = kept[static_cast<std::size_t>(t)];
            for (int i = 0; i < kPerThread; ++i) {
                const int slot = t * kPerThread + i;
                Slot& s = slots[static_cast<std::size_t>(slot)];
                mine.emplace_back(slot, event.subscribe([&s, &message](const std::string&) {
                    const int m = message.load();
                    if (s.lastMessage.exchange(m) == m) s.doubled = true;
                    ++s.heard;
                }));
                // Every other step one of this thread's subscriptions leaves again.
                if (i % 2 == 1) {
                    std::uniform_int_distribution<std::size_t> pick(0, mine.size() - 1);
                    const std::size_t k = pick(random);
                    EXPECT_TRUE(event.unsubscribe(mine[k].second));
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(k));
                }
            }
            --running;
        });
    }
    // The main thread sends meanwhile, each message with its own number.
    int sent = 0;
    while (running.load() > 0) {
        message = ++sent;
        event.send("message");
    }
    for (auto& t : threads) t.join();
    EXPECT_GT(sent, 0);

    std::size_t expected = 0;
    for (const auto& mine : kept) expected += mine.size();
    EXPECT_EQ(expected, static_cast<std::size_t>(kThreads * kPerThread / 2));
    EXPECT_EQ(event.subscriberCount(), expected);

    // One last message: every kept subscription hears it exactly once, no one who left does.
    std::vector<int> before(static_cast<std::size_t>(kThreads * kPerThread));
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = slots[i].heard;
    message = ++sent;
    event.send("last");
    std::vector<bool> isKept(before.size(), false);
    for (const auto& mine : kept)
        for (const auto& [slot, id] : mine) isKept[static_cast<std::size_t>(slot)] = true;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(slots[i].heard - before[i], isKept[i] ? 1 : 0) << "subscription " << i;
        EXPECT_FALSE(slots[i].doubled) << "subscription " << i;
    }
    for (const auto& mine : kept)
        for (const auto& [slot, id] : mine) EXPECT_TRUE(event.unsubscribe(id));
    EXPECT_FALSE(event.hasSubscribers());
}

}  // namespace
}  // namespace rh::test
