// The stand dialog and the moving sprite against the simulated host: StandDialog as a script makes and
// drives it, the portraits of both characters loaded and drawn speaker last, the text box, and the
// moving sprite's step.
#include "ResultTestSupport.hpp"
#include "Scripting/Dialogs/DialogBindings.hpp"
#include "Scripting/Dialogs/MovingSprite.hpp"
#include "Scripting/Dialogs/VornStand.hpp"
#include "Scripting/Lua/LuaState.hpp"

namespace {

class VornStandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ResultTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        VornLib::leftPlayerCharacter = VornLib::CHARACTER_REIMU;
        VornLib::rightPlayerCharacter = VornLib::CHARACTER_MARISA;
        _state.openLibraries();
        Dialogs::registerDialogs(_state);
    }
    // The value of a Lua expression after the statements, as tostring shows it.
    std::string run(const std::string& code) {
        try {
            _state.runString("function probe() " + code + " end");
            auto result = _state.callGlobal<std::string>("probe");
            return result.valid() ? result.value() : "error: " + result.error();
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
    }
    Scripting::Lua::State _state;
};

TEST_F(VornStandTest, ScriptsDriveTheDialog) {
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
            {"d = StandDialog.new({'LHEHi', 'RSCYo', 'LWAThree'}) return tostring(#d)", "2"},
            {"return tostring(d:getCurrentDialog())", "2"},
            {"return tostring(d.hidden)", "true"},
            {"return tostring(d:onKeyPress()) .. ' ' .. #d", "true 2"},
            {"d.hidden = false return tostring(d.hidden)", "false"},
            {"for i = 1, 17 do d:update() end return tostring(d:isAnimationFinished())", "false"},
            {"d:finishAnimations() return tostring(d:isAnimationFinished())", "true"},
            {"return tostring(d:onKeyPress()) .. ' ' .. #d", "true 1"},
            {"d:finishAnimations() return tostring(d:onKeyPress()) .. ' ' .. #d", "true 0"},
            {"d:finishAnimations() return tostring(d:onKeyPress())", "false"},
            {"d:render() return 'drawn'", "drawn"},
            {"e = StandDialog.new({'LHEOnly'}, 1, 0) return tostring(#e)", "0"},
            {"return tostring(pcall(StandDialog.new, 'not a list'))", "false"},
            {"return tostring(pcall(StandDialog.new))", "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.expected) << c.code;
    }
}

// The portrait draws of a render, in order, by texture.
std::vector<std::uint32_t> drawnTextures(VornStand& dialog) {
    Sim::DrawRecord::clear();
    dialog.render();
    std::vector<std::uint32_t> textures;
    for (const auto& call : Sim::DrawRecord::calls()) {
        textures.push_back(call.texture);
    }
    return textures;
}

TEST_F(VornStandTest, PortraitsOfBothSidesSpeakerLast) {
    VornStand dialog({"LHEHi", "RSCYo"}, VornLib::CHARACTER_REIMU, VornLib::CHARACTER_MARISA);
    dialog.setHidden(false);
    dialog.finishAnimations();
    const std::vector<std::uint32_t> leftSpeaking = drawnTextures(dialog);
    // Right portrait (E), left portrait (H) over it, the box (fill and border, no texture), the text.
    ASSERT_EQ(leftSpeaking.size(), 5u);
    EXPECT_NE(leftSpeaking[0], 0u);
    EXPECT_NE(leftSpeaking[1], 0u);
    EXPECT_NE(leftSpeaking[0], leftSpeaking[1]);
    EXPECT_EQ(dialog.textBox().getSize(), (VornLib::Vector2<unsigned>{624, 80}));
    EXPECT_EQ(dialog.textSprite().getPosition(), (VornLib::Vector2<int>{16, 400}));
    EXPECT_EQ(dialog.textSprite().tint.a, 255);
    ASSERT_TRUE(dialog.onKeyPress());
    dialog.finishAnimations();
    const std::vector<std::uint32_t> rightSpeaking = drawnTextures(dialog);
    ASSERT_EQ(rightSpeaking.size(), 5u);
    // The left portrait (S) first now, then the right one (C) over it.
    EXPECT_NE(rightSpeaking[0], leftSpeaking[1]);
    EXPECT_NE(rightSpeaking[1], leftSpeaking[0]);
}

TEST_F(VornStandTest, MissingPortraitsLeaveTheDialogWorking) {
    // A character without pictures in the game's data.
    VornStand dialog({"LHEHi"}, VornLib::CHARACTER_YOUMU, VornLib::CHARACTER_REMILIA);
    dialog.setHidden(false);
    dialog.finishAnimations();
    // The box (fill and border) and the text only.
    EXPECT_EQ(drawnTextures(dialog).size(), 3u);
    EXPECT_FALSE(dialog.onKeyPress());
}

TEST_F(VornStandTest, MovingSpriteSteps) {
    bool initialisedFirst = false;
    MovingSprite::Parameters parameters;
    parameters.initialise = [&](MovingSprite& sprite) {
        initialisedFirst = sprite.getSize().x == 0;
        sprite.texture.loadFromGame("data/sim/checker.bmp");
    };
    parameters.position = {100, 50};
    parameters.rect = {0, 0, 8, 8};
    parameters.rotation = 0.5f;
    parameters.velocity = {2, -1};
    parameters.rotationSpeed = 0.1f;
    MovingSprite sprite(parameters);
    EXPECT_TRUE(initialisedFirst);
    EXPECT_EQ(sprite.getSize(), sprite.texture.getSize());
    EXPECT_NE(sprite.getSize().x, 0u);
    EXPECT_EQ(sprite.getPosition(), (VornLib::Vector2<int>{100, 50}));
    for (int k = 1; k <= 3; k++) {
        sprite.step();
        EXPECT_EQ(sprite.getPosition(), (VornLib::Vector2<int>{100 + 2 * k, 50 - k}));
        EXPECT_NEAR(sprite.getRotation(), 0.5f + 0.1f * static_cast<float>(k), 1e-5);
    }
    parameters.width = 30;
    parameters.height = 20;
    MovingSprite sized(parameters);
    EXPECT_EQ(sized.getSize(), (VornLib::Vector2<unsigned>{30, 20}));
}

} // namespace
