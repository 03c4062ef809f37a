#include <gtest/gtest.h>
#include <windows.h>
#include <array>
#include <cstring>
#include <vector>
#include "GamePatches.hpp"
#include "host/Host.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Host.hpp"

namespace {

using VornLib::HostAddress;

struct Site {
    HostAddress address;
    std::size_t size;
};
const Site filesystemSites[] = {{0x40D1FB, 1}, {0x40D245, 1}, {0x40D27A, 9}};
const Site counterHitSites[] = {{0x47ABB7, 2}, {0x47ABC3, 2}};

std::vector<std::uint8_t> bytesAt(const Site& site) {
    auto* begin = reinterpret_cast<const std::uint8_t*>(site.address);
    return std::vector<std::uint8_t>(begin, begin + site.size);
}

template <std::size_t N>
std::vector<std::vector<std::uint8_t>> snapshot(const Site (&sites)[N]) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const Site& site : sites) {
        bytes.push_back(bytesAt(site));
    }
    return bytes;
}

void writeHostBytes(HostAddress address, std::initializer_list<std::uint8_t> bytes) {
    DWORD previous;
    VirtualProtect(reinterpret_cast<void*>(address), bytes.size(), PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(reinterpret_cast<void*>(address), bytes.begin(), bytes.size());
    VirtualProtect(reinterpret_cast<void*>(address), bytes.size(), previous, &previous);
}

class GamePatchesTest : public ::testing::Test {
protected:
    void SetUp() override { Sim::installHost(); }
    void TearDown() override {
        GamePatches::removeFilesystemPatch();
        GamePatches::removeCounterHitOnlyPatch();
    }
};

TEST_F(GamePatchesTest, FilesystemPatchBytes) {
    auto before = snapshot(filesystemSites);
    testing::internal::CaptureStdout();
    GamePatches::applyFilesystemPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Apply filesystem patch\n");
    EXPECT_TRUE(GamePatches::isFilesystemPatchApplied());
    EXPECT_EQ(bytesAt(filesystemSites[0]), (std::vector<std::uint8_t>{0xEB}));
    EXPECT_EQ(bytesAt(filesystemSites[1]), (std::vector<std::uint8_t>{0x1C}));
    EXPECT_EQ(bytesAt(filesystemSites[2]),
              (std::vector<std::uint8_t>{0x74, 0x91, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90}));
    // The byte after the last site is not touched.
    EXPECT_NE(*reinterpret_cast<std::uint8_t*>(0x40D283), 0x90);

    testing::internal::CaptureStdout();
    GamePatches::applyFilesystemPatch(); // a second apply is the same application
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    GamePatches::removeFilesystemPatch();
    EXPECT_EQ(snapshot(filesystemSites), before);
    EXPECT_FALSE(GamePatches::isFilesystemPatchApplied());
}

TEST_F(GamePatchesTest, RemoveWithoutApplyChangesNothing) {
    auto filesystem = snapshot(filesystemSites);
    auto counterHit = snapshot(counterHitSites);
    testing::internal::CaptureStdout();
    GamePatches::removeFilesystemPatch();
    GamePatches::removeCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(snapshot(filesystemSites), filesystem);
    EXPECT_EQ(snapshot(counterHitSites), counterHit);
}

TEST_F(GamePatchesTest, FilesystemPatchSavesTheBytesOfEachApply) {
    // Whatever the host holds at the time of an apply is what the removal restores.
    writeHostBytes(0x40D245, {0x0D});
    GamePatches::applyFilesystemPatch();
    GamePatches::removeFilesystemPatch();
    EXPECT_EQ(bytesAt(filesystemSites[1]), (std::vector<std::uint8_t>{0x0D}));
    writeHostBytes(0x40D245, {0x0C});
}

TEST_F(GamePatchesTest, CounterHitOnlyPatch) {
    testing::internal::CaptureStdout();
    GamePatches::applyCounterHitOnlyPatch();
    GamePatches::applyCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Apply counter hit only patch\n");
    EXPECT_EQ(bytesAt(counterHitSites[0]), (std::vector<std::uint8_t>{0x90, 0x90}));
    EXPECT_EQ(bytesAt(counterHitSites[1]), (std::vector<std::uint8_t>{0x90, 0x90}));
    // The removal writes the host's instructions, not what was there before the apply.
    writeHostBytes(0x47ABB7, {0x11, 0x22});
    testing::internal::CaptureStdout();
    GamePatches::removeCounterHitOnlyPatch();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Remove counter hit only patch\n");
    EXPECT_EQ(bytesAt(counterHitSites[0]), (std::vector<std::uint8_t>{0x75, 0x1E}));
    EXPECT_EQ(bytesAt(counterHitSites[1]), (std::vector<std::uint8_t>{0x75, 0x12}));
}

TEST(CodeWriting, RedirectCall) {
    struct Case {
        const char* what;
        std::int32_t oldDisplacement;
        std::int32_t newOffset; // new target relative to the instruction
    };
    const Case cases[] = {
        {"forward to forward", 0x100, 0x2000},
        {"backward to forward", -0x1234, 0x40},
        {"forward to backward", 0x10, -0x3000},
        {"zero", 0, 5},
    };
    for (const Case& c : cases) {
        alignas(4) std::uint8_t buffer[0x8000] = {};
        HostAddress site = reinterpret_cast<HostAddress>(buffer + 0x4000);
        buffer[0x4000] = 0xE9;
        std::memcpy(buffer + 0x4001, &c.oldDisplacement, 4);
        HostAddress target = site + c.newOffset;
        HostAddress previous = GamePatches::redirectCall(site, target);
        EXPECT_EQ(previous, site + 5 + c.oldDisplacement) << c.what;
        EXPECT_EQ(buffer[0x4000], 0xE9) << c.what; // opcode untouched
        std::int32_t written;
        std::memcpy(&written, buffer + 0x4001, 4);
        EXPECT_EQ(site + 5 + written, target) << c.what;
    }
}

TEST(CodeWriting, NearCallAndJumpWriteTheirOpcode) {
    alignas(4) std::uint8_t buffer[64] = {};
    std::memset(buffer, 0xCC, sizeof(buffer));
    HostAddress site = reinterpret_cast<HostAddress>(buffer + 16);
    std::int32_t old = -16;
    std::memcpy(buffer + 17, &old, 4);
    EXPECT_EQ(GamePatches::writeNearCall(site, site + 30), site + 5 - 16);
    EXPECT_EQ(buffer[16], 0xE8);
    EXPECT_EQ(GamePatches::writeNearJump(site, site - 10), site + 30);
    EXPECT_EQ(buffer[16], 0xE9);
    std::int32_t written;
    std::memcpy(&written, buffer + 17, 4);
    EXPECT_EQ(written, -15);
    EXPECT_EQ(buffer[21], 0xCC);
}

using Method = int(__thiscall*)(void*);
int __thiscall oldMethod(void*) { return 1; }
int __thiscall newMethod(void*) { return 2; }

TEST(CodeWriting, SwapVtableEntry) {
    Method table[3] = {nullptr, &oldMethod, nullptr};
    Method previous = GamePatches::swapVtableEntry(reinterpret_cast<HostAddress>(&table[1]), &newMethod);
    EXPECT_EQ(previous, &oldMethod);
    EXPECT_EQ(table[1], &newMethod);
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(table[2], nullptr);
}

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
        keys.a = 0;       // the trial swallows A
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
    std::memcpy(&displacement, reinterpret_cast<void*>(0x40A45E), 4);
    EXPECT_EQ(0x40A462 + displacement, reinterpret_cast<HostAddress>(&GamePatches::onInputUpdate));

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
