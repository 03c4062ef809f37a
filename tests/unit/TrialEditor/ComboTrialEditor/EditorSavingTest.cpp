// Saving the edited trial on the disk: the file and its ".backup", every failure's box with nothing
// lost, and which saves count as saved.
#include <windows.h>
#include <filesystem>
#include <fstream>
#include "EditorHostSupport.hpp"

using EditorTest::ShownBox;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs that the tests look for. A file that cannot be opened gives an
// empty string, not an error.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test an empty folder on the disk for its trial. The members are public because the
// lambdas in the failure table call target() and backup() on an EditorSaving reference from
// outside the class.
class EditorSaving : public EditorTest::EditorFixture {
public:
    void SetUp() override {
        EditorFixture::SetUp();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        _folder = fs::path(temp) / ("vantrel-editor-save-" + std::to_string(GetCurrentProcessId()));
        std::error_code ignored;
        // A run that was cut short may have left the file read-only, which would keep Windows from
        // deleting it. The error is ignored since the file is normally not there.
        fs::permissions(_folder / "t.json", fs::perms::owner_all, ignored);
        fs::remove_all(_folder, ignored);
        fs::create_directories(_folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The read-only case can leave the attribute set, so it has to go before the folder is
        // removed.
        SetFileAttributesA(target().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(_folder, ignored);
        EditorFixture::TearDown();
    }
    std::string target() const { return (_folder / "t.json").string(); }
    std::string backup() const { return target() + ".backup"; }
    ComboTrialEditor& openHere() { return open(EditorTest::trialFile(), target()); }

    fs::path _folder;
};

} // namespace

TEST_F(EditorSaving, TheFileReadsBackAsTheTrial) {
    ComboTrialEditor& e = openHere();
    ASSERT_TRUE(e.saveTrial());
    EXPECT_FALSE(fs::exists(backup())) << "a first save has nothing to keep";
    const std::string text = contentOf(target());
    // Four blanks per level, CR LF line breaks, nothing after the last brace.
    EXPECT_EQ(text.rfind("{\r\n    \"dummy\": {\r\n", 0), 0u) << text;
    EXPECT_EQ(text.back(), '}');
    // The CRs are dropped to compare content apart from line breaks. No value can lose one this
    // way, since JSON text writes a CR inside a string as an escape.
    std::string lf;
    for (char c : text) {
        if (c != '\r') {
            lf += c;
        }
    }
    EXPECT_EQ(json::parse(lf), e.writeTrialJson());
    // A successful save also becomes the state that later edits are compared with.
    EXPECT_EQ(json::parse(lf), e._savedJson);
    EXPECT_TRUE(TestBoxes::boxes().empty());
}

TEST_F(EditorSaving, TheBackupHoldsThePreviousSave) {
    ComboTrialEditor& e = openHere();
    ASSERT_TRUE(e.saveTrial());
    const std::string first = contentOf(target());
    // Any edit would do; it makes the second file differ from the first, so that the backup cannot
    // be mistaken for it.
    e._setup.failTimer = 90;
    ASSERT_TRUE(e.saveTrial());
    EXPECT_EQ(contentOf(backup()), first);
    EXPECT_NE(contentOf(target()).find("\"fail_timer\": 90"), std::string::npos);
    EXPECT_FALSE(e.hasUnsavedChanges());
}

// The errored copy of a failed verification is not the trial's own file: the edits stay unsaved, so
// leaving still asks about them.
TEST_F(EditorSaving, ACopyElsewhereLeavesTheEditsUnsaved) {
    ComboTrialEditor& e = openHere();
    ASSERT_TRUE(e.saveTrial());
    // Taken as a copy, because a reference would follow the member and the comparison below could
    // not fail.
    const json saved = e._savedJson;
    e._setup.failTimer = 90;
    const std::string errored = target() + "_errored.json";
    ASSERT_TRUE(e.saveTrial(errored.c_str()));
    EXPECT_TRUE(fs::exists(errored));
    EXPECT_EQ(e._savedJson, saved);
    EXPECT_TRUE(e.hasUnsavedChanges());
    // Saving to the trial's own path is what clears the unsaved state.
    ASSERT_TRUE(e.saveTrial());
    EXPECT_FALSE(e.hasUnsavedChanges());
}

TEST_F(EditorSaving, FailuresShowTheirBoxAndLoseNothing) {
    // Each case spoils one thing after a good save. The expected text is a function because the
    // folder's path is known only once the fixture is set up.
    struct Case {
        const char* why;
        std::function<void(EditorSaving&, ComboTrialEditor&)> arrange;
        std::function<std::string(EditorSaving&)> text;
        bool oldFileKept;
    };
    // The three cases stop the save at different points: at the target file, at the renaming of
    // the old file to its backup name, and at printing the combo, where action 9999 has no string.
    const Case cases[] = {
            {"read-only file",
             [](EditorSaving& t, ComboTrialEditor&) {
                 SetFileAttributesA(t.target().c_str(), FILE_ATTRIBUTE_READONLY);
             },
             [](EditorSaving& t) { return t.target() + ": the file is read-only"; }, true},
            {"the backup name is taken by a folder",
             [](EditorSaving& t, ComboTrialEditor&) { fs::create_directories(t.backup()); },
             [](EditorSaving& t) {
                 return "Cannot rename " + t.target() + " to " + t.target() + ".backup: Access denied.";
             },
             true},
            {"a combo that cannot be printed",
             [](EditorSaving&, ComboTrialEditor& e) { e._moves[0]->actions = {9999}; },
             [](EditorSaving&) { return std::string("Cannot find action string for action 9999"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::error_code ignored;
        // The order matters: with the read-only attribute still set the folder could not be
        // emptied, and the next case would start with leftovers such as the folder that took the
        // backup's name.
        SetFileAttributesA(target().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(_folder, ignored);
        fs::create_directories(_folder);
        ComboTrialEditor& e = openHere();
        ASSERT_TRUE(e.saveTrial());
        const std::string before = contentOf(target());
        const json saved = e._savedJson;
        // Gives the failing save something new to write, so an unchanged file afterwards means
        // that the old one was really kept.
        e._setup.failTimer = 90;
        // Comes after the good save, which would otherwise fail itself.
        c.arrange(*this, e);
        TestBoxes::boxes().clear();
        EXPECT_FALSE(e.saveTrial());
        ASSERT_EQ(TestBoxes::boxes().size(), 1u);
        EXPECT_EQ(TestBoxes::boxes()[0].caption, "Saving error");
        EXPECT_EQ(TestBoxes::boxes()[0].type, errorBox);
        // The system's own words may differ; the box starts with what the editor says.
        const std::string expected = c.text(*this);
        const std::string shown = TestBoxes::boxes()[0].text;
        // The texts are compared up to the first colon followed by a blank. The colon of a drive
        // letter has no blank behind it, so the read-only case compares the whole path.
        EXPECT_EQ(shown.substr(0, expected.find(": ") + 2), expected.substr(0, expected.find(": ") + 2)) << shown;
        EXPECT_EQ(contentOf(target()), before);
        EXPECT_EQ(e._savedJson, saved);
        // No temporary file may stay beside the trial after a failure.
        EXPECT_FALSE(fs::exists(target() + ".tmp"));
    }
}

TEST_F(EditorSaving, AFolderThatIsMissingFails) {
    // The folder "gone" is never created, so the save has no place to write to.
    ComboTrialEditor& e = open(EditorTest::trialFile(), (_folder / "gone" / "t.json").string());
    EXPECT_FALSE(e.saveTrial());
    ASSERT_EQ(TestBoxes::boxes().size(), 1u);
    // A search that may match only at position 0 is a test for the beginning of the text.
    EXPECT_EQ(TestBoxes::boxes()[0].text.rfind((_folder / "gone" / "t.json").string() + ": ", 0), 0u);
    EXPECT_GT(TestBoxes::boxes()[0].text.size(), (_folder / "gone" / "t.json").string().size() + 2)
            << "the system's reason follows";
}
