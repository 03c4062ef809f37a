/*
 * Checks how pack content becomes JSON and then the text of a pack file. Most tests build a
 * content struct, turn it into an object and compare that or its text with what is expected. The
 * write-back tests also pass origins, which pair the JSON of the file with the object its content
 * gave right after reading; members that are equal in both the edited and the read object keep the
 * file's own form. That way defaults, dropped values and unknown keys of a pack survive an edit
 * elsewhere in it.
 */
#include "Menu/Packs/PackWriter.hpp"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Every optional member is filled, so that a case can empty one and see only that key go.
PackFileContent fullPack() {
    PackFileContent pack;
    pack.author = "A";
    pack.category = "reimu";
    pack.characters = {"reimu", "marisa"};
    pack.description = "D";
    // Filled by position: isPath, offset x and y, path, then left, top, width and height of the
    // rectangle, scale, xMirror, yMirror. Two neighbours of the same type can be swapped without a
    // compile error, which is why the numbers all differ.
    pack.icon = PackFileIcon{true, 4, -2, "icon.png", 10, 5, 68, 28, 1.1f, true, false};
    pack.minVersion = "alpha 0.6.0";
    pack.modes = {"Combo"};
    pack.name = "N";
    pack.outro = "ending.lua";
    pack.requirement = "basics";
    // By position: description, file, name, preview, extra, may be locked, name hidden when
    // locked. The two entries have opposite flags.
    pack.entries = {PackFileEntry{"", "a.json", "A", "", false, true, false},
                    PackFileEntry{"d", "b.json", "B", "b.png", true, false, true}};
    pack.standPath = "stand.png";
    pack.standIsPath = true;
    return pack;
}

} // namespace

TEST(PackWriter, TextHasSortedMembersFourSpacesCrLfAndNoFinalLineBreak) {
    PackFileContent pack;
    pack.name = "N";
    // An entry writes all seven members, even the empty strings, while the pack's own empty
    // strings, such as the author here, are left out.
    pack.entries = {PackFileEntry{"", "a.json", "a.json", "", false, true, false}};
    const std::string expected = "{\r\n"
                                 "    \"characters\": [],\r\n"
                                 "    \"modes\": [],\r\n"
                                 "    \"name\": \"N\",\r\n"
                                 "    \"scenarios\": [\r\n"
                                 "        {\r\n"
                                 "            \"description\": \"\",\r\n"
                                 "            \"extra\": false,\r\n"
                                 "            \"file\": \"a.json\",\r\n"
                                 "            \"may_be_locked\": true,\r\n"
                                 "            \"name\": \"a.json\",\r\n"
                                 "            \"name_hidden_when_locked\": false,\r\n"
                                 "            \"preview\": \"\"\r\n"
                                 "        }\r\n"
                                 "    ]\r\n"
                                 "}";
    // Compared byte for byte, since line ends, indentation and the lack of a final line break are
    // lost once the text is parsed.
    EXPECT_EQ(packFileText(packObject(pack)), expected);
}

TEST(PackWriter, EveryMemberUnderItsCondition) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*edit)(PackFileContent&);
        const char* key;
        bool present;
    };
    // The first case edits nothing and shows that a key is there when its member is filled. The
    // last three show that an empty list is written as [] and not left out.
    const Case cases[] = {
            {"author given", [](PackFileContent&) {}, "author", true},
            {"no author", [](PackFileContent& p) { p.author.clear(); }, "author", false},
            {"no category", [](PackFileContent& p) { p.category.clear(); }, "category", false},
            {"no description", [](PackFileContent& p) { p.description.clear(); }, "description", false},
            {"no icon", [](PackFileContent& p) { p.icon.reset(); }, "icon", false},
            {"no version", [](PackFileContent& p) { p.minVersion.clear(); }, "min_version", false},
            {"no name", [](PackFileContent& p) { p.name.clear(); }, "name", false},
            {"no outro", [](PackFileContent& p) { p.outro.clear(); }, "outro", false},
            {"no requirement", [](PackFileContent& p) { p.requirement.clear(); }, "requirement", false},
            {"no stand", [](PackFileContent& p) { p.standPath.clear(); }, "stand", false},
            {"no characters: still written", [](PackFileContent& p) { p.characters.clear(); }, "characters", true},
            {"no modes: still written", [](PackFileContent& p) { p.modes.clear(); }, "modes", true},
            {"no entries: still written", [](PackFileContent& p) { p.entries.clear(); }, "scenarios", true},
    };
    for (const Case& c : cases) {
        // A new pack for each case, so that edits do not add up.
        PackFileContent pack = fullPack();
        c.edit(pack);
        json object = packObject(pack);
        EXPECT_EQ(object.contains(c.key), c.present) << c.what;
    }
}

