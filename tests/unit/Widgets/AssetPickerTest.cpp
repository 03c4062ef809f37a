// The asset picker over the sim's packed files, and the open-file dialog answered by the sim.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "WidgetTestSupport.hpp"
#include "host/Archive.hpp"
#include "host/DrawRecord.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/PackedFiles.hpp"
#include "Widgets/AssetPicker.hpp"

namespace {

std::vector<std::uint8_t> picture(int width, int height) {
    return Sim::makeBmp(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0x808080));
}

std::vector<std::uint8_t> bytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

class AssetPickerTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (!WidgetTest::ensureHost()) {
            return;
        }
        Sim::Archive::add("data/sim/order/b.cv2", picture(8, 8));
        Sim::Archive::add("data/sim/order/A.pal", bytes("pal"));
        Sim::Archive::add("data/sim/order/x/y.cv2", picture(8, 8));
        for (const char* name : {"t.cv0", "t.cv1", "t.cv2", "t.cv3", "t.ogg", "t.pal", "t.pat", "t.dat", "t.sfl",
                                 "t.tar.cv2", "t.txt", "sub/u.cv2"}) {
            Sim::Archive::add(std::string("data/sim/kinds/") + name, bytes("x"));
        }
        for (int i = 0; i < 25; i++) {
            char name[64];
            std::snprintf(name, sizeof(name), "data/sim/many/f%02d/leaf.dat", i);
            Sim::Archive::add(name, bytes("leaf"));
        }
        Sim::Archive::add("data/sim/broken/broken.cv2", bytes("not a picture"));
        Sim::Archive::add("data/sim/wide/wide.cv2", picture(400, 50));
    }

    void SetUp() override {
        if (!WidgetTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        WidgetTest::beginCapture();
        assetPickerOpen = false;
        assetTrees.clear();
        loadAssetPickerAssets();
        setAssetPickerCallback(nullptr);
        setAssetPickerMusicStopCallback(nullptr);
        previewMusicPlaying = false;
        VornLib::menuInput.keys = VornLib::KeyInput{};
        Sim::Keyboard::reset();
        Sim::log().clear();
    }
    void TearDown() override {
        assetPickerOpen = false;
        unloadAssetPickerAssets();
        VornLib::menuInput.keys = VornLib::KeyInput{};
        WidgetTest::endCapture();
    }

    // One frame with a menu counter at the given value.
    void frame(std::int32_t VornLib::KeyInput::*key, std::int32_t value) {
        VornLib::menuInput.keys.*key = value;
        updateAssetPicker();
        VornLib::menuInput.keys.*key = 0;
    }
    void confirm() { frame(&VornLib::KeyInput::a, 1); }
    void cancel() { frame(&VornLib::KeyInput::b, 1); }
    void up() { frame(&VornLib::KeyInput::vertical, -1); }
    void down() { frame(&VornLib::KeyInput::vertical, 1); }
    void left() { frame(&VornLib::KeyInput::horizontal, -1); }
    void right() { frame(&VornLib::KeyInput::horizontal, 1); }

    static std::vector<std::string> names() {
        std::vector<std::string> shown;
        for (auto& entry : assetEntries) {
            shown.push_back(entry->_displayName);
        }
        return shown;
    }
    static std::string selectedPath() {
        return assetSelected < assetEntries.size() ? assetEntries[assetSelected]->_entryPath : std::string();
    }
};

TEST_F(AssetPickerTest, PackedListHoldsTheArchiveInOrder) {
    std::vector<const char*> paths = VornLib::packedFiles.paths();
    ASSERT_EQ(paths.size(), VornLib::packedFiles.count);
    std::vector<std::string> listed(paths.begin(), paths.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "data/sim/order/A.pal"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "data/bgm/st00.sfl"), listed.end());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        std::string la = a, lb = b;
        std::transform(la.begin(), la.end(), la.begin(), ::tolower);
        std::transform(lb.begin(), lb.end(), lb.begin(), ::tolower);
        return la < lb;
    }));
}

