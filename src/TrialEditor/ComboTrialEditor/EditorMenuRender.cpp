// The editor pause menu drawn in place of the host's (slot 10): the page pictures and cursors, the
// current page's ticks and values, the open picker or score page, the legends, and last the asset
// picker and the prompt, so that a prompt is always on top. Only positions, sizes, source rectangles
// and alphas change here; every texture was made before.
#include <array>
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorMenuRules.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"

namespace {

using EditorMenu::Point;
using EditorMenu::Rect;
using VornLib::DrawUtils::Sprite;

// Takes the menu's own Rect, so the positions computed in EditorMenu can be handed over as they
// are.
void drawCursor(const Rect& r) {
    drawGameCursor(r.x, r.y, r.width, r.height);
}

// Draws at the size the sprite already has. The position stays on the sprite afterwards, so a
// shared one such as the check mark must be placed again before each use.
void drawAt(Sprite& sprite, Point at) {
    sprite.setPosition({at.x, at.y});
    sprite.draw();
}

// Size and position both stay on the sprite. A hand card is drawn twice in a frame, 25 x 40 in the
// list and 41 x 65 or 20 x 32 in a slot, so each draw must set both.
void drawAt(Sprite& sprite, const Rect& r) {
    sprite.setSize({static_cast<unsigned>(r.width), static_cast<unsigned>(r.height)});
    sprite.setPosition({r.x, r.y});
    sprite.draw();
}

void tick(Point at) {
    drawAt(TrialMenuSprites::checkMarkSprite, at);
}

// The grey panel under every picker and the score page.
Rect drawPanel() {
    Sprite& panel = TrialMenuSprites::characterPanelSprite;
    panel.draw();
    // The panel's place is read back from the sprite, so the music list can lay out its entries
    // and arrows against it.
    const auto at = panel.getPosition();
    const auto size = panel.getSize();
    return {at.x, at.y, static_cast<int>(size.x), static_cast<int>(size.y)};
}

} // namespace

int ComboTrialEditor::onPauseMenuRender() {
    // Guards both lookups by _menuPage below: the main page has no render function (its table
    // entry is null), and a number of 5 or more would run past the table.
    const bool subPage = _menuPage != EditorMenu::mainPage && _menuPage < EditorMenu::pageCount;
    if (subPage) {
        // A sub-page's number is also the main row that opens it, so this cursor keeps that row
        // marked: page 2 marks row 2, at y 129 + 64 = 193.
        drawCursor(EditorMenu::rowCursor(false, _menuPage));
    }
    drawCursor(EditorMenu::rowCursor(subPage, _menuCursor));
    _editorTitle.draw();
    // A sub-page's ticks and values, by page.
    static constexpr std::array<void (ComboTrialEditor::*)(), EditorMenu::pageCount> renderPage{
            nullptr, &ComboTrialEditor::renderPlayerPage, &ComboTrialEditor::renderDummyPage,
            &ComboTrialEditor::renderSystemPage, &ComboTrialEditor::renderMiscPage};
    // The main picture is drawn on sub-pages too. The sub-page's picture follows it, and the ticks
    // come last or the picture would cover them.
    _pagePictures[0].draw();
    if (subPage) {
        _pagePictures[_menuPage].draw();
        (this->*renderPage[_menuPage])();
    }
    // The open flags are tested one by one, not as alternatives, so if two were set, the later one
    // would be drawn over the earlier.
    if (_characterPickerOpen) {
        renderCharacterPicker();
    }
    if (_handPickerOpen) {
        renderHandPicker();
    }
    if (_stagePickerOpen) {
        renderStageWheel();
    }
    if (_musicPickerOpen) {
        renderMusicList();
    }
    if (_scorePageOpen) {
        renderScorePage();
    }
    for (const auto& hint : _hints) {
        hint->render();
    }
    renderAssetPicker();
    renderInputBox();
    return 1;
}

