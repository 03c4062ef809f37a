/*
 * Runs HostDeque through its push, pop, assign and clear calls and checks the raw fields, the
 * element order and the memory it holds. The allocator records each block in one shared heap
 * record, which the fixture resets before a test and inspects after it. Layout tests read the map
 * and blocks directly, while the longer sequences are compared with a std::deque given the same
 * operations. A queue must have returned its blocks by the end of the test body, or the fixture's
 * final check fails.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "VornLib/HostDeque.hpp"

namespace {

// Counts what the queue takes and gives back, like the game heap does.
struct Heap {
    std::map<void*, std::size_t> live;
    std::size_t allocations = 0;
    std::size_t frees = 0;
    std::size_t badFrees = 0;
};
// Global because the allocator holds no state: default-constructed and converted copies must all
// report to the same record.
Heap heap;

template <typename T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    template <typename U>
    CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(std::size_t n) {
        void* block = std::malloc(n * sizeof(T));
        heap.live[block] = n * sizeof(T);
        heap.allocations++;
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) {
        // An address that is not live, such as one freed twice, is counted and left alone, so the
        // mistake shows as a failed expectation instead of corrupting the real heap.
        if (heap.live.erase(block) == 0) {
            heap.badFrees++;
            return;
        }
        heap.frees++;
        std::free(block);
    }
};

template <typename T>
using Deque = VornLib::HostDeque<T, CountingAllocator<T>>;

class HostDequeTest : public ::testing::Test {
protected:
    void SetUp() override { heap = Heap(); }
    // Runs after the test body, when its local queues have already been destroyed.
    void TearDown() override {
        EXPECT_TRUE(heap.live.empty()) << heap.live.size() << " blocks left";
        EXPECT_EQ(heap.badFrees, 0u);
    }
};

template <typename T>
std::vector<T> contents(Deque<T>& deque) {
    return std::vector<T>(deque.begin(), deque.end());
}

TEST_F(HostDequeTest, BlockSizesFollowTheHost) {
    // The four sizes each fill 16 bytes: 16 x 1, 8 x 2, 4 x 4 and 2 x 8. An element larger than
    // that, like the 152-byte one below, gets a block to itself.
    EXPECT_EQ(Deque<std::uint8_t>::blockSize, 16u);
    EXPECT_EQ(Deque<std::uint16_t>::blockSize, 8u); // eight card ids per block
    EXPECT_EQ(Deque<std::uint32_t>::blockSize, 4u);
    EXPECT_EQ(Deque<std::uint64_t>::blockSize, 2u);
    struct Big {
        char bytes[152];
    };
    EXPECT_EQ(Deque<Big>::blockSize, 1u); // one card per block
}

TEST_F(HostDequeTest, FirstPushMakesAnEightEntryMapAndOneBlock) {
    Deque<std::uint16_t> deck;
    deck.push_back(101);
    EXPECT_EQ(deck._mapSize, 8u);
    EXPECT_EQ(deck._offset, 0u);
    EXPECT_EQ(deck._size, 1u);
    // One allocation is the map of eight pointers, the other the block for the first element.
    EXPECT_EQ(heap.allocations, 2u);
    EXPECT_EQ(heap.live[deck._map], 8 * sizeof(std::uint16_t*));
    EXPECT_EQ(heap.live[deck._map[0]], 8 * sizeof(std::uint16_t));
    EXPECT_EQ(deck._map[0][0], 101);
}

TEST_F(HostDequeTest, TwentyCardDeckLayout) {
    Deque<std::uint16_t> deck;
    for (std::uint16_t id = 100; id < 120; id++) {
        deck.push_back(id);
    }
    ASSERT_EQ(deck.size(), 20u);
    // Three blocks of eight, in map order, as the host reads them.
    for (std::uint32_t i = 0; i < 20; i++) {
        // Holds only while _offset is 0. For i = 13 this reads block 1, slot 5, which is id 113.
        EXPECT_EQ(deck._map[i / 8][i % 8], 100 + i);
    }
    EXPECT_EQ(deck._mapSize, 8u);
    deck.clear();
    EXPECT_EQ(deck._map, nullptr);
    EXPECT_EQ(deck._mapSize, 0u);
    // Checked while deck still exists, so it is clear() and not the destructor that must free the
    // map and blocks.
    EXPECT_TRUE(heap.live.empty());
}

TEST_F(HostDequeTest, FrontAndBackOperations) {
    struct Step {
        char op; // b push back, f push front, B pop back, F pop front
        int value;
    };
    // The contents run 1; 1 2; 0 1 2; -1 0 1 2; -1 0 1; 0 1; 0 1 5; 7 0 1 5, and the last four
    // pops empty the queue.
    const std::vector<Step> steps = {{'b', 1}, {'b', 2}, {'f', 0}, {'f', -1}, {'B', 0}, {'F', 0},
                                     {'b', 5}, {'f', 7}, {'F', 0}, {'F', 0},  {'F', 0}, {'F', 0}};
    Deque<int> deque;
    std::deque<int> reference;
    for (const Step& step : steps) {
        switch (step.op) {
            case 'b':
                deque.push_back(step.value);
                reference.push_back(step.value);
                break;
            case 'f':
                deque.push_front(step.value);
                reference.push_front(step.value);
                break;
            case 'B':
                deque.pop_back();
                reference.pop_back();
                break;
            case 'F':
                deque.pop_front();
                // Popping an empty std::deque is undefined, so the reference needs this guard.
                if (!reference.empty())
                    reference.pop_front();
                break;
        }
        ASSERT_EQ(contents(deque), std::vector<int>(reference.begin(), reference.end())) << step.op;
    }
    EXPECT_EQ(deque._offset, 0u); // an emptied queue starts over at 0
}

TEST_F(HostDequeTest, GrowsTheMapAroundWrappedBlocks) {
    // Push at the front first so the first block lies at the end of the map, then grow past it.
    Deque<std::uint32_t> deque;
    std::deque<std::uint32_t> reference;
    for (std::uint32_t i = 0; i < 10; i++) {
        deque.push_front(i);
        reference.push_front(i);
    }
    // The 110 elements need at least 28 blocks of four, more than an eight-entry map can hold.
    for (std::uint32_t i = 100; i < 200; i++) {
        deque.push_back(i);
        reference.push_back(i);
    }
    EXPECT_GT(deque._mapSize, 8u);
    EXPECT_EQ(contents(deque), std::vector<std::uint32_t>(reference.begin(), reference.end()));
    // Each round keeps the size at 110 but moves the used range one element on, so blocks are left
    // at the front while others are needed at the back.
    for (int i = 0; i < 50; i++) {
        deque.pop_front();
        reference.pop_front();
        deque.push_back(1000 + i);
        reference.push_back(1000 + i);
    }
    EXPECT_EQ(contents(deque), std::vector<std::uint32_t>(reference.begin(), reference.end()));
}

TEST_F(HostDequeTest, ElementsAreDestroyed) {
    {
        // The strings' own buffers come from the standard allocator, so the heap record sees just
        // the map and the blocks.
        Deque<std::string> lines;
        lines.push_back(std::string(40, 'a')); // long enough to own memory
        lines.push_back("short");
        lines.push_front(std::string(50, 'b'));
        lines.pop_back();
        EXPECT_EQ(lines.front(), std::string(50, 'b'));
        EXPECT_EQ(lines.back(), std::string(40, 'a'));
    }
    // The sanitizer would report the strings if the queue leaked them.
}

TEST_F(HostDequeTest, ViewOfARecordField) {
    VornLib::HostDequeLayout<std::uint16_t> field{nullptr, nullptr, 0, 0, 0};
    auto& deck = Deque<std::uint16_t>::of(field);
    const std::uint16_t ids[] = {200, 201, 202};
    deck.assign(std::begin(ids), std::end(ids));
    EXPECT_EQ(field._size, 3u);
    EXPECT_EQ(field._map[0][2], 202);
    // deck is only a reference, so leaving the scope runs no queue destructor; this call is what
    // returns the blocks.
    deck.clear();
    EXPECT_EQ(field._map, nullptr);
}

} // namespace
