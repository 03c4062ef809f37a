// Saving packs through the editor and reading them back: the sample packs unchanged, a table of edits,
// what a partly read pack keeps, refusals, score.dat's order, and new packs.
#include <algorithm>
#include <nlohmann/json.hpp>
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/Packs/PackFileContent.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "PackTestSupport.hpp"
#include "VornLib/Host.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using PackTest::boxes;

// Everything the reader keeps of a pack, as one comparable object.
json readBack(const Pack& pack) {
    // The base is the object built from the pack's file content. The members added below hold what
    // the reader worked out besides, such as resolved paths and ranks, so two packs compare equal
    // when both halves match.
    json object = packObject(packFileContent(pack));
    json entries = json::array();
    for (const auto& entry : pack._entries) {
        entries.push_back({{"object", scenarioObject(entryFileContent(*entry))},
                           {"previewPath", entry->_previewPath},
                           {"descriptionGiven", entry->_descriptionGiven},
                           {"score", entry->_score}});
    }
    object["entries read"] = entries;
    object["outroPath"] = pack._outroPath;
    // A pack without an icon gets no "icon size" member at all, so losing the icon during a save
    // shows up as a missing member, and a null icon is not dereferenced.
    if (pack._icon != nullptr) {
        object["icon size"] = {pack._icon->_size.x, pack._icon->_size.y};
    }
    return object;
}

// savePack() takes no argument and works on the pack that the global currentPackIndex points at. A
// test therefore goes through reload(), edits the returned pack, saves, and calls reload() again
// to judge what reached the disk.
class PackSaving : public PackTest::PackFixture {
protected:
    // The editor's pages are closed first, while what the base fixture set up still stands.
    void TearDown() override {
        closeEditorPages();
        PackTest::PackFixture::TearDown();
    }
    // Loads the packs afresh and selects the one in folder `name`.
    std::shared_ptr<Pack> reload(const std::string& name) {
        // The registry must be emptied before loading, so that the result comes from the files and
        // not from objects edited in memory. A pack the caller still holds stays alive through its
        // shared_ptr, but it is no longer the one a save works on.
        clearPackRegistry();
        load();
        std::shared_ptr<Pack> found = packIn(folderOf(name));
        // -3 is no index of a pack, so it remains when the folder's pack is not among the loaded
        // ones. The tests assert that the returned pointer is not null before they save.
        currentPackIndex = -3;
        for (std::size_t i = 0; i < loadedPacks.size(); i++) {
            if (loadedPacks[i] == found) {
                currentPackIndex = static_cast<int>(i);
            }
        }
        currentEntryIndex = -1;
        return found;
    }
    // Parses the file itself instead of asking the loader, so members the loader ignores are
    // compared too. Layout and member order do not count in such a comparison, and text that is
    // not JSON throws and fails the test.
    json packJson(const std::string& name) { return json::parse(PackTest::readFile(_packs / name / "pack.json")); }
    // The ranks are returned as raw bytes, one per entry in list order. The string may contain
    // zero bytes, so expected values have to be built with an explicit length.
    std::string scoreBytes(const std::string& name) { return PackTest::readFile(_packs / name / "score.dat"); }
    std::vector<std::string> entryNames(const Pack& pack) {
        std::vector<std::string> names;
        for (const auto& entry : pack._entries) {
            names.push_back(entry->_name);
        }
        return names;
    }
};

// The samples are copied into the fixture's folder first, so the saves below work on the copies
// and leave the samples as they are.
TEST_F(PackSaving, EverySamplePackSavedUnchangedReadsBackTheSame) {
    for (const auto& folder : fs::directory_iterator(VANTREL_SAMPLE_PACKS)) {
        // Loose files beside the sample folders are no packs and are not copied.
        if (!folder.is_directory()) {
            continue;
        }
        const std::string name = folder.path().filename().string();
        fs::copy(folder.path(), _packs / name, fs::copy_options::recursive);
    }
    for (const auto& folder : fs::directory_iterator(_packs)) {
        const std::string name = folder.path().filename().string();
        std::shared_ptr<Pack> before = reload(name);
        ASSERT_NE(before, nullptr) << name;
        // Both snapshots have to be taken before savePack(): one is the file as parsed JSON, the
        // other what the reader made of it. They are values, so neither the save nor the later
        // reload changes them.
        const json original = packJson(name);
        const json was = readBack(*before);
        ASSERT_TRUE(savePack()) << name;
        // Nothing was edited: the file holds what it held, member for member.
        EXPECT_EQ(packJson(name), original) << name;
        EXPECT_FALSE(fs::exists(_packs / name / "pack_backup.json")) << name;
        EXPECT_FALSE(fs::exists(_packs / name / "pack.json.tmp")) << name;
        // Comparing the file alone would miss a change in what lies outside pack.json, such as the
        // ranks or the resolved picture paths, so the pack is also read again and compared whole.
        std::shared_ptr<Pack> after = reload(name);
        ASSERT_NE(after, nullptr) << name;
        EXPECT_EQ(readBack(*after), was) << name;
    }
}

