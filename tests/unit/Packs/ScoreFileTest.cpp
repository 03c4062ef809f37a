// score.dat bytes and the backup-keeping write.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include "Menu/Packs/ScoreFile.hpp"

namespace {

namespace fs = std::filesystem;

// The fixture gives each test its own folder, named after the test, and path(), write() and read()
// all work inside it, so tests share no files.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("vantrel-score-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short can leave its folder behind. An old score_backup.dat in it
        // would make writeFileWithBackup refuse, so the folder is emptied first.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // The error_code overloads keep teardown from throwing. Owner rights come back before the
        // removal, because a folder without them can't be emptied.
        std::error_code ignored;
        fs::permissions(_dir, fs::perms::owner_all, ignored);
        fs::remove_all(_dir, ignored);
    }
    std::string path(const char* name) const { return (_dir / name).string(); }
    void write(const char* name, const std::vector<std::uint8_t>& bytes) {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        // ASSERT_NE returns from this helper only, so the calling test goes on after the failure
        // is recorded.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A missing file and an empty one both read as an empty vector. Tests that must tell them
    // apart also ask fs::exists.
    std::vector<std::uint8_t> read(const char* name) {
        std::vector<std::uint8_t> bytes;
        std::FILE* f = std::fopen(path(name).c_str(), "rb");
        if (f == nullptr) {
            return bytes;
        }
        // The int keeps byte 255 apart from EOF. A signed char would end the read at the first 255
        // that a score file holds.
        for (int c; (c = std::fgetc(f)) != EOF;) {
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
        std::fclose(f);
        return bytes;
    }
    fs::path _dir;
};

TEST_F(ScoreFileTest, ReadsRanksAndTreatsOtherBytesAsNone) {
    // Bytes 0 to 3 are ranks and 4, 127, 128, 254 and 255 become -1. The closing 3 shows that
    // reading goes on after such bytes.
    write("score.dat", {0, 1, 2, 3, 4, 127, 128, 254, 255, 3});
    EXPECT_EQ(readScoreFile(path("score.dat"), 10),
              (std::vector<std::int8_t>{0, 1, 2, 3, -1, -1, -1, -1, -1, 3}));
    // Bytes beyond the list are ignored; a short file gives fewer ranks.
    EXPECT_EQ(readScoreFile(path("score.dat"), 2), (std::vector<std::int8_t>{0, 1}));
    write("short.dat", {2});
    EXPECT_EQ(readScoreFile(path("short.dat"), 3), (std::vector<std::int8_t>{2}));
    EXPECT_TRUE(readScoreFile(path("missing.dat"), 3).empty());
    // A folder in place of a file gives an empty list too.
    EXPECT_TRUE(readScoreFile(_dir.string(), 3).empty());
}

TEST_F(ScoreFileTest, Encodes) {
    // Ranks 0 to 3 keep their value. Everything else, here -1, 7 and -5, is stored as 255, which
    // the reader turns back into -1.
    EXPECT_EQ(encodeScores({3, -1, 0, 2, 1, 7, -5}), (std::vector<std::uint8_t>{3, 255, 0, 2, 1, 255, 255}));
}

TEST_F(ScoreFileTest, WritesAndDropsTheBackup) {
    write("score.dat", {1, 1});
    ASSERT_TRUE(writeFileWithBackup(path("score.dat"), path("score_backup.dat"), {3, 255, 0}));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{3, 255, 0}));
    EXPECT_FALSE(fs::exists(path("score_backup.dat")));
    // No previous file.
    ASSERT_TRUE(writeFileWithBackup(path("new.dat"), path("new_backup.dat"), {2}));
    EXPECT_EQ(read("new.dat"), (std::vector<std::uint8_t>{2}));
    // Empty data still leaves a file, now with zero bytes in place of the earlier {2}.
    ASSERT_TRUE(writeFileWithBackup(path("new.dat"), path("new_backup.dat"), {}));
    EXPECT_TRUE(fs::exists(path("new.dat")));
    EXPECT_TRUE(read("new.dat").empty());
}

TEST_F(ScoreFileTest, LeftoverBackupLeavesEverythingAsItWas) {
    write("score.dat", {2, 3});
    write("score_backup.dat", {9});
    EXPECT_FALSE(writeFileWithBackup(path("score.dat"), path("score_backup.dat"), {0}));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{2, 3}));
    EXPECT_EQ(read("score_backup.dat"), (std::vector<std::uint8_t>{9}));
}

// Writes half the content, then fails, like a full disk.
bool failingWriter(const std::string& path, const std::vector<std::uint8_t>& data) {
    // The half is rounded down: four bytes give two and {1, 2} gives one, so a partial file exists
    // when the failure is reported.
    std::vector<std::uint8_t> half(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    writeWholeFile(path, half);
    return false;
}

TEST_F(ScoreFileTest, FailedWriteRestoresTheOldFile) {
    write("score.dat", {2, 3, 1, 0});
    EXPECT_FALSE(writeFileWithBackup(path("score.dat"), path("score_backup.dat"), {0, 0, 0, 0}, failingWriter));
    EXPECT_EQ(read("score.dat"), (std::vector<std::uint8_t>{2, 3, 1, 0}));
    EXPECT_FALSE(fs::exists(path("score_backup.dat")));
    // Without an old file, the partial one is removed.
    EXPECT_FALSE(writeFileWithBackup(path("fresh.dat"), path("fresh_backup.dat"), {1, 2}, failingWriter));
    EXPECT_FALSE(fs::exists(path("fresh.dat")));
}

TEST_F(ScoreFileTest, UnwritableTargetFails) {
    fs::create_directories(_dir / "folder.dat");
    EXPECT_FALSE(writeFileWithBackup((_dir / "nowhere" / "score.dat").string(), path("b.dat"), {1}));
}

} // namespace
