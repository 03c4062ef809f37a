// Input: one byte telling whether the SWR data is installed, then a trial file. It is read as the game
// starts a trial for play: the document through the reader's depth limit, the mandatory fields, both
// sides' characters and decks, the stage and the music, then the combo keys with the move parser's
// trace on. Checks that a file is read or refused with the errors the boxes show, that the trace comes
// out in whole lines, and that what a read file gives holds the game's bounds.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Common/JsonReading.hpp"
#include "Menu/Packs/CardRules.hpp"
#include "Menu/TrialMenu/TrialHeader.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "FuzzCheck.hpp"

namespace {

using nlohmann::json;

std::size_t traced = 0;

void traceLine(const std::string& line) {
    require(line.find('\n') == std::string::npos);
    traced += line.size();
}

bool has(const json& object, const char* key, bool (json::*test)() const noexcept) {
    const auto it = object.find(key);
    return it != object.end() && ((*it).*test)();
}

// A side as loadSideSetup takes it: false where the game shows a box and stops.
bool readSide(const json& side, bool swrInstalled, int& character) {
    if (!has(side, "character", &json::is_string) || !has(side, "palette", &json::is_number) ||
        !has(side, "deck", &json::is_array))
        return false;
    if (!findCharacterId(side["character"].get_ref<const std::string&>(), swrInstalled, character))
        return false;
    try {
        const std::vector<int> cards = deckCards(side["deck"]);
        validateDeck(cards);
        require(cards.empty() || cards.size() == 20);
    } catch (const std::out_of_range&) {
        return false;
    } catch (const json::type_error&) {
        return false;
    }
    (void)lowByte(side["palette"]);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (comboMoveLog = traceLine, true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool swrInstalled = (data[0] & 1) != 0;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    json trial;
    try {
        trial = readOutsideJson(stream);
    } catch (const json::exception&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!has(trial, "player", &json::is_object) || !has(trial, "dummy", &json::is_object) ||
        !has(trial, "stage", &json::is_number))
        return 0;
    const auto music = trial.find("music");
    if (music == trial.end() || !(music->is_number() || music->is_string()) || !has(trial, "type", &json::is_string))
        return 0;
    int player = 0;
    int dummy = 0;
    if (!readSide(trial["player"], swrInstalled, player) || !readSide(trial["dummy"], swrInstalled, dummy))
        return 0;
    (void)lowByte(trial["stage"]);
    (void)musicByte(*music);

    ComboTrialReadContext context;
    context.character = player;
    context.deckHasCard = [](std::uint16_t card) { return card % 2 == 0; };
    context.warn = [](const std::string& text, const std::string& caption) {
        require(!text.empty() && !caption.empty());
    };
    ComboMoves moves;
    context.readCombo = [&](const std::string& expected) { parseCombo(expected, player, moves); };
    ComboTrialSetup setup;
    try {
        setup = readComboTrialSetup(trial, context, TrialReading::strict);
    } catch (const std::invalid_argument& error) {
        require(*error.what() != '\0');
        return 0;
    }
    require(setup.weather >= 0 && setup.weather < weatherCount && setup.failTimer != 0 &&
            setup.hand.size() <= maxHandSize && setup.scores.size() == 4);
    for (const auto& move : moves)
        require(!move->actions.empty() && !move->demoInputs.empty());
    return 0;
}
