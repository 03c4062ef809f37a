/*
 * Reads the card names and costs of the characters into characterCardNames and writes a pack's
 * ranks. The loader merges the character tables, then parses one CSV file per character row by
 * row, handing cells to the rules for ids, names and numbers. A filled characterCardNames marks
 * the job as done, so later calls return at once. A cell that fails to parse ends the process, so
 * no caller goes on with a half-read list.
 */
#include "Menu/Packs/CardLists.hpp"
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Menu/Packs/CardRules.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackFileContent.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Common/StdErrors.hpp"
#include "Trial/ComboTrial/CardNames.hpp"
#include "VornLib/CsvParser.hpp"
#include "VornLib/Host.hpp"

namespace {

// Must not return: the cost step uses cardId from the name step, and would otherwise store under
// id 0 after a failed parse.
[[noreturn]] void cardListFailed(const char* caption, int cell, const std::string& character, const std::string& path,
                                 int line, const std::string& idText, const std::exception& e) {
    showMessageBox("Fatal error: Cannot load cards list for " + character + ":\nIn file " + path +
                           ": Cannot parse cell #" + std::to_string(cell) + " at line #" + std::to_string(line) +
                           " \"" + idText + "\": " + e.what(),
                   caption, errorBox);
    std::abort();
}

void loadCharacterCards(std::int32_t id, const std::string& character) {
    // Any length of name: the path is not built in a fixed buffer.
    std::string path = "data/csv/" + character + "/spellcard.csv";
    logLine("Loading cards from %s", path.c_str());
    VornLib::CsvParser parser(path.c_str());
    std::map<std::uint16_t, CardListEntry>& cards = characterCardNames[id];
    int line = 1;
    do {
        std::string idText = parser.getNextCell();
        std::uint16_t cardId = 0;
        try {
            const std::string name = parser.getNextCell();
            std::string trimmed;
            try {
                cardId = parseCardId(idText);
                trimmed = trimCardName(name);
            } catch (...) {
                // The line as far as it got; the box says why.
                logLine("New card %s: \"%s\" ->", idText.c_str(), name.c_str());
                throw;
            }
            logLine("New card %s: \"%s\" -> \"%s\"", idText.c_str(), name.c_str(), trimmed.c_str());
            // A repeated id overwrites the earlier row's name, and its cost below.
            cards[cardId].name = trimmed;
        } catch (const std::exception& e) {
            cardListFailed(caption::cardNamesFailed, 1, character, path, line, idText, e);
        }
        // Drops the cell between name and cost. Counting from 0 the row is id, name, this one,
        // cost, hence the cell number 3 below.
        parser.getNextCell();
        try {
            std::string cost = parser.getNextCell();
            logLine("Card %s has cost: %s", idText.c_str(), cost.c_str());
            cards[cardId].cost = static_cast<std::int32_t>(stoulChecked(cost));
        } catch (const std::exception& e) {
            cardListFailed(caption::cardCostsFailed, 3, character, path, line, idText, e);
        }
        line++;
    } while (parser.goToNextLine());
}

} // namespace

void loadCardLists() {
    if (!characterCardNames.empty()) {
        return;
    }
    // Works on a copy, so coreCharacterNames keeps only its own characters; insert leaves an id
    // that is already there unchanged.
    std::map<int, std::string> characters = coreCharacterNames;
    if (VornLib::swrDataMissing == 0) {
        characters.insert(swrCharacters.begin(), swrCharacters.end());
    }
    logLine("Loading cards");
    for (const auto& [id, name] : characters) {
        loadCharacterCards(id, name);
    }
}

bool savePackScores(const Pack* pack) {
    // Having no pack counts as success, as there are no ranks that could be lost.
    if (pack == nullptr) {
        return true;
    }
    // An entry the editor made extra is listed after the others once read again.
    return writePackScores(pack->_folder, packRanksInReaderOrder(*pack));
}
