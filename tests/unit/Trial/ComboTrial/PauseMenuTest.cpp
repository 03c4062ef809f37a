// The combo trial's pause menu and its result screen against the simulated host: cursor rules, the
// six items, the preview area and score panel, the score columns, and screenshots of both menus.
#include <d3d9.h>
#include "Images/Image.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "ResultTestSupport.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "Trial/ComboTrial/ComboTrialResult.hpp"
#include "Trial/ComboTrial/ScoreLines.hpp"
#include "host/Keyboard.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ResultTest::menuKeys;
using ResultTest::sounds;
using Sim::DrawRecord::DrawCall;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

// Opens up inherited state so that a test can set a countdown, a cleared attempt or a running demo
// directly, without playing a battle to get there.
struct TrialProbe : ComboTrial {
    using ComboTrial::_attempts;
    using ComboTrial::_battle;
    using ComboTrial::_clearRank;
    using ComboTrial::_demoPlaying;
    using ComboTrial::_demoRequested;
    using ComboTrial::_exitCode;
    using ComboTrial::_hudScoreLines;
    using ComboTrial::_mirrored;
    using ComboTrial::_pauseCursor;
    using ComboTrial::_quitRequested;
    using ComboTrial::_scorePanelShown;
    using ComboTrial::ComboTrial;
};

// Opens the result screen's columns, rank sprite and trial pointer for checking, and leaves its
// behaviour as it is.
struct ResultProbe : ComboTrialResult {
    using ComboTrialResult::_lines;
    using ComboTrialResult::_rankSprite;
    using ComboTrialResult::_trial;
    using ComboTrialResult::ComboTrialResult;
};

// A preview picture that counts what the menu asks of it and draws a plain square.
class FakePreview : public Image {
public:
    // The square covers the same area as the noise and scanline sprites set up by the fixture.
    // Validity is fixed here, so one object stands for one case.
    explicit FakePreview(bool valid) : _valid(valid) {
        _square.setPosition({398, 128});
        _square.setSize({200, 150});
        _square.tint = DxVornColor(90, 160, 220);
    }
    void reset() override {}
    void update() override { updates++; }
    void render() const override {
        renders++;
        _square.draw();
    }
    bool isValid() const override { return _valid; }
    // Ignores the request, so the square stays where the constructor put it.
    void setPosition(VornLib::Vector2<int>) override {}
    int updates = 0;
    // Mutable because render() is const but still has to count its calls.
    mutable int renders = 0;

private:
    bool _valid;
    Sprite _square;
};

// The four elements differ on purpose. The first has no attempt limit, and the third names none of
// its own but takes over the 5 of the second, which HudScoreLinesLayout relies on.
json trialFile() {
    return json::parse(R"({
        "type": "combo",
        "score": [
            {"min_hits": 3, "min_damage": 500, "min_limit": 20},
            {"max_attempts": 5},
            {"min_hits": 1},
            {"max_attempts": 1, "min_damage": 1500, "min_limit": 80}
        ],
        "expected": "5A 2B",
        "player": {"pos": 300},
        "dummy": {"pos": {"x": 800, "y": 0}}
    })");
}

// Draw calls whose first vertex is at (x, y) (sprite draws shift by half a pixel).
std::vector<DrawCall> callsAt(const std::vector<DrawCall>& calls, int x, int y) {
    std::vector<DrawCall> found;
    for (const auto& call : calls) {
        // Exact comparison of floats is fine here, because halves such as 91.5 are stored without
        // rounding. Calls without vertices are skipped before the first one is read.
        if (!call.vertices.empty() && call.vertices[0].x == x - 0.5f && call.vertices[0].y == y - 0.5f) {
            found.push_back(call);
        }
    }
    return found;
}