TEST(PackWriter, IconAndStandObjectsHoldEveryMember) {
    json object = packObject(fullPack());
    // The JSON library compares numbers by value, so 4 and 4.0 are equal here; how they are
    // written is checked on the text further down.
    EXPECT_EQ(object["icon"], json::parse(R"({"isPath": true, "offset": {"x": 4.0, "y": -2.0}, "path": "icon.png",
        "rect": {"height": 28, "left": 10, "top": 5, "width": 68}, "scale": 1.100000023841858,
        "xMirror": true, "yMirror": false})"));
    EXPECT_EQ(object["stand"], json::parse(R"({"isPath": true, "path": "stand.png"})"));
    const std::string text = packFileText(object);
    // A float widened to double, whole numbers with ".0", rectangle members as integers.
    EXPECT_NE(text.find("\"scale\": 1.100000023841858"), std::string::npos);
    EXPECT_NE(text.find("\"x\": 4.0"), std::string::npos);
    // The comma belongs to the check: "28.0," would not match.
    EXPECT_NE(text.find("\"height\": 28,"), std::string::npos);
}

TEST(PackWriter, InvalidUtf8FailsTheTextAndNonAsciiIsWrittenAsIs) {
    PackFileContent pack;
    // A lone 0xE9 starts a UTF-8 sequence that never ends. The JSON value can hold such bytes, but
    // writing it out as text throws.
    pack.name = std::string("caf\xE9");
    EXPECT_THROW(packFileText(packObject(pack)), json::type_error);
    pack.name = "caf\xC3\xA9";
    EXPECT_NE(packFileText(packObject(pack)).find("caf\xC3\xA9"), std::string::npos);
}

namespace {

// Source is what the file held, asRead what the writer would make of the content just after
// reading. Both are copied into the origin, so the arguments may be temporaries.
PackFileOrigin originOf(const json& source, const json& asRead) {
    return {std::make_shared<const json>(source), [asRead] { return asRead; }};
}

} // namespace