// Each row makes one edit on a fresh copy of the same sample, saves it, and checks the pack that a
// new load returns. The lambdas capture nothing, which is what lets them convert to plain function
// pointers.
TEST_F(PackSaving, EachEditReadsBackAfterSaving) {
    const std::string sample = std::string(VANTREL_SAMPLE_PACKS) + "/first-steps";
    struct Case {
        const char* what;
        void (*edit)(Pack&);
        void (*check)(const Pack&);
    };
    const Case cases[] = {
            {"name", [](Pack& p) { p._name = "Renamed"; }, [](const Pack& p) { EXPECT_EQ(p._name, "Renamed"); }},
            {"category cleared", [](Pack& p) { p._category.clear(); },
             [](const Pack& p) { EXPECT_EQ(p._category, "no category"); }},
            {"category", [](Pack& p) { p._category = "marisa"; },
             [](const Pack& p) { EXPECT_EQ(p._category, "marisa"); }},
            {"requirement", [](Pack& p) { p._requirement = "basics"; },
             [](const Pack& p) { EXPECT_EQ(p._requirement, "basics"); }},
            {"requirement, then cleared",
             [](Pack& p) {
                 // Saving in the middle puts the requirement into the file first. The clearing
                 // that follows then has to remove a member that is already on disk, which the
                 // plain edit of a pack without one would not show. A failed assertion here leaves
                 // this lambda but not the test.
                 p._requirement = "basics";
                 ASSERT_TRUE(savePack());
                 p._requirement.clear();
             },
             [](const Pack& p) { EXPECT_EQ(p._requirement, ""); }},
            {"ending",
             [](Pack& p) {
                 // The name and the resolved path are set together, as they describe the same
                 // file. The check expects the reader to arrive at the same path by joining the
                 // folder and the saved name.
                 p._outro = "finale.lua";
                 p._outroPath = p._folder + "/finale.lua";
             },
             [](const Pack& p) {
                 EXPECT_EQ(p._outro, "finale.lua");
                 EXPECT_EQ(p._outroPath, p._folder + "/finale.lua");
             }},
            {"description cleared", [](Pack& p) { p._description.clear(); },
             [](const Pack& p) { EXPECT_EQ(p._description, "No description provided"); }},
            {"author", [](Pack& p) { p._author = "Someone"; }, [](const Pack& p) { EXPECT_EQ(p._author, "Someone"); }},
            {"author cleared", [](Pack& p) { p._author.clear(); }, [](const Pack& p) { EXPECT_EQ(p._author, ""); }},
            {"description", [](Pack& p) { p._description = "New<br>text"; },
             [](const Pack& p) { EXPECT_EQ(p._description, "New<br>text"); }},
            {"minimum version", [](Pack& p) { p._minVersion = "alpha 0.6.1"; },
             [](const Pack& p) { EXPECT_EQ(p._minVersion, "alpha 0.6.1"); }},
            {"ending removed",
             [](Pack& p) {
                 // As with setting an ending, the name and the path are changed together. The
                 // check looks at the path, which must stay empty after loading.
                 p._outro.clear();
                 p._outroPath.clear();
             },
             [](const Pack& p) { EXPECT_TRUE(p._outroPath.empty()); }},
            {"modes",
             [](Pack& p) {
                 p._modes = {"Red", "Blue"};
             },
             [](const Pack& p) {
                 EXPECT_EQ(p._modes, (std::vector<std::string>{"Red", "Blue"}));
             }},
            {"characters", [](Pack& p) { p._characters = {"reimu"}; },
             [](const Pack& p) { EXPECT_EQ(p._characters, (std::vector<std::string>{"reimu"})); }},
            {"icon offset, scale and mirrors",
             [](Pack& p) {
                 // The icon is used without a null check, so the sample must have one. The offset
                 // has a negative part and the mirrors get opposite values, so a lost sign or
                 // swapped mirrors would be noticed.
                 p._icon->_offset = {-3, 7};
                 p._icon->_scale = 1.1f;
                 p._icon->_xMirror = false;
                 p._icon->_yMirror = true;
             },
             [](const Pack& p) {
                 // The assertion returns before the lines below would go through a null icon. The
                 // scale is compared exactly: 1.1f has no exact decimal form as short as 1.1, so
                 // whatever is written must convert back to the very same float.
                 ASSERT_NE(p._icon, nullptr);
                 EXPECT_EQ(p._icon->_offset.x, -3);
                 EXPECT_EQ(p._icon->_offset.y, 7);
                 EXPECT_EQ(p._icon->_scale, 1.1f);
                 EXPECT_FALSE(p._icon->_xMirror);
                 EXPECT_TRUE(p._icon->_yMirror);
             }},
            {"icon removed", [](Pack& p) { p._icon.reset(); }, [](const Pack& p) { EXPECT_EQ(p._icon, nullptr); }},
            {"stand removed", [](Pack& p) { p._standPath.clear(); },
             [](const Pack& p) { EXPECT_TRUE(p._standPath.empty()); }},
            {"entry renamed, described and unlocked",
             [](Pack& p) {
                 // Index 1 is the second entry in the loaded list. It is changed in place, so its
                 // position stays the same and the check can find it at the same index.
                 p._entries[1]->_name = "Corner";
                 p._entries[1]->_description = "D";
                 p._entries[1]->_mayBeLocked = false;
             },
             [](const Pack& p) {
                 EXPECT_EQ(p._entries[1]->_name, "Corner");
                 EXPECT_EQ(p._entries[1]->_description, "D");
                 EXPECT_FALSE(p._entries[1]->_mayBeLocked);
             }},
            {"entry moved up", [](Pack& p) { PackEditorRules::moveEntry(p._entries, 2, 0); },
             [](const Pack& p) { EXPECT_EQ(p._entries[0]->_name, "Follow-up"); }},
            {"entry deleted", [](Pack& p) { p._entries.erase(p._entries.begin()); },
             [](const Pack& p) {
                 // The sample has four entries. Without the first, three are left and "Loop" moves
                 // from index 1 to index 0. The size is asserted before the element is used.
                 ASSERT_EQ(p._entries.size(), 3u);
                 EXPECT_EQ(p._entries[0]->_name, "Loop");
             }},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Every case starts from an untouched copy, as the previous one has changed the files.
        // This overload does not throw. If old files did remain, the copy below would report them,
        // because it was not told to overwrite.
        fs::remove_all(_packs / "p", ignored);
        fs::copy(sample, _packs / "p", fs::copy_options::recursive);
        std::shared_ptr<Pack> pack = reload("p");
        ASSERT_NE(pack, nullptr) << c.what;
        c.edit(*pack);
        ASSERT_TRUE(savePack()) << c.what;
        // From here on the check sees the pack that was read from disk. The edited object would
        // pass even if the save had written nothing.
        std::shared_ptr<Pack> again = reload("p");
        ASSERT_NE(again, nullptr) << c.what;
        c.check(*again);
        // A save that succeeds is expected to be silent, and so are both loads. The boxes are
        // cleared afterwards so that one from this case is not counted against the next.
        EXPECT_TRUE(boxes().empty()) << c.what << ": " << (boxes().empty() ? "" : boxes().front().text);
        boxes().clear();
    }
}

