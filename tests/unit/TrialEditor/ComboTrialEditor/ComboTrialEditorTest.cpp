// The combo trial editor built in the simulated host: registration, the state it opens with, what it
// holds of the host while it lives and gives back when it goes.
#include <cstring>
#include "Common/MessageBoxes.hpp"
#include "RecordedBoxes.hpp"
#include "Trial/EditorFactory.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialTestSupport.hpp"
#include "VornLib/HostPatches.hpp"

using nlohmann::json;

namespace {

namespace A = VornLib::Address;

// Copies the bytes at the site where the editor patches the host, because the patch rewrites that
// same memory and a test has to compare it before, during and after an editor's life.
std::vector<std::uint8_t> deckSiteBytes() {
    auto* bytes = reinterpret_cast<const std::uint8_t*>(A::deckScreenClosedSite);
    return {bytes, bytes + VornLib::deckScreenPatchSize};
}

// Reads where a near call or jump at the site leads. The opcode takes one byte and a signed 32-bit
// displacement follows, which x86 counts from the end of the five-byte instruction. That field is
// not aligned, so it is copied out with memcpy and not read through an int pointer.
VornLib::HostAddress branchTarget(VornLib::HostAddress site) {
    std::int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<const void*>(site + 1), 4);
    return VornLib::nearBranchTarget(site, displacement);
}

// Enters the host's code at the patched site as if it were a function without arguments that
// returns bool. True means the screen must stay open, false that it may close.
bool closingSiteAnswer() {
    return reinterpret_cast<bool(__cdecl*)()>(A::deckScreenClosedSite)();
}

json typeOnly() {
    return {{"type", "combo"}};
}

class ComboEditorHost : public TrialTest::TrialFixture {
protected:
    // The base fixture is set up first, then the editor types are registered, since createEditor
    // finds them by name. Message boxes go to a recorder, so a warning lands in a list a test can
    // check and not in a dialog that waits for a click.
    void SetUp() override {
        TrialFixture::SetUp();
        registerTrialEditors();
        TestBoxes::boxes().clear();
        messageBoxHandler = TestBoxes::recordBox;
    }
};

} // namespace