TEST_F(AssetPickerTest, FoldersComeFirstThenNamesIgnoringCase) {
    openAssetPickerAt("All files", "data/sim/order/");
    EXPECT_TRUE(assetPickerOpen);
    EXPECT_EQ(assetCurrentPath, "data/sim/order/");
    EXPECT_EQ(names(), (std::vector<std::string>{"x", "A.pal", "b.cv2"}));
    EXPECT_EQ(assetEntries[1]->_sortName, "a.pal");
    EXPECT_EQ(assetEntries[1]->_entryPath, "data/sim/order/A.pal");
    EXPECT_EQ(assetHistory.size(), 3u);
}

TEST_F(AssetPickerTest, KindsFollowTheTextAfterTheFirstDot) {
    openAssetPickerAt("All files", "data/sim/kinds/");
    const std::pair<const char*, int> expected[] = {
            {"sub", 2},   {"t.cv0", 1}, {"t.cv1", 0}, {"t.cv2", 3}, {"t.cv3", 6},      {"t.dat", 8},
            {"t.ogg", 4}, {"t.pal", 5}, {"t.pat", 7}, {"t.sfl", 9}, {"t.tar.cv2", 10}, {"t.txt", 10},
    };
    ASSERT_EQ(assetEntries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); i++) {
        EXPECT_EQ(assetEntries[i]->_displayName, expected[i].first);
        EXPECT_EQ(assetEntries[i]->_assetKind, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(assetTrees.count("tar.cv2"), 1u);
    // A filter shows only the folders that lead to its files.
    openAssetPickerAt("tar.cv2", "data/sim/");
    EXPECT_EQ(names(), std::vector<std::string>{"kinds"});
    openAssetPickerAt("sfl", "data/bgm/");
    EXPECT_EQ(names(), std::vector<std::string>{"st00.sfl"});
}

TEST_F(AssetPickerTest, MusicPreviewAndItsStop) {
    openAssetPickerAt("All files", "data/bgm/st00.sfl");
    EXPECT_EQ(names(), (std::vector<std::string>{"op2.ogg", "st00.ogg", "st00.sfl"}));
    EXPECT_EQ(assetSelected, 2u);
    // Row 0 is previewed on the way in, then the loop information's music.
    const std::vector<std::string> played = {"data/bgm/op2.ogg", "data/bgm/st00.ogg"};
    EXPECT_EQ(WidgetTest::music(), played);
    up(); // st00.ogg: the same music, not started again
    EXPECT_EQ(WidgetTest::music(), played);
    cancel(); // back in data/, on the folder bgm: the preview stops, the menu music comes back
    EXPECT_EQ(assetCurrentPath, "data/");
    EXPECT_EQ(WidgetTest::music(),
              (std::vector<std::string>{"data/bgm/op2.ogg", "data/bgm/st00.ogg", "data/bgm/op2.ogg"}));

    int stops = 0;
    setAssetPickerMusicStopCallback([&] { stops++; });
    Sim::log().clear();
    openAssetPickerAt("All files", "data/bgm/op2.ogg");
    EXPECT_EQ(WidgetTest::music(), std::vector<std::string>{"data/bgm/op2.ogg"});
    cancel();
    cancel();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(WidgetTest::music().size(), 1u);
}

TEST_F(AssetPickerTest, SelectionWrapsVerticallyAndJumpsSeventeenRows) {
    openAssetPickerAt("All files", "data/sim/many/");
    ASSERT_EQ(assetEntries.size(), 25u);
    struct Step {
        void (AssetPickerTest::*move)();
        std::uint32_t selected;
        std::uint32_t scroll;
    };
    const Step steps[] = {
            {&AssetPickerTest::up, 24, 8},    {&AssetPickerTest::down, 0, 0},   {&AssetPickerTest::right, 17, 1},
            {&AssetPickerTest::right, 24, 8}, {&AssetPickerTest::right, 24, 8}, {&AssetPickerTest::left, 7, 7},
            {&AssetPickerTest::left, 0, 0},   {&AssetPickerTest::left, 0, 0},
    };
    for (const Step& step : steps) {
        (this->*step.move)();
        EXPECT_EQ(assetSelected, step.selected);
        EXPECT_EQ(assetScroll, step.scroll);
    }
    EXPECT_EQ(WidgetTest::sounds().size(), std::size(steps) + 1);
}

TEST_F(AssetPickerTest, HeldDirectionRepeatsFromFrame42) {
    openAssetPickerAt("All files", "data/sim/many/");
    int moves = 0;
    for (std::int32_t held = 1; held <= 54; held++) {
        std::uint32_t before = assetSelected;
        frame(&VornLib::KeyInput::vertical, held);
        moves += assetSelected != before;
    }
    EXPECT_EQ(moves, 4); // frames 1, 42, 48, 54
    EXPECT_EQ(assetSelected, 4u);
}

TEST_F(AssetPickerTest, GoingBackRestoresRowAndScroll) {
    openAssetPickerAt("All files", "data/sim/many/");
    for (int i = 0; i < 20; i++) {
        down();
    }
    ASSERT_EQ(assetSelected, 20u);
    ASSERT_EQ(assetScroll, 4u);
    confirm();
    EXPECT_EQ(assetCurrentPath, "data/sim/many/f20/");
    EXPECT_EQ(names(), std::vector<std::string>{"leaf.dat"});
    cancel();
    EXPECT_EQ(assetCurrentPath, "data/sim/many/");
    EXPECT_EQ(assetSelected, 20u);
    EXPECT_EQ(assetScroll, 4u);
    EXPECT_TRUE(assetPickerOpen);
}

TEST_F(AssetPickerTest, ChoosingAFileClosesThePickerBeforeTheCallback) {
    std::vector<std::string> chosen;
    setAssetPickerCallback([&](const std::string& path) {
        EXPECT_FALSE(assetPickerOpen);
        EXPECT_FALSE(previewMusicPlaying);
        chosen.push_back(path);
        // The caller may open the next picker from its callback.
        openAssetPickerAt("All files", "data/sim/order/");
    });
    openAssetPickerAt("All files", "data/bgm/st00.ogg");
    confirm();
    ASSERT_EQ(chosen, std::vector<std::string>{"data/bgm/st00.ogg"});
    EXPECT_TRUE(assetPickerOpen);
    EXPECT_EQ(assetCurrentPath, "data/sim/order/");
}

TEST_F(AssetPickerTest, PicturePreviewIsScaledIntoItsBox) {
    struct Case {
        const char* path;
        unsigned width, height;
        int x, y;
        const char* size;
    };
    const Case cases[] = {
            {"data/sim/wide/wide.cv2", 188, 23, 354, 159, "400x50"},
            {"data/character/reimu/palette001.pal", 94, 128, 401, 106, "94x128"},
            {"data/character/marisa/palette000.pal", 85, 128, 406, 106, "80x120"},
    };
    for (const Case& c : cases) {
        Sim::log().clear();
        openAssetPickerAt("All files", c.path);
        ASSERT_EQ(selectedPath(), c.path);
        ASSERT_TRUE(assetPreview.texture.hasTexture()) << c.path;
        EXPECT_EQ(assetPreview.getSize().x, c.width) << c.path;
        EXPECT_EQ(assetPreview.getSize().y, c.height) << c.path;
        EXPECT_EQ(assetPreview.getPosition().x, c.x) << c.path;
        EXPECT_EQ(assetPreview.getPosition().y, c.y) << c.path;
        EXPECT_EQ(assetPreviewBorder.getPosition().x, c.x);
        EXPECT_EQ(assetPreviewBorder.getSize().x, c.width);
        bool sizeShown = false;
        for (auto& event : WidgetTest::events("text-texture")) {
            sizeShown |= event["text"] == c.size;
        }
        EXPECT_TRUE(sizeShown) << c.path;
        EXPECT_TRUE(assetSizeText.texture.hasTexture());
    }
}

TEST_F(AssetPickerTest, CharacterPalettesAreLoadedOnTheWayIn) {
    openAssetPickerAt("All files", "data/character/");
    std::uint32_t index = 0;
    while (index < assetEntries.size() && assetEntries[index]->_displayName != "reimu") {
        index++;
    }
    ASSERT_LT(index, assetEntries.size());
    for (std::uint32_t i = 0; i < index; i++) {
        down();
    }
    Sim::log().clear();
    confirm();
    EXPECT_EQ(assetCurrentPath, "data/character/reimu/");
    EXPECT_EQ(Sim::Archive::loadedPalette(), "data/character/reimu/palette000.pal");
    auto palettes = WidgetTest::events("palette");
    ASSERT_FALSE(palettes.empty());
    EXPECT_EQ(palettes[0]["path"], "data/character/reimu/palette000.pal");
}

TEST_F(AssetPickerTest, MissingPictureLeavesThePreviewEmpty) {
    openAssetPickerAt("All files", "data/sim/broken/broken.cv2");
    EXPECT_EQ(selectedPath(), "data/sim/broken/broken.cv2");
    EXPECT_FALSE(assetPreview.texture.hasTexture());
    EXPECT_FALSE(assetSizeText.texture.hasTexture());
    renderAssetPicker();
    cancel();
    cancel();
    cancel();
    EXPECT_TRUE(assetPickerOpen);
    cancel();
    EXPECT_FALSE(assetPickerOpen);
}

TEST_F(AssetPickerTest, UnknownStartPathStopsAtTheDeepestFolder) {
    openAssetPickerAt("All files", "data/bgm/nothing/else.ogg");
    EXPECT_EQ(assetCurrentPath, "data/bgm/");
    EXPECT_EQ(assetSelected, 0u);
}

TEST_F(AssetPickerTest, EmptyListingsNeitherCrashNorStick) {
    // A filter without files.
    openAssetPicker("nothing");
    EXPECT_TRUE(assetEntries.empty());
    confirm();
    down();
    right();
    renderAssetPicker();
    EXPECT_TRUE(assetPickerOpen);
    cancel();
    EXPECT_FALSE(assetPickerOpen);

    // The host's list empty at the first opening: nothing to show. The list is asked for only while
    // the trees are empty, and the opening left the filter's empty root in them.
    std::uint32_t count = VornLib::packedFiles.count;
    VornLib::packedFiles.count = 0;
    assetTrees.clear();
    openAssetPicker("All files");
    EXPECT_TRUE(assetEntries.empty());
    cancel();
    EXPECT_FALSE(assetPickerOpen);
    VornLib::packedFiles.count = count;
    openAssetPicker("All files");
    EXPECT_TRUE(assetEntries.empty());
    cancel();
    assetTrees.clear();
    openAssetPicker("All files");
    EXPECT_EQ(names(), std::vector<std::string>{"data"});
}

TEST_F(AssetPickerTest, ListIsFetchedOnlyWhileTheTreesAreEmpty) {
    openAssetPicker("All files");
    cancel();
    Sim::Archive::add("data/sim/late/late.cv2", picture(8, 8));
    openAssetPickerAt("All files", "data/sim/");
    std::vector<std::string> before = names();
    EXPECT_EQ(std::count(before.begin(), before.end(), "late"), 0);
    cancel();
    assetTrees.clear();
    openAssetPickerAt("All files", "data/sim/");
    std::vector<std::string> after = names();
    EXPECT_EQ(std::count(after.begin(), after.end(), "late"), 1);
    cancel();
    Sim::Archive::remove("data/sim/late/late.cv2");
}

TEST_F(AssetPickerTest, StartPathPartsMatchTheLowerCasedNamesAsWritten) {
    struct Case {
        const char* start;
        const char* path;     // where the walk stops
        const char* selected; // the selected entry's path
    };
    const Case cases[] = {
            {"data/sim/order/a.pal", "data/sim/order/", "data/sim/order/A.pal"},
            {"data/sim/order/A.pal", "data/sim/order/", "data/sim/order/x"},
            {"data/Sim/order/", "data/", "data/battle"},
    };
    for (const Case& c : cases) {
        openAssetPickerAt("All files", c.start);
        EXPECT_EQ(assetCurrentPath, c.path) << c.start;
        EXPECT_EQ(selectedPath(), c.selected) << c.start;
    }
}

TEST_F(AssetPickerTest, EscapeCheckCloses) {
    openAssetPickerAt("All files", "data/bgm/st00.ogg");
    Sim::Keyboard::keyDown(VK_ESCAPE);
    updateAssetPicker();
    Sim::Keyboard::keyUp(VK_ESCAPE);
    EXPECT_FALSE(assetPickerOpen);
    EXPECT_EQ(WidgetTest::sounds().back(), 41);
    EXPECT_EQ(WidgetTest::music().back(), "data/bgm/op2.ogg");
}

TEST_F(AssetPickerTest, RendersFrameRowsAndSelection) {
    openAssetPickerAt("All files", "data/bgm/st00.ogg");
    Sim::DrawRecord::setLogging(false);
    Sim::DrawRecord::clear();
    renderAssetPicker();
    auto calls = Sim::DrawRecord::calls();
    Sim::DrawRecord::setLogging(true);
    // Frame, path, three rows of name and icon, the kind label and the selected name (no preview for
    // music). Quads are drawn half a pixel up and left, on the pixel centres.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].texture, assetPickerFrame.texture.getHandle());
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 93.5f);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].y, 43.5f);
    EXPECT_FLOAT_EQ(calls[1].vertices[0].x, 108.5f);
    EXPECT_FLOAT_EQ(calls[1].vertices[0].y, 55.5f);
    const int kinds[] = {4, 4, 9};
    for (int row = 0; row < 3; row++) {
        EXPECT_EQ(calls[2 + 2 * row].texture, assetEntries[row]->_nameSprite.texture.getHandle());
        EXPECT_FLOAT_EQ(calls[2 + 2 * row].vertices[0].x, 152.5f);
        EXPECT_FLOAT_EQ(calls[2 + 2 * row].vertices[0].y, 87.5f + 20 * row);
        EXPECT_FLOAT_EQ(calls[3 + 2 * row].vertices[0].x, 132.5f);
        EXPECT_FLOAT_EQ(calls[3 + 2 * row].vertices[0].y, 85.5f + 20 * row);
        EXPECT_EQ(calls[3 + 2 * row].texture, assetKindIcons[kinds[row]].texture.getHandle());
    }
    EXPECT_EQ(calls[8].texture, assetKindLabelSprites[4].texture.getHandle());
    EXPECT_EQ(calls[9].texture, assetSelectedName.texture.getHandle());

    // A picture adds its preview, the preview's border (fill and outline) and the size text.
    openAssetPickerAt("All files", "data/sim/wide/wide.cv2");
    Sim::DrawRecord::setLogging(false);
    Sim::DrawRecord::clear();
    renderAssetPicker();
    calls = Sim::DrawRecord::calls();
    Sim::DrawRecord::setLogging(true);
    ASSERT_EQ(calls.size(), 2u + 2u + 2u + 4u);
    EXPECT_EQ(calls[6].texture, assetPreview.texture.getHandle());
    EXPECT_FLOAT_EQ(calls[6].vertices[0].x, 353.5f);
    EXPECT_EQ(calls[9].texture, assetSizeText.texture.getHandle());
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WidgetTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        Sim::log().clear();
    }
};

