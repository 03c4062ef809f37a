// Trial files from packs: any document is read or refused with std::invalid_argument (or the JSON
// library's own errors) by the player's reading, and opened without a throw by the editor's. The
// first byte picks the player character.
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready =
            (comboMoveLog = nullptr, characterMotions[40] = {"236", "214", "623", "22", "421", "41236"}, true);
    (void)ready;
    if (size == 0) {
        return 0;
    }
    static const std::int32_t characters[] = {0, 1, 2, 3, 4, 5, 9, 19, 40, 99};
    ComboTrialReadContext context;
    context.character = characters[data[0] % 10];
    context.deckHasCard = [](std::uint16_t card) { return card % 3 == 0; };
    std::size_t warnings = 0;
    context.warn = [&](const std::string&, const std::string&) { warnings++; };
    nlohmann::json file = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    if (file.is_discarded()) {
        return 0;
    }
    ComboTrialSetup lenient = readComboTrialSetup(file, context, TrialReading::lenient);
    if (lenient.weather < 0 || lenient.weather >= weatherCount || lenient.scores.size() != 4) {
        __builtin_trap();
    }
    ComboMoves moves;
    context.readCombo = [&](const std::string& expected) { parseCombo(expected, context.character, moves); };
    ComboTrialSetup setup;
    try {
        setup = readComboTrialSetup(file, context, TrialReading::strict);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    if (setup.weather < 0 || setup.weather >= weatherCount || setup.failTimer == 0 || setup.hand.size() > maxHandSize ||
        setup.scores.size() != 4) {
        __builtin_trap();
    }
    return 0;
}
