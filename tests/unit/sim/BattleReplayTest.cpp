// A combo played on the device, recorded frame by frame through the input hook as the editor records
// it, then replayed after the editor's kind of reset: the battle gives the same hits and damage.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "BattleSupport.hpp"
#include "GamePatches.hpp"
#include "IdleTrial.hpp"
#include "Trial/ComboTrial/ComboProgress.hpp"
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"

namespace {

using BattleTest::keys;
using VornLib::CharacterManager;

class RecordingTrial : public IdleTrial {
public:
    enum class Mode { free, recording, restarting, replaying };
    Mode mode = Mode::free;
    std::vector<MacroItem> steps;
    std::uint32_t index = 0;
    std::uint32_t frame = 0;

    void editPlayerInputs(VornLib::KeyInput& input) override {
        switch (mode) {
            case Mode::recording:
                EditorLoop::recordInput(steps, input);
                break;
            case Mode::restarting:
                input = {};
                break;
            case Mode::replaying:
                ComboProgress::playMacro(steps, index, frame, input);
                break;
            case Mode::free:
                break;
        }
    }
};

// A frame of the battle: the keys pressed on the device, or the count of frames to hold them.
struct Hold {
    const char* keys;
    int frames;
};

struct Combo {
    const char* name;
    VornLib::Character player;
    std::vector<Hold> frames;
};

class BattleReplay : public BattleTest::Battle {
protected:
    void SetUp() override {
        Battle::SetUp();
        static bool hooked = false;
        if (!hooked) {
            GamePatches::installInputHook();
            hooked = true;
        }
        trial = new RecordingTrial();
        currentTrial.reset(trial);
    }
    void TearDown() override {
        currentTrial.reset();
        Battle::TearDown();
    }

    // Both characters back at their start, as the editor's reset puts them (host records only).
    void reset() {
        CharacterManager* p = player();
        CharacterManager* d = dummy();
        p->combo = VornLib::Combo{0.0f, 0, 0, 0};
        p->cardGauge = 0;
        p->hand._size = 0;
        p->cardCount = 0;
        for (int i = 0; i < 4; i++) {
            p->addCard(200);
        }
        p->hp = 10000;
        p->currentSpirit = 1000;
        p->maxSpirit = 1000;
        p->action = 0;
        p->object().initAnimation();
        p->position = {480.0f, 0.0f};
        p->speed = {0.0f, 0.0f};
        d->hp = 10000;
        d->currentSpirit = 1000;
        d->maxSpirit = 1000;
        d->action = 0;
        d->object().initAnimation();
        d->position = {720.0f, 0.0f};
        d->speed = {0.0f, 0.0f};
        d->direction = VornLib::LEFT;
    }

    struct Outcome {
        std::vector<nlohmann::json> hits;
        std::uint16_t damage = 0;
        std::uint16_t nbHits = 0;
        std::uint16_t limit = 0;
    };

    // Hits since the log was cleared, without their frames and times, and the combo reached.
    Outcome outcome() {
        Outcome out;
        for (nlohmann::json hit : events("hit")) {
            hit.erase("frame");
            hit.erase("ms");
            out.hits.push_back(hit);
        }
        out.damage = player()->combo.damage;
        out.nbHits = player()->combo.nbHits;
        out.limit = player()->combo.limit;
        return out;
    }

    RecordingTrial* trial = nullptr;
};

TEST_F(BattleReplay, ARecordedComboReplaysWithTheSameHits) {
    const Combo combos[] = {
            {"A chain, keys held a few frames",
             VornLib::CHARACTER_REIMU,
             {{"a", 2}, {"", 9}, {"a", 1}, {"", 10}, {"a", 2}, {"", 40}}},
            {"dash into a normal", VornLib::CHARACTER_MARISA, {{"6", 1}, {"", 1}, {"6", 4}, {"6a", 1}, {"", 50}}},
            {"a special by motion after a normal",
             VornLib::CHARACTER_REIMU,
             {{"2a", 2}, {"", 10}, {"2", 1}, {"3", 1}, {"6b", 2}, {"", 60}}},
            {"a bullet into a spell card", VornLib::CHARACTER_SAKUYA, {{"b", 1}, {"", 14}, {"s", 1}, {"", 90}}},
            {"jump, air normal", VornLib::CHARACTER_YOUMU, {{"9", 1}, {"", 8}, {"a", 1}, {"", 60}}},
    };
    for (const Combo& combo : combos) {
        SCOPED_TRACE(combo.name);
        BattleTest::setDeck(VornLib::leftPlayerInfo, {200, 200, 200, 200, 200});
        start(combo.player, VornLib::CHARACTER_MARISA, 720.0f);
        trial->mode = RecordingTrial::Mode::free;
        hold("", 5);
        reset();
        trial->steps.clear();
        trial->mode = RecordingTrial::Mode::recording;
        Sim::log().clear();
        for (const Hold& step : combo.frames) {
            hold(step.keys, step.frames);
        }
        Outcome played = outcome();
        ASSERT_GT(played.nbHits, 0u) << "the combo connects";
        EditorLoop::trimIdleStart(trial->steps, false, false, 0);

        // The editor's preview: a reset, 32 frames of restart countdown without input, then the macro.
        reset();
        trial->mode = RecordingTrial::Mode::restarting;
        hold("", 32);
        Sim::log().clear();
        trial->index = 0;
        trial->frame = 0;
        trial->mode = RecordingTrial::Mode::replaying;
        int total = 0;
        for (const Hold& step : combo.frames) {
            total += step.frames;
        }
        // The device is left alone; only the macro plays.
        hold("", total);
        Outcome replayed = outcome();
        EXPECT_EQ(replayed.hits, played.hits);
        EXPECT_EQ(replayed.damage, played.damage);
        EXPECT_EQ(replayed.nbHits, played.nbHits);
        EXPECT_EQ(replayed.limit, played.limit);
        BattleTest::enterScene(VornLib::Scene::titleScreen);
    }
}

} // namespace
