// The generated host scenario file: its name, its encoding, and writing it on the real disk, where
// both paths must stay inside the pack folder.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include "Scripting/PackOutro/GeneratedScenario.hpp"

namespace {

namespace fs = std::filesystem;
using namespace GameScenario;

// Undoes the rolling exclusive-or with the same constants, written out independently.
std::string decode(const FileBytes& bytes, VornLib::ScenarioCipher cipher = VornLib::scenarioCipher) {
    // Starts from the cipher's first key and step on each call, so it needs the bytes from the
    // beginning of a file; a part from the middle would decode wrongly.
    std::string text;
    unsigned key = cipher.key;
    unsigned step = cipher.step;
    for (std::uint8_t b : bytes) {
        text.push_back(static_cast<char>(b ^ key));
        // The key moves on by the old step before the step itself shrinks. Swapping the two lines
        // would spoil everything from the second byte on.
        key = (key + step) & 0xFF;
        step = (step - cipher.decrement) & 0xFF;
    }
    return text;
}

TEST(GeneratedScenario, NamesTheGeneratedFile) {
    struct Case {
        const char* source;
        const char* generated;
    };
    // The name is cut at the last dot of the whole path, wherever it stands, and "_generated.cv0"
    // is added. In "packs/demo.v2/story" that dot belongs to the folder, which leaves
    // "packs/demo". Without a dot nothing is cut.
    const Case cases[] = {
            {"packs/demo/story.txt", "packs/demo/story_generated.cv0"},
            {"packs/demo/story", "packs/demo/story_generated.cv0"},
            {"packs/demo/story.v2.txt", "packs/demo/story.v2_generated.cv0"},
            {"packs/demo.v2/story", "packs/demo_generated.cv0"},
            {"", "_generated.cv0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generatedPath(c.source), c.generated) << c.source;
    }
}

// "AB" gives three bytes because a line feed is added: 41^5B = 1A, 42^CC = 8E, 0A^10 = 1A.
TEST(GeneratedScenario, EncodesWithTheRollingKey) {
    // Worked by hand: key 5B, 5B+71 = CC, CC+44 = 10 (steps 71, 44, 17).
    EXPECT_EQ(encodeScenario("AB", "").bytes, (FileBytes{0x1A, 0x8E, 0x1A}));
    // Key and step wrap modulo 256.
    VornLib::ScenarioCoder wrapping(VornLib::ScenarioCipher{0xFF, 0x01, 0x02});
    // Coding 0 returns the key itself. Key FF plus step 01 wraps to 00, and the step goes 01 - 02
    // = FF. Then 00 + FF = FF with step FD, and FF + FD = 1FC, cut to FC.
    EXPECT_EQ(wrapping.code(0), 0xFF);
    EXPECT_EQ(wrapping.code(0), 0x00);
    EXPECT_EQ(wrapping.code(0), 0xFF);
    EXPECT_EQ(wrapping.code(0), 0xFC);
}

TEST(GeneratedScenario, EncodesLineByLine) {
    struct Case {
        const char* why;
        std::string text;
        std::string plain; // what the file decodes to
        // The lines as encoded: pack path filled in, line feed left out, carriage return kept.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
            {"empty source", "", "", {}},
            {"last line without a line feed", "a\nb", "a\nb\n", {"a", "b"}},
            {"last line with one", "a\nb\n", "a\nb\n", {"a", "b"}},
            {"empty lines kept", "\n\nx", "\n\nx\n", {"", "", "x"}},
            {"carriage returns stay in their lines", "a\r\nb\r\n", "a\r\nb\r\n", {"a\r", "b\r"}},
            {"pack path twice",
             "bg {{pack_path}}a.png {{pack_path}}b.png",
             "bg packs/demo/a.png packs/demo/b.png\n",
             {"bg packs/demo/a.png packs/demo/b.png"}},
            {"bytes above 127",
             std::string("\x82\xA0\xFF", 3),
             std::string("\x82\xA0\xFF\n", 4),
             {std::string("\x82\xA0\xFF", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EncodedScenario encoded = encodeScenario(c.text, "packs/demo/");
        EXPECT_EQ(decode(encoded.bytes), c.plain);
        EXPECT_EQ(encoded.lines, c.lines);
    }
    // The state runs on across lines: the second line's bytes differ from the first's.
    const EncodedScenario twice = encodeScenario("same\nsame\n", "");
    // "same" and its line feed are five bytes, so the split falls exactly between the two equal
    // lines.
    EXPECT_NE(FileBytes(twice.bytes.begin(), twice.bytes.begin() + 5),
              FileBytes(twice.bytes.begin() + 5, twice.bytes.end()));
}

// Builds a small tree on the real disk with two packs, demo and other, so that a test can aim
// inside and outside the pack folder.
class GeneratedScenarioFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        _root = fs::temp_directory_path() / ("vantrel-scenario-" + std::to_string(random()));
        fs::create_directories(_root / "packs" / "demo");
        fs::create_directories(_root / "packs" / "other");
        // Ends in a slash, so tests can append a file name directly.
        _pack = (_root / "packs" / "demo").string() + "/";
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so cleaning up cannot
        // fail a test.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    // Takes a path relative to _root, whose folder must exist, and returns the full path. The
    // stream is closed by then.
    std::string write(const std::string& relative, const std::string& content) {
        const fs::path path = _root / relative;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // A file that cannot be opened gives empty bytes as well, so a test that expects an empty file
    // must check separately that it exists.
    static FileBytes read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return FileBytes(std::istreambuf_iterator<char>(in), {});
    }
    fs::path _root;
    std::string _pack;
};

// Turns the outcome into text: the message of an invalid_argument, or "" when f succeeded. Other
// exceptions pass through and fail the test.
std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST_F(GeneratedScenarioFile, WritesBesideTheSource) {
    const std::string source = write("packs/demo/story.txt", "line {{pack_path}}\r\nend\r\n");
    generateScenarioFile(source, _pack, "packs/demo/");
    const std::string out = _pack + "story_generated.cv0";
    // The placeholder becomes the third argument, not the real folder in _pack.
    EXPECT_EQ(decode(read(out)), "line packs/demo/\r\nend\r\n");
    EXPECT_FALSE(fs::exists(_pack + "scenario.bck"));
    // Again: the same bytes.
    const FileBytes first = read(out);
    // The target exists this time and has to be replaced, not extended. The cipher starts afresh
    // for each file, so equal input gives equal bytes.
    generateScenarioFile(source, _pack, "packs/demo/");
    EXPECT_EQ(read(out), first);
}

TEST_F(GeneratedScenarioFile, EmptySourceGivesEmptyFile) {
    const std::string source = write("packs/demo/story", "");
    generateScenarioFile(source, _pack, "packs/demo/");
    ASSERT_TRUE(fs::exists(_pack + "story_generated.cv0"));
    EXPECT_TRUE(read(_pack + "story_generated.cv0").empty());
}

TEST_F(GeneratedScenarioFile, RefusesWhatItCannotOpenOrWhatLeavesThePack) {
    write("packs/other/story.txt", "x");
    fs::create_directories(_root / "packs" / "demo" / "a.b");
    write("packs/demo/a.b/story", "x");
    struct Case {
        const char* why;
        std::string source;
        std::string error;
        // Relative to _root; null where there is no target worth looking for.
        const char* mustNotExist;
    };
    const std::string other = (_root / "packs" / "other" / "story.txt").string();
    const std::string dotted = _pack + "a.b/story";
    const std::string missing = _pack + "missing.txt";
    // As text this begins with the pack folder, yet it leads into packs/other. The ".." has to be
    // resolved before the paths are compared.
    const std::string climbing = _pack + "../other/story.txt";
    const Case cases[] = {
            {"missing source", missing, "Cannot open " + missing, "packs/demo/missing_generated.cv0"},
            {"another pack", other, "Cannot open " + other + ": it is not inside the pack folder",
             "packs/other/story_generated.cv0"},
            {"climbing out", climbing, "Cannot open " + climbing + ": it is not inside the pack folder",
             "packs/other/story_generated.cv0"},
            {"relative path", "story.txt", "Cannot open story.txt: it is not inside the pack folder", nullptr},
            // The last dot is a folder's: the target would be packs/demo/a_generated.cv0, still inside,
            // so it is written there.
            {"dot in a folder name", dotted, "", "packs/demo/a.b/story_generated.cv0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(refusal([&] { generateScenarioFile(c.source, _pack, "packs/demo/"); }), c.error);
        if (c.mustNotExist != nullptr) {
            EXPECT_FALSE(fs::exists(_root / c.mustNotExist));
        }
    }
    // Written by the last case: "a.b/story" is cut at the folder's dot, leaving "a".
    EXPECT_TRUE(fs::exists(_pack + "a_generated.cv0"));
    // A target whose dot lies in the pack folder's own name falls outside the pack.
    const fs::path dottedPack = _root / "packs" / "v1.2";
    fs::create_directories(dottedPack);
    const std::string source = write("packs/v1.2/story", "x");
    // The source lies inside the pack, but cutting at the dot of "v1.2" gives
    // packs/v1_generated.cv0, one level up. The error therefore names the target and not the
    // source.
    EXPECT_EQ(refusal([&] { generateScenarioFile(source, dottedPack.string(), "p/"); }),
              "Cannot open " + generatedPath(source) + ": it is not inside the pack folder");
    EXPECT_FALSE(fs::exists(generatedPath(source)));
}

// A disk whose writes fail: nothing generated, and the error names the target.
class FullDisk final : public FileStore {
public:
    bool exists(const std::string& path) override { return systemFileStore().exists(path); }
    bool isReadOnly(const std::string& path) override { return systemFileStore().isReadOnly(path); }
    std::optional<FileBytes> read(const std::string& path) override { return systemFileStore().read(path); }
    // A null file is how this store says that the target cannot be created. The other methods go
    // to the real disk, so the source can still be read.
    std::unique_ptr<StoreFile> create(const std::string&) override { return nullptr; }
    bool moveOver(const std::string& from, const std::string& to) override {
        return systemFileStore().moveOver(from, to);
    }
    bool remove(const std::string& path) override { return systemFileStore().remove(path); }
};

TEST_F(GeneratedScenarioFile, UnwritableTargetIsReported) {
    const std::string source = write("packs/demo/story.txt", "x\n");
    FullDisk disk;
    // The wording is the same as for a missing source; only the path tells which of the two files
    // could not be opened.
    EXPECT_EQ(refusal([&] { generateScenarioFile(source, _pack, "p/", disk); }),
              "Cannot open " + generatedPath(source));
    EXPECT_FALSE(fs::exists(_pack + "story_generated.cv0"));
}

} // namespace