// score.dat has no names, just one byte per entry by position. Any edit that moves, adds or
// removes entries must therefore rewrite it together with pack.json, or ranks would pass to other
// trials.
TEST_F(PackSaving, RanksFollowTheirTrialsAfterEveryChange) {
    // X is the extra entry and stands last, so the list order equals the file order at the start
    // and the four bytes line up with A, B, C and X.
    const std::string scenarios = R"([{"file": "a.json", "name": "A"}, {"file": "b.json", "name": "B"},
        {"file": "c.json", "name": "C"}, {"file": "x.json", "name": "X", "extra": true}])";
    struct Case {
        const char* what;
        void (*edit)(Pack&);
        std::vector<std::string> order;
        // The expected bytes in list order. Since each entry's rank equals its first position, a
        // byte tells whose rank it is: 02 00 01 03 reads C, A, B, X. The lengths are given because
        // a zero byte would otherwise end the literal.
        std::string ranks;
    };
    // Ranks A 0, B 1, C 2, X 3.
    const Case cases[] = {
            {"C moved to the top",
             [](Pack& p) { PackEditorRules::moveEntry(p._entries, 2, 0); },
             {"C", "A", "B", "X"},
             std::string("\x02\x00\x01\x03", 4)},
            {"A deleted",
             [](Pack& p) { p._entries.erase(p._entries.begin()); },
             {"B", "C", "X"},
             std::string("\x01\x02\x03", 3)},
            {"A made extra: listed after the regular ones",
             [](Pack& p) { p._entries[0]->_extra = true; },
             {"B", "C", "A", "X"},
             std::string("\x01\x02\x00\x03", 4)},
            {"X made regular",
             [](Pack& p) { p._entries[3]->_extra = false; },
             {"A", "B", "C", "X"},
             std::string("\x00\x01\x02\x03", 4)},
            {"an entry added",
             [](Pack& p) {
                 // The entry is pushed behind X, yet the saved list has it before X, because
                 // regular entries come before extra ones. It has no name, so it is listed by its
                 // file, and its missing rank is written as FF.
                 p._entries.push_back(std::make_unique<TrialEntry>(-1, p._folder, json{{"file", "n.json"}}));
             },
             {"A", "B", "C", "n.json", "X"},
             std::string("\x00\x01\x02\xFF\x03", 5)},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(_packs / "p", ignored);
        writePack("p", R"({"name": "P", "characters": [], "scenarios": )" + scenarios + "}");
        // The score file must be in place before reload(), as the ranks are read along with the
        // pack.
        PackTest::writeFile(_packs / "p" / "score.dat", std::string("\x00\x01\x02\x03", 4));
        std::shared_ptr<Pack> pack = reload("p");
        ASSERT_NE(pack, nullptr);
        c.edit(*pack);
        ASSERT_TRUE(savePack()) << c.what;
        // The bytes are compared before the pack is loaded again, and the names after it. Together
        // they show that a rank and its trial sit at the same position.
        EXPECT_EQ(scoreBytes("p"), c.ranks) << c.what;
        std::shared_ptr<Pack> again = reload("p");
        EXPECT_EQ(entryNames(*again), c.order) << c.what;
    }
}

