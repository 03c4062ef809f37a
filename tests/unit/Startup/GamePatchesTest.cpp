// The input hook in the simulated host: the running trial sees and changes both sides' keys.
#include <gtest/gtest.h>
#include <cstring>
#include "GamePatches.hpp"
#include "host/Host.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Host.hpp"

namespace {

using VornLib::HostAddress;

// A trial that records what the hook hands it.
class InputTrial : public TrialBase {
public:
    static inline int playerCalls = 0;
    static inline VornLib::KeyInput seenPlayerKeys{};
    bool update(bool&) override { return true; }
    void render() const override {}
    int getAttempts() override { return 0; }
    int getScore() override { return -1; }
    void editPlayerInputs(VornLib::KeyInput& keys) override {
        playerCalls++;
        seenPlayerKeys = keys;
        keys.a = 0; // the trial swallows A
        keys.spellcard = 77;
    }
    VornLib::KeyInput getDummyInputs() override { return VornLib::KeyInput{-3, 2, 0, 9, 0, 1, 0, 0}; }
    void onMenuAction(int) override {}
    int getNextScene() override { return 5; }
    int onPauseMenuUpdate() override { return 1; }
    int onPauseMenuRender() override { return 1; }
};

bool sameKeys(const VornLib::KeyInput& x, const VornLib::KeyInput& y) {
    return std::memcmp(&x, &y, sizeof(x)) == 0;
}

TEST(InputHook, TrialSeesAndChangesBothSides) {
    Sim::installHost();
    static bool hooked = false;
    if (!hooked) {
        GamePatches::installInputHook();
        hooked = true;
    }
    // The call site now calls the hook.
    std::int32_t displacement;
    std::memcpy(&displacement, reinterpret_cast<void*>(VornLib::Address::inputUpdateCall + 1), 4);
    EXPECT_EQ(VornLib::Address::inputUpdateCall + 5 + displacement,
              reinterpret_cast<HostAddress>(&GamePatches::onInputUpdate));

    auto* player = Sim::leftInput();
    auto* dummy = Sim::rightInput();
    player->keys = {};
    dummy->keys = {};
    Sim::deviceKeys() = {};
    Sim::deviceKeys().right = true;
    Sim::deviceKeys().a = true;

    // No trial: the host's own update alone.
    Sim::updateSideInput(player);
    Sim::updateSideInput(dummy);
    EXPECT_EQ(player->keys.horizontal, 1);
    EXPECT_EQ(player->keys.a, 1);
    EXPECT_TRUE(sameKeys(dummy->keys, VornLib::KeyInput{}));

    trialFactories["input-test"] = [](const char*, VornLib::Character, const nlohmann::json&) -> TrialBase* {
        return new InputTrial();
    };
    currentTrial.reset(createTrial("pack/", VornLib::CHARACTER_REIMU, nlohmann::json{{"type", "input-test"}}));
    ASSERT_TRUE(currentTrial);
    InputTrial::playerCalls = 0;
    for (int frame = 0; frame < 3; frame++) {
        Sim::deviceKeys().b = frame == 1;
        Sim::updateSideInput(player);
        Sim::updateSideInput(dummy);
        EXPECT_TRUE(sameKeys(dummy->keys, (VornLib::KeyInput{-3, 2, 0, 9, 0, 1, 0, 0}))) << frame;
        EXPECT_EQ(player->keys.a, 0);
        EXPECT_EQ(player->keys.spellcard, 77);
        EXPECT_EQ(player->keys.horizontal, 2 + frame);
    }
    EXPECT_EQ(InputTrial::playerCalls, 3);
    // What the trial saw was the game's update of the record it had edited the frame before.
    EXPECT_EQ(InputTrial::seenPlayerKeys.a, 1);
    EXPECT_EQ(InputTrial::seenPlayerKeys.b, 0);

    // Another input object is left alone.
    VornLib::InputObject other{};
    GamePatches::onInputUpdate(&other);
    EXPECT_EQ(InputTrial::playerCalls, 3);
    EXPECT_EQ(other.keys.spellcard, 0);

    currentTrial.reset();
    trialFactories.erase("input-test");
}

} // namespace
