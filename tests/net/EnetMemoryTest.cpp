// ENet's pooled memory: blocks of the right size and alignment, never overlapping, reused once
// given back (on any thread), the slabs of a wave gone back to the system once it has passed,
// and what ENet itself allocates comes from the pools.
#include "net/EnetMemory.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "net/Enet.h"

namespace rh::net::test {
namespace {

using namespace enet_memory;

class EnetMemory : public ::testing::Test {
protected:
    void SetUp() override { usePools(); }
};

TEST_F(EnetMemory, BlocksFitTheirSizeAndOnlySmallOnesArePooled) {
    struct Case {
        std::size_t size;
        bool pooled;
    };
    const Case cases[] = {{0, true},   {1, true},   {15, true},  {16, true},   {17, true},   {96, true},
                          {160, true}, {511, true}, {512, true}, {513, false}, {4096, false}};
    for (const Case& c : cases) {
        void* block = allocate(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kGrain, 0u) << c.size;
        EXPECT_EQ(pooled(block), c.pooled) << c.size;
        std::memset(block, 0xA5, c.size);
        release(block);
    }
    release(nullptr);
}

TEST_F(EnetMemory, BlocksOfEverySizeNeverOverlap) {
    // Each block filled with its own byte; any two sharing memory would spoil one of them.
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t size = 1 + static_cast<std::size_t>(i * 37) % 600;
        auto* b = static_cast<std::uint8_t*>(allocate(size));
        std::memset(b, i & 0xFF, size);
        blocks.emplace_back(b, size);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [b, size] = blocks[i];
        for (std::size_t k = 0; k < size; ++k) ASSERT_EQ(b[k], i & 0xFF) << "block " << i << " byte " << k;
    }
    for (auto [b, size] : blocks) release(b);
}

TEST_F(EnetMemory, GivenBackBlocksAreReusedBeforeTheRegionGrows) {
    std::vector<void*> first;
    for (int i = 0; i < 2000; ++i) first.push_back(allocate(96));
    for (void* b : first) release(b);
    const std::size_t carved = figures().carvedBytes;
    std::vector<void*> again;
    for (int i = 0; i < 2000; ++i) again.push_back(allocate(90));  // the same block size
    EXPECT_EQ(figures().carvedBytes, carved) << "fresh slabs while given-back ones waited";
    for (void* b : again) release(b);
}

TEST_F(EnetMemory, BlocksGivenBackOnAnotherThreadServeTheNextOnes) {
    // A thread takes blocks, a second gives them back and ends; a third finds them among the
    // spares of ended threads instead of carving new slabs.
    constexpr int kBlocks = 5000;
    std::vector<void*> blocks;
    std::thread([&] {
        for (int i = 0; i < kBlocks; ++i) blocks.push_back(allocate(200));
    }).join();
    std::thread([&] {
        for (void* b : blocks) release(b);
    }).join();
    const std::set<void*> given(blocks.begin(), blocks.end());
    const std::size_t carved = figures().carvedBytes;
    int reused = 0;
    std::thread([&] {
        std::vector<void*> again;
        for (int i = 0; i < kBlocks; ++i) again.push_back(allocate(200));
        for (void* b : again) reused += static_cast<int>(given.count(b));
        for (void* b : again) release(b);
    }).join();
    EXPECT_GT(reused, 0);
    EXPECT_EQ(figures().carvedBytes, carved);
}

TEST_F(EnetMemory, AWaveThatHasPassedGivesItsSlabsBack) {
    // A wave of blocks, a few of them kept as long-lived ones are: the slabs that empty go
    // back to the system (one per size is kept for the next wave), those with a kept block stay.
    const Figures before = figures();
    std::vector<void*> wave, kept;
    for (int i = 0; i < 20000; ++i) wave.push_back(allocate(96));
    for (int i = 0; i < 20; ++i) kept.push_back(allocate(160));
    const Figures peak = figures();
    ASSERT_GE(peak.heldBytes, before.heldBytes + 19000 * 96u);
    for (void* b : wave) release(b);
    const Figures after = figures();
    EXPECT_LE(after.heldBytes, before.heldBytes + 3 * kSlabBytes);
    EXPECT_GE(after.returnedSlabs - before.returnedSlabs, 20000 * 96 / kSlabBytes - 2);
    // The pages come back zeroed and usable when the next wave needs them.
    for (int i = 0; i < 20000; ++i) {
        auto* b = static_cast<std::uint8_t*>(allocate(96));
        std::memset(b, 0x5A, 96);
        wave[static_cast<std::size_t>(i)] = b;
    }
    EXPECT_EQ(figures().carvedBytes, peak.carvedBytes) << "the returned slabs serve the next wave";
    for (void* b : wave) release(b);
    for (void* b : kept) release(b);
}

TEST_F(EnetMemory, EnetTakesItsPacketsFromThePools) {
    ensureEnet();
    const std::uint8_t bytes[100] = {1, 2, 3};
    ENetPacket* small = enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_RELIABLE);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(pooled(small));
    EXPECT_TRUE(pooled(small->data));
    EXPECT_EQ(small->data[2], 3);
    std::vector<std::uint8_t> large(4000, 7);
    ENetPacket* big = enet_packet_create(large.data(), large.size(), ENET_PACKET_FLAG_RELIABLE);
    EXPECT_TRUE(pooled(big));
    EXPECT_FALSE(pooled(big->data));
    enet_packet_destroy(small);
    enet_packet_destroy(big);
}

}  // namespace
}  // namespace rh::net::test