std::string currentFolder() {
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

TEST_F(FileDialogTest, ChosenFileGoesToTheCallbackAndTheFolderIsKept) {
    std::string before = currentFolder();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string chosenPath = std::string(temp) + "vantrel-dialog.png";
    Sim::queueFileDialogAnswer(chosenPath);
    std::vector<std::string> chosen;
    openFileDialog("Pictures\0*.png;*.gif\0", ".", [&](const std::string& path) { chosen.push_back(path); });
    EXPECT_EQ(chosen, std::vector<std::string>{chosenPath});
    EXPECT_EQ(currentFolder(), before);
    auto dialogs = WidgetTest::events("file-dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], "Open image file");
    EXPECT_EQ(dialogs[0]["structSize"], 88);
    EXPECT_EQ(dialogs[0]["filter"], "Pictures|*.png;*.gif");
    EXPECT_EQ(dialogs[0]["folder"], before);
    EXPECT_TRUE(WidgetTest::sounds().empty());
}

TEST_F(FileDialogTest, CancelledDialogPlaysTheRefusalAndCallsNothing) {
    Sim::queueFileDialogAnswer("");
    int calls = 0;
    openFileDialog("All\0*.*\0", "packs", [&](const std::string&) { calls++; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WidgetTest::sounds(), std::vector<int>{41});
    // No answer queued: cancelled as well.
    openFileDialog("All\0*.*\0", "packs", [&](const std::string&) { calls++; });
    EXPECT_EQ(calls, 0);
}

} // namespace
