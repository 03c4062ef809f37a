// score.dat bytes, their crash-safe save and the reading of an interrupted one.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <map>
#include <nlohmann/json.hpp>
#include "FakeDisk.hpp"
#include "Menu/Packs/ScoreFile.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, named after the running test, so the files one test
// leaves or expects to be absent can't be confused with those of another.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("vantrel-score-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that ended before TearDown may have left files here, and a stale score_backup.dat
        // alone would change what readScoreFile returns.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The overloads taking an error_code don't throw, so a failed cleanup doesn't turn a
        // passed test into a failed one. Owner rights are restored first, because on POSIX entries
        // can't be removed from a directory without write permission.
        std::error_code ignored;
        fs::permissions(_dir, fs::perms::owner_all, ignored);
        fs::remove_all(_dir, ignored);
    }
    std::string path(const char* name) const { return (_dir / name).string(); }
    void write(const char* name, const std::vector<std::uint8_t>& bytes) {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        // ASSERT leaves only this helper, not the calling test, which goes on after the recorded
        // failure.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<std::uint8_t> read(const char* name) {
        std::vector<std::uint8_t> bytes;
        std::FILE* f = std::fopen(path(name).c_str(), "rb");
        // A missing file reads as an empty vector, just like an empty file, so tests that care
        // about absence ask fs::exists instead.
        if (f == nullptr) {
            return bytes;
        }
        // The character stays an int until it is compared with EOF. Narrowed to a byte first, 255,
        // which score files use for "no rank", could be taken for the end of the file.
        for (int c; (c = std::fgetc(f)) != EOF;) {
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
        std::fclose(f);
        return bytes;
    }
    fs::path _dir;
};

TEST_F(ScoreFileTest, ReadsRanksAndTreatsOtherBytesAsNone) {
    // Only 0 to 3 are ranks. The bytes 4, 127, 128 and 254 must become -1 just as 255 does; a
    // plain cast to int8_t would let 4 through and turn 254 into -2.
    write("score.dat", {0, 1, 2, 3, 4, 127, 128, 254, 255, 3});
    EXPECT_EQ(readScoreFile(path("score.dat"), 10), (std::vector<std::int8_t>{0, 1, 2, 3, -1, -1, -1, -1, -1, 3}));
    // Bytes beyond the list are ignored; a short file gives fewer ranks.
    EXPECT_EQ(readScoreFile(path("score.dat"), 2), (std::vector<std::int8_t>{0, 1}));
    write("short.dat", {2});
    EXPECT_EQ(readScoreFile(path("short.dat"), 3), (std::vector<std::int8_t>{2}));
    EXPECT_TRUE(readScoreFile(path("missing.dat"), 3).empty());
    // A path that names a directory counts as having no ranks, like a missing file.
    EXPECT_TRUE(readScoreFile(_dir.string(), 3).empty());
}

TEST_F(ScoreFileTest, Encodes) {
    // Ranks outside 0 to 3, here 7 and -5, are stored as 255 exactly like -1, so reading them back
    // gives -1.
    EXPECT_EQ(encodeScores({3, -1, 0, 2, 1, 7, -5}), (std::vector<std::uint8_t>{3, 255, 0, 2, 1, 255, 255}));
}

TEST_F(ScoreFileTest, WritesAndDropsTheBackup) {
    write("score.dat", {1, 1});
    // The new list is longer than the old file, three bytes against two, and replaces it whole;
    // neither the backup nor the temporary file may remain after a successful save.
    ASSERT_TRUE(writeScoreFile(path("score.dat"), {3, -1, 0}));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{3, 255, 0}));
    EXPECT_FALSE(fs::exists(path("score_backup.dat")));
    EXPECT_FALSE(fs::exists(path("score.dat.tmp")));
    // No previous file.
    fs::remove(path("score.dat"));
    ASSERT_TRUE(writeScoreFile(path("score.dat"), {2}));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{2}));
}

TEST_F(ScoreFileTest, LeftoverBackupNoLongerBlocksTheSave) {
    write("score.dat", {2, 3});
    // The byte 9 occurs in neither the old nor the new list, so a backup that found its way into
    // score.dat would show at once.
    write("score_backup.dat", {9});
    ASSERT_TRUE(writeScoreFile(path("score.dat"), {0, 3}));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{0, 3}));
    EXPECT_FALSE(fs::exists(path("score_backup.dat")));
}

