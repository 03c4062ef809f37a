// Drawing the explorer: the progress screen of its jobs, the filter bar, the pack rows with the open
// pack's trials, and the side panel. Only sprites whose texture exists are drawn (an untextured quad
// would be a white block). The texts of a pack or a trial are made the first time its row or panel is
// drawn, so a long list costs only the rows in view; the other texts were made when they changed.
#include "Explorer/Menu/ExplorerMenu.hpp"
#include "Images/Image.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"

using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;
using namespace TrialMenuSprites;

namespace {

// The position is stored even when nothing is drawn. Shared sprites are placed anew before each
// draw, which lets one sprite appear in several rows of the same frame.
void drawAt(Sprite& sprite, Vector2<int> position) {
    sprite.setPosition(position);
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

void drawPlaced(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

// The casts drop the fraction toward zero: 116.9 becomes 116.
Vector2<int> truncated(float x, float y) {
    return {static_cast<int>(x), static_cast<int>(y)};
}

// Two gears turning against each other, the second at the gear's own rotation.
void drawMeshingGears(Vector2<int> first, Vector2<int> second) {
    // The sprite is shared, so its rotation is read first and the second draw leaves it as it was.
    // With the two draws swapped it would stay at -r, and the gears would flip on each call.
    Sprite& gear = loadingGearSprite;
    const float r = gear.getRotation();
    gear.setRotation(-r);
    drawAt(gear, first);
    gear.setRotation(r);
    drawAt(gear, second);
}

} // namespace

// The index must lie within _rows.packs; since that has the order of _packs, the same index serves
// for both.
bool ExplorerMenu::passes(int index) const {
    return ExplorerCursor::passesFilters(_rows, _cursor, _rows.packs[static_cast<std::size_t>(index)]);
}

void ExplorerMenu::drawHelpLines() const {
    _helpLines[0]->render();
    _helpLines[1]->render();
}

void ExplorerMenu::render() {
    drawPlaced(_title);
    // _done and _failed come before _busy, so their screens win whatever _busy holds. The list is
    // reached only with all three false: drawn earlier, it could read packs a job is still
    // building.
    if (_done) {
        drawPlaced(_background);
        {
            // The lock covers both the read of _progress and the draw of its step, and is released
            // before the help lines.
            std::lock_guard lock(_progressMutex);
            drawPlaced(_steps[static_cast<std::size_t>(_progress)]);
        }
        drawHelpLines();
        return;
    }
    if (_failed) {
        drawHelpLines();
        return;
    }
    if (_busy) {
        drawPlaced(_background);
        {
            std::lock_guard lock(_progressMutex);
            drawPlaced(_steps[static_cast<std::size_t>(_progress)]);
        }
        drawMeshingGears({412, 227}, {435, 209});
        return;
    }
    drawFilterBar();
    const int count = static_cast<int>(_packs.size());
    // p is the running position that each row moves down. All plates are drawn in a first pass
    // because row contents overlap the next row: a 64-pixel lock starting 14 above its row ends 50
    // below the row's top, while the next plate starts at 40 and would cover it.
    Vector2<float> p{16, 116};
    for (int i = static_cast<int>(_cursor.packScroll); i < count; i++) {
        drawPackRowBar(i, p, i == _cursor.selectedPack);
        // Tested after drawing, so a row may start as low as 394. Closed rows take 40 each: from
        // 116, the seventh moves p.y to 396 and ends the loop.
        if (p.y > 394) {
            break;
        }
    }
    // The second pass starts again from the top and must take the same steps as the first, or the
    // texts would drift off their plates.
    p = {16, 116};
    for (int i = static_cast<int>(_cursor.packScroll); i < count; i++) {
        drawPackRow(i, p, i == _cursor.selectedPack);
        if (p.y > 394) {
            break;
        }
    }
    drawPlaced(previewPanelSprite);
    if (_packs.empty()) {
        drawHelpLines();
        return;
    }
    drawSidePanel();
    drawHelpLines();
}

void ExplorerMenu::drawFilterBar() {
    Sprite& arrows = filterArrowSprite;
    const int w = static_cast<int>(arrows.getSize().x);
    const int h = static_cast<int>(arrows.getSize().y);
    const int xs[3] = {40, 260, 480};
    const int ys[3] = {70, 80, 90};
    // The texture holds both arrows side by side, and rect.left picks the half. It is reset here
    // because the sprite still has the right half from the previous frame.
    arrows.rect.left = 0;
    for (int row = 0; row < 3; row++) {
        drawAt(arrows, {xs[row] - w, ys[row]});
    }
    arrows.rect.left = static_cast<int>(arrows.texture.getSize().x / 2);
    for (int row = 0; row < 3; row++) {
        drawAt(arrows, {xs[row] + 120, ys[row]});
    }
    if (_cursor.selectedPack == ExplorerCursor::topicRow) {
        drawGameCursor(480, h / 2 + 83, 180, 16);
    } else if (_cursor.selectedPack == ExplorerCursor::modeRow) {
        drawGameCursor(260, h / 2 + 73, 180, 16);
    } else if (_cursor.selectedPack == ExplorerCursor::nameRow) {
        drawGameCursor(40, h / 2 + 63, 180, 16);
    }
    // Each text is centred between its arrows: the first slot runs from 40 to 160, so its middle
    // is 100, and a name 50 wide starts at 75.
    drawAt(_nameText, {100 - _nameTextSize.x / 2, h / 2 + 70 - _nameTextSize.y / 2});
    drawAt(_modeText, {320 - _modeTextSize.x / 2, h / 2 + 80 - _modeTextSize.y / 2});
    drawAt(_topicText, {540 - _topicTextSize.x / 2, h / 2 + 90 - _topicTextSize.y / 2});
}

void ExplorerMenu::drawPackRowBar(int index, Vector2<float>& p, bool selected) {
    if (!passes(index)) {
        return;
    }
    if (p.y >= 100) {
        drawAt(packRowPlateSprite, truncated(p.x, p.y));
    }
    p.y += 35;
    // Draws nothing, only measures the room the open pack's trials take. The step of 15 and the
    // limit of 379 must match drawTrialRows.
    if (selected && _cursor.entriesOpen) {
        const std::size_t trials = _packs[static_cast<std::size_t>(index)]->_entries.size();
        for (std::size_t i = _cursor.entryScroll; i < trials; i++) {
            p.y += 15;
            if (p.y > 379) {
                break;
            }
        }
    } else {
        p.y += 5;
    }
}

void ExplorerMenu::drawPackRow(int index, Vector2<float>& p, bool selected) {
    if (!passes(index)) {
        return;
    }
    Pack& pack = *_packs[static_cast<std::size_t>(index)];
    // Must precede the choice of the second line, which depends on whether the error text has a
    // texture; that text, when present, takes the author's place.
    pack.prepareSprites();
    Sprite& secondLine = pack._errorSprite.texture.hasTexture() ? pack._errorSprite : pack._authorSprite;
    if (p.y >= 100) {
        if (pack._requirement.empty()) {
            if (pack._icon != nullptr) {
                drawAt(pack._icon->_sprite,
                       truncated(p.x + 4 + pack._icon->_offset.x, p.y + 2 + pack._icon->_offset.y));
            } else {
                drawAt(noIconSprite, truncated(p.x + 34, p.y - 1));
            }
        } else {
            // Pack rows and trial rows share this sprite at different sizes, so each use sets its
            // own first.
            lockIconSprite.setSize({64, 64});
            drawAt(lockIconSprite, truncated(p.x + 18, p.y - 14));
        }
        drawAt(secondLine, truncated(p.x + 75, p.y + 17));
    }
    if (selected) {
        // A copy, so that placing the cursor does not move the row. With entryScroll 3 and
        // selectedEntry 5 it goes down 2 * 15 + 33 = 63, plus 1 when drawn: just above that
        // trial's name, at 35 + 30 = 65.
        Vector2<float> c = p;
        if (_cursor.selectedEntry != -1) {
            c.x += 25;
            c.y += static_cast<float>((_cursor.selectedEntry - static_cast<int>(_cursor.entryScroll)) * 15 + 33);
        }
        drawGameCursor(static_cast<int>(c.x + 70), static_cast<int>(c.y + 1), 300, 16);
    }
    // Drawn after the cursor, so the name lies over it.
    if (p.y >= 100 && p.y <= 406) {
        drawAt(pack._nameSprite, truncated(p.x + 74, p.y + 2));
    }
    p.y += 35;
    if (!(selected && _cursor.entriesOpen)) {
        p.y += 5;
        return;
    }
    drawTrialRows(pack, p);
}

void ExplorerMenu::drawTrialRows(Pack& pack, Vector2<float>& p) {
    const std::size_t count = pack._entries.size();
    std::size_t i = _cursor.entryScroll;
    for (; i < count; i++) {
        TrialEntry& trial = *pack._entries[i];
        trial.prepareSprites();
        if (p.y >= 100) {
            const Vector2<int> at = truncated(p.x, p.y);
            // A score of -1 means there is none; once there is one, it takes the place of the
            // extra mark.
            if (trial._extra && trial._score == -1) {
                drawAt(extraMarkSprite, {at.x + 271, at.y - 5});
            }
            if (isEntryLocked(static_cast<int>(i))) {
                lockIconSprite.setSize({32, 32});
                drawAt(lockIconSprite, {at.x + 271, at.y - 10});
                if (trial._nameHiddenWhenLocked) {
                    // One sprite stands in for all hidden names, so it takes this trial's corner
                    // colours before each draw.
                    for (int corner = 0; corner < 4; corner++) {
                        hiddenNameSprite.fillColors[corner] = trial._nameSprite.fillColors[corner];
                    }
                    drawAt(hiddenNameSprite, {at.x + 100, at.y});
                } else {
                    // The tint stays on the sprite between frames, so both branches set it;
                    // otherwise a trial that gets unlocked would remain grey.
                    trial._nameSprite.tint = editorMode ? DxVornColor::White : DxVornColor(128, 128, 128, 255);
                    drawAt(trial._nameSprite, {at.x + 100, at.y});
                }
            } else {
                trial._nameSprite.tint = DxVornColor::White;
                drawAt(trial._nameSprite, {at.x + 100, at.y});
                if (trial._score != -1) {
                    drawAt(trial._scoreSprite, {at.x + 271, at.y - 10});
                }
            }
        }
        p.y += 15;
        if (p.y > 379) {
            break;
        }
    }
    if (_cursor.entryScroll != 0) {
        scrollUpSprite.setSize({16, 16});
        drawAt(scrollUpSprite, {72, 148});
    }
    // After the break, i is still the last trial drawn. With 16 drawn from the top, i is 15: a
    // 17th trial shows the mark, exactly 16 do not. If the loop ran out, i equals count and the
    // test fails.
    if (i + 1 < count) {
        scrollDownSprite.setSize({16, 16});
        drawAt(scrollDownSprite, {72, 372});
    }
}

void ExplorerMenu::drawSidePanel() {
    // With no trial selected, the panel follows shownPack, not selectedPack, and stays empty when
    // that is no valid index.
    if (_cursor.selectedEntry < 0) {
        if (_cursor.shownPack < 0 || static_cast<std::size_t>(_cursor.shownPack) >= _packs.size()) {
            return;
        }
        Pack& shown = *_packs[static_cast<std::size_t>(_cursor.shownPack)];
        shown.prepareSprites();
        drawPlaced(shown._standSprite);
        if (!shown._requirement.empty()) {
            drawPlaced(_lockedText);
            drawPlaced(lockedPreviewSprite);
        } else {
            drawPlaced(shown._descriptionSprite);
        }
        return;
    }
    Pack* pack = selectedPack();
    if (pack == nullptr || static_cast<std::size_t>(_cursor.selectedEntry) >= pack->_entries.size()) {
        return;
    }
    TrialEntry& trial = *pack->_entries[static_cast<std::size_t>(_cursor.selectedEntry)];
    trial.prepareSprites();
    // Returns before the preview and the description, so a locked trial reveals neither.
    if (isEntryLocked(_cursor.selectedEntry)) {
        drawPlaced(noiseSprite);
        drawPlaced(scanlineSprite);
        drawPlaced(trial._extra ? perfectLockTextSprite : _lockedText);
        drawPlaced(lockedPreviewSprite);
        drawPlaced(previewFrameSprite);
        return;
    }
    // The flag is read before the image pointer, which is left alone while the preview is still
    // being made.
    if (trial._previewBusy.load()) {
        drawPlaced(noiseSprite);
        drawMeshingGears({540, 243}, {563, 225});
    } else if (trial._previewImage != nullptr && trial._previewImage->isValid()) {
        trial._previewImage->render();
    } else {
        drawPlaced(noiseSprite);
        drawPlaced(noPreviewSprite);
    }
    drawPlaced(trial._descriptionSprite);
    // The scanlines and the frame come last, to lie over the image or the noise.
    drawPlaced(scanlineSprite);
    drawPlaced(previewFrameSprite);
}
