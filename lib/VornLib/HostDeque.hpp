/*
 * Stores elements in fixed-size blocks reached through a circular map of block pointers. Element i
 * has position _offset + i, which slot() turns into a block and a place in it, wrapping past the
 * end of the map. A push first grows the map if needed, then allocates a missing block and
 * constructs the element in place. Pops destroy elements but keep their blocks for later pushes;
 * clear() gives back the blocks and the map.
 */
#pragma once
// The host's double-ended queue, operated by the program: same layout and the same growth rules as the
// host's own, so that either side may push, pop or free what the other left. Blocks and the block map
// come from the allocator (the game heap in the DLL, see GameAllocator.hpp).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include "VornLib/Records.hpp"

namespace VornLib {

// Adds no data members to the layout, which is what lets of() treat a host record as this class.
// Adding a member or a virtual function would break that.
template <typename T, typename Alloc>
class HostDeque : public HostDequeLayout<T> {
public:
    // Elements per block, as the host lays them out.
    static constexpr std::uint32_t blockSize = sizeof(T) <= 1   ? 16
                                               : sizeof(T) <= 2 ? 8
                                               : sizeof(T) <= 4 ? 4
                                               : sizeof(T) <= 8 ? 2
                                                                : 1;
    // The first push on an empty queue therefore makes a map of 8 entries.
    static constexpr std::uint32_t minimumMapSize = 8;

    HostDeque() : HostDequeLayout<T>{nullptr, nullptr, 0, 0, 0} {}
    HostDeque(const HostDeque&) = delete;
    HostDeque& operator=(const HostDeque&) = delete;
    ~HostDeque() { clear(); }

    // The program's view of a queue that lives in a host record.
    static HostDeque& of(HostDequeLayout<T>& layout) { return static_cast<HostDeque&>(layout); }
    static const HostDeque& of(const HostDequeLayout<T>& layout) { return static_cast<const HostDeque&>(layout); }

    std::uint32_t size() const { return this->_size; }
    bool empty() const { return this->_size == 0; }

    // The index is not checked and must be below size(); likewise front() and back() need a queue
    // that is not empty.
    T& operator[](std::uint32_t index) { return *slot(this->_offset + index); }
    const T& operator[](std::uint32_t index) const { return *slot(this->_offset + index); }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[this->_size - 1]; }

    void push_back(const T& value) {
        // Grows before the last free block is taken. With 8 elements per block, 8 map entries and
        // _offset 0, the push at size 56 gives 8 <= 64 / 8 and the map becomes 16. Only block
        // pointers move, so references to elements, value included, stay valid.
        if ((this->_offset + this->_size) % blockSize == 0 && this->_mapSize <= (this->_size + blockSize) / blockSize) {
            growMap(1);
        }
        std::uint32_t position = this->_offset + this->_size;
        std::uint32_t block = position / blockSize;
        // One subtraction is enough, since _offset lies inside the ring and the size never exceeds
        // it.
        if (this->_mapSize <= block) {
            block -= this->_mapSize;
        }
        if (this->_map[block] == nullptr) {
            this->_map[block] = elementAllocator().allocate(blockSize);
        }
        new (this->_map[block] + position % blockSize) T(value);
        this->_size++;
    }

    void push_front(const T& value) {
        if (this->_offset % blockSize == 0 && this->_mapSize <= (this->_size + blockSize) / blockSize) {
            growMap(1);
        }
        // Computed after any growth because it depends on _mapSize. An _offset of 0 wraps to the
        // end of the ring: with 8 blocks of 8 the new element goes to position 63, and the former
        // first one, now at position 64, still resolves to block 0.
        std::uint32_t position = this->_offset != 0 ? this->_offset : this->_mapSize * blockSize;
        position--;
        std::uint32_t block = position / blockSize;
        if (this->_map[block] == nullptr) {
            this->_map[block] = elementAllocator().allocate(blockSize);
        }
        new (this->_map[block] + position % blockSize) T(value);
        this->_offset = position;
        this->_size++;
    }

    void pop_front() {
        if (empty()) {
            return;
        }
        slot(this->_offset)->~T();
        // Keeps _offset inside the ring, which the single subtraction in slot() relies on.
        if (this->_mapSize * blockSize <= ++this->_offset) {
            this->_offset = 0;
        }
        // An emptied queue starts again at position 0, so the next push_back reuses the first
        // block.
        if (--this->_size == 0) {
            this->_offset = 0;
        }
    }

