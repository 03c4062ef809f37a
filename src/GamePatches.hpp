#pragma once
// Changes to the host's code: the switchable filesystem and counter-hit-only patches, the input hook,
// and the code-writing helpers used by the mod's other hooks. The helpers leave page protection and
// instruction-cache flushing to their callers.
#include <cstdint>
#include <cstring>
#include "VornLib/Address.hpp"
#include "VornLib/Records.hpp"

namespace GamePatches {

using VornLib::HostAddress;

// Lets the host's own loaders open files that lie on disk (a pack's music, a generated scenario).
void applyFilesystemPatch();
void removeFilesystemPatch();
// Turns every hit into a counter hit.
void applyCounterHitOnlyPatch();
void removeCounterHitOnlyPatch();
bool isFilesystemPatchApplied();
bool isCounterHitOnlyPatchApplied();

// Redirects the host's per-side input update to onInputUpdate; once, at start-up.
void installInputHook();
// The hook: the host's own update, then the running trial's say over both sides' keys.
void __thiscall onInputUpdate(VornLib::InputObject* input);

// Stores a new pointer in a virtual table entry and returns the previous one.
template <typename F>
F swapVtableEntry(HostAddress entry, F function) {
    F* slot = reinterpret_cast<F*>(entry);
    F previous = *slot;
    *slot = function;
    return previous;
}

// Points the 5-byte relative call or jump at address to target; returns the previous absolute target.
HostAddress redirectCall(HostAddress address, HostAddress target);
// Writes a call (E8) or jump (E9) opcode at address, then redirects it; returns the target the
// four operand bytes pointed at before.
HostAddress writeNearCall(HostAddress address, HostAddress target);
HostAddress writeNearJump(HostAddress address, HostAddress target);

template <typename F>
HostAddress redirectCall(HostAddress address, F* target) {
    return redirectCall(address, reinterpret_cast<HostAddress>(target));
}
template <typename F>
HostAddress writeNearCall(HostAddress address, F* target) {
    return writeNearCall(address, reinterpret_cast<HostAddress>(target));
}
template <typename F>
HostAddress writeNearJump(HostAddress address, F* target) {
    return writeNearJump(address, reinterpret_cast<HostAddress>(target));
}

} // namespace GamePatches