TEST(PackWriter, WhatWasNotEditedIsWrittenBackAsTheFileHadIt) {
    // The reader's defaults and drops, as asRead holds them after reading the source.
    const json source = json::parse(R"({"characters": ["reimu", 3], "extra_key": {"kept": true},
        "icon": {"path": "i.png", "rect": {"left": 0, "top": 0, "width": 500, "height": 500}}, "modes": [],
        "scenarios": [{"file": "z.json", "extra": true}, {"file": "a.json"}, 17]})");
    PackFileContent read;
    read.category = "no category";
    read.name = "C:\\packs\\x\\";
    read.description = "No description provided";
    read.characters = {"reimu"};
    // The reader cut the 500 x 500 rectangle to 68 x 28. If this were compared with the source
    // directly, an icon nobody touched would look edited.
    read.icon = PackFileIcon{false, 0, 0, "i.png", 0, 0, 68, 28, 1, false, false};
    // The reader's order, with the extra entry last and the 17 dropped, against z, a, 17 in the
    // file.
    read.entries = {PackFileEntry{"", "a.json", "a.json", "", false, true, false},
                    PackFileEntry{"", "z.json", "z.json", "", true, true, false}};
    const PackFileOrigin origin = originOf(source, packObject(read));
    // The indices cross over because the reader moved a.json, second in the file, in front of
    // z.json.
    const PackFileOrigin entryA = originOf(source["scenarios"][1], scenarioObject(read.entries[0]));
    const PackFileOrigin entryZ = originOf(source["scenarios"][0], scenarioObject(read.entries[1]));

    struct Case {
        const char* what;
        void (*edit)(PackFileContent&);
        // Null stands for the source itself, unchanged.
        const char* expected;
    };
    // A list is kept or rewritten as a whole. With the characters untouched the stray 3 stays;
    // once "alice" is added the list becomes reimu, alice and the 3 is gone. Likewise an edit to
    // any entry drops the 17 and puts the list in the editor's order, but each entry is still
    // merged with its own origin, so a renamed a.json gains a name and none of the other defaults.
    const Case cases[] = {
            {"no edit: the file as it was", [](PackFileContent&) {}, nullptr},
            {"name typed", [](PackFileContent& p) { p.name = "Named"; },
             R"({"characters": ["reimu", 3], "extra_key": {"kept": true}, "icon": {"path": "i.png", "rect":
                {"left": 0, "top": 0, "width": 500, "height": 500}}, "modes": [], "name": "Named",
                "scenarios": [{"file": "z.json", "extra": true}, {"file": "a.json"}, 17]})"},
            {"category cleared: the file had none, it still has none", [](PackFileContent& p) { p.category.clear(); },
             nullptr},
            {"icon removed", [](PackFileContent& p) { p.icon.reset(); },
             R"({"characters": ["reimu", 3], "extra_key": {"kept": true}, "modes": [],
                "scenarios": [{"file": "z.json", "extra": true}, {"file": "a.json"}, 17]})"},
            {"a character added: the list as edited", [](PackFileContent& p) { p.characters.push_back("alice"); },
             R"({"characters": ["reimu", "alice"], "extra_key": {"kept": true}, "icon": {"path": "i.png", "rect":
                {"left": 0, "top": 0, "width": 500, "height": 500}}, "modes": [],
                "scenarios": [{"file": "z.json", "extra": true}, {"file": "a.json"}, 17]})"},
            {"entries moved: each unedited entry as it was, in the new order",
             [](PackFileContent& p) { std::swap(p.entries[0], p.entries[1]); },
             R"({"characters": ["reimu", 3], "extra_key": {"kept": true}, "icon": {"path": "i.png", "rect":
                {"left": 0, "top": 0, "width": 500, "height": 500}}, "modes": [],
                "scenarios": [{"file": "z.json", "extra": true}, {"file": "a.json"}]})"},
            {"one entry renamed: only its changed member", [](PackFileContent& p) { p.entries[0].name = "First"; },
             R"({"characters": ["reimu", 3], "extra_key": {"kept": true}, "icon": {"path": "i.png", "rect":
                {"left": 0, "top": 0, "width": 500, "height": 500}}, "modes": [],
                "scenarios": [{"file": "a.json", "name": "First"}, {"file": "z.json", "extra": true}]})"},
    };
    for (const Case& c : cases) {
        PackFileContent now = read;
        c.edit(now);
        // Each entry's origin travels with it.
        std::vector<const PackFileOrigin*> origins{&entryA, &entryZ};
        // Origins are matched to entries by index, so a case that swaps the entries has to swap
        // these as well. Renaming changes the name and not the file, so it does not trigger this.
        if (now.entries[0].file != "a.json") {
            std::swap(origins[0], origins[1]);
        }
        // The origins must have one element for each entry, in the same order.
        json written = writePackObject(now, &origin, origins);
        json expected = c.expected != nullptr ? json::parse(c.expected) : source;
        EXPECT_EQ(written, expected) << c.what << "\n" << written.dump();
    }
}