// These packs load in part or lack a member. The save must change the edited member and carry the
// rest over from the file, not replace it with the defaults or gaps held in memory.
TEST_F(PackSaving, WhatWasReadAndNotEditedIsWrittenBack) {
    struct Case {
        const char* what;
        std::string file;
        void (*edit)(Pack&);
        const char* expected;
    };
    // In the first row the version text ends after a dot and fails to parse, yet the scenario list
    // and the author must survive. In the last row the name shown comes from the folder, and that
    // fallback must not turn into a "name" member.
    const Case cases[] = {
            {"a pack whose version failed keeps its scenarios and author",
             R"({"author": "A", "characters": [], "min_version": "alpha 0.6.", "name": "V", "scenarios": [{"file": "a.json"}]})",
             [](Pack& p) { p._minVersion = "alpha 0.6.0"; },
             R"({"author": "A", "characters": [], "min_version": "alpha 0.6.0", "name": "V", "scenarios": [{"file": "a.json"}]})"},
            {"an incompatible pack keeps its author",
             R"({"author": "T", "characters": ["nobody"], "name": "I", "scenarios": []})",
             [](Pack& p) { p._description = "D"; },
             R"({"author": "T", "characters": ["nobody"], "description": "D", "name": "I", "scenarios": []})"},
            {"a missing name is not written as the folder",
             R"({"characters": [], "scenarios": [{"file": "a.json", "preview": ""}]})",
             [](Pack& p) { p._modes = {"Combo"}; },
             R"({"characters": [], "modes": ["Combo"], "scenarios": [{"file": "a.json", "preview": ""}]})"},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(_packs / "p", ignored);
        writePack("p", c.file);
        std::shared_ptr<Pack> pack = reload("p");
        ASSERT_NE(pack, nullptr) << c.what;
        c.edit(*pack);
        // Loading such a pack may already have raised boxes. They are not what is tested here, so
        // they are dropped.
        boxes().clear();
        ASSERT_TRUE(savePack()) << c.what;
        // The comparison covers the whole object, so a member that was added by the save fails the
        // test just as a lost one does.
        EXPECT_EQ(packJson("p"), json::parse(c.expected)) << c.what;
    }
}

