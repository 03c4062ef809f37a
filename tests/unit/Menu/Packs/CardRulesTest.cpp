// Deck rule, card list cells and the typed JSON getter.
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>
#include "Menu/Packs/CardRules.hpp"
#include "Common/JsonValue.hpp"

namespace {

// Copies are laid out group by group in the order given, so {{100, 4}, {0, 4}} becomes four times
// 100 and then four times 0. That order decides which card a message names.
std::vector<std::int32_t> deckOf(std::vector<std::pair<std::int32_t, int>> cards) {
    std::vector<std::int32_t> deck;
    for (auto [card, copies] : cards) {
        deck.insert(deck.end(), static_cast<std::size_t>(copies), card);
    }
    return deck;
}

// An empty result means that the deck was accepted. Exceptions of another type are not caught and
// fail the test.
std::string deckError(const std::vector<std::int32_t>& deck) {
    try {
        validateDeck(deck);
        return "";
    } catch (const std::out_of_range& e) {
        return e.what();
    }
}

TEST(ValidateDeck, Rules) {
    EXPECT_EQ(deckError({}), "");
    EXPECT_EQ(deckError(deckOf({{100, 4}, {101, 4}, {200, 4}, {201, 4}, {0, 4}})), "");
    // 5 + 4 + 4 + 4 + 3 makes 20 cards, so the size is right and the limit on copies is what
    // fails.
    EXPECT_EQ(deckError(deckOf({{100, 5}, {101, 4}, {200, 4}, {201, 4}, {0, 3}})),
              "More than 4 card 100 are in this deck.");
    // 21 copies of one card break both rules. The message shows that the size is judged first.
    EXPECT_EQ(deckError(deckOf({{100, 21}})), "Deck must either be empty or have 20 cards");
    EXPECT_EQ(deckError(deckOf({{100, 19}})), "Deck must either be empty or have 20 cards");
    EXPECT_EQ(deckError({1}), "Deck must either be empty or have 20 cards");
    // Ids are counted by their low 16 bits and named by their full value.
    EXPECT_EQ(deckError(deckOf({{1, 4}, {65537, 1}, {2, 15}})), "More than 4 card 65537 are in this deck.");
    // The low 16 bits of -1 are 65535, so the last of these five cards is the fifth copy. Card 2
    // exceeds the limit too, but it comes later in the deck.
    EXPECT_EQ(deckError(deckOf({{-1, 4}, {65535, 1}, {2, 15}})), "More than 4 card 65535 are in this deck.");
}

TEST(CardCells, IdsAndNames) {
    EXPECT_EQ(parseCardId("12abc"), 12);
    // 65537 is 65536 + 1, and the low 16 bits leave 1.
    EXPECT_EQ(parseCardId("65537"), 1);
    EXPECT_EQ(parseCardId(" 200"), 200);
    EXPECT_THROW(parseCardId("abc"), std::invalid_argument);
    EXPECT_THROW(parseCardId(""), std::invalid_argument);
    // Too large for the 32-bit unsigned long of Windows, so the conversion itself throws before
    // any bits are cut off.
    EXPECT_THROW(parseCardId("99999999999"), std::out_of_range);
    EXPECT_EQ(trimCardName("  Fantasy Seal "), "Fantasy Seal");
    EXPECT_EQ(trimCardName("\t\r\n  "), "");
    EXPECT_EQ(trimCardName("Name"), "Name");
    // The byte A0 is a no-break space in some code pages, but it does not count as a blank here.
    EXPECT_EQ(trimCardName("\xA0X\xA0"), "\xA0X\xA0");
}

TEST(GetJsonValue, DefaultsAndNesting) {
    using nlohmann::json;
    json trial = json::parse(R"({"stage": 12, "left": {"palette": 3, "character": "marisa", "deck": [1, 2]},
                                 "right": 5, "bad": {"deck": [1, "x"]}})");
    EXPECT_EQ(getJsonValue<std::int32_t>(trial, 6, &json::is_number, "stage"), 12);
    EXPECT_EQ(getJsonValue<std::int32_t>(trial, 0, &json::is_number, "palette", "left"), 3);
    EXPECT_EQ(getJsonValue<std::string>(trial, "reimu", &json::is_string, "character", "left"), "marisa");
    // The palette exists but is a number, so the type test fails and the default is returned. The
    // lines below do the same for a parent that is no object and for one that is absent.
    EXPECT_EQ(getJsonValue<std::string>(trial, "reimu", &json::is_string, "palette", "left"), "reimu");
    EXPECT_EQ(getJsonValue<std::string>(trial, "reimu", &json::is_string, "character", "right"), "reimu");
    EXPECT_EQ(getJsonValue<std::string>(trial, "reimu", &json::is_string, "character", "nowhere"), "reimu");
    EXPECT_EQ(getJsonValue<std::vector<std::int32_t>>(trial, {}, &json::is_array, "deck", "left"),
              (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(getJsonValue<std::int32_t>(json::array({1}), 6, &json::is_number, "stage"), 6);
    // The type test sees that "deck" is an array and lets it through. Converting its element "x"
    // to a number then throws, so the default does not cover bad elements.
    EXPECT_THROW(getJsonValue<std::vector<std::int32_t>>(trial, {}, &json::is_array, "deck", "bad"), json::type_error);
    // The caller's value is not changed.
    json copy = trial;
    getJsonValue<std::int32_t>(trial, 6, &json::is_number, "stage");
    EXPECT_EQ(copy, trial);
}

} // namespace