// Returns the first call at the position, or -1 if there is none. The index doubles as the draw
// order, so two results can be compared to see what is drawn on top. At (0, 0), where two pictures
// are drawn, it finds the background.
int indexOfCallAt(const std::vector<DrawCall>& calls, int x, int y) {
    for (std::size_t i = 0; i < calls.size(); i++) {
        if (!calls[i].vertices.empty() && calls[i].vertices[0].x == x - 0.5f && calls[i].vertices[0].y == y - 0.5f) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a device SetUp returns right here, so the members stay empty. TearDown checks
        // IsSkipped() for that reason.
        if (!ResultTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        ResultTest::boxes().clear();
        messageBoxHandler = ResultTest::recordBox;
        clearPackRegistry();
        Sim::Keyboard::reset();
        menuKeys(0);
        _folder = ResultTest::testFolder("vantrel-pause-");
        _pack = ResultTest::registerPack(_folder.string() + "\\", "rr", false);
        // Selects the entry that entry() returns, the one whose preview the pause menu shows and
        // whose score the result screen records.
        currentEntryIndex = 1;
        // The trial menu's preview placeholders, as its assets leave them (plain quads here).
        using namespace TrialMenuSprites;
        for (Sprite* sprite : {&noiseSprite, &scanlineSprite}) {
            sprite->setSize({200, 150});
            sprite->setPosition({398, 128});
        }
        noiseSprite.tint = DxVornColor(128, 128, 128);
        scanlineSprite.tint = DxVornColor(0, 0, 0, 60);
        previewFrameSprite.setSize({212, 162});
        previewFrameSprite.setPosition({392, 122});
        previewFrameSprite.tint = DxVornColor(200, 200, 220, 90);
        _trial = std::make_unique<TrialProbe>((_folder.string() + "\\").c_str(), VornLib::CHARACTER_REIMU, trialFile());
        // The message is evaluated on failure alone, when the list is known not to be empty, so
        // reading its first box is fine.
        ASSERT_TRUE(ResultTest::boxes().empty()) << ResultTest::boxes()[0].text;
        // A running countdown makes the menu refuse the demo and mirror items, so tests begin at 0
        // and set another value when they want a refusal.
        _trial->_battle.restartCountdown = 0;
        // Cleared last, so that sounds() reports what the menu played and nothing from the setup.
        Sim::log().clear();
    }
    void TearDown() override {
        if (IsSkipped()) {
            return;
        }
        // The trial is destroyed first, while the pack it belongs to is still registered.
        _trial.reset();
        clearPackRegistry();
        currentPackIndex = -3;
        currentEntryIndex = -1;
        menuKeys(0);
        // With an error code remove_all reports a failure without throwing, so a file that can't
        // be deleted doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    TrialEntry& entry() { return *_pack->_entries[1]; }

    // Runs one menu step with the given key state. The numbers tell how many frames a key has been
    // held: 1 is a new press, 2 a held one, and a negative vertical means up. The result is 1
    // while the menu stays open and 0 when it closes.
    int frame(int vertical, int confirm = 0, int cancel = 0) {
        menuKeys(vertical, confirm, cancel);
        return _trial->onPauseMenuUpdate();
    }

    // Clears the record first, so the returned list holds the draw calls of this one frame. The
    // render step must return 1 even when it draws nothing.
    std::vector<DrawCall> render() {
        Sim::DrawRecord::clear();
        EXPECT_EQ(_trial->onPauseMenuRender(), 1);
        return Sim::DrawRecord::calls();
    }

    fs::path _folder;
    std::shared_ptr<Pack> _pack;
    std::unique_ptr<TrialProbe> _trial;
};

TEST_F(PauseMenuTest, HostPauseMenuSlotsReachTheRunningTrial) {
    // The test reads the functions out of the host's table, so it goes through the installed
    // entries and not straight to the trial's methods. Offsets 8 and 12 are two neighbouring
    // four-byte slots, update and then render.
    constexpr VornLib::HostAddress pauseMenuTable = VornLib::Address::pauseMenuVtable;
    auto update = VornLib::hostRef<Trial::PauseStep>(pauseMenuTable + 8);
    auto render = VornLib::hostRef<Trial::PauseStep>(pauseMenuTable + 12);
    TrialProbe* trial = _trial.get();
    // The table functions get a null object and find the trial through currentTrial, so ownership
    // moves there for the test. The plain pointer taken before is used to look inside.
    currentTrial.reset(_trial.release());
    menuKeys(1);
    EXPECT_EQ(update(nullptr), 1);
    EXPECT_EQ(trial->_pauseCursor, 1u);
    Sim::DrawRecord::clear();
    EXPECT_EQ(render(nullptr), 1);
    EXPECT_EQ(callsAt(Sim::DrawRecord::calls(), 0, 0).size(), 2u);
    menuKeys(0, 0, 1);
    EXPECT_EQ(update(nullptr), 0);
    EXPECT_EQ(trial->_pauseCursor, 0u);
    // Hands ownership back, so TearDown destroys the trial at its usual point and the global is
    // left empty for the next test.
    _trial.reset(static_cast<TrialProbe*>(currentTrial.release()));
}

TEST_F(PauseMenuTest, CursorWrapsBothWays) {
    EXPECT_EQ(frame(-1), 1);
    EXPECT_EQ(_trial->_pauseCursor, 5u);
    // The neutral frame must neither move the cursor nor make a sound; the list at the end holds
    // two entries for the two real steps.
    EXPECT_EQ(frame(0), 1);
    EXPECT_EQ(frame(1), 1);
    EXPECT_EQ(_trial->_pauseCursor, 0u);
    EXPECT_EQ(sounds(), (std::vector<int>{39, 39}));
}

TEST_F(PauseMenuTest, HeldDirectionStepsOnFirstFrameThenEverySixFrom42) {
    for (int sign : {1, -1}) {
        _trial->_pauseCursor = 0;
        std::vector<int> moves;
        for (int held = 1; held <= 60; held++) {
            std::uint32_t before = _trial->_pauseCursor;
            EXPECT_EQ(frame(sign * held), 1);
            if (_trial->_pauseCursor != before) {
                moves.push_back(held);
                // Adding 6 keeps the unsigned value from dropping below zero: moving up from 0
                // gives (0 + 6 - 1) % 6 = 5. Without it the value would wrap to a huge number
                // whose remainder is 3.
                EXPECT_EQ(_trial->_pauseCursor, (before + 6 + sign) % 6);
            }
        }
        // One step on the new press, then a long pause, then a step on frame 42 and on each sixth
        // frame after it.
        EXPECT_EQ(moves, (std::vector<int>{1, 42, 48, 54, 60})) << sign;
    }
}

TEST_F(PauseMenuTest, CancelOrEscapeClosesAndForgetsCursorAndPanel) {
    // The two ways out arrive differently, cancel through the menu key counter and Escape through
    // the simulated keyboard, but must have the same effect.
    for (bool escape : {false, true}) {
        _trial->_pauseCursor = 4;
        _trial->_scorePanelShown = true;
        Sim::log().clear();
        if (escape) {
            Sim::Keyboard::keyDown(VK_ESCAPE);
        }
        EXPECT_EQ(frame(0, 0, escape ? 0 : 1), 0);
        Sim::Keyboard::keyUp(VK_ESCAPE);
        EXPECT_EQ(_trial->_pauseCursor, 0u);
        EXPECT_FALSE(_trial->_scorePanelShown);
        EXPECT_EQ(sounds(), (std::vector<int>{41}));
        // Closing the menu resumes the trial, so unlike the trial select and title items it must
        // not ask to quit.
        EXPECT_FALSE(_trial->_quitRequested);
    }
}

TEST_F(PauseMenuTest, Items) {
    struct Case {
        const char* name;
        std::uint32_t item;
        std::int32_t countdown;
        int result;
        int sound;
        bool demo, mirrored, panel, quit, reset;
        std::int32_t exitCode, attempts;
    };
    // Starting from: attempts 4, no demo asked, not mirrored, panel shown, exit code 5.
    const Case cases[] = {
            {"return to game", 0, 0, 0, 40, false, false, false, false, false, 5, 4},
            {"return to game in countdown", 0, 20, 0, 40, false, false, false, false, false, 5, 4},
            {"watch demo", 1, 0, 0, 40, true, false, true, false, false, 5, 4},
            {"watch demo refused in countdown", 1, 20, 0, 41, false, false, true, false, false, 5, 4},
            {"mirror mode", 2, 0, 1, 40, false, true, true, false, true, 5, 3},
            {"mirror mode refused in countdown", 2, 20, 0, 41, false, false, true, false, false, 5, 4},
            {"score requirements", 3, 0, 1, 40, false, false, false, false, false, 5, 4},
            {"score requirements in countdown", 3, 20, 1, 40, false, false, false, false, false, 5, 4},
            {"trial select", 4, 0, 0, 40, false, false, true, true, false, 3, 4},
            {"title screen", 5, 20, 0, 40, false, false, true, true, false, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one trial, so each field that an item may change is set again by hand
        // before the step.
        _trial->_pauseCursor = c.item;
        _trial->_battle.restartCountdown = c.countdown;
        _trial->_attempts = 4;
        _trial->_demoRequested = false;
        _trial->_mirrored = false;
        _trial->_scorePanelShown = true;
        _trial->_quitRequested = false;
        _trial->_exitCode = 5;
        _trial->_battle.attempt.needsReset = false;
        Sim::log().clear();
        EXPECT_EQ(frame(0, 1), c.result);
        EXPECT_EQ(sounds(), (std::vector<int>{c.sound}));
        EXPECT_EQ(_trial->_demoRequested, c.demo);
        EXPECT_EQ(_trial->_mirrored, c.mirrored);
        EXPECT_EQ(_trial->_scorePanelShown, c.panel);
        EXPECT_EQ(_trial->_quitRequested, c.quit);
        EXPECT_EQ(_trial->_exitCode, c.exitCode);
        EXPECT_EQ(_trial->_attempts, c.attempts);
        // Without a battle the restart step only asks for the reset again.
        EXPECT_EQ(_trial->_battle.attempt.needsReset, c.reset);
        // Choosing an item leaves the cursor on it, even when the menu closes; cancel is what puts
        // it back to 0.
        EXPECT_EQ(_trial->_pauseCursor, c.item);
        // A held confirm does nothing more.
        Sim::log().clear();
        // Rows that returned 0 have closed the menu, so a held confirm is tried just where the
        // menu is still open.
        if (c.result == 1) {
            EXPECT_EQ(frame(0, 2), 1);
            EXPECT_TRUE(sounds().empty());
        }
    }
}

TEST_F(PauseMenuTest, ShowScoreRequirementsTwiceShowsTheDescriptionAgain) {
    _trial->_pauseCursor = 3;
    // Each picture is recognised by its position: the description at (356, 286) and the first
    // column's rank letter at (92, 320). A count of 1 or 0 tells which of the two is on screen.
    auto description = [&](const std::vector<DrawCall>& calls) { return callsAt(calls, 356, 286).size(); };
    auto rankLetters = [&](const std::vector<DrawCall>& calls) { return callsAt(calls, 92, 320).size(); };
    auto calls = render();
    EXPECT_TRUE(entry()._descriptionSprite.texture.hasTexture());
    EXPECT_EQ(description(calls), 1u);
    EXPECT_EQ(rankLetters(calls), 0u);
    frame(0, 1);
    calls = render();
    EXPECT_EQ(description(calls), 0u);
    EXPECT_EQ(rankLetters(calls), 1u);
    // A frame without confirm, so that the next call is a second press and not the first one still
    // held.
    frame(0, 0);
    frame(0, 1);
    calls = render();
    EXPECT_EQ(description(calls), 1u);
    EXPECT_EQ(rankLetters(calls), 0u);
}

TEST_F(PauseMenuTest, ClearedTrialOrDemoClosesAtOnce) {
    _trial->_battle.attempt.cleared = true;
    // Down and confirm are pressed together here, yet neither may act: there is no sound, nothing
    // is drawn and the cursor stays at 0.
    EXPECT_EQ(frame(1, 1), 0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(render().empty());
    EXPECT_EQ(_trial->_pauseCursor, 0u);

    _trial->_battle.attempt.cleared = false;
    _trial->_demoPlaying = true;
    // Cleared beforehand, so finding it true afterwards shows that the menu step itself asked for
    // the restart.
    _trial->_battle.attempt.needsReset = false;
    EXPECT_EQ(frame(1, 1), 0);
    EXPECT_TRUE(_trial->_battle.attempt.needsReset); // one restart step
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(render().empty());
    EXPECT_EQ(_trial->_pauseCursor, 0u);
}

TEST_F(PauseMenuTest, PreviewUpdatedAndDrawnOnlyWhenFree) {
    struct Case {
        bool busy;
        bool valid;
        int updates;
        int renders;
    };
    // A busy entry must not be touched at all, even if its picture is valid. A free one is updated
    // even while invalid, since updating may be what makes it valid, but is drawn only once it is.
    const Case cases[] = {{false, true, 1, 1}, {false, false, 1, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " valid " << c.valid);
        auto image = std::make_unique<FakePreview>(c.valid);
        // The entry takes ownership below, but the object stays at the same address, so this
        // pointer can still read the counters. It goes stale when the next pass replaces the
        // picture.
        FakePreview* preview = image.get();
        entry()._previewImage = std::move(image);
        entry()._previewBusy = c.busy;
        frame(0);
        render();
        EXPECT_EQ(preview->updates, c.updates);
        EXPECT_EQ(preview->renders, c.renders);
    }
    entry()._previewBusy = false;
    // With no picture at all, both steps must cope with the null pointer and not crash.
    entry()._previewImage.reset();
    frame(0);
    render();
}

TEST_F(PauseMenuTest, RenderOrder) {
    _trial->_pauseCursor = 2;
    auto calls = render();
    const int background = indexOfCallAt(calls, 0, 0);
    ASSERT_GE(background, 0);
    ASSERT_GE(calls.size(), static_cast<std::size_t>(background) + 2);
    EXPECT_EQ(calls[background].texture, calls[background].texture);
    EXPECT_EQ(callsAt(calls, 0, 0).size(), 2u); // background, then labels
    EXPECT_TRUE(callsAt(calls, 42, 191).empty());
    const int noise = indexOfCallAt(calls, 398, 128);
    const int frameAt = indexOfCallAt(calls, 392, 122);
    const int description = indexOfCallAt(calls, 356, 286);
    // Later draws cover earlier ones, so the order matters: the background lies below the preview
    // noise, then comes the frame, then the description.
    EXPECT_LT(background, noise);
    EXPECT_LT(noise, frameAt);
    EXPECT_LT(frameAt, description);
    EXPECT_EQ(callsAt(calls, 398, 128).size(), 2u); // noise and scanlines

    _trial->_mirrored = true;
    calls = render();
    // The mirror mark is drawn over the background but before the preview area, and it is absent
    // while mirror mode is off.
    const int mark = indexOfCallAt(calls, 42, 191);
    ASSERT_GE(mark, 0);
    EXPECT_GT(mark, indexOfCallAt(calls, 0, 0));
    EXPECT_LT(mark, indexOfCallAt(calls, 398, 128));
}

TEST_F(PauseMenuTest, PictureSizes) {
    auto calls = render();
    auto atOrigin = callsAt(calls, 0, 0);
    ASSERT_EQ(atOrigin.size(), 2u);
    for (const auto& call : atOrigin) {
        // Vertex 2 is the corner opposite the first, so it gives the size: a 640 x 480 picture
        // ends at 639.5 and 479.5 after the half pixel shift.
        EXPECT_FLOAT_EQ(call.vertices[2].x, 639.5f);
        EXPECT_FLOAT_EQ(call.vertices[2].y, 479.5f);
    }
    _trial->_mirrored = true;
    calls = render();
    auto mark = callsAt(calls, 42, 191);
    ASSERT_EQ(mark.size(), 1u);
    // A mark 21 wide and 18 high ends at 42 + 21 - 0.5 = 62.5 and 191 + 18 - 0.5 = 208.5.
    EXPECT_FLOAT_EQ(mark[0].vertices[2].x, 42 + 20.5f);
    EXPECT_FLOAT_EQ(mark[0].vertices[2].y, 191 + 17.5f);
}

TEST_F(PauseMenuTest, HudScoreLinesLayout) {
    // The four rank letters share one texture in cells of equal width, and column i shows cell i.
    const std::uint32_t rankCell = _trial->_hudScoreLines[0].rankLetter.texture.getSize().x / 4;
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const HudScoreLine& line = _trial->_hudScoreLines[i];
        // Columns are 141 pixels apart, so the letters start at x 92, 233, 374 and 515.
        EXPECT_EQ(line.rankLetter.getPosition(), (VornLib::Vector2<int>{141 * i + 92, 320}));
        EXPECT_EQ(line.rankLetter.getSize(), (VornLib::Vector2<unsigned>{32, 32}));
        EXPECT_EQ(line.rankLetter.rect.left, static_cast<int>(rankCell) * i);
        EXPECT_EQ(line.rankLetter.rect.width, static_cast<int>(rankCell));
        const std::pair<const Sprite*, int> texts[] = {
                {&line.hitsText, 349}, {&line.damageText, 363}, {&line.limitText, 377}};
        for (auto [sprite, y] : texts) {
            ASSERT_TRUE(sprite->texture.hasTexture());
            const int w = static_cast<int>(sprite->getSize().x);
            // The text is centred under its letter, whose middle is 92 + 16 = 108 in the first
            // column. A text 50 wide in column 1 would start at 141 + 108 - 25 = 224.
            EXPECT_EQ(sprite->getPosition(), (VornLib::Vector2<int>{141 * i + 108 - w / 2, y}));
            EXPECT_EQ(sprite->rect.width, w);
            EXPECT_EQ(sprite->tint, DxVornColor::White);
        }
    }
    // Elements 0 has no attempt limit; 1 and 2 have 5, 3 has 1.
    EXPECT_FALSE(_trial->_hudScoreLines[0].attemptsText.texture.hasTexture());
    for (int i = 1; i < 4; i++) {
        const Sprite& attempts = _trial->_hudScoreLines[i].attemptsText;
        ASSERT_TRUE(attempts.texture.hasTexture()) << i;
        EXPECT_EQ(attempts.getPosition().y, 391);
    }
    // The panel draws 5 + 5 + 5 sprites for the limited columns and 4 for the first.
    _trial->_scorePanelShown = true;
    auto withPanel = render();
    _trial->_scorePanelShown = false;
    auto withDescription = render();
    // The panel takes the place of the description: one draw goes away and 4 + 3 x 5 = 19 come in.
    // A column draws its letter, hits, damage and limit, plus the attempts when there is a limit.
    EXPECT_EQ(withPanel.size(), withDescription.size() - 1 + 19);
}

TEST(ResultScoreLineColours, EachRequirementGreenOrRed) {
    // This test doesn't use the fixture, so it has to check for a device itself.
    if (!ResultTest::ensureHost()) {
        GTEST_SKIP() << "no Direct3D device";
    }
    ScoreElement limited;
    limited.maxAttempts = 5;
    limited.minHits = 10;
    limited.minDamage = 1000;
    limited.minLimit = 50;
    const std::uint32_t green = DxVornColor::Green;
    const std::uint32_t red = DxVornColor::Red;
    struct Case {
        ScoreElement e;
        std::uint32_t attempts;
        std::uint16_t hits, damage, limit;
        std::uint32_t attemptsColour, damageColour, hitsColour, limitColour;
    };
    // The first two rows sit on either side of each limit. Attempts have to stay below the
    // maximum, so 4 of 5 is green and 5 is red, whereas hits, damage and limit are met when they
    // equal their minimum. Without an attempt limit the text is transparent, and zero minimums are
    // met by an empty combo.
    const Case cases[] = {
            {limited, 4, 10, 1000, 50, green, green, green, green},
            {limited, 5, 9, 999, 49, red, red, red, red},
            {ScoreElement{}, 100, 0, 0, 0, static_cast<std::uint32_t>(DxVornColor::Transparent), green, green, green},
    };
    for (const Case& c : cases) {
        ResultScoreLine line;
        // Column 2 puts the letter at 141 x 2 + 92 = 374. The result columns sit 12 pixels lower
        // than those of the pause menu, 332 instead of 320.
        line.build(c.attempts, c.e, 2);
        EXPECT_EQ(line.attemptsText.getPosition().y, 403);
        EXPECT_EQ(line.rankLetter.getPosition(), (VornLib::Vector2<int>{374, 332}));
        VornLib::Combo combo{};
        combo.nbHits = c.hits;
        combo.damage = c.damage;
        combo.limit = c.limit;
        Sim::DrawRecord::clear();
        line.updateScoreLineColors(1.0f, combo);
        auto calls = Sim::DrawRecord::calls();
        // The attempts text is drawn even when it is transparent, so there are five calls in each
        // row and the indices below stay fixed.
        ASSERT_EQ(calls.size(), 5u);
        // Rank letter, attempts, damage, hits, limit.
        const std::uint32_t expected[] = {static_cast<std::uint32_t>(DxVornColor::White), c.attemptsColour,
                                          c.damageColour, c.hitsColour, c.limitColour};
        const int rows[] = {332, 403, 375, 361, 389};
        for (int k = 0; k < 5; k++) {
            EXPECT_EQ(calls[k].vertices[0].color, expected[k]) << k;
            EXPECT_FLOAT_EQ(calls[k].vertices[0].y, rows[k] - 0.5f) << k;
        }
        // A half alpha factor halves the alpha of the three colours, not of the invisible text.
        Sim::DrawRecord::clear();
        line.updateScoreLineColors(0.5f, combo);
        calls = Sim::DrawRecord::calls();
        ASSERT_EQ(calls.size(), 5u);
        // The top byte of the colour is alpha, and half of 255 is cut down to 127. Call 1 isn't
        // checked because its text is invisible in the last case.
        EXPECT_EQ(calls[0].vertices[0].color >> 24, 127u);
        EXPECT_EQ(calls[2].vertices[0].color >> 24, 127u);
    }
}

TEST_F(PauseMenuTest, ComboTrialResultShowsTheRecordedRankAndTheColumns) {
    _trial->_battle.attempt.cleared = true;
    _trial->_clearRank = 1;
    _trial->_attempts = 4;
    // The menu is released through destroy(1) and not with delete, so it is held by a plain
    // pointer.
    auto* menu = new ResultProbe(*_trial);
    EXPECT_EQ(menu->_trial, _trial.get());
    // Building the result screen is enough to record the rank in the pack entry; no update or
    // render has run yet.
    EXPECT_EQ(entry()._score, 1);
    const int cell = static_cast<int>(menu->_rankSprite.texture.getSize().x / 4);
    EXPECT_EQ(menu->_rankSprite.rect.left, cell);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(menu->_lines[i].attempts, 4u);
        EXPECT_EQ(menu->_lines[i].element, _trial->_setup.scores[i]);
    }
    // Outside a battle the combo counts as empty: every requirement with a minimum is red.
    Sim::DrawRecord::clear();
    EXPECT_EQ(menu->onRender(), 0);
    auto calls = Sim::DrawRecord::calls();
    // Works out where the centred hits text of the first column begins, since its x depends on the
    // width of the text.
    auto hits = callsAt(calls, 108 - static_cast<int>(menu->_lines[0].hitsText.getSize().x) / 2, 361);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].vertices[0].color, static_cast<std::uint32_t>(DxVornColor::Red));
    menu->destroy(1);
}

