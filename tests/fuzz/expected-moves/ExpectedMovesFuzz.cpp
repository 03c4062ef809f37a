// Expected-move strings from trial files: any byte string either parses or is refused with
// std::invalid_argument. The first byte picks the player character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

namespace {

void setUp() {
    comboMoveLog = nullptr;
    characterCardNames[0] = {{100, {"Fantasy Seal", 1}}, {201, {"Spirit Sign", 2}}, {215, {"Border 2", 5}}};
    characterCardNames[1] = {{215, {"Orrery Sun", 4}}};
    characterCardNames[19] = {{201, {"Frog Spell", 2}}, {205, {"", 3}}};
    characterMotions[22] = {"236", "", "2", "22"};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (setUp(), true);
    (void)ready;
    if (size == 0) {
        return 0;
    }
    // Ids 0 to 23 and one without any table entry.
    std::int32_t character = data[0] % 25 == 24 ? 1000 : data[0] % 25;
    std::string expected(reinterpret_cast<const char*>(data + 1), size - 1);

    ComboMoves moves;
    try {
        parseCombo(expected, character, moves);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    // Every move that reads has its demo, and frame counts a trial's signed 32-bit counters hold.
    constexpr std::uint32_t mostFrames = std::numeric_limits<std::int32_t>::max();
    for (const auto& move : moves) {
        if (!move->parsed || move->actions.empty() || move->demoInputs.empty() || move->chargeTime > mostFrames ||
            move->delay > mostFrames) {
            std::abort();
        }
    }
    return 0;
}
