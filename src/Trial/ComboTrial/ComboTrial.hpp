#pragma once
// A combo trial: the player performs the expected combo against a dummy that the trial holds in place.
#include <cstdint>
#include <nlohmann/json.hpp>
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/ScoreLineSprites.hpp"
#include "Trial/Trial.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Enums.hpp"

class ComboTrial : public Trial {
public:
    // Reads the trial file; the first bad field throws std::invalid_argument and leaves the game
    // unpatched.
    ComboTrial(const char* folder, VornLib::Character player, const nlohmann::json& json);

    bool update(bool& gameUpdateEnabled) override;
    void render() const override;
    int getAttempts() override;
    int getScore() override;
    void editPlayerInputs(VornLib::KeyInput& original) override;
    VornLib::KeyInput getDummyInputs() override;
    void onMenuAction(int action) override;
    int getNextScene() override;
    int onPauseMenuUpdate() override;
    int onPauseMenuRender() override;

    // The trial file's settings and its expected moves.
    ComboTrialSetup _setup;
    ComboMoves _moves;
    // The next attempt replays the demo.
    bool _demoRequested = true;

protected:
    void resetAttempt();
    // The battle's places as the player sees them, mirrored or not.
    ComboBattle::Layout layout() const;
    // The result menu over the frozen battle, once the outro has played.
    void openResultMenu();

    // Play state: the battle session, what the trial adds of its own around it.
    ComboBattle _battle{_setup};
    std::int32_t _attempts = 0;
    bool _firstStart = true;
    bool _demoPlaying = false;
    std::int32_t _exitCode = 5;
    // The rank earned by the clear, kept for the result menu.
    std::int32_t _clearRank = -1;

    // Play screen; _moveSprites[i] shows the name of _moves[i].
    std::vector<std::unique_ptr<VornLib::DrawUtils::Sprite>> _moveSprites;
    VornLib::DrawUtils::Sprite _nameSprite;
    VornLib::DrawUtils::Sprite _attemptSprite;
    // The demo's turning gear and its doll, a frame of four every 8 ticks.
    VornLib::DrawUtils::Sprite _demoGearSprite;
    VornLib::DrawUtils::Sprite _demoGearShadowSprite;
    float _gearAngle = 0;
    VornLib::DrawUtils::Sprite _demoDollSprite;
    std::uint8_t _animationTick = 0;

    // Pause menu.
    std::uint32_t _pauseCursor = 0;
    bool _scorePanelShown = false;
    bool _mirrored = false;
    bool _quitRequested = false;
    VornLib::DrawUtils::Sprite _pauseBackground;
    VornLib::DrawUtils::Sprite _pauseLabels;
    VornLib::DrawUtils::Sprite _pauseCheckMark;
    std::array<HudScoreLine, 4> _hudScoreLines;

private:
    void loadPauseMenu();
    // True keeps the pause menu open.
    bool selectPauseMenuItem();
    void layOutPlayScreen();
    void layOutNameSprite();
};

// The creator registered for the trial type "combo".
TrialBase* comboTrialFactory(const char* folder, VornLib::Character player, const nlohmann::json& json);
