// What the editor draws over the battle (the intro or outro, the doll cursor, the key hints, the
// "Editor mode" line, the combo menu, the move and recording lists, the prompt) and its answers to the
// score, result-menu and next-scene questions every trial is asked.
#include <algorithm>
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "Trial/ResultMenu.hpp"
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"
#include "VornLib/Host.hpp"

namespace {

using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

// The lists start under the "Editor mode" line.
constexpr int listLeft = 160;
constexpr int listTop = 60;
constexpr int timingGap = 20;
// The combo menu's cursor over its three labels.
constexpr int comboMenuCursorX = 431;
constexpr int comboMenuCursorY = 111;
constexpr int comboMenuStep = 26;
constexpr int comboMenuCursorWidth = 112;
constexpr int comboMenuCursorHeight = 16;
constexpr int moveCursorWidth = 50;

} // namespace

void ComboTrialEditor::renderHints() const {
    for (const auto& hint : _hints) {
        if (hint) {
            hint->render();
        }
    }
}

void ComboTrialEditor::renderLists() {
    const bool editing = _comboMode && !_previewRunning;
    if (_recording && !_comboMode) {
        int y = listTop;
        for (const auto& action : _recordedActions) {
            Sprite& sprite = action->nameSprite;
            sprite.tint = DxVornColor::White;
            sprite.setPosition({listLeft, y});
            sprite.draw();
            y += static_cast<int>(sprite.getSize().y);
        }
        return;
    }
    std::vector<ComboProgress::ListColour> colours = ComboProgress::moveColours(_moves, _battle.currentMove, editing);
    int y = listTop;
    unsigned widest = 0;
    for (std::size_t i = 0; i < _moves.size(); i++) {
        Sprite& sprite = moveSprites(*_moves[i]).nameSprite;
        sprite.tint = ComboProgress::tintOf(colours[i]);
        sprite.setPosition({listLeft, y});
        if (editing && _moveListShown && i == _moveCursor) {
            drawGameCursor(listLeft, y, moveCursorWidth, static_cast<int>(sprite.getSize().y));
        }
        sprite.draw();
        y += static_cast<int>(sprite.getSize().y);
        widest = std::max(widest, sprite.getSize().x);
    }
    if (!editing) {
        return;
    }
    // Each move's charge and delay beside its name.
    y = listTop;
    for (const auto& move : _moves) {
        MoveSprites& sprites = moveSprites(*move);
        sprites.timingSprite.setPosition({listLeft + static_cast<int>(widest) + timingGap, y});
        sprites.timingSprite.draw();
        y += static_cast<int>(sprites.nameSprite.getSize().y);
    }
}

void ComboTrialEditor::render() const {
    // Only tints and positions change while drawing.
    auto& self = const_cast<ComboTrialEditor&>(*this);
    if (!_introPlayed) {
        renderIntro();
        return;
    }
    if (_battle.attempt.cleared && !_outroPlayed && !_battle.attempt.comboRunning) {
        renderOutro();
        return;
    }
    if (!(_battle.attempt.cleared && !_previewRunning)) {
        if (_dollMode && _dollCursor < _setup.dolls.size()) {
            const Doll& doll = _setup.dolls[_dollCursor];
            const VornLib::Camera& camera = VornLib::camera;
            EditorLoop::CursorRect rect =
                    EditorLoop::dollCursorRect(doll.x, doll.y, camera.translate.x, camera.translate.y, camera.scale);
            drawGameCursor(rect.x, rect.y, static_cast<int>(rect.width), static_cast<int>(rect.height));
        }
        if (_dollMode || _placingPlayer || _placingDummy) {
            renderHints();
        }
        bool listsShown = true;
        if (!_previewRunning) {
            _editorModeText.draw();
        } else if (!_comboMode) {
            // A preview from the scene page shows nothing but the battle.
            listsShown = false;
        }
        if (listsShown) {
            if (_comboMode && !_previewRunning) {
                _comboMenuFrame.draw();
                if (!_moveListShown) {
                    drawGameCursor(comboMenuCursorX,
                                   comboMenuCursorY + comboMenuStep * static_cast<int>(_comboMenuCursor),
                                   comboMenuCursorWidth, comboMenuCursorHeight);
                }
                _comboMenuItems.draw();
                renderHints();
            }
            self.renderLists();
        }
    }
    if (inputBoxOpen) {
        renderInputBox();
    }
}

int ComboTrialEditor::getScore() {
    // An editor counts no attempts.
    return _battle.rankOfCombo(0);
}

void ComboTrialEditor::onMenuAction(int action) {
    if (std::optional<int> scene = sceneAfterResult(action)) {
        _exitCode = static_cast<std::uint32_t>(*scene);
    } else if (action == retryOption) {
        _previewRunning = true;
        _battle.currentMove = _moves.size();
    }
}

int ComboTrialEditor::getNextScene() {
    return static_cast<int>(_exitCode);
}
