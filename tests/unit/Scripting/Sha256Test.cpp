/*
 * Checks SHA-256 digests of whole and piecewise input, then the file that remembers a yes or no
 * for each digest. The answer tests use digests in hex as keys: confirm looks for a stored answer,
 * calls the given function if there is none, and stores what it returns. State passes between two
 * PluginAnswers objects through the file alone, so a second object on the same path stands for a
 * later run of the program.
 */
#include <gtest/gtest.h>
#include <string>
#include "Scripting/PluginAnswers.hpp"
#include "Scripting/Sha256.hpp"
#include <filesystem>
#include <fstream>

// Padding adds one byte and an 8-byte length. 55 + 1 + 8 = 64 fills one block exactly, 56 bytes
// spill into a second, and 64 bytes need a further block for padding alone.
TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
            {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
            {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
            {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
            {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstn"
             "opqrstu",
             "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
            {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
            // Lengths around the padding boundary: 55, 56 and 64 bytes.
            {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
            {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
            {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256::hex(Sha256::of(c.input)), c.digest) << c.input.size() << " bytes";
    }
}

// The sizes lie below, at and above the 64-byte block, so partial blocks have to be carried
// between calls. With 63 the last piece is 1000 - 15 * 63 = 55 bytes, which is what std::min cuts
// it to. The byte pattern repeats after 256 bytes, so neighbouring blocks differ and a swapped or
// dropped one would show.
TEST(Sha256, PiecewiseInputGivesTheSameDigest) {
    std::string data;
    for (int i = 0; i < 1000; ++i) {
        data += static_cast<char>(i * 7);
    }
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
        Sha256 hash;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            hash.update(data.data() + at, std::min(piece, data.size() - at));
        }
        EXPECT_EQ(hash.finish(), Sha256::of(data)) << piece;
    }
}

namespace {

class PluginAnswersTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not read each other's
        // answers. The file is also removed before the test, because one left by an aborted run
        // would count as answers already given.
        path = (std::filesystem::temp_directory_path() /
                ("vantrel-answers-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                       .string();
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::string path;
};

const std::string digestA = Sha256::hex(Sha256::of("plug-in A"));
const std::string digestB = Sha256::hex(Sha256::of("plug-in B"));

} // namespace

TEST_F(PluginAnswersTest, AsksOncePerContentAndRemembersBothAnswers) {
    PluginAnswers answers(path);
    int asked = 0;
    EXPECT_TRUE(answers.confirm(digestA, [&] {
        ++asked;
        return true;
    }));
    EXPECT_FALSE(answers.confirm(digestB, [&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 2);
    // A later run reads the same file: no new question, same answers.
    PluginAnswers again(path);
    // The function would return the opposite of the stored answer, so asking again would show in
    // the result as well as in the count.
    EXPECT_TRUE(again.confirm(digestA, [&] {
        ++asked;
        return false;
    }));
    EXPECT_FALSE(again.confirm(digestB, [&] {
        ++asked;
        return true;
    }));
    EXPECT_EQ(asked, 2);
}

TEST_F(PluginAnswersTest, OddLinesAreIgnoredAndTheLastAnswerWins) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // PluginAnswers opens it. For digestA the valid lines are allow, then deny, which gives false;
    // digestB has no space before its word and gives no answer.
    std::ofstream(path) << "garbage\n"
                        << digestA << " maybe\n"
                        << digestA << " allow\r\n"
                        << digestA.substr(0, 63) << " deny\n"
                        << digestB << "allow\n"
                        << digestA << " deny\n";
    PluginAnswers answers(path);
    EXPECT_EQ(answers.find(digestA), std::optional<bool>(false));
    EXPECT_EQ(answers.find(digestB), std::nullopt);
    EXPECT_FALSE(answers.remember("not a digest", true));
}

TEST_F(PluginAnswersTest, AnAnswerAfterALastLineWithoutItsLineFeedStandsOnItsOwnLine) {
    for (const std::string& last : {digestB + " allow", digestA + " deny\r", std::string("notes")}) {
        // Binary mode writes the bytes as they stand, with no line feed at the end. Appending
        // directly would give "notes" followed by the digest on one line, which could not be read
        // back.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << last;
        PluginAnswers answers(path);
        ASSERT_TRUE(answers.remember(digestA, true)) << last;
        EXPECT_EQ(answers.find(digestA), std::optional<bool>(true)) << last;
        if (last.compare(0, 64, digestB) == 0) {
            EXPECT_EQ(answers.find(digestB), std::optional<bool>(true));
        }
    }
}

TEST_F(PluginAnswersTest, AMissingFileMeansNoAnswer) {
    PluginAnswers answers(path + "-missing-folder/answers.txt");
    EXPECT_EQ(answers.find(digestA), std::nullopt);
    // Not writable: the answer still counts for this time.
    EXPECT_TRUE(answers.confirm(digestA, [] { return true; }));
}