TEST(PackWriter, PackNotTakenInKeepsItsScenariosAndAuthor) {
    // A pack whose version failed to parse: the reader kept neither the author nor the entries.
    const json source = json::parse(R"({"author": "A", "min_version": "alpha x", "scenarios": [{"file": "a.json"}]})");
    // Author and entries stay empty here and in the edited copy. As both sides agree, the writer
    // has to take this as "not edited" and not as "deleted", or saving would wipe the scenarios.
    PackFileContent read;
    read.category = "no category";
    read.name = "F\\";
    read.description = "No description provided";
    read.minVersion = "alpha x";
    const PackFileOrigin origin = originOf(source, packObject(read));
    PackFileContent now = read;
    // The one difference from what was read, so the one member that may change. The defaults for
    // category, name and description must not reach the file.
    now.minVersion = "alpha 0.6.0";
    json written = writePackObject(now, &origin, {});
    json expected = source;
    expected["min_version"] = "alpha 0.6.0";
    EXPECT_EQ(written, expected);
}

TEST(PackWriter, EntryMadeByTheEditorIsWrittenWhole) {
    PackFileContent pack;
    pack.entries = {PackFileEntry{"", "n.json", "n.json", "", false, true, false}};
    // A null origin means there is nothing to merge with: the entry gets all its members, defaults
    // included. The list still needs its one element for the one entry.
    EXPECT_EQ(writePackObject(pack, nullptr, {nullptr})["scenarios"][0], scenarioObject(pack.entries[0]));
}

TEST(PackWriter, NewPackObjectHasTheFourMembers) {
    // Unlike packObject, which writes modes even when empty, a new pack has no such key. The
    // version text is compared literally, so changing it in newPackObject means changing it here.
    EXPECT_EQ(packFileText(newPackObject("Player1")),
              "{\r\n    \"author\": \"Player1\",\r\n    \"characters\": [],\r\n"
              "    \"min_version\": \"alpha 0.6.2\",\r\n    \"scenarios\": []\r\n}");
}

TEST(PackWriter, AsciiNameOfAProfileName) {
    struct Case {
        const char* name;
        const char* ascii;
    };
    // Each two-byte character gives one "?", and its second byte goes with it: in the last case
    // 0x40 alone would be "@", yet the result is "a?z?". The first case spells its A as \x41
    // because a hex escape would take a following A as one more digit.
    const Case cases[] = {
            {"Player1", "Player1"},
            {"\x97\xEC\x41", "?A"}, // a two-byte character, then A
            {"\x97", "?"},          // a lead byte at the end
            {"", ""},
            {"a\x81\x40z\x82", "a?z?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toAsciiName(c.name), c.ascii) << c.name;
    }
}

TEST(PackWriter, RanksFollowTheReadersOrder) {
    // Flags and ranks share the editor's index; ordered is the same ranks after the reader's
    // sorting, with extras last.
    struct Case {
        std::vector<bool> extra;
        std::vector<std::int8_t> ranks;
        std::vector<std::int8_t> ordered;
    };
    // Within each group the order is kept. For flags 0, 1, 0, 1 the entries at 0 and 2 come first,
    // then 1 and 3, so ranks 0, 1, 2, 3 become 0, 2, 1, 3. The result is as long as the flags, and
    // missing ranks are filled with -1.
    const Case cases[] = {
            {{false, false}, {1, 2}, {1, 2}},
            {{true, false, false}, {3, 0, 1}, {0, 1, 3}}, // an entry made extra goes after the others
            {{false, true, false, true}, {0, 1, 2, 3}, {0, 2, 1, 3}},
            {{false, false}, {2}, {2, -1}}, // a new entry has no rank
            {{}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ranksInReaderOrder(c.extra, c.ranks), c.ordered);
    }
}
