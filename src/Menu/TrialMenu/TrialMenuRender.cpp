// Drawing the trial menu: the filter rows, the pack and entry lists and the right-hand panel.
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"

using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;
using namespace TrialMenuSprites;
using namespace TrialMenuParts;

namespace TrialMenuParts {

void drawSprite(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

} // namespace TrialMenuParts

namespace {

void drawFilterRows() {
    // The sprite's own size is one arrow, while the image is two arrows wide; imageWidth / 2 below
    // is therefore the start of the right arrow.
    Vector2<unsigned> drawn = filterArrowSprite.getSize();
    int w = static_cast<int>(drawn.x);
    int h = static_cast<int>(drawn.y);
    int imageWidth = static_cast<int>(imageSize(filterArrowSprite).x);
    const int xs[3] = {40, 260, 480};
    const int ys[3] = {70, 80, 90};
    filterArrowSprite.rect.left = 0;
    for (int row = 0; row < 3; row++) {
        // Subtracting the width makes the left arrow end at the row's x. The right arrow starts
        // 120 further on, so the text of row 0 lies between 40 and 160.
        filterArrowSprite.setPosition({xs[row] - w, ys[row]});
        drawSprite(filterArrowSprite);
    }
    filterArrowSprite.rect.left = imageWidth / 2;
    for (int row = 0; row < 3; row++) {
        filterArrowSprite.setPosition({xs[row] + 120, ys[row]});
        drawSprite(filterArrowSprite);
    }
    // Row -1 is the lowest and rightmost one, so the numbers run against the drawing order. The
    // cursor heights follow ys less 7: 83, 73 and 63.
    if (currentPackIndex == -1) {
        drawGameCursor(480, h / 2 + 83, 180, 16);
    } else if (currentPackIndex == -2) {
        drawGameCursor(260, h / 2 + 73, 180, 16);
    } else if (currentPackIndex == -3) {
        drawGameCursor(40, h / 2 + 63, 180, 16);
    }
    const int centres[3] = {100, 320, 540};
    for (int row = 0; row < 3; row++) {
        Vector2<int> size = filterTextSizes[row];
        // Each centre is midway between the row's arrows. A text 60 wide in row 0 starts at 100 -
        // 30 = 70.
        filterSprite(row).setPosition({centres[row] - size.x / 2, h / 2 + ys[row] - size.y / 2});
        drawSprite(filterSprite(row));
    }
}

Vector2<int> truncated(const Vector2<float>& position) {
    return {static_cast<int>(position.x), static_cast<int>(position.y)};
}

// Draws the plate and moves the position down by the height of the whole row, including open
// entries. drawPackRow and drawEntryRows must advance by the same steps, or plates and contents
// drift apart. A filtered pack takes no space.
void drawPackRowPlate(Pack& pack, Vector2<float>& position, bool selected) {
    if (!packPassesFilter(pack)) {
        return;
    }
    if (position.y >= 100) {
        packRowPlateSprite.setPosition(truncated(position));
        drawSprite(packRowPlateSprite);
    }
    position.y += 35;
    if (selected && entryListOpen) {
        for (std::size_t i = entryListScroll; i < pack._entries.size(); i++) {
            position.y += 15;
            if (position.y > 379) {
                break;
            }
        }
    } else {
        position.y += 5;
    }
}

// Called only for the selected pack with its list open, which is why the lock checks can use the
// current selection. Leaves the position below the last row drawn.
void drawEntryRows(Pack& pack, Vector2<float>& position) {
    bool stoppedEarly = false;
    // An incompatible pack's entry names keep the red that loading gave them: it is the row's only
    // sign that these trials need something the player lacks.
    bool incompatible = pack._errorSprite.texture.hasTexture();
    for (std::size_t i = entryListScroll; i < pack._entries.size(); i++) {
        // While an entry is moved, the rows show the list as it will be after the move.
        std::size_t shown = movingEntry ? static_cast<std::size_t>(TrialMenuRules::entryShownWhileMoving(
                                                  static_cast<int>(i), movedFromIndex, currentEntryIndex))
                                        : i;
        // If the mapped index lies outside the list, the row falls back to its own entry.
        TrialEntry& e = *pack._entries[shown < pack._entries.size() ? shown : i];
        int x = static_cast<int>(position.x);
        int y = static_cast<int>(position.y);
        if (position.y >= 100) {
            e.prepareSprites();
            // The mark for an extra entry shows only while it has no score; after that the score
            // picture takes the same column.
            if (e._extra && e._score == -1) {
                extraMarkSprite.setPosition({x + 271, y - 5});
                drawSprite(extraMarkSprite);
            }
            if (isEntryLocked(currentSelection().pack, static_cast<int>(i))) {
                lockIconSprite.setSize({32, 32});
                lockIconSprite.setPosition({x + 271, y - 10});
                drawSprite(lockIconSprite);
                if (e._nameHiddenWhenLocked && !editorMode) {
                    // The mask takes over the colours of the name it hides, so the row keeps its
                    // look.
                    for (int c = 0; c < 4; c++) {
                        hiddenNameSprite.fillColors[c] = e._nameSprite.fillColors[c];
                    }
                    hiddenNameSprite.setPosition({x + 100, y});
                    drawSprite(hiddenNameSprite);
                } else {
                    // The choice goes by rank: red for an incompatible pack, then white in editor
                    // mode, then grey for a locked entry.
                    e._nameSprite.tint = incompatible ? DxVornColor::Red
                                         : editorMode ? DxVornColor::White
                                                      : DxVornColor(128, 128, 128, 255);
                    e._nameSprite.setPosition({x + 100, y});
                    drawSprite(e._nameSprite);
                }
            } else {
                e._nameSprite.tint = incompatible ? DxVornColor::Red : DxVornColor::White;
                e._nameSprite.setPosition({x + 100, y});
                drawSprite(e._nameSprite);
                if (e._score != -1) {
                    e._scoreSprite.setPosition({x + 271, y - 10});
                    drawSprite(e._scoreSprite);
                }
            }
            if (editorMode) {
                editIconSprite.setPosition({x + 287, y - 10});
                drawSprite(editIconSprite);
            }
        }
        position.y += 15;
        // With the pack at the top the first entry is at 116 + 35 = 151. After 15 rows the
        // position is 376 and after 16 it is 391, so 16 rows are drawn, the number the scrolling
        // functions count on.
        if (position.y > 379) {
            // Filling the space exactly with the last entry is not an early stop, so the down
            // arrow appears only when entries remain below.
            stoppedEarly = i + 1 < pack._entries.size();
            break;
        }
    }
    if (entryListScroll != 0) {
        scrollUpSprite.setSize({16, 16});
        scrollUpSprite.setPosition({72, 148});
        drawSprite(scrollUpSprite);
    }
    if (stoppedEarly) {
        scrollDownSprite.setSize({16, 16});
        scrollDownSprite.setPosition({72, 372});
        drawSprite(scrollDownSprite);
    }
}

void drawPackRow(const std::shared_ptr<Pack>& packPointer, Vector2<float>& position, bool selected) {
    Pack& pack = *packPointer;
    // An error text, when there is one, takes the place of the author line and also turns the
    // pack's name reddish further down.
    Sprite& secondLine = pack._errorSprite.texture.hasTexture() ? pack._errorSprite : pack._authorSprite;
    if (!packPassesFilter(pack)) {
        return;
    }
    pack.prepareSprites();
    bool locked = packRequirementState(packPointer) != 0;
    int x = static_cast<int>(position.x);
    int y = static_cast<int>(position.y);
    if (position.y >= 100) {
        int sum = 0;
        bool anyScore = false;
        for (const auto& entry : pack._entries) {
            sum += entry->_score;
            anyScore = anyScore || entry->_score != -1;
        }
        if (editorMode || !locked) {
            if (pack._icon != nullptr) {
                Sprite& icon = pack._icon->_sprite;
                icon.setPosition({static_cast<int>(position.x + 4 + pack._icon->_offset.x),
                                  static_cast<int>(position.y + 2 + pack._icon->_offset.y)});
                drawSprite(icon);
            } else {
                noIconSprite.setPosition({x + 34, y - 1});
                drawSprite(noIconSprite);
            }
        }
        if (locked) {
            // The same lock sprite serves packs at 64 x 64 and entries at 32 x 32, so each use
            // sets the size first.
            lockIconSprite.setSize({64, 64});
            lockIconSprite.setPosition({x + 18, y - 14});
            drawSprite(lockIconSprite);
        }
        secondLine.setPosition({x + 75, y + 17});
        drawSprite(secondLine);
        if (anyScore && !pack._entries.empty()) {
            // An entry without a score adds -1, and the division rounds toward zero: scores 0, -1
            // and -1 sum to -2 and average 0.
            int average = sum / static_cast<int>(pack._entries.size());
            if (average < 0) {
                average = 0;
            }
            // The average picks one of the four pictures: in an image 128 wide, an average of 2
            // starts at 64. An average above 3 would point past the image.
            packRankSprite.rect.left = average * static_cast<int>(imageSize(packRankSprite).x) / 4;
            packRankSprite.setPosition({x + 296, y - 8});
            drawSprite(packRankSprite);
        }
    }
    if (selected) {
        Vector2<int> c{x, y};
        if (currentEntryIndex != -1) {
            c.x += 25;
            // The cursor follows the entry relative to the scroll. Entry 4 with scroll 1 is the
            // fourth visible row, 3 * 15 + 33 = 78 below the pack's top.
            c.y += (currentEntryIndex - static_cast<int>(entryListScroll)) * 15 + 33;
        }
        // Drawn before the pack and entry names, so that the text lies over the cursor.
        drawGameCursor(c.x + 70, c.y + 1, 300, 16);
    }
    if (position.y >= 100 && position.y <= 406) {
        // The first match wins: error, then editor mode, then locked, then the normal colour.
        DxVornColor colour = pack._errorSprite.texture.hasTexture() ? DxVornColor(255, 160, 160, 255)
                             : editorMode                           ? DxVornColor(128, 255, 128, 255)
                             : locked                               ? DxVornColor(64, 64, 64, 255)
                                                                    : DxVornColor(160, 160, 255, 255);
        pack._nameSprite.fillColors[2] = colour;
        pack._nameSprite.fillColors[3] = colour;
        pack._nameSprite.setPosition({x + 74, y + 2});
        drawSprite(pack._nameSprite);
    }
    position.y += 35;
    // A closed pack takes 35 + 5 = 40 in all; an open one leaves the rest of its height to
    // drawEntryRows.
    if (!(selected && entryListOpen)) {
        position.y += 5;
        return;
    }
    drawEntryRows(pack, position);
}

void drawLoadingGears() {
    // Negating the angle for the first gear makes the two turn against each other. The second
    // negation restores the stored angle, which would otherwise flip with each frame.
    loadingGearSprite.setRotation(-loadingGearSprite.getRotation());
    loadingGearSprite.setPosition({540, 243});
    drawSprite(loadingGearSprite);
    loadingGearSprite.setRotation(-loadingGearSprite.getRotation());
    loadingGearSprite.setPosition({563, 225});
    drawSprite(loadingGearSprite);
}

// Shows the pack when the cursor is on no entry, otherwise the entry. An index outside the lists
// draws nothing.
void drawRightPanel() {
    Pack* shown = packAt(shownPackIndex);
    if (shown == nullptr) {
        return;
    }
    if (currentEntryIndex < 0) {
        drawSprite(shown->_standSprite);
        if (packLocked(shownPackIndex) && !editorMode) {
            drawSprite(lockTextSprite);
            drawSprite(lockedPreviewSprite);
        } else {
            shown->prepareSprites();
            drawSprite(shown->_descriptionSprite);
        }
        return;
    }
    // During a move the panel stays with the entry being moved, whose preview stepEntry has kept.
    TrialEntry* entry = entryAt(shown, movingEntry ? movedFromIndex : currentEntryIndex);
    if (entry == nullptr) {
        return;
    }
    if (isEntryLocked(currentSelection().pack, currentEntryIndex) && !editorMode) {
        drawSprite(noiseSprite);
        drawSprite(scanlineSprite);
        // An extra entry has its fixed text about perfect ranks; the others use the text that
        // applyLockTextRule made for the cursor's place.
        drawSprite(entry->_extra ? perfectLockTextSprite : lockTextSprite);
        drawSprite(lockedPreviewSprite);
        drawSprite(previewFrameSprite);
        return;
    }
    // The busy flag is read first, and the preview image is looked at only when the flag is clear.
    // While it is set, the turning gears stand in for the picture.
    if (!entry->_previewBusy.load()) {
        if (entry->_previewImage != nullptr && entry->_previewImage->isValid()) {
            entry->_previewImage->render();
        } else {
            drawSprite(noiseSprite);
            drawSprite(noPreviewSprite);
        }
    } else {
        drawSprite(noiseSprite);
        drawLoadingGears();
    }
    entry->prepareSprites();
    drawSprite(entry->_descriptionSprite);
    // The scanlines and the frame come last so that they lie over the preview, whichever picture
    // it was.
    drawSprite(scanlineSprite);
    drawSprite(previewFrameSprite);
}

} // namespace

void renderTrialMenu(void*) {
    if (menuAssetsLoaded) {
        drawFilterRows();
        drawSprite(titleSprite);
        Vector2<float> position{16, 116};
        // The plates of all packs are drawn in a pass of their own, so no plate covers its
        // neighbour's contents. A pack's lock icon, for one, reaches 50 below the row's top, while
        // a closed row is 40 high.
        for (std::size_t i = packListScroll; i < loadedPacks.size(); i++) {
            drawPackRowPlate(*loadedPacks[i], position, static_cast<int>(i) == currentPackIndex);
            // Seven closed packs bring the position from 116 to 396 and end the loop, which
            // matches the seven rows the scrolling allows for.
            if (position.y > 394) {
                break;
            }
        }
        position = {16, 116};
        for (std::size_t i = packListScroll; i < loadedPacks.size(); i++) {
            drawPackRow(loadedPacks[i], position, static_cast<int>(i) == currentPackIndex);
            if (position.y > 394) {
                break;
            }
        }
        const ScrollingText* activeLine = nullptr;
        for (const auto& line : helpLines) {
            line->render();
            // If several lines are active the last one wins, with the editor's lines after the
            // plain ones.
            activeLine = line->_active ? line.get() : activeLine;
        }
        for (const auto& line : editorHelpLines) {
            line->render();
            activeLine = line->_active ? line.get() : activeLine;
        }
        drawSprite(previewPanelSprite);
        // The version label sits just above the active help line, or at the bottom of the screen
        // when none is active.
        int bottom = activeLine != nullptr ? activeLine->getPosition().y : 480;
        versionSprite.setPosition({639 - versionTextSize.x, bottom - versionTextSize.y - 1});
        drawSprite(versionSprite);
        if (!loadedPacks.empty()) {
            drawRightPanel();
        }
    }
    // Stands outside the test for loaded assets, as do the input box and the picker, so they are
    // reached while the menu itself is not drawn.
    renderPackOutro();
    // An open input box takes precedence over the picker. Either one ends the drawing, so the
    // editor's side and the fade overlay are left out.
    if (inputBoxOpen) {
        renderInputBox();
        return;
    }
    if (assetPickerOpen) {
        renderAssetPicker();
        return;
    }
    if (menuAssetsLoaded && editorMode && menuEditorSide.render) {
        menuEditorSide.render();
    }
    fadeOverlay.draw();
}
