// Card names and costs from the game archive's card lists.
#include <cstdio>
#include "Menu/Packs/CardLists.hpp"
#include "PackTestSupport.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Trial/ComboTrial/CardNames.hpp"
#include "VornLib/Host.hpp"

namespace {

const char* const reimuCards = "data/csv/reimu/spellcard.csv";

// The tests replace one character's list in the simulated archive and load it through
// loadCardLists(). The archive and the card names are global, so each test has to put them back.
class CardLists : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PackTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        PackTest::boxes().clear();
        messageBoxHandler = PackTest::recordBox;
        // The bytes are copied, not referenced, because the tests overwrite this archive file and
        // TearDown needs the first content.
        _reimu = *Sim::Archive::find(reimuCards);
        characterCardNames.clear();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped. _reimu is still empty then, and
        // adding it would replace the archive's list with nothing.
        if (IsSkipped()) {
            return;
        }
        Sim::Archive::add(reimuCards, _reimu);
        VornLib::swrDataMissing = 0;
        characterCardNames.clear();
    }
    static void setReimuCards(const std::string& csv) {
        Sim::Archive::add(reimuCards, std::vector<std::uint8_t>(csv.begin(), csv.end()));
    }
    static std::string loadQuietly() {
        testing::internal::CaptureStdout();
        loadCardLists();
        return testing::internal::GetCapturedStdout();
    }
    std::vector<std::uint8_t> _reimu;
};

TEST_F(CardLists, EveryCharacterFromTheArchive) {
    std::string console = loadQuietly();
    // All 20 characters are expected while the swr data is there. Without it, as the next test
    // shows, 9 remain.
    EXPECT_EQ(characterCardNames.size(), 20u);
    const auto& reimu = characterCardNames.at(0);
    EXPECT_EQ(reimu.at(0).name, "System card 0");
    EXPECT_EQ(reimu.at(0).cost, 1);
    EXPECT_EQ(reimu.at(200).name, "reimu spell 1");
    EXPECT_EQ(reimu.at(200).cost, 4);
    EXPECT_EQ(characterCardNames.at(2).at(101).name, "sakuya skill 2");
    EXPECT_EQ(characterCardNames.at(19).size(), 13u);
    EXPECT_EQ(console.rfind("Loading cards\nLoading cards from data/csv/reimu/spellcard.csv\n", 0), 0u);
    EXPECT_NE(console.find("New card 0: \"  System card 0 \" -> \"System card 0\"\nCard 0 has cost: 1\n"),
              std::string::npos);
    EXPECT_TRUE(PackTest::boxes().empty());
    // Filled once: a second call reads nothing.
    EXPECT_EQ(loadQuietly(), "");
}

TEST_F(CardLists, WithoutSwrData) {
    VornLib::swrDataMissing = 1;
    loadQuietly();
    EXPECT_EQ(characterCardNames.size(), 9u);
    EXPECT_EQ(characterCardNames.count(2), 0u);
    EXPECT_EQ(characterCardNames.count(19), 1u);
}

TEST_F(CardLists, CellRules) {
    // The first cell reads as 12 and is replaced by the fourth line, name and cost alike. 65537
    // keeps its low 16 bits and becomes 1, and a name of blanks becomes empty. Four lines
    // therefore give three cards.
    setReimuCards("12abc,  Two blanks before ,x,3\n65537,Wraps,x,2\n7,   ,x,0\n12,Later wins,x,5\n");
    loadQuietly();
    const auto& reimu = characterCardNames.at(0);
    EXPECT_EQ(reimu.size(), 3u);
    EXPECT_EQ(reimu.at(12).name, "Later wins");
    EXPECT_EQ(reimu.at(12).cost, 5);
    EXPECT_EQ(reimu.at(1).name, "Wraps");
    EXPECT_EQ(reimu.at(7).name, "");
}

TEST_F(CardLists, ExpansionCharacterWithALongShortName) {
    const std::string name = "averyverylongcharactername";
    const std::string path = "data/csv/" + name + "/spellcard.csv";
    const std::string csv = "300,  Long name card ,x,2\n";
    Sim::Archive::add(path, std::vector<std::uint8_t>(csv.begin(), csv.end()));
    coreCharacterNames[41] = name;
    std::string console = loadQuietly();
    // The added name and file are taken out before the assertions, since a failing ASSERT returns
    // at once and would leave them for later tests.
    coreCharacterNames.erase(41);
    Sim::Archive::remove(path);
    EXPECT_NE(console.find("Loading cards from " + path + "\n"), std::string::npos);
    ASSERT_EQ(characterCardNames.count(41), 1u);
    EXPECT_EQ(characterCardNames.at(41).at(300).name, "Long name card");
    EXPECT_EQ(characterCardNames.at(41).at(300).cost, 2);
}

// EXPECT_DEATH matches its pattern against what the dying process wrote to stderr, so the box has
// to be printed there to be seen.
int boxToStderr(const std::string& text, const std::string& caption, std::uint32_t) {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return 1;
}

TEST_F(CardLists, UnreadableCellEndsTheProgram) {
    // In this style the child process runs the test again from its beginning, so it sets up the
    // handler and the cards for itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    messageBoxHandler = boxToStderr;
    setReimuCards("1,Fine,x,1\nabc,Bad,x,1\n");
    EXPECT_DEATH(loadCardLists(), "\\[Loading card names failed\\] Fatal error: Cannot load cards list for reimu:\n"
                                  "In file data/csv/reimu/spellcard.csv: Cannot parse cell #1 at line #2 \"abc\": "
                                  "invalid stoul argument");
    setReimuCards("1,Fine,x,99999999999\n");
    EXPECT_DEATH(loadCardLists(), "\\[Loading card costs failed\\] Fatal error: Cannot load cards list for reimu:\n"
                                  "In file data/csv/reimu/spellcard.csv: Cannot parse cell #3 at line #1 \"1\": "
                                  "stoul argument out of range");
    setReimuCards(",Empty id,x,1\n");
    EXPECT_DEATH(loadCardLists(), "Cannot parse cell #1 at line #1 \"\": invalid stoul argument");
}

} // namespace