TEST_F(ComboEditorHost, TheComboTypeOpensTheEditor) {
    std::unique_ptr<TrialBase> editor(createEditor("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly()));
    ASSERT_NE(dynamic_cast<ComboTrialEditor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->getAttempts(), 0);
    EXPECT_EQ(editor->getNextScene(), 5);
    EXPECT_EQ(createEditor("pack\\", "p", VornLib::CHARACTER_REIMU, {{"type", 1}}), nullptr);
    EXPECT_THROW(createEditor("pack\\", "p", VornLib::CHARACTER_REIMU, {{"type", "puzzle"}}), std::out_of_range);
}

TEST_F(ComboEditorHost, ResultOptionsLeaveOrReplayThePreview) {
    struct Row {
        int option;
        std::uint32_t scene;
        bool preview;
    };
    // Option 7 has no effect, so the scene stays at 5, the value an editor opens with. Option 1
    // also stays at 5 but runs the preview, with currentMove put at the end of the move list.
    const Row rows[] = {{0, 3, false}, {1, 5, true}, {2, 3, false}, {3, 2, false}, {7, 5, false}};
    for (const Row& row : rows) {
        ComboTrialEditor e("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly());
        e.onMenuAction(row.option);
        EXPECT_EQ(e._exitCode, row.scene) << row.option;
        EXPECT_EQ(e._previewRunning, row.preview) << row.option;
        EXPECT_EQ(e._battle.currentMove, row.preview ? e._moves.size() : 0u) << row.option;
    }
}

TEST_F(ComboEditorHost, OpensWithTheStartValues) {
    ComboTrialEditor e("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly());
    EXPECT_EQ(e._path, "pack\\t.json");
    EXPECT_TRUE(e._introPlayed && e._outroPlayed);
    EXPECT_EQ(e._musicPath, "data/bgm/op.ogg");
    EXPECT_EQ(e._setup.failTimer, 60u);
    EXPECT_EQ(e._setup.weather, 21);
    EXPECT_EQ(e._setup.playerX, 480.0f);
    EXPECT_EQ(e._setup.dummyPos.x, 800.0f);
    EXPECT_EQ(e._setup.dummyPos.y, 0.0f);
    EXPECT_TRUE(e._setup.playerAffectedByWeather && e._setup.dummyAffectedByWeather);
    EXPECT_EQ(e._setup.scores.size(), 4u);
    EXPECT_EQ(e._battle.introWait, 1u);
    EXPECT_EQ(e._exitCode, 5u);
    EXPECT_TRUE(e._musicRestartRequested && e._battle.attempt.needsReset);
    EXPECT_FALSE(e._previewRunning || e._battle.attempt.cleared || e._leaveRequested || e._reloadRequested ||
                 e._comboMode);
    EXPECT_EQ(e._recordState, 0);
    EXPECT_EQ(e._deckEditMenu, nullptr);
    EXPECT_EQ(e._onDeckScreenClosed, nullptr);
    EXPECT_EQ(e._hints.size(), 15u);
    EXPECT_TRUE(e._hints[0]->_active);
    for (std::size_t i = 1; i < e._hints.size(); ++i) {
        EXPECT_FALSE(e._hints[i]->_active) << i;
    }
    EXPECT_EQ(e._characterOptionSprites.size(), 35u);
    EXPECT_EQ(e._stageSprites.size(), 25u);
    ASSERT_GE(e._musicList.size(), 2u);
    EXPECT_TRUE(e._musicList.back().name.empty() && e._musicList.back().path.empty());
    EXPECT_FALSE(e.hasUnsavedChanges());
    EXPECT_TRUE(TestBoxes::boxes().empty());
}

TEST_F(ComboEditorHost, MusicAsTheFileGivesIt) {
    // A number names a stage track with two digits, so 7 gives st07.ogg. A string keeps its
    // {{pack_path}} placeholder in _musicFile, which is what a save writes, while _musicPath holds
    // the path with the folder filled in. The value true is neither and falls back to the default
    // track.
    const struct {
        json music;
        const char* played;
        const char* kept;
    } cases[] = {
            {nullptr, "data/bgm/op.ogg", "data/bgm/op.ogg"},
            {7, "data/bgm/st07.ogg", "data/bgm/st07.ogg"},
            {12, "data/bgm/st12.ogg", "data/bgm/st12.ogg"},
            {"{{pack_path}}theme.ogg", "pack\\theme.ogg", "{{pack_path}}theme.ogg"},
            {true, "data/bgm/op.ogg", "data/bgm/op.ogg"},
    };
    for (const auto& c : cases) {
        json file = typeOnly();
        // Null stands for a file without the key at all, so it is not written as a JSON null.
        if (!c.music.is_null()) {
            file["music"] = c.music;
        }
        ComboTrialEditor e("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, file);
        EXPECT_EQ(e._musicPath, c.played) << c.music;
        EXPECT_EQ(e._musicFile, c.kept) << c.music;
        EXPECT_EQ(e.writeTrialJson()["music"], c.kept) << c.music;
    }
}

TEST_F(ComboEditorHost, ABrokenComboOpensWithAWarningAndIsKeptAsItWas) {
    json file = typeOnly();
    file["expected"] = "5a zz 2b";
    ComboTrialEditor e("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, file);
    ASSERT_EQ(TestBoxes::boxes().size(), 1u);
    EXPECT_EQ(TestBoxes::boxes()[0].caption, "Invalid combo");
    EXPECT_EQ(TestBoxes::boxes()[0].type, warningBox) << "a warning: the editor opens and nothing is lost";
    // The unreadable zz still takes its place in the list, so the save below can write the text
    // back whole.
    EXPECT_EQ(e._moves.size(), 3u);
    EXPECT_EQ(e.writeTrialJson()["expected"], "5a zz 2b");
}

TEST_F(ComboEditorHost, HoldsTheHostWhileItLivesAndGivesItBack) {
    TrialTest::HostSnapshot before;
    const std::vector<std::uint8_t> site = deckSiteBytes();
    json file = typeOnly();
    file["counter_hit"] = true;
    {
        ComboTrialEditor e("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, file);
        // The patched site is two five-byte branches: a call (0xE8) to the hook, then a jump
        // (0xE9) back into the host's code at the resume address.
        EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(A::deckScreenClosedSite), 0xE8);
        EXPECT_EQ(branchTarget(A::deckScreenClosedSite), reinterpret_cast<VornLib::HostAddress>(&deckScreenClosedHook));
        EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(A::deckScreenClosedSite + 5), 0xE9);
        EXPECT_EQ(branchTarget(A::deckScreenClosedSite + 5), A::deckScreenClosedResume);
        EXPECT_NE(TrialTest::pauseSlot(2), before.pauseUpdate);
        EXPECT_NE(TrialTest::pauseSlot(3), before.pauseRender);
        EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
        EXPECT_TRUE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
        // Turning the option off lifts the patch at once and not when the editor goes, and the key
        // then leaves the saved file.
        e.setCounterHit(false);
        EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
        EXPECT_FALSE(e.writeTrialJson().contains("counter_hit"));
    }
    EXPECT_EQ(deckSiteBytes(), site);
    EXPECT_TRUE(TrialTest::HostSnapshot() == before);
    EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
}

// The menu builds the next editor (a restart) before the last one goes.
TEST_F(ComboEditorHost, OverlappingEditorsKeepTheHostPatchedUntilTheLastGoes) {
    const std::vector<std::uint8_t> site = deckSiteBytes();
    auto first = std::make_unique<ComboTrialEditor>("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly());
    // The bytes with one editor alive serve as the reference: if the first editor's end put the
    // host's own bytes back, the second would be left without its hook.
    const std::vector<std::uint8_t> patched = deckSiteBytes();
    auto second = std::make_unique<ComboTrialEditor>("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly());
    first.reset();
    EXPECT_EQ(deckSiteBytes(), patched);
    second.reset();
    EXPECT_EQ(deckSiteBytes(), site);
}

// An editor whose construction fails after the patches gives every one of them back.
TEST_F(ComboEditorHost, FailedConstructionLeavesTheHostAsItWas) {
    // The base editor is complete when this constructor throws, so C++ runs ComboTrialEditor's
    // destructor, though not FailingEditor's. That destructor is what has to undo the patches.
    class FailingEditor : public ComboTrialEditor {
    public:
        FailingEditor() : ComboTrialEditor("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly()) {
            throw std::runtime_error("late step");
        }
    };
    TrialTest::HostSnapshot before;
    const std::vector<std::uint8_t> site = deckSiteBytes();
    EXPECT_THROW(FailingEditor(), std::runtime_error);
    EXPECT_EQ(deckSiteBytes(), site);
    EXPECT_TRUE(TrialTest::HostSnapshot() == before);
}

// The site is entered with no editor, with an editor that has opened no deck screen, and after
// that editor is gone. Without a check to run, the answer is false in the three cases.
TEST_F(ComboEditorHost, TheClosingSiteAnswersNoRefusalWithoutACheck) {
    EXPECT_FALSE(closingSiteAnswer());
    currentTrial.reset(new ComboTrialEditor("pack\\", "pack\\t.json", VornLib::CHARACTER_REIMU, typeOnly()));
    EXPECT_FALSE(closingSiteAnswer());
    currentTrial.reset();
    EXPECT_FALSE(closingSiteAnswer());
}
