// Entry order, locks, ranks from score.dat and writing them back.
#include <algorithm>
#include "Menu/Packs/CardLists.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/Selection.hpp"
#include "PackTestSupport.hpp"

namespace {

namespace fs = std::filesystem;
using PackTest::boxes;

// The lock and save functions take the pack from currentSelection(), which follows the global
// currentPackIndex. loadOne() sets it, so it has to run before locks() or a save.
class EntryScores : public PackTest::PackFixture {
protected:
    // Loads one pack with the given scenarios and score file; makes it the current pack.
    std::shared_ptr<Pack> loadOne(const std::string& scenarios, const std::string& scoreBytes, bool withScores = true) {
        writePack("p", R"({"name": "P", "characters": [], "scenarios": )" + scenarios + "}");
        if (withScores) {
            PackTest::writeFile(_packs / "p" / "score.dat", scoreBytes);
        }
        load();
        // EXPECT is used because ASSERT cannot return from a function with a result. The null
        // returned for an empty list is for the caller to assert on.
        EXPECT_EQ(loadedPacks.size(), 1u);
        currentPackIndex = 0;
        return loadedPacks.empty() ? nullptr : loadedPacks[0];
    }
    // Name and rank are joined into one text, such as "R1=3", so a single comparison checks both
    // the order and whose rank it is.
    static std::vector<std::string> names(const Pack& pack) {
        std::vector<std::string> result;
        for (const auto& entry : pack._entries) {
            result.push_back(entry->_name + "=" + std::to_string(entry->_score));
        }
        return result;
    }
    static std::vector<bool> locks(const Pack& pack) {
        std::vector<bool> result;
        for (std::size_t i = 0; i < pack._entries.size(); i++) {
            // The argument supplies the number of entries, but the locks are asked of the current
            // pack. Both must be the same pack for the result to make sense.
            result.push_back(isEntryLocked(currentSelection().pack, static_cast<int>(i)));
        }
        return result;
    }
};

// The extra scenario stands between the regular ones, so the file order R1, X1, R2 differs from
// the loaded order R1, R2, X1.
const char* const regularExtraRegular =
        R"([{"file": "r1.json", "name": "R1"}, {"file": "x1.json", "name": "X1", "extra": true},
        {"file": "r2.json", "name": "R2"}])";

TEST_F(EntryScores, OrderRanksAndLocks) {
    // The bytes follow the loaded order, not the file's: the second one, 1, belongs to R2. Read in
    // file order it would have gone to X1.
    std::shared_ptr<Pack> p = loadOne(regularExtraRegular, std::string("\x03\x01\xFF", 3));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"R1=3", "R2=1", "X1=-1"}));
    // X1 stays locked while R2 is below rank 3.
    EXPECT_EQ(locks(*p), (std::vector<bool>{false, false, true}));
    p->_entries[1]->setScore(3);
    EXPECT_EQ(locks(*p), (std::vector<bool>{false, false, false}));
    // Index -1, the place before the first entry, counts as completed.
    EXPECT_TRUE(isEntryCompleted(currentSelection().pack, -1));
    EXPECT_TRUE(isEntryCompleted(currentSelection().pack, 0));
    EXPECT_FALSE(isEntryCompleted(currentSelection().pack, 2));
}

TEST_F(EntryScores, NoScoreFileAndLockRules) {
    std::shared_ptr<Pack> p = loadOne(R"([{"file": "a.json"}, {"file": "b.json"}, {"file": "c.json",
                                          "may_be_locked": false}, {"file": "d.json"}])",
                                      "", false);
    ASSERT_NE(p, nullptr);
    // With no ranks, b and d are locked because the entry before each is not completed. a is
    // first, and c opts out through may_be_locked.
    EXPECT_EQ(locks(*p), (std::vector<bool>{false, true, false, true}));
    // Any rank completes an entry, 0 included.
    p->_entries[0]->setScore(0);
    // With a at rank 0 and c at rank 1, both b and d have a completed entry before them and open
    // up.
    p->_entries[2]->setScore(1);
    EXPECT_EQ(locks(*p), (std::vector<bool>{false, false, false, false}));
    // Indexes outside the pack are neither locked nor completed.
    EXPECT_FALSE(isEntryLocked(currentSelection().pack, 10));
    EXPECT_FALSE(isEntryCompleted(currentSelection().pack, 10));
    // One pack is loaded, so index 5 selects none. Entry 1 is then reported as not locked.
    currentPackIndex = 5;
    EXPECT_FALSE(isEntryLocked(currentSelection().pack, 1));
}

