/*
 * Converts values from a trial file's JSON into the numbers the host works with. lowByte and
 * musicByte reduce a value to one byte, while deckCards keeps full card ids and rejects
 * fractional-type numbers outside the range. findCharacterId looks a short name up in the
 * character tables.
 */
#include "Menu/TrialMenu/TrialHeader.hpp"
#include <cmath>
#include <stdexcept>
#include "Menu/Packs/Characters.hpp"
#include "Common/StdErrors.hpp"

namespace {

using json = nlohmann::json;

// The integer value of a JSON number as the host's 32-bit conversion gives it.
std::int64_t hostInteger(const json& number) {
    if (number.is_number_float()) {
        double value = std::trunc(number.get<double>());
        // Written as a negated range test so that NaN, which fails both comparisons, is caught
        // too. The low byte of INT32_MIN is 0.
        if (!(value >= -2147483648.0 && value < 2147483648.0)) {
            return INT32_MIN;
        }
        return static_cast<std::int64_t>(value);
    }
    if (number.is_number_unsigned()) {
        return static_cast<std::int64_t>(number.get<std::uint64_t>() & 0xFFFFFFFFu);
    }
    return number.get<std::int64_t>();
}

} // namespace

std::uint8_t lowByte(const json& number) {
    // 300.7 gives 300 and then 44; -1 gives 255.
    return static_cast<std::uint8_t>(hostInteger(number) & 0xFF);
}

std::uint8_t musicByte(const json& music) {
    if (music.is_number()) {
        return lowByte(music);
    }
    // A value that is neither a number nor a string throws the JSON library's type error here.
    const std::string& path = music.get_ref<const std::string&>();
    static const std::string prefix = "data/bgm/st";
    static const std::string suffix = ".ogg";
    // Exactly two characters must stand between prefix and suffix: "data/bgm/st07.ogg" gives 7,
    // while a one-digit name fails on its length.
    if (path.size() != prefix.size() + 2 + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(prefix.size() + 2, suffix.size(), suffix) != 0) {
        return 6;
    }
    try {
        return static_cast<std::uint8_t>(stoulChecked(path.substr(prefix.size(), 2)) & 0xFF);
    } catch (const std::exception&) {
        return 6;
    }
}

std::vector<int> deckCards(const json& deck) {
    std::vector<int> cards;
    cards.reserve(deck.size());
    for (const json& card : deck) {
        if (card.is_number_float()) {
            double value = std::trunc(card.get<double>());
            if (!(value >= -2147483648.0 && value < 2147483648.0)) {
                throw std::out_of_range("card " + card.dump() + " is out of range");
            }
            // The fraction is dropped: 12.9 becomes card 12.
            cards.push_back(static_cast<int>(value));
        } else {
            cards.push_back(card.get<int>());
        }
    }
    return cards;
}

bool findCharacterId(const std::string& name, bool swrInstalled, int& id) {
    // id is written only on a match, so the caller's value stays when false is returned.
    for (auto& [key, shortName] : coreCharacterNames) {
        if (shortName == name) {
            id = key;
            return true;
        }
    }
    if (swrInstalled) {
        for (auto& [key, shortName] : swrCharacters) {
            if (shortName == name) {
                id = key;
                return true;
            }
        }
    }
    return false;
}