TEST_F(PackSaving, AnEmptyPreviewIsNoPicture) {
    writePack("p", R"({"characters": [], "scenarios": [{"file": "a.json", "preview": ""}]})");
    std::shared_ptr<Pack> pack = reload("p");
    ASSERT_NE(pack, nullptr);
    // The size is asserted first, since the next line indexes the list. The entry itself must be
    // kept: an empty preview means no picture, not an invalid scenario.
    ASSERT_EQ(pack->_entries.size(), 1u);
    EXPECT_TRUE(pack->_entries[0]->_previewPath.empty());
}

// A refusal has three parts that are checked together: savePack() returns false, exactly one box
// gives the reason, and pack.json keeps its bytes.
TEST_F(PackSaving, PacksThatMustNotBeWrittenAreRefusedWithABox) {
    struct Case {
        const char* what;
        std::string file;
        void (*edit)(Pack&);
        const char* boxText;
    };
    // With an empty folder, joining it with "/pack.json" would give a path at the root of the
    // drive, which is why the end of the test looks there. The byte E9 at the end of a string is
    // not valid UTF-8, so that name cannot be turned into JSON text.
    const Case cases[] = {
            {"pack.json holds no object", "[1, 2]", [](Pack&) {}, "does not hold a pack object"},
            {"the folder is unknown", R"({"characters": [], "scenarios": []})", [](Pack& p) { p._folder.clear(); },
             "its folder is unknown"},
            {"a new entry where the scenarios were never read",
             R"({"characters": [], "min_version": "alpha x", "scenarios": [{"file": "a.json"}]})",
             [](Pack& p) {
                 // The version "alpha x" keeps the scenarios from being read, so the list in
                 // memory holds just this new entry. Writing that list would drop a.json from the
                 // pack, so the save has to be refused.
                 p._entries.push_back(std::make_unique<TrialEntry>(-1, p._folder, json{{"file", "n.json"}}));
             },
             "its scenarios could not be read"},
            {"a name that is not UTF-8", R"({"characters": [], "scenarios": []})", [](Pack& p) { p._name = "caf\xE9"; },
             "Error: Cannot save pack: "},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(_packs / "p", ignored);
        writePack("p", c.file);
        std::shared_ptr<Pack> pack = reload("p");
        ASSERT_NE(pack, nullptr) << c.what;
        c.edit(*pack);
        // Cleared after loading and editing, so that the count of one below is about the save
        // alone.
        boxes().clear();
        EXPECT_FALSE(savePack()) << c.what;
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_NE(boxes()[0].text.find(c.boxText), std::string::npos) << boxes()[0].text;
        EXPECT_EQ(boxes()[0].caption, "Saving error");
        EXPECT_EQ(PackTest::readFile(_packs / "p" / "pack.json"), c.file) << c.what;
        EXPECT_EQ(fs::directory_iterator(_packs / "p")->path().filename(), "pack.json") << c.what;
    }
    // Nothing was written at the root of the packs' drive either.
    EXPECT_FALSE(fs::exists("/pack.json"));
}

TEST_F(PackSaving, LeftoverFilesNeverBlockASave) {
    writePack("p", R"({"characters": [], "name": "P", "scenarios": []})");
    // The backup is cut off in the middle of its JSON. With a whole pack.json beside it, it must
    // neither replace the pack on loading nor stop the save.
    PackTest::writeFile(_packs / "p" / "pack_backup.json", "{\"old\": ");
    PackTest::writeFile(_packs / "p" / "pack.json.tmp", "half");
    std::shared_ptr<Pack> pack = reload("p");
    ASSERT_NE(pack, nullptr);
    // Left by a save of pack.json with score.dat that was never committed, once the pack was read.
    PackTest::writeFile(_packs / "p" / "pack.json.new", "{\"old\": ");
    PackTest::writeFile(_packs / "p" / "score.dat.new", std::string(1, '\3'));
    PackTest::writeFile(_packs / "p" / "pack_save.marker.tmp", "pack.json\n");
    // The rename makes the save write something new, so the name read below shows that the current
    // edit won over the leftovers.
    pack->_name = "Q";
    EXPECT_TRUE(savePack());
    EXPECT_EQ(packJson("p")["name"], "Q");
    // The list also names pack_save.marker, which the test did not create: the save must not leave
    // one of its own behind either.
    for (const char* left : {"pack_backup.json", "pack.json.tmp", "pack.json.new", "score.dat.new",
                             "pack_save.marker.tmp", "pack_save.marker"}) {
        EXPECT_FALSE(fs::exists(_packs / "p" / left)) << left;
    }
}