TEST_F(ScoreFileTest, ReadsTheBackupOfAnInterruptedSave) {
    // Ended between moving the old file aside and putting the new one in place.
    write("score_backup.dat", {3, 1});
    // With no score.dat the ranks come from score_backup.dat. Two are returned although three were
    // asked for, since the backup is not padded either.
    EXPECT_EQ(readScoreFile(path("score.dat"), 3), (std::vector<std::int8_t>{3, 1}));
    // A file torn to nothing by an older writer.
    write("score.dat", {});
    EXPECT_EQ(readScoreFile(path("score.dat"), 3), (std::vector<std::int8_t>{3, 1}));
    // A whole file wins over a stale backup.
    write("score.dat", {0});
    EXPECT_EQ(readScoreFile(path("score.dat"), 3), (std::vector<std::int8_t>{0}));
}

// The real disk, except that the new file never gets into place.
class FailingRename final : public FileStore {
public:
    FileStore& disk = systemFileStore();
    bool exists(const std::string& p) override { return disk.exists(p); }
    bool isReadOnly(const std::string& p) override { return disk.isReadOnly(p); }
    std::optional<FileBytes> read(const std::string& p) override { return disk.read(p); }
    std::unique_ptr<StoreFile> create(const std::string& p) override { return disk.create(p); }
    bool moveOver(const std::string& from, const std::string& to) override {
        // Refuses just the move whose source is the temporary file of its target, which is the
        // step that puts the new bytes in place. Moves to and from the backup still reach the
        // disk, so the writer is able to bring the old file back.
        return from != savedFileTempPath(to) && disk.moveOver(from, to);
    }
    bool remove(const std::string& p) override { return disk.remove(p); }
};

TEST_F(ScoreFileTest, FailedWriteRestoresTheOldFile) {
    FailingRename failing;
    write("score.dat", {2, 3, 1, 0});
    // The save has to report the failure and also undo its own steps: the old four bytes are back
    // under their name, with no backup or temporary file beside them.
    EXPECT_FALSE(writeScoreFile(path("score.dat"), {0, 0, 0, 0}, failing));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{2, 3, 1, 0}));
    EXPECT_FALSE(fs::exists(path("score_backup.dat")));
    EXPECT_FALSE(fs::exists(path("score.dat.tmp")));
    // Without an old file, nothing is left.
    EXPECT_FALSE(writeScoreFile(path("fresh.dat"), {1, 2}, failing));
    EXPECT_FALSE(fs::exists(path("fresh.dat")));
    EXPECT_FALSE(fs::exists(path("fresh.dat.tmp")));
}

// A pack's entries listed in pack.json, and score.dat's ranks in that order.
FileBytes packText(const std::vector<std::string>& names) {
    // Starting from an explicit array makes an empty name list dump as [] rather than null.
    nlohmann::json scenarios = nlohmann::json::array();
    for (const std::string& name : names) {
        scenarios.push_back({{"file", name + ".json"}, {"name", name}});
    }
    const std::string text = nlohmann::json{{"scenarios", scenarios}}.dump(4);
    return FileBytes(text.begin(), text.end());
}

// What the next start shows: each entry's rank by its name, read as the loader reads the two files.
std::map<std::string, int> ranksByName(TestDisk::FakeDisk& disk, const std::string& folder) {
    // Has to come before the two files are read: an interrupted save may have left them in
    // different orders, and this call brings them back together. EXPECT is used because ASSERT
    // can't return from a function with a result.
    EXPECT_TRUE(finishPackSave(folder, disk));
    const PackFilePaths paths = packFilePaths(folder);
    std::optional<FileBytes> text = disk.read(paths.pack);
    if (!text) {
        ADD_FAILURE() << "no pack.json";
        return {};
    }
    const nlohmann::json pack = nlohmann::json::parse(text->begin(), text->end());
    const std::vector<std::int8_t> ranks = readScoreFile(paths.score, pack["scenarios"].size(), disk);
    std::map<std::string, int> byName;
    for (std::size_t i = 0; i < pack["scenarios"].size(); i++) {
        // An entry beyond the end of a short score file counts as unranked, the same -1 that byte
        // 255 gives.
        byName[pack["scenarios"][i]["name"]] = i < ranks.size() ? ranks[i] : -1;
    }
    return byName;
}

