// The pack reader with the game's side recorded: what it asks to load, the boxes it shows, and what
// it gives the pack.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Menu/Packs/PackReader.hpp"

namespace {

using nlohmann::json;

// Filled by the callbacks recordingSide makes, in the order the reader calls them, so a comparison
// with a whole list checks order and number of calls as well as content.
struct Recorded {
    std::vector<std::string> loads; // "icon path" / "stand path", with "(pack)" for a pack file
    std::vector<std::string> boxes; // "warn: ..." / "fail: ..."
    // One element per readRanks call, so its size shows how often the score file was asked for.
    std::vector<std::size_t> rankCounts;
};

// The callbacks hold recorded by reference: it must outlive the side and any copy of it.
// picturesFound is copied and decides whether every picture load succeeds or every one fails.
PackReadSide recordingSide(Recorded& recorded, bool picturesFound = true) {
    PackReadSide side;
    side.loadPicture = [&recorded, picturesFound](PackPictureSlot slot, const std::string& path,
                                                  bool isPath) -> std::optional<PictureSize> {
        recorded.loads.push_back(std::string(slot == PackPictureSlot::icon ? "icon " : "stand ") + path +
                                 (isPath ? " (pack)" : ""));
        // 100 x 40 is larger than the icon's limits in either direction, so a size cut to those
        // limits can be told from the picture's own.
        return picturesFound ? std::optional<PictureSize>(PictureSize{100, 40}) : std::nullopt;
    };
    side.warn = [&recorded](const std::string& text) { recorded.boxes.push_back("warn: " + text); };
    side.fail = [&recorded](const std::string& text) { recorded.boxes.push_back("fail: " + text); };
    side.readRanks = [&recorded](const std::string& path, std::size_t count) {
        EXPECT_EQ(path, "F/score.dat");
        recorded.rankCounts.push_back(count);
        // Two ranks whatever count was asked for, so a pack with three scenarios shows how the
        // reader fills the gap.
        return std::vector<std::int8_t>{3, 0};
    };
    side.placeholderAuthor = [] { return std::string("placeholder"); };
    return side;
}

} // namespace

TEST(PackReader, ReadsTheMembersOrdersTheScenariosAndGivesTheirRanks) {
    Recorded recorded;
    // The extra entry comes first in the file so that the reader has to move it: x, a, b must
    // become a, b, x. The author is left out to bring in the placeholder.
    const json object = json::parse(R"({"name": "N", "characters": ["reimu"],
        "icon": {"path": "i.png", "isPath": true, "scale": 2, "rect": {"width": 50, "height": 10}},
        "stand": {"path": "data/s.bmp"},
        "scenarios": [{"file": "x.json", "extra": true}, {"file": "a.json", "preview": "a.png"}, {"file": "b.json"}]})");
    const PackRead read = readPackDescription("F", object, recordingSide(recorded));
    // Without an isPath member the stand counts as a path outside the pack, hence no "(pack)" on
    // the second load.
    EXPECT_EQ(recorded.loads, (std::vector<std::string>{"icon i.png (pack)", "stand data/s.bmp"}));
    EXPECT_TRUE(recorded.boxes.empty());
    EXPECT_EQ(read.content.category, "no category");
    EXPECT_EQ(read.content.description, "No description provided");
    ASSERT_TRUE(read.icon.has_value());
    // 68 x 28 screen pixels at most, once scaled
    EXPECT_EQ(read.icon->file.width, 34);
    // At scale 2 the limits are 68 / 2 = 34 and 28 / 2 = 14 file pixels. The width of 50 is cut to
    // 34, while the height of 10 is under 14 and stays.
    EXPECT_EQ(read.icon->file.height, 10);
    EXPECT_EQ(read.shownAuthor, "placeholder");
    ASSERT_EQ(read.scenarios.size(), 3u);
    EXPECT_EQ(read.scenarios[0].entry.file, "a.json");
    // The file path gets a backslash between folder and name, while the preview path is the two
    // strings joined with nothing between them.
    EXPECT_EQ(read.scenarios[0].filePath, "F\\a.json");
    EXPECT_EQ(read.scenarios[0].previewPath, "Fa.png");
    EXPECT_EQ(read.scenarios[2].entry.file, "x.json");
    // A single request, made for all three scenarios, the extra one included.
    EXPECT_EQ(recorded.rankCounts, std::vector<std::size_t>{3});
    // The ranks belong to the reordered list: a.json has 3, b.json has 0, and x.json, for which
    // the side gave nothing, has -1.
    EXPECT_EQ(read.ranks, (std::vector<std::int8_t>{3, 0, -1}));
    ASSERT_TRUE(read.origin.has_value());
    // The origin keeps the object as parsed, with the scenarios in the file's order and without
    // the defaults.
    EXPECT_EQ(*read.origin->source, object);
}

