#pragma once
// The host game as the mod sees it: the fixed address range laid out with the host's globals,
// virtual tables, code bytes and routines, all implemented by the simulation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include "VornLib/Address.hpp"
#include "VornLib/Records.hpp"

namespace Sim {

using VornLib::HostAddress;

// Lays out the host range once. Safe to call again.
void installHost();

// Code and table writing used while laying out the range (protection is the caller's business).
void writeJump(HostAddress at, const void* target);
void writeBytes(HostAddress at, std::initializer_list<std::uint8_t> bytes);
void setVtableEntry(HostAddress table, int slot, const void* function);
// Puts the sim's stand-in at a host routine's address. The stand-in must have exactly the type the
// library calls the routine by.
template <typename F>
void installRoutine(const VornLib::HostRoutine<F>& routine, std::type_identity_t<F> standIn) {
    writeJump(routine.address, reinterpret_cast<const void*>(standIn));
}

// The game heap behind the host's operator new and delete.
void* gameNew(std::size_t size);
void gameDelete(void* block);
struct HeapStats {
    std::size_t liveBlocks;
    std::size_t liveBytes;
    std::size_t allocations;
    std::size_t frees;
    std::size_t foreignFrees; // frees of blocks the game heap never handed out
};
HeapStats heapStats();
// For tests: the host's operator new answers null for the next allocation of `size` bytes, as the
// game's heap does when it runs out.
void failNextHostAllocationOf(std::size_t size);

// Menus of the title scene.
enum class HostMenu { VSNetwork, Replay, Musicroom, Result, Profile, Config, DeckConstruction, Keys };
void* createHostMenu(HostMenu menu);
std::string menuName(const void* menu);
void pushMenu(void* menu);
void popMenu();

void playSound(int id);

// Input: the keys the player holds this frame, as the host's device would report them.
struct DeviceKeys {
    bool left, right, up, down, a, b, c, d, changeCard, spellcard, pause;
};
DeviceKeys& deviceKeys();
// Advances a key record's held-frame counters from the held keys.
void advanceKeyCounters(VornLib::KeyInput& keys, const DeviceKeys& held);
VornLib::InputObject* leftInput();
VornLib::InputObject* rightInput();
// Runs the host's input update of one side (through the call site the mod may redirect).
void updateSideInput(VornLib::InputObject* side);

} // namespace Sim
