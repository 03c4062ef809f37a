/*
 * Finds the host's deck screen constructor by decoding the near call the host itself makes to it.
 */
#include "VornLib/DeckEditMenu.hpp"
#include <cstring>
#include "VornLib/Patch.hpp"

namespace VornLib {

DeckEditMenuConstructor deckEditMenuConstructor() {
    std::int32_t displacement;
    // The operand follows the one-byte opcode at an odd address, so it is copied out, not
    // dereferenced.
    std::memcpy(&displacement, reinterpret_cast<const void*>(Address::deckEditMenuConstructorCall + 1),
                sizeof(displacement));
    return reinterpret_cast<DeckEditMenuConstructor>(
            nearBranchTarget(Address::deckEditMenuConstructorCall, displacement));
}

} // namespace VornLib
