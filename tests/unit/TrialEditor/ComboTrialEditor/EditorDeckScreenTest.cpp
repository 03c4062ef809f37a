// The host deck screen opened by the editor and judged when it is left: the deck, skill and hand checks
// through the patched closing site, and the screen's textures given back.
#include "EditorHostSupport.hpp"
#include "HostTestSupport.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "host/Textures.hpp"

using EditorTest::deckOf;
using EditorTest::setDeck;
using EditorTest::ShownBox;
using nlohmann::json;

namespace {

using Cards = VornLib::CardCountMap::Entries;

// Enters the patched site directly, as leaving the deck screen would. The hook runs the check held
// in _onDeckScreenClosed; true means the deck was refused and the screen stays.
bool leaveScreen() {
    return reinterpret_cast<bool(__cdecl*)()>(VornLib::Address::deckScreenClosedSite)();
}

// Twenty cards: five ids, four copies each.
const std::vector<std::uint16_t> fullDeck = {200, 200, 200, 200, 201, 201, 201, 201, 202, 202,
                                             202, 202, 203, 203, 203, 203, 204, 204, 204, 204};

class DeckScreenHost : public EditorTest::EditorFixture {};

} // namespace

TEST_F(DeckScreenHost, OpensOnTheSidesCards) {
    // The deck is a list with repeats in no order, while the screen edits counts by card id: 201,
    // 200, 201, 300 becomes one 200, two 201 and one 300.
    setDeck(VornLib::leftPlayerInfo, {201, 200, 201, 300});
    setDeck(VornLib::rightPlayerInfo, fullDeck);
    ComboTrialEditor& e = open();
    for (auto [screen, cards, shown] :
         {std::tuple{DeckScreen::playerDeck, Cards{{200, 1}, {201, 2}, {300, 1}}, 4},
          std::tuple{DeckScreen::dummyDeck, Cards{{200, 4}, {201, 4}, {202, 4}, {203, 4}, {204, 4}}, 20}}) {
        // Cleared per screen, so the sound check sees this opening alone.
        Sim::log().clear();
        EXPECT_TRUE(e.openDeckScreen(screen));
        ASSERT_NE(e._deckEditMenu, nullptr);
        EXPECT_EQ(e._deckEditMenu->editedCards.entries(), cards);
        EXPECT_EQ(e._deckEditMenu->displayedNumberOfCards, shown);
        EXPECT_EQ(EditorTest::sounds(), std::vector<int>{40});
        EXPECT_EQ(VornLib::menuManager.toVector().back(), e._deckEditMenu);
        EXPECT_EQ(VornLib::cardBarTexture, 0u);
    }
    // The second opening replaced the first one's check: the member holds one function, chosen by
    // the screen opened last.
    EXPECT_EQ(e._onDeckScreenClosed, &ComboTrialEditor::checkDummyDeck);
}