TEST_F(EntryScores, GarbageAndShortScoreFiles) {
    // Ranks run from 0 to 3. Of the bytes 02, 04, C8 and FE only the first is one, and the others
    // must not show up as large or negative scores.
    std::shared_ptr<Pack> p = loadOne(R"([{"file": "a.json"}, {"file": "b.json"}, {"file": "c.json"},
                                          {"file": "d.json"}, {"file": "e.json"}])",
                                      std::string("\x02\x04\xC8\xFE", 4));
    ASSERT_NE(p, nullptr);
    // Bytes that are no rank read as none; the fifth entry has no byte.
    EXPECT_EQ(names(*p), (std::vector<std::string>{"a.json=2", "b.json=-1", "c.json=-1", "d.json=-1", "e.json=-1"}));
    EXPECT_TRUE(boxes().empty());
    clearPackRegistry();
    // Far more bytes than entries: the first five are used and the rest ignored. The fifth entry,
    // which had no byte before, now reads 3.
    PackTest::writeFile(_packs / "p" / "score.dat", std::string(5000, '\x03'));
    load();
    ASSERT_EQ(loadedPacks.size(), 1u);
    EXPECT_EQ(loadedPacks[0]->_entries[4]->_score, 3);
}

TEST_F(EntryScores, DroppedScenarioHasNoByte) {
    // The scenario without a file is left out before ranks are given, so the second byte goes to
    // c.json. The warning counts from 0, which makes the dropped one #1.
    std::shared_ptr<Pack> p =
            loadOne(R"([{"file": "a.json"}, {"name": "no file"}, {"file": "c.json"}])", std::string("\x01\x02", 2));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"a.json=1", "c.json=2"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Warning: Trial pack " + folderOf("p") + ": scenario file #1 is invalid.\n");
}

TEST_F(EntryScores, SavedRanksComeBackToTheirTrials) {
    std::shared_ptr<Pack> p = loadOne(regularExtraRegular, std::string("\x03", 1));
    ASSERT_NE(p, nullptr);
    p->_entries[1]->setScore(2);
    savePackScores(currentSelection().pack);
    // One byte was loaded for three entries, but the save writes one for each: 03 as it was, 02
    // for the new rank and FF for the entry without one.
    EXPECT_EQ(PackTest::readFile(_packs / "p" / "score.dat"), std::string("\x03\x02\xFF", 3));
    EXPECT_FALSE(fs::exists(_packs / "p" / "score_backup.dat"));
    clearPackRegistry();
    load();
    ASSERT_EQ(loadedPacks.size(), 1u);
    EXPECT_EQ(names(*loadedPacks[0]), (std::vector<std::string>{"R1=3", "R2=2", "X1=-1"}));
}