TEST(PackReader, PathsThatLeaveThePackAreWarnedAndNeverLoaded) {
    Recorded recorded;
    // Covers the ways out of the folder: ".." before either kind of slash, a drive letter and a
    // leading slash. The 7 is a scenario that is not an object at all.
    const json object = json::parse(R"({"characters": [], "outro": "../o.lua",
        "icon": {"path": "..\\i.png", "isPath": true}, "stand": {"path": "C:/s.png", "isPath": true},
        "scenarios": [{"file": "../t.json"}, {"file": "t.json", "preview": "/p.png"}, 7]})");
    const PackRead read = readPackDescription("F", object, recordingSide(recorded));
    // The side would have found any picture, so an empty list can only mean that the paths were
    // turned down before loading.
    EXPECT_TRUE(recorded.loads.empty());
    // Exact list: one box per bad value, in the order outro, icon, stand, scenarios. The scenario
    // number counts from zero in the file's list, so the 7 in third place is #2.
    EXPECT_EQ(recorded.boxes,
              (std::vector<std::string>{"warn: Warning: Trial pack F has an invalid outro path \"../o.lua\".",
                                        "warn: Warning: Trial pack F has an invalid icon path \"..\\i.png\".",
                                        "warn: Warning: Trial pack F has an invalid preview path \"C:/s.png\".",
                                        "warn: Warning: Trial pack F has an invalid scenario file path \"../t.json\".",
                                        "warn: Warning: Trial pack F has an invalid preview path \"/p.png\".",
                                        "warn: Warning: Trial pack F: scenario file #2 is invalid.\n"}));
    EXPECT_TRUE(read.outroPath.empty());
    EXPECT_FALSE(read.icon.has_value());
    EXPECT_FALSE(read.standSize.has_value());
    // A bad file path drops the whole scenario, but a bad preview path only costs the preview:
    // t.json stays, without its picture.
    ASSERT_EQ(read.scenarios.size(), 1u);
    EXPECT_TRUE(read.scenarios[0].previewPath.empty());
}

TEST(PackReader, FailuresShowTheLoadingErrorAndKeepWhatWasRead) {
    // Three ways to fail: the root is no object, the scenarios list is absent, and a member has
    // the wrong type. In the last one the JSON library's exception becomes the end of the box
    // text.
    struct Case {
        const char* text;
        const char* box;
        bool scenariosRead;
    } cases[] = {
            {R"([1])", "fail: Trial pack F is not valid: pack.json doesn't contain a pack object", false},
            {R"({"characters": []})",
             "fail: Trial pack F is not valid: pack.json doesn't contain a valid scenarios list", false},
            {R"({"characters": [], "name": "kept", "icon": {"path": "i", "isPath": 1}, "scenarios": []})",
             "fail: Trial pack F is not valid: pack.json: [json.exception.type_error.302] type must be boolean, but is "
             "number",
             false},
    };
    for (const Case& c : cases) {
        Recorded recorded;
        const PackRead read = readPackDescription("F", json::parse(c.text), recordingSide(recorded, false));
        // The whole list is compared, so a failure must show exactly one box and no warning beside
        // it.
        EXPECT_EQ(recorded.boxes, std::vector<std::string>{c.box}) << c.text;
        // The third case has a valid, empty list, yet the flag stays false: the icon's exception
        // ends the reading before the scenarios are reached.
        EXPECT_EQ(read.scenariosRead, c.scenariosRead) << c.text;
    }
    Recorded recorded;
    const PackRead read = readPackDescription(
            "F", json::parse(R"({"characters": [], "name": "kept", "icon": {"path": "i", "isPath": 1}})"),
            recordingSide(recorded));
    // The name was taken before the icon threw, and the exception does not undo it.
    EXPECT_EQ(read.content.name, "kept");
    EXPECT_TRUE(read.origin.has_value());
}

TEST(PackReader, ASideWithoutTheScoreFileGivesNoRanks) {
    Recorded recorded;
    PackReadSide side = recordingSide(recorded);
    // An empty callback must be tested before use, since calling an empty std::function throws.
    side.readRanks = nullptr; // a server pack
    const PackRead read = readPackDescription(
            "F", json::parse(R"({"characters": [], "scenarios": [{"file": "a.json"}, {"file": "b.json"}]})"), side);
    EXPECT_TRUE(recorded.rankCounts.empty());
    // There is still one rank per scenario, all -1, and not an empty list.
    EXPECT_EQ(read.ranks, (std::vector<std::int8_t>{-1, -1}));
}
