#pragma once
// The one way the mod writes into host code and tables. Unprotect lifts a range's page protection for
// its lifetime and gives it back, flushing the instruction cache, when it ends; VtableSlot, CallRedirect
// and BytePatch own one change each and put the original back when they end. Each carries the name of
// its patch, so a failure on the console says which patch it was. Knows nothing about the host itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include "VornLib/Address.hpp"

namespace VornLib {

// A 5-byte relative call or jump (opcode, then a 32-bit displacement from the next instruction).
inline constexpr std::size_t nearBranchSize = 5;

// Where the near call or jump at site goes with this displacement.
constexpr HostAddress nearBranchTarget(HostAddress site, std::int32_t displacement) {
    return site + nearBranchSize + static_cast<HostAddress>(static_cast<std::intptr_t>(displacement));
}

// The displacement that makes the near call or jump at site go to target.
constexpr std::int32_t nearBranchDisplacement(HostAddress site, HostAddress target) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(target - (site + nearBranchSize)));
}

// Where slot index of the virtual table at table is: the one place that does slot arithmetic.
constexpr HostAddress vtableSlotAddress(HostAddress table, std::size_t index) {
    return table + index * sizeof(void*);
}

class Unprotect;

// Makes size bytes at address writable (and executable) until the result ends. On failure it prints
// "Patch <patch> failed: ..." to stderr and is empty; nothing may then be written there.
[[nodiscard]] std::optional<Unprotect> unprotect(const char* patch, HostAddress address, std::size_t size);

class Unprotect {
public:
    Unprotect(Unprotect&& other) noexcept;
    Unprotect(const Unprotect&) = delete;
    Unprotect& operator=(const Unprotect&) = delete;
    Unprotect& operator=(Unprotect&&) = delete;
    // Gives the range its previous protection back and flushes the instruction cache over it.
    ~Unprotect();

private:
    friend std::optional<Unprotect> unprotect(const char*, HostAddress, std::size_t);
    Unprotect(const char* patch, HostAddress address, std::size_t size, unsigned long previous)
            : _patch(patch), _address(address), _size(size), _previous(previous) {}

    const char* _patch;
    HostAddress _address;
    std::size_t _size; // 0 once moved from
    unsigned long _previous;
};

// Copies size bytes to address through an Unprotect; false (reported) when it could not.
bool writeHost(const char* patch, HostAddress address, const void* bytes, std::size_t size);

// A virtual-table slot pointed at a replacement while the object lives. Empty when default-made, moved
// from, or when the slot could not be written.
template <typename F>
class VtableSlot {
public:
    VtableSlot() = default;
    VtableSlot(const char* patch, HostAddress slot, F replacement) : _patch(patch) {
        if (auto writable = unprotect(patch, slot, sizeof(F))) {
            F* cell = reinterpret_cast<F*>(slot);
            _original = *cell;
            *cell = replacement;
            _slot = slot;
        }
    }
    // Slot index of the virtual table at table, as the host class's methods are numbered.
    VtableSlot(const char* patch, HostAddress table, std::size_t index, F replacement)
            : VtableSlot(patch, vtableSlotAddress(table, index), replacement) {}
    VtableSlot(VtableSlot&& other) noexcept { take(other); }
    // Puts this slot's original back before taking the other's.
    VtableSlot& operator=(VtableSlot&& other) noexcept {
        if (this != &other) {
            restore();
            take(other);
        }
        return *this;
    }
    VtableSlot(const VtableSlot&) = delete;
    VtableSlot& operator=(const VtableSlot&) = delete;
    ~VtableSlot() { restore(); }

    explicit operator bool() const { return _slot != 0; }
    // What the slot held before the replacement.
    F original() const { return _original; }

    void restore() {
        if (_slot != 0) {
            writeHost(_patch, _slot, &_original, sizeof(F));
            _slot = 0;
        }
    }

private:
    void take(VtableSlot& other) {
        _patch = other._patch;
        _slot = std::exchange(other._slot, 0);
        _original = other._original;
    }

    const char* _patch = nullptr;
    HostAddress _slot = 0;
    F _original = nullptr;
};

// The near call or jump at site pointed at a replacement while the object lives; the opcode stays.
// Empty when default-made, moved from, or when the site could not be written.
template <typename F>
class CallRedirect {
public:
    CallRedirect() = default;
    CallRedirect(const char* patch, HostAddress site, F replacement) : _patch(patch) {
        if (auto writable = unprotect(patch, site + 1, sizeof(std::int32_t))) {
            void* operand = reinterpret_cast<void*>(site + 1);
            std::int32_t displacement;
            std::memcpy(&displacement, operand, sizeof(displacement));
            _original = reinterpret_cast<F>(nearBranchTarget(site, displacement));
            displacement = nearBranchDisplacement(site, reinterpret_cast<HostAddress>(replacement));
            std::memcpy(operand, &displacement, sizeof(displacement));
            _site = site;
        }
    }
    CallRedirect(CallRedirect&& other) noexcept { take(other); }
    // Points this site back at its original before taking the other's.
    CallRedirect& operator=(CallRedirect&& other) noexcept {
        if (this != &other) {
            restore();
            take(other);
        }
        return *this;
    }
    CallRedirect(const CallRedirect&) = delete;
    CallRedirect& operator=(const CallRedirect&) = delete;
    ~CallRedirect() { restore(); }

    explicit operator bool() const { return _site != 0; }
    // Where the site went before the redirect.
    F original() const { return _original; }

    void restore() {
        if (_site != 0) {
            std::int32_t displacement = nearBranchDisplacement(_site, reinterpret_cast<HostAddress>(_original));
            writeHost(_patch, _site + 1, &displacement, sizeof(displacement));
            _site = 0;
        }
    }

private:
    void take(CallRedirect& other) {
        _patch = other._patch;
        _site = std::exchange(other._site, 0);
        _original = other._original;
    }

    const char* _patch = nullptr;
    HostAddress _site = 0;
    F _original = nullptr;
};

// Bytes written over host code while the object lives; the bytes they replaced go back when it ends.
class BytePatch {
public:
    BytePatch() = default;
    BytePatch(const char* patch, HostAddress address, std::vector<std::uint8_t> bytes);
    BytePatch(BytePatch&& other) noexcept;
    BytePatch& operator=(BytePatch&& other) noexcept;
    BytePatch(const BytePatch&) = delete;
    BytePatch& operator=(const BytePatch&) = delete;
    ~BytePatch() { restore(); }

    explicit operator bool() const { return _address != 0; }
    // The bytes the patch replaced.
    const std::vector<std::uint8_t>& original() const { return _original; }

    void restore();

private:
    const char* _patch = nullptr;
    HostAddress _address = 0;
    std::vector<std::uint8_t> _original;
};

} // namespace VornLib