TEST_F(EntryScores, FailedSaveKeepsTheOldRanks) {
    std::shared_ptr<Pack> p = loadOne(regularExtraRegular, std::string("\x03\x01", 2));
    ASSERT_NE(p, nullptr);
    // A score file the player made read-only is not replaced.
    const std::string score = (_packs / "p" / "score.dat").string();
    ASSERT_TRUE(SetFileAttributesA(score.c_str(), FILE_ATTRIBUTE_READONLY));
    // The new rank is kept in memory although the file cannot be replaced, so a failed save does
    // not undo what the player reached.
    p->_entries[1]->setScore(3);
    EXPECT_FALSE(savePackScores(currentSelection().pack));
    // The attribute is reset before the remaining checks, as a read-only file could get in the way
    // of deleting the test's folder.
    SetFileAttributesA(score.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(PackTest::readFile(_packs / "p" / "score.dat"), std::string("\x03\x01", 2));
    EXPECT_EQ(p->_entries[1]->_score, 3);
    // Without a current pack nothing is written.
    currentPackIndex = -1;
    // Having nothing to save is not a failure, so the result is true while the file stays as it
    // was.
    EXPECT_TRUE(savePackScores(currentSelection().pack));
    EXPECT_EQ(PackTest::readFile(_packs / "p" / "score.dat"), std::string("\x03\x01", 2));
}

TEST_F(EntryScores, LeftoverBackupDoesNotBlockTheSave) {
    std::shared_ptr<Pack> p = loadOne(regularExtraRegular, std::string("\x03\x01", 2));
    ASSERT_NE(p, nullptr);
    // The old backup takes the name that the save uses for its own. Its content must not end up in
    // score.dat, and it has to be gone afterwards.
    PackTest::writeFile(_packs / "p" / "score_backup.dat", "old");
    p->_entries[1]->setScore(3);
    EXPECT_TRUE(savePackScores(currentSelection().pack));
    EXPECT_EQ(PackTest::readFile(_packs / "p" / "score.dat"), std::string("\x03\x03\xFF", 3));
    EXPECT_FALSE(fs::exists(_packs / "p" / "score_backup.dat"));
}

TEST_F(EntryScores, RankPictureOfAStoredRankWaitsUntilShown) {
    std::shared_ptr<Pack> p = loadOne(R"([{"file": "a.json"}, {"file": "b.json"}])", std::string("\x01\xFF", 2));
    ASSERT_NE(p, nullptr);
    TrialEntry& ranked = *p->_entries[0];
    EXPECT_EQ(ranked._score, 1);
    // Loading a pack sets the number but not the picture. prepareSprites() gets the texture when
    // the entry is about to be shown.
    EXPECT_FALSE(ranked._scoreSprite.texture.hasTexture());
    ranked.prepareSprites();
    EXPECT_TRUE(ranked._scoreSprite.texture.hasTexture());
    // Cells are 32 wide and rank 1 is the second one, so it starts at 1 * 32 = 32.
    EXPECT_EQ(ranked._scoreSprite.rect.left, 32);
    TrialEntry& unranked = *p->_entries[1];
    unranked.prepareSprites();
    EXPECT_FALSE(unranked._scoreSprite.texture.hasTexture());
}

TEST_F(EntryScores, RankPicture) {
    std::shared_ptr<Pack> p = loadOne(R"([{"file": "a.json"}])", "", false);
    ASSERT_NE(p, nullptr);
    TrialEntry& entry = *p->_entries[0];
    EXPECT_FALSE(entry._scoreSprite.texture.hasTexture());
    testing::internal::CaptureStdout();
    // The second call must move the rectangle without loading the texture again, and the captured
    // console text shows how often it was loaded.
    entry.setScore(2);
    entry.setScore(3);
    std::string console = testing::internal::GetCapturedStdout();
    // Loaded once, on the first rank.
    std::size_t first = console.find("Loading texture data/infoeffect/result/rankFont.bmp");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(console.find("Loading texture data/infoeffect/result/rankFont.bmp", first + 1), std::string::npos);
    // rankFont is 128 x 32 in the sim: the fourth cell.
    EXPECT_EQ(entry._scoreSprite.rect.left, 96);
    EXPECT_EQ(entry._scoreSprite.rect.width, 32);
    EXPECT_EQ(entry._scoreSprite.rect.height, 32);
    EXPECT_EQ(entry._scoreSprite.getSize(), (VornLib::Vector2<unsigned>{32, 32}));
    // Taking the rank away changes the number alone. The rectangle stays on the cell of rank 3, so
    // whether a rank exists has to be read from _score.
    entry.setScore(-1);
    EXPECT_EQ(entry._score, -1);
    EXPECT_EQ(entry._scoreSprite.rect.left, 96);
}

} // namespace