    void pop_back() {
        if (empty()) {
            return;
        }
        slot(this->_offset + this->_size - 1)->~T();
        if (--this->_size == 0) {
            this->_offset = 0;
        }
    }

    // Destroys every element and frees every block and the map.
    void clear() {
        // Elements go first, while slot() can still reach their blocks; the map goes last because
        // it holds the block pointers. The queue ends as newly constructed and can be filled
        // again.
        while (!empty()) {
            pop_back();
        }
        for (std::uint32_t block = this->_mapSize; block > 0;) {
            block--;
            if (this->_map[block] != nullptr) {
                elementAllocator().deallocate(this->_map[block], blockSize);
            }
        }
        if (this->_map != nullptr) {
            mapAllocator().deallocate(this->_map, this->_mapSize);
        }
        this->_map = nullptr;
        this->_mapSize = 0;
        this->_offset = 0;
    }

    template <typename Iterator>
    void assign(Iterator first, Iterator last) {
        // Runs before the range is read, so the range must not come from this queue.
        clear();
        for (; first != last; ++first) {
            push_back(*first);
        }
    }

    // Holds an index, not a pointer, so it survives growth of the map, but after push_front or
    // pop_front the same index names a different element. Comparison ignores the queue, so compare
    // iterators of one queue only.
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        iterator(HostDeque* deque, std::uint32_t index) : _deque(deque), _index(index) {}
        T& operator*() const { return (*_deque)[_index]; }
        T* operator->() const { return &(*_deque)[_index]; }
        iterator& operator++() {
            _index++;
            return *this;
        }
        bool operator==(const iterator& other) const { return _index == other._index; }
        bool operator!=(const iterator& other) const { return _index != other._index; }

    private:
        HostDeque* _deque;
        std::uint32_t _index;
    };
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, this->_size); }

private:
    using MapAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<T*>;
    // A new allocator is made for each call, so Alloc must be stateless: one instance has to free
    // what another allocated.
    static Alloc elementAllocator() { return Alloc(); }
    static MapAlloc mapAllocator() { return MapAlloc(); }

    T* slot(std::uint32_t position) const {
        std::uint32_t block = position / blockSize;
        if (this->_mapSize <= block) {
            block -= this->_mapSize;
        }
        return this->_map[block] + position % blockSize;
    }

    // Grows the map by at least count entries (by half, at least 8), keeping each block's position
    // relative to the first element's block.
    void growMap(std::uint32_t count) {
        std::uint32_t increase = this->_mapSize / 2;
        if (increase < minimumMapSize) {
            increase = minimumMapSize;
        }
        if (count < increase) {
            count = increase;
        }
        // The block of the first element keeps its index in the new map, so _offset needs no
        // change.
        std::uint32_t firstBlock = this->_offset / blockSize;
        T** newMap = mapAllocator().allocate(this->_mapSize + count);
        T** out = newMap + firstBlock;
        for (std::uint32_t i = firstBlock; i < this->_mapSize; i++) {
            *out++ = this->_map[i];
        }
        // Blocks that had wrapped to the front now follow the old end. With 8 entries, count 8 and
        // firstBlock 3, entries 3 to 7 stay in place, 0 to 2 move to 8 to 10, and 11 to 15 and 0
        // to 2 become null.
        if (firstBlock <= count) {
            for (std::uint32_t i = 0; i < firstBlock; i++) {
                *out++ = this->_map[i];
            }
            for (std::uint32_t i = 0; i < count - firstBlock; i++) {
                *out++ = nullptr;
            }
            for (std::uint32_t i = 0; i < firstBlock; i++) {
                newMap[i] = nullptr;
            }
        } else {
            for (std::uint32_t i = 0; i < count; i++) {
                *out++ = this->_map[i];
            }
            out = newMap;
            for (std::uint32_t i = count; i < firstBlock; i++) {
                *out++ = this->_map[i];
            }
            for (std::uint32_t i = 0; i < firstBlock - count; i++) {
                *out++ = nullptr;
            }
        }
        if (this->_map != nullptr) {
            mapAllocator().deallocate(this->_map, this->_mapSize);
        }
        this->_map = newMap;
        this->_mapSize += count;
    }
};

} // namespace VornLib
