/*
 * Overwrites host code while its page protection is lifted. unprotect returns a guard, writeHost
 * and BytePatch write while it lives, and its destructor puts the old protection back. BytePatch
 * also keeps the bytes it replaced, and its _address doubles as the applied mark: zero means there
 * is nothing to restore.
 */
#include "VornLib/Patch.hpp"
#include <windows.h>
#include "VornLib/LogSink.hpp"

namespace VornLib {

std::optional<Unprotect> unprotect(const char* patch, HostAddress address, std::size_t size) {
    DWORD previous = 0;
    // A size of zero is refused because the guard uses _size 0 to mean that it was moved from.
    if (size == 0 || !VirtualProtect(reinterpret_cast<void*>(address), size, PAGE_EXECUTE_READWRITE, &previous)) {
        logError("Patch \"%s\" failed: cannot unprotect %u bytes at 0x%08lX (error %lu)", patch,
                 static_cast<unsigned>(size), static_cast<unsigned long>(address), GetLastError());
        return std::nullopt;
    }
    return Unprotect(patch, address, size, previous);
}

// Zeroing the source's size leaves one owner, so the moved-from guard does not restore the
// protection early.
Unprotect::Unprotect(Unprotect&& other) noexcept
        : _patch(other._patch), _address(other._address), _size(std::exchange(other._size, 0)),
          _previous(other._previous) {}

Unprotect::~Unprotect() {
    if (_size == 0) {
        return;
    }
    DWORD ignored;
    if (!VirtualProtect(reinterpret_cast<void*>(_address), _size, _previous, &ignored)) {
        logError("Patch \"%s\": cannot restore the protection of 0x%08lX (error %lu)", _patch,
                 static_cast<unsigned long>(_address), GetLastError());
    }
    // The processor may still hold the old instructions; the guard outlives the copy, so this
    // flush comes after the new bytes are written.
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(_address), _size);
}

bool writeHost(const char* patch, HostAddress address, const void* bytes, std::size_t size) {
    auto writable = unprotect(patch, address, size);
    if (!writable) {
        return false;
    }
    std::memcpy(reinterpret_cast<void*>(address), bytes, size);
    return true;
}

BytePatch::BytePatch(const char* patch, HostAddress address, std::vector<std::uint8_t> bytes) : _patch(patch) {
    if (auto writable = unprotect(patch, address, bytes.size())) {
        auto* code = reinterpret_cast<std::uint8_t*>(address);
        // The original bytes must be saved before the copy overwrites them. _address is set only
        // on success, so a failed patch never restores anything.
        _original.assign(code, code + bytes.size());
        std::memcpy(code, bytes.data(), bytes.size());
        _address = address;
    }
}

BytePatch::BytePatch(BytePatch&& other) noexcept
        : _patch(other._patch), _address(std::exchange(other._address, 0)), _original(std::move(other._original)) {}

BytePatch& BytePatch::operator=(BytePatch&& other) noexcept {
    if (this != &other) {
        // Undoes the patch held here first; its saved bytes are replaced below and could not be
        // written back afterwards.
        restore();
        _patch = other._patch;
        _address = std::exchange(other._address, 0);
        _original = std::move(other._original);
    }
    return *this;
}

void BytePatch::restore() {
    if (_address != 0) {
        writeHost(_patch, _address, _original.data(), _original.size());
        _address = 0;
    }
}

} // namespace VornLib
