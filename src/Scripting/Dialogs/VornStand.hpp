#pragma once
// The stand dialog: the battle's two characters as large portraits on the left and the right, the
// speaker's drawn last and brightest, and the current line in a box at the bottom. Scripts make it as
// StandDialog. Game thread only.
#include <array>
#include <string>
#include <vector>
#include "Scripting/Dialogs/Dialog.hpp"
#include "Scripting/Dialogs/StandDialogState.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Enums.hpp"
#include "VornLib/SWRFont.hpp"

class VornStand : public Dialog {
public:
    // lines in the dialog-line format; the portraits are those of the two characters (the game's ids).
    VornStand(const std::vector<std::string>& lines, VornLib::Character left, VornLib::Character right);
    ~VornStand() override;
    VornStand(const VornStand&) = delete;
    VornStand& operator=(const VornStand&) = delete;

    void update() override;
    bool onKeyPress() override;
    void render() override;
    void setHidden(bool hidden) override;
    unsigned getCurrentDialog() override;
    bool isAnimationFinished() const;
    void finishAnimations();

    const Dialogs::StandDialogState& state() const { return _state; }
    // Counted against the script's memory limit when a script makes one.
    std::size_t heldBytes() const;
    const VornLib::DrawUtils::Sprite& textSprite() const { return _textSprite; }
    const VornLib::DrawUtils::RectangleShape& textBox() const { return _textBox; }

private:
    void renderText(const std::string& text, bool leftSpeaks);
    void drawPortrait(int index, const Dialogs::StandDialogState::Position& position, std::uint8_t alpha);
    void syncBox();

    VornLib::SWRFont _leftFont;
    VornLib::SWRFont _rightFont;
    VornLib::DrawUtils::Sprite _textSprite;
    VornLib::DrawUtils::RectangleShape _textBox;
    // 0 to 8 the left character's, 9 to 17 the right one's (mirrored).
    std::array<VornLib::DrawUtils::Sprite, 2 * Dialogs::portraitsPerSide> _portraits;
    Dialogs::StandDialogState _state;
};