void ComboTrialEditor::renderPlayerPage() {
    if (_setup.playerAffectedByWeather) {
        // Fixed tick positions follow the row order in EditorMenuRules.cpp: weather is player row
        // 5, whose cursor is at y 129 + 160 = 289, two pixels lower. Moving a row means moving its
        // tick.
        tick({304, 287});
    }
    const auto character = static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
    const auto options = EditorMenu::characterOptions(character);
    // Most ids have no options. This return also stops negative ids, so the index below is not
    // negative.
    if (options.empty()) {
        return;
    }
    if (static_cast<std::size_t>(character) < _characterOptionSprites.size() && _characterOptionSprites[character]) {
        _characterOptionSprites[character]->draw();
    }
    for (std::size_t i = 0; i < options.size(); i++) {
        // One box sprite serves all the options and is moved for each. The box, the tick and the
        // option's row cursor share a step of 32 pixels.
        const Point box = EditorMenu::optionCheckBox(i);
        _checkBox.setPosition({box.x, box.y});
        _checkBox.draw();
        // characterOptionFlag gives a pointer to a member, which is read from the current setup
        // here.
        if (_setup.*characterOptionFlag(options[i])) {
            tick(EditorMenu::optionTick(i));
        }
    }
}

// The three toggles are rows 3 to 5 of the page, with cursors at y 225, 257 and 289; each tick
// sits three pixels higher.
void ComboTrialEditor::renderDummyPage() {
    if (_setup.dummyCrouch) {
        tick({304, 222});
    }
    if (_setup.dummyJump) {
        tick({304, 254});
    }
    if (_setup.dummyAffectedByWeather) {
        tick({304, 286});
    }
}

void ComboTrialEditor::renderSystemPage() {
    if (_counterHit) {
        tick({303, 254});
    }
    if (_setup.disableLimit) {
        tick({303, 286});
    }
    _comboText.draw();
    // A cost of 0 means the normal costs and has its own text. For the others the remainder keeps
    // the index within six sprites: cost 3 draws sprite 3, and 8 would draw sprite 2.
    if (_setup.uniformCardCost == 0) {
        _normalText.draw();
    } else {
        _weatherOptionSprites[_setup.uniformCardCost % 6].draw();
    }
}

void ComboTrialEditor::renderMiscPage() {
    _introText.draw();
    _outroText.draw();
    _weatherTriangle.draw();
    // Weather 20 is drawn from its own text sprite. The other weathers are cells of one strip,
    // chosen by moving only the left edge of the source rectangle.
    if (_setup.weather == 20) {
        _twilightText.draw();
    } else {
        _weatherList.rect.left = EditorMenu::weatherCellLeft(_setup.weather);
        _weatherList.draw();
    }
    for (const EditorMenu::Digit& digit : EditorMenu::failTimerDigits(_setup.failTimer)) {
        // One sprite draws the whole number, so its source cell must be set before each digit is
        // drawn.
        _digitSprite.rect.left = digit.sourceLeft;
        drawAt(_digitSprite, Point{digit.x, EditorMenu::failTimerY});
    }
}

void ComboTrialEditor::renderCharacterPicker() {
    drawPanel();
    auto& faces = TrialMenuSprites::characterFaces;
    for (std::uint32_t i = 0; i < faces.size(); i++) {
        if (i == _characterCursor) {
            // The cursor goes under the face, and shows even where an entry has no face. The faces
            // are drawn where they already stand.
            drawCursor(EditorMenu::characterCursor(i));
        }
        if (faces[i]) {
            faces[i]->draw();
        }
    }
}

// Searches by card id and lends the sprite, which _handCards goes on owning. Returns null for a
// card that is not among those offered.
VornLib::DrawUtils::Sprite* ComboTrialEditor::handCardSprite(std::uint16_t id) {
    for (auto& [card, sprite] : _handCards) {
        if (card == id) {
            return sprite.get();
        }
    }
    return nullptr;
}