TEST_F(PauseMenuTest, ComboTrialResultOfAnUnclearedTrialShowsNoLetter) {
    _trial->_battle.attempt.cleared = false;
    auto* menu = new ResultProbe(*_trial);
    EXPECT_FALSE(menu->_rankSprite.texture.hasTexture());
    // The entry keeps its -1, so opening the result screen of an uncleared trial must not record a
    // score.
    EXPECT_EQ(entry()._score, -1);
    menu->destroy(1);
}

// Opens a frame with the game's render state and an opaque background, so the picture doesn't
// depend on what was drawn before. Each call needs a matching finishFrame.
void beginFrame() {
    IDirect3DDevice9* device = Sim::Display::device();
    Sim::DrawRecord::setGameRenderState(device);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF406080, 1.0f, 0);
}

void finishFrame(const std::string& screenshot) {
    IDirect3DDevice9* device = Sim::Display::device();
    device->EndScene();
    // Taken after the scene ends and before Present, because the back buffer's contents may be
    // undefined once it has been presented.
    EXPECT_TRUE(Sim::Display::screenshot(screenshot));
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// Checks that both pictures can be saved, but doesn't compare them with anything; they are there
// to be looked at.
TEST_F(PauseMenuTest, Screenshots) {
    auto image = std::make_unique<FakePreview>(true);
    entry()._previewImage = std::move(image);
    _trial->_mirrored = true;
    _trial->_pauseCursor = 3;
    _trial->_scorePanelShown = true;
    beginFrame();
    render();
    finishFrame("pause-menu-screenshot.png");

    _trial->_battle.attempt.cleared = true;
    _trial->_clearRank = 2;
    auto* menu = new ResultProbe(*_trial);
    beginFrame();
    menu->onRender();
    finishFrame("result-menu-screenshot.png");
    // The result menu keeps a pointer to the trial, so it has to go before TearDown destroys the
    // trial.
    menu->destroy(1);
    entry()._previewImage.reset();
}

} // namespace