TEST(PackSave, EachEntryKeepsItsRankWhereverTheSaveEnds) {
    const std::string folder = "packs\\basics\\";
    // Holds for the old order and the new one, since ranks are looked up by name. A mixed state
    // would show: the new order A B E C D read with the old bytes 0 1 2 3 255 gives E 2, C 3 and D
    // -1.
    const std::map<std::string, int> expected{{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", -1}};
    auto oldDisk = [&] {
        TestDisk::FakeDisk disk;
        const PackFilePaths paths = packFilePaths(folder);
        disk.files[paths.pack] = packText({"A", "B", "C", "D", "E"});
        disk.files[paths.score] = {0, 1, 2, 3, 255};
        return disk;
    };
    // E moved to third place: pack.json lists A B E C D, score.dat the ranks in that order.
    auto save = [&](TestDisk::FakeDisk& disk) {
        return writePackAndScores(folder, packText({"A", "B", "E", "C", "D"}), {0, 1, -1, 2, 3}, disk);
    };
    TestDisk::FakeDisk clean = oldDisk();
    ASSERT_TRUE(save(clean));
    EXPECT_EQ(ranksByName(clean, folder), expected);
    // The loop below runs up to this count, so a disk that counted no calls would let the test
    // pass without trying a single cut.
    ASSERT_GE(clean.calls, 6);
    clean.powerCut();
    EXPECT_EQ(ranksByName(clean, folder), expected) << "power cut after the save";
    enum class Cut { ended, powerCut, failed };
    for (int at = 1; at <= clean.calls; at++) {
        for (const Cut cut : {Cut::ended, Cut::powerCut, Cut::failed}) {
            // Each combination of call number and kind of cut starts from an untouched disk.
            // "ended" and "power cut" stop at the same call and differ only in the powerCut()
            // applied afterwards, while "failed" sets failAt instead of crashAt.
            TestDisk::FakeDisk disk = oldDisk();
            (cut == Cut::failed ? disk.failAt : disk.crashAt) = at;
            try {
                save(disk);
            } catch (const TestDisk::Crash&) {
            }
            if (cut == Cut::powerCut) {
                disk.powerCut();
            }
            // Disarms the disk, so that the recovery inside ranksByName isn't interrupted as well.
            disk.crashAt = disk.failAt = 0;
            const char* how = cut == Cut::ended ? "ended" : cut == Cut::powerCut ? "power cut" : "failed";
            EXPECT_EQ(ranksByName(disk, folder), expected) << how << " at call " << at;
        }
    }
}

TEST(PackSave, RanksSavedAfterASaveThatCouldNotBeFinishedStay) {
    const std::string folder = "packs/basics";
    const PackFilePaths paths = packFilePaths(folder);
    TestDisk::FakeDisk disk;
    disk.files[paths.pack] = packText({"A", "B"});
    disk.files[paths.score] = {0, 1};
    // B moved up, committed, but pack.json could not be replaced then.
    disk.locked.insert(paths.pack);
    SaveFailure failure;
    ASSERT_FALSE(writePackAndScores(folder, packText({"B", "A"}), {1, 0}, disk, &failure));
    ASSERT_EQ(failure.step, SaveFailure::Step::replace);
    // The lock gone, A earns an S as the menu lists the entries: B first.
    disk.locked.clear();
    // The ranks follow the new order, B 1 and A 3, while pack.json still lists A first. The
    // pending replacement must therefore be finished and its marker dropped; otherwise A would
    // show 1 and B 3.
    ASSERT_TRUE(writePackScores(folder, {1, 3}, disk));
    EXPECT_EQ(ranksByName(disk, folder), (std::map<std::string, int>{{"A", 3}, {"B", 1}}));
    EXPECT_FALSE(disk.exists(paths.marker));
}

TEST(PackSave, AScoreFileThatCannotBeWrittenKeepsPackJsonAsItWas) {
    const std::string folder = "packs/basics";
    TestDisk::FakeDisk disk;
    const PackFilePaths paths = packFilePaths(folder);
    disk.files[paths.pack] = packText({"A", "B"});
    disk.files[paths.score] = {0, 1};
    // The save must give up before it touches pack.json. The new order B A beside the old bytes 0
    // 1 would hand B the rank of A.
    disk.readOnly.insert(paths.score);
    EXPECT_FALSE(writePackAndScores(folder, packText({"B", "A"}), {1, 0}, disk));
    EXPECT_EQ(disk.files[paths.pack], packText({"A", "B"}));
    EXPECT_EQ(ranksByName(disk, folder), (std::map<std::string, int>{{"A", 0}, {"B", 1}}));
}

TEST_F(ScoreFileTest, UnwritableTargetFails) {
    // Two targets that can't be written: a file in a folder that doesn't exist, which the writer
    // is not to create, and a name already taken by a directory.
    fs::create_directories(_dir / "folder.dat");
    EXPECT_FALSE(writeScoreFile((_dir / "nowhere" / "score.dat").string(), {1}));
    EXPECT_FALSE(writeScoreFile(path("folder.dat"), {1}));
}

} // namespace
