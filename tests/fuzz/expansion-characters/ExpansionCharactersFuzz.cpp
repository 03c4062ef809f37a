// Input: the character-expansion mod's character list (characters.csv). It is read into the game's
// tables as start-up reads it, and every character it names then has a trial's skills parsed with the
// motions the list gave, and its name looked up as a trial file's "character". Checks that the tables
// stay paired (a name for every motion list), that reading the same list again changes nothing, and
// that the move parser takes any motion text or refuses it with its own error.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExpansionCharacters.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Menu/TrialMenu/TrialHeader.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "FuzzCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto coreNames = coreCharacterNames;
    static const auto coreMotions = characterMotions;
    static bool ready = (
            comboMoveLog = [](const std::string& line) { require(line.find('\n') == line.npos); }, true);
    (void)ready;
    coreCharacterNames = coreNames;
    characterMotions = coreMotions;

    const std::string list(reinterpret_cast<const char*>(data), size);
    std::istringstream in(list);
    readExpansionCharacters(in, coreCharacterNames, characterMotions);
    // Every character the list added has its motions.
    for (const auto& [id, name] : coreCharacterNames) {
        require(id >= 0);
        if (coreNames.count(id) == 0)
            require(characterMotions.count(id) != 0 && !characterMotions.at(id).empty());
    }
    const auto names = coreCharacterNames;
    const auto motions = characterMotions;
    std::istringstream again(list);
    readExpansionCharacters(again, coreCharacterNames, characterMotions);
    require(coreCharacterNames == names && characterMotions == motions);

    std::size_t checked = 0;
    for (const auto& [id, name] : names) {
        const auto own = motions.find(id);
        if (own == motions.end())
            continue;
        const auto core = coreNames.find(id);
        const auto coreMotion = coreMotions.find(id);
        if (core != coreNames.end() && core->second == name && coreMotion != coreMotions.end() &&
            coreMotion->second == own->second)
            continue;
        if (++checked > 8)
            break;
        int found = -1;
        require(findCharacterId(name, false, found));
        require(names.at(found) == name);
        std::string combo = "5a dskill1b skill2c jskill3a";
        for (const std::string& motion : own->second)
            combo += " " + motion + "b j" + motion + "c";
        ComboMoves moves;
        try {
            parseCombo(combo, id, moves);
        } catch (const std::invalid_argument&) {
        }
    }
    return 0;
}