TEST_F(DeckScreenHost, LeavingJudgesTheDeck) {
    // Cards and shown are given apart from one another because the check reads both: the size rule
    // goes by the displayed number, the copy rule by the entries.
    struct Case {
        const char* why;
        bool dummy;
        Cards cards;
        std::uint8_t shown;
        std::optional<std::string> refusal;
        std::vector<std::uint16_t> deckAfter; // the side's deck afterwards (empty optional: unchanged)
    };
    const std::string sizeText = "A trial deck must either contain no card or 20 cards.";
    const std::string copiesText = "Cannot have more than 4 copies of the same card in a deck.";
    // Five ids at four copies make the 20 that pass. A fifth copy is tried on the last id, 214,
    // and on the first, 100, with the shown count at 20 so that the size rule lets the deck
    // through to the copy rule.
    const Case cases[] = {
            {"no card", false, {}, 0, std::nullopt, {}},
            {"twenty cards",
             false,
             {{210, 4}, {211, 4}, {212, 4}, {213, 4}, {214, 4}},
             20,
             std::nullopt,
             {210, 210, 210, 210, 211, 211, 211, 211, 212, 212, 212, 212, 213, 213, 213, 213, 214, 214, 214, 214}},
            {"19 cards", false, {{210, 4}, {211, 4}, {212, 4}, {213, 4}, {214, 3}}, 19, sizeText, fullDeck},
            {"21 cards", false, {{210, 4}, {211, 4}, {212, 4}, {213, 4}, {214, 4}, {215, 1}}, 21, sizeText, fullDeck},
            // A refusal leaves the deck as it was, not rebuilt up to the card with too many copies.
            {"five copies", false, {{210, 4}, {211, 4}, {212, 4}, {213, 3}, {214, 5}}, 20, copiesText, fullDeck},
            {"five copies first", false, {{100, 5}, {211, 4}, {212, 4}, {213, 4}, {214, 3}}, 20, copiesText, fullDeck},
            // The screen's count and its cards disagree: the cards it holds are taken.
            {"a count the cards do not reach",
             false,
             {{210, 4}, {211, 4}, {212, 4}, {213, 4}, {214, 3}},
             20,
             std::nullopt,
             {210, 210, 210, 210, 211, 211, 211, 211, 212, 212, 212, 212, 213, 213, 213, 213, 214, 214, 214}},
            {"dummy: twenty cards",
             true,
             {{220, 4}, {221, 4}, {222, 4}, {223, 4}, {224, 4}},
             20,
             std::nullopt,
             {220, 220, 220, 220, 221, 221, 221, 221, 222, 222, 222, 222, 223, 223, 223, 223, 224, 224, 224, 224}},
            {"dummy: five copies", true, {{220, 5}, {221, 4}, {222, 4}, {223, 4}, {224, 3}}, 20, copiesText, fullDeck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        VornLib::PlayerInfo& side = c.dummy ? VornLib::rightPlayerInfo : VornLib::leftPlayerInfo;
        VornLib::PlayerInfo& other = c.dummy ? VornLib::leftPlayerInfo : VornLib::rightPlayerInfo;
        setDeck(side, fullDeck);
        // A short deck on the other side shows that a check writes to its own side alone.
        setDeck(other, {250, 251});
        ComboTrialEditor& e = open();
        // The hand is filled in beforehand, so both outcomes show: kept on a refusal or a dummy
        // deck, emptied by an accepted player deck.
        e._setup.hand = {1, 2, 200};
        e.openDeckScreen(c.dummy ? DeckScreen::dummyDeck : DeckScreen::playerDeck);
        e._deckEditMenu->editedCards.assign(c.cards);
        e._deckEditMenu->displayedNumberOfCards = c.shown;
        // Set as if the player had asked to leave. A refusal has to put it back to 0 for the
        // screen to stay.
        e._deckEditMenu->leaving = 1;
        Sim::log().clear();
        TestBoxes::boxes().clear();

        EXPECT_EQ(leaveScreen(), c.refusal.has_value());
        EXPECT_EQ(deckOf(side), c.deckAfter);
        EXPECT_EQ(deckOf(other), (std::vector<std::uint16_t>{250, 251}));
        if (c.refusal) {
            EXPECT_EQ(EditorTest::shownBoxes(), (std::vector<ShownBox>{{*c.refusal, "Invalid deck"}}));
            EXPECT_EQ(TestBoxes::boxes()[0].type, errorBox);
            EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
            EXPECT_EQ(e._deckEditMenu->leaving, 0);
            EXPECT_FALSE(e._reloadRequested);
            EXPECT_EQ(e._setup.hand, (std::vector<std::uint16_t>{1, 2, 200}));
        } else {
            EXPECT_TRUE(TestBoxes::boxes().empty());
            EXPECT_TRUE(e._reloadRequested);
            // The hand may only hold the player's own cards: a new player deck empties it.
            EXPECT_EQ(e._setup.hand, (c.dummy ? std::vector<std::uint16_t>{1, 2, 200} : std::vector<std::uint16_t>{}));
        }
    }
}

TEST_F(DeckScreenHost, SkillCardsBecomeTheSkillBytes) {
    ComboTrialEditor& e = open();
    ASSERT_EQ(e.getSkillList().size(), 4u);
    // A pair is the chosen variant of a skill and its level.
    EXPECT_EQ(e.getSkillList(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    e.openDeckScreen(DeckScreen::playerSkills);
    // Every skill at variant 0 level 0: its card is there without copies.
    EXPECT_EQ(e._deckEditMenu->editedCards.entries(), (Cards{{100, 0}, {101, 0}, {102, 0}, {103, 0}}));
    EXPECT_EQ(e._deckEditMenu->displayedNumberOfCards, 0);
    EXPECT_EQ(e._onDeckScreenClosed, &ComboTrialEditor::applySkillCards);

    // Cards run from 100 in the order variant times 4 plus skill, and the byte at that index holds
    // the level. Card 105 is index 5, so skill 1 at variant 1, and its two copies set byte 5 to 2.
    // 0xFF marks a variant that is not chosen; a skill without cards falls back to variant 0 at
    // level 0. Card 108 is index 8, skill 0 at variant 2, which is why the list reads {2, 3}
    // there.
    const struct {
        Cards cards;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<int, int>> list;
    } cases[] = {
            // Variant 1 of skill 1 (card 105) at level 2; the other skills at variant 0, level 0.
            {{{105, 2}},
             {0, 0xFF, 0, 0, 0xFF, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
             {{0, 0}, {1, 2}, {0, 0}, {0, 0}}},
            // Two variants of skill 0: both chosen, the list names the higher.
            {{{100, 1}, {108, 3}, {103, 4}},
             {1, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
             {{2, 3}, {0, 0}, {0, 0}, {0, 4}}},
            {{},
             {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
             {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        e._deckEditMenu->editedCards.assign(c.cards);
        // None of the three selections is refused: the 20-card rule belongs to the deck checks.
        EXPECT_FALSE(leaveScreen());
        EXPECT_EQ((std::vector<std::uint8_t>(e._setup.skills.begin(), e._setup.skills.end())), c.bytes);
        EXPECT_EQ(e.getSkillList(), c.list);
        EXPECT_FALSE(e._reloadRequested);
    }
    // The editor still holds the last case, the empty selection, so the file gets variant 0 and
    // level 0 four times.
    json skills = e.writeTrialJson()["skills"];
    EXPECT_EQ(skills, json::parse("[[0,0],[0,0],[0,0],[0,0]]"));
}

// An hour of editing opens the screen again and again: each closing gives its textures back.
TEST_F(DeckScreenHost, EachClosingGivesTheScreensTexturesBack) {
    ASSERT_TRUE(HostTest::ensureDevice());
    availableCharacterNames = {{VornLib::CHARACTER_REIMU, "reimu"}, {VornLib::CHARACTER_MARISA, "marisa"}};
    setDeck(VornLib::leftPlayerInfo, fullDeck);
    ComboTrialEditor& e = open();
    // Counted after the editor is open, so its own textures are in the baseline and a difference
    // points to the deck screen.
    const std::size_t before = Sim::textureStats().liveHandles;
    for (int round = 0; round < 5; ++round) {
        e.openDeckScreen(DeckScreen::playerDeck);
        ASSERT_FALSE(e._deckScreenTextures.empty());
        for (std::uint32_t handle : e._deckScreenTextures) {
            EXPECT_TRUE(Sim::isHandleLive(handle));
        }
        // A refused deck keeps the screen, and its textures, open.
        e._deckEditMenu->displayedNumberOfCards = 3;
        // The displayed number alone was changed; the cards are still a full deck. Three is
        // neither 0 nor 20, so the size rule refuses.
        EXPECT_TRUE(leaveScreen());
        EXPECT_FALSE(e._deckScreenTextures.empty());
        e._deckEditMenu->displayedNumberOfCards = 20;
        EXPECT_FALSE(leaveScreen());
        EXPECT_TRUE(e._deckScreenTextures.empty());
        EXPECT_EQ(Sim::textureStats().liveHandles, before) << "round " << round;
    }
    // The names are global and would outlast this test.
    availableCharacterNames.clear();
}

TEST_F(DeckScreenHost, AScreenTheHeapCannotHoldIsRefusedAndGivesItsTexturesBack) {
    ASSERT_TRUE(HostTest::ensureDevice());
    availableCharacterNames = {{VornLib::CHARACTER_REIMU, "reimu"}};
    setDeck(VornLib::leftPlayerInfo, fullDeck);
    ComboTrialEditor& e = open();
    const std::size_t before = Sim::textureStats().liveHandles;
    const std::size_t menus = VornLib::menuManager.count;
    Sim::log().clear();
    // The failure is bound to the screen's own size, so host allocations of other sizes go
    // through, and it is spent after one hit: the second opening succeeds.
    Sim::failNextHostAllocationOf(sizeof(VornLib::DeckEditMenu));
    // True is also the answer when the screen could not be opened, so the result does not tell the
    // two apart; the menu count and sound 41 show the refusal.
    EXPECT_TRUE(e.openDeckScreen(DeckScreen::playerDeck)) << "the pause menu stays";
    EXPECT_EQ(VornLib::menuManager.count, menus) << "no screen pushed";
    EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
    EXPECT_TRUE(e._deckScreenTextures.empty());
    EXPECT_EQ(Sim::textureStats().liveHandles, before);
    EXPECT_TRUE(e.openDeckScreen(DeckScreen::playerDeck)) << "the next try opens it";
    EXPECT_EQ(VornLib::menuManager.count, menus + 1);
    availableCharacterNames.clear();
}

TEST_F(DeckScreenHost, TheSimsScreenJudgedByKeysStaysOnARefusal) {
    setDeck(VornLib::leftPlayerInfo, fullDeck);
    ComboTrialEditor& e = open();
    e.openDeckScreen(DeckScreen::playerDeck);
    VornLib::DeckEditMenu* screen = e._deckEditMenu;
    // Calls the third entry of the screen's method table with the object as this. It gives 1 while
    // the screen stays and 0 when it closes.
    auto process = [&] { return reinterpret_cast<int(__thiscall*)(void*)>(screen->vtable[2])(screen); };
    TrialTest::menuKeys(0, 0, 0);
    VornLib::menuInput.keys.horizontal = 1; // one more copy of the first card: five
    EXPECT_EQ(process(), 1);
    // The direction is let go first, so the next frame carries the press to leave and does not add
    // a further copy.
    VornLib::menuInput.keys.horizontal = 0;
    TrialTest::menuKeys(0, 1, 0);
    EXPECT_EQ(process(), 1) << "refused: the screen stays";
    EXPECT_EQ(deckOf(VornLib::leftPlayerInfo), fullDeck);
    TrialTest::menuKeys(0, 0, 0);
    VornLib::menuInput.keys.c = 1; // empty the deck
    EXPECT_EQ(process(), 1);
    VornLib::menuInput.keys.c = 0;
    TrialTest::menuKeys(0, 1, 0);
    EXPECT_EQ(process(), 0) << "accepted: the screen closes";
    // An empty deck is valid, so leaving now writes it to the side.
    EXPECT_TRUE(deckOf(VornLib::leftPlayerInfo).empty());
    TrialTest::menuKeys(0, 0, 0);
}