void ComboTrialEditor::renderHandPicker() {
    drawPanel();
    const auto n = static_cast<std::uint32_t>(_handCards.size());
    for (std::uint32_t i = 0; i < n; i++) {
        // _handCursor runs through the cards and then the hand slots: with 21 cards, 0 to 20 are
        // cards and 23 is slot 2.
        if (i == _handCursor) {
            drawCursor(EditorMenu::handCardCursor(i));
        }
        drawAt(*_handCards[i].second, EditorMenu::handCardRect(i));
    }
    // The size comes from the texture, not the sprite, because drawAt resizes the sprite: after
    // slot 4 it still has the halved size, and the next frame would start from that.
    const auto picture = _handSlotSprite.texture.getSize();
    for (std::uint32_t slot = 0; slot < EditorMenu::handSlots; slot++) {
        const EditorMenu::HandSlot at =
                EditorMenu::handSlot(slot, static_cast<int>(picture.x), static_cast<int>(picture.y));
        drawAt(_handSlotSprite, at.frame);
        drawAt(_cardGaugeSprite, at.gauge);
        if (_handCursor == n + slot) {
            drawCursor(at.cursor);
        }
        // The hand may hold fewer than five cards. A slot without one, or with a card that has no
        // sprite here, shows only its frames.
        if (slot < _setup.hand.size()) {
            if (Sprite* card = handCardSprite(_setup.hand[slot])) {
                drawAt(*card, at.card);
            }
        }
    }
}

void ComboTrialEditor::renderStageWheel() {
    drawPanel();
    const auto shown = EditorMenu::stageWheel(_stageCursor);
    auto drawEntry = [this](std::uint32_t position) {
        // A stage without pictures leaves its place in the wheel empty, and either picture of a
        // pair may be missing. Nothing is positioned here, so the sprites must already be laid out
        // for the current cursor.
        auto it = _stageSprites.find(::stageIds[position]);
        if (it == _stageSprites.end()) {
            return;
        }
        for (Sprite* sprite : {it->second.first.get(), it->second.second.get()}) {
            if (sprite != nullptr) {
                sprite->draw();
            }
        }
    };
    // The selected stage goes last, over the highlight.
    for (std::size_t slot : {0, 1, 3, 4}) {
        drawEntry(shown[slot]);
    }
    _stageHighlight.draw();
    drawEntry(shown[2]);
}

void ComboTrialEditor::renderMusicList() {
    const Rect panel = drawPanel();
    const auto count = static_cast<std::uint32_t>(_musicList.size());
    // Stops at the end of the list or after 38 entries, whichever comes first.
    for (std::uint32_t k = _musicScroll; k < count && k < _musicScroll + EditorMenu::musicVisible; k++) {
        const Point at = EditorMenu::musicEntryPosition(k, _musicScroll, panel);
        if (k == _musicCursor) {
            drawCursor({at.x, at.y, 256, 16});
        }
        if (_musicList[k].sprite) {
            drawAt(*_musicList[k].sprite, at);
        }
    }
    if (_musicScroll > 0) {
        const Point up = EditorMenu::musicUpArrow(panel);
        drawAt(TrialMenuSprites::scrollUpSprite, Rect{up.x, up.y, 32, 32});
    }
    // The arrow shows only while entries remain below: with 40 entries it is there at scroll 0 (38
    // < 40) and gone at scroll 2.
    if (_musicScroll + EditorMenu::musicVisible < count) {
        const Point down = EditorMenu::musicDownArrow(panel);
        drawAt(TrialMenuSprites::scrollDownSprite, Rect{down.x, down.y, 32, 32});
    }
}

void ComboTrialEditor::renderScorePage() {
    drawPanel();
    _rankSprite.draw();
    const std::uint32_t element = _scoreIndex % 4;
    // Grid rows 4 to 7 are damage, limit, hit count and attempts: groups of four texts by element.
    int textX = 0;
    int textWidth = 0;
    if (_scoreRow >= 4 && _scoreRow < EditorMenu::scoreRows) {
        // Each value has four texts, one per element: row 6 with element 2 is text (6 - 4) * 4 + 2
        // = 10. On rows 0 to 3 the zeros above stay, and scoreCursor ignores them.
        const Sprite& text = _scoreTexts[(_scoreRow - 4) * 4 + element];
        textX = text.getPosition().x;
        textWidth = static_cast<int>(text.getSize().x);
    }
    drawCursor(EditorMenu::scoreCursor(_scoreRow, textX, textWidth));
    _scorePagePicture.draw();
    // All four values are shown for the one element: element 1 draws texts 13, 9, 1 and 5.
    for (std::uint32_t group : {3u, 2u, 0u, 1u}) {
        _scoreTexts[group * 4 + element].draw();
    }
}