TEST_F(PackSaving, ABackupIsReadWhenPackJsonIsMissingOrTorn) {
    // The folder starts with the backup alone, so the first pass of the loop covers the missing
    // pack.json.
    PackTest::writeFile(_packs / "p" / "pack_backup.json", R"({"characters": [], "name": "Kept", "scenarios": []})");
    // The empty string stands for no file. It has to come first, because the second pass writes a
    // torn pack.json that stays in the folder.
    for (const char* target : {"", "{\"name\": "}) {
        if (*target != '\0') {
            PackTest::writeFile(_packs / "p" / "pack.json", target);
        }
        // Without this, the pack found in the first pass would still be registered and the second
        // pass would prove nothing.
        clearPackRegistry();
        load();
        EXPECT_NE(pack("Kept"), nullptr) << target;
    }
}

TEST_F(PackSaving, CreatingAPack) {
    // This pack is there to show sorting. By name "A" would come early anyway, but its category
    // "b" also has to put it before the new pack's "no category".
    writePack("b", R"({"category": "b", "characters": [], "name": "A", "scenarios": []})");
    load();
    // The folder is made after load(), so the new pack can enter the list through createPack()
    // alone.
    fs::create_directories(_packs / "x");
    // Both filters are set to a real index so that the -1 expected below shows that they were
    // reset. A filter left on could hide the pack just created.
    nameFilterIndex = 0;
    modeFilterIndex = 0;
    createPack((_packs / "x").string());
    const std::string text = PackTest::readFile(_packs / "x" / "pack.json");
    // The author is the profile's name made ASCII.
    const std::string author = toAsciiName(VornLib::profileName());
    EXPECT_EQ(author, "Sim Player");
    // The text is compared byte for byte: CRLF line ends, four blanks of indentation, members in
    // alphabetical order and no line end after the last brace. It has no name or category, so the
    // loaded pack shows fallbacks for both.
    EXPECT_EQ(text, "{\r\n    \"author\": \"" + author +
                            "\",\r\n    \"characters\": [],\r\n    \"min_version\": \"alpha 0.6.2\",\r\n"
                            "    \"scenarios\": []\r\n}");
    ASSERT_EQ(loadedPacks.size(), 2u);
    // Categories order the list now: "b" after "no category".
    EXPECT_EQ(loadedPacks[0]->_name, "A");
    EXPECT_EQ(loadedPacks[1]->_name, (_packs / "x").string());
    EXPECT_EQ(loadedPacks[1]->_category, "no category");
    // The new pack is selected at the place that sorting gave it, index 1. The indexes must be set
    // after the sort, or they would point at another pack.
    EXPECT_EQ(currentPackIndex, 1);
    EXPECT_EQ(shownPackIndex, 1);
    EXPECT_EQ(currentEntryIndex, -1);
    EXPECT_EQ(nameFilterIndex, -1);
    EXPECT_EQ(modeFilterIndex, -1);
    EXPECT_EQ(topicFilterIndex, -1);
    EXPECT_TRUE(packPage._open);
    EXPECT_EQ(loadedPacks[1]->_nameSprite.fillColors[2], VornLib::DrawUtils::DxVornColor(128, 255, 128, 255));
    // A created pack saves like a loaded one.
    loadedPacks[1]->_name = "New";
    // There is no reload in between: the save relies on the selection that createPack() left.
    EXPECT_TRUE(savePack());
    EXPECT_EQ(packJson("x")["name"], "New");
    EXPECT_EQ(packJson("x")["author"], author);
}

TEST_F(PackSaving, ComparePacksPutsCompatibleOnesFirstThenCategories) {
    // The three packs set the sort keys against each other. By name A would come before Z, but
    // category "a" goes before "b". Category "0" would put F first, but its minimum version makes
    // it incompatible and so last.
    writePack("1", R"({"category": "b", "characters": [], "name": "A", "scenarios": []})");
    writePack("2", R"({"category": "a", "characters": [], "name": "Z", "scenarios": []})");
    writePack("3",
              R"({"category": "0", "characters": [], "min_version": "alpha 9.0.0", "name": "F", "scenarios": []})");
    load();
    // A copy is sorted, so the order in which load() left the registry is not touched.
    std::vector<std::shared_ptr<Pack>> packs = loadedPacks;
    std::stable_sort(packs.begin(), packs.end(), comparePacks);
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0]->_name, "Z");
    EXPECT_EQ(packs[1]->_name, "A");
    EXPECT_EQ(packs[2]->_name, "F");
}

} // namespace
