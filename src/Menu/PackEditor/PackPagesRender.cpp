// Drawing the pack editor's pages over the trial menu.
#include <algorithm>
#include <array>
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorParts.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Widgets/MenuTheme.hpp"

using namespace TrialMenuSprites;
using namespace PackEditorParts;

namespace {

struct Box {
    int x, y, width, height;
};

// Where the cursor frames each field on the page pictures.
constexpr std::array<Box, PackEditorRules::packPageFields> packPageBoxes{{
        {174, 62, 133, 23},
        {402, 63, 133, 23},
        {174, 99, 133, 23},
        {323, 92, 95, 17},
        {323, 108, 95, 17},
        {172, 127, 168, 17},
        {418, 129, 14, 14},
        {418, 147, 14, 14},
        {474, 100, 57, 56},
        {174, 173, 133, 23},
        {323, 166, 95, 17},
        {323, 182, 95, 17},
        {174, 208, 361, 23},
        {174, 245, 133, 23},
        {402, 245, 133, 23},
        {174, 281, 361, 91},
        {174, 386, 133, 23},
        {402, 386, 133, 23},
}};
// One box per cursor position, in cursor order. Moving a row puts the frame on the wrong field; a
// missing row still compiles, since std::array fills the rest with zeros, and gives an empty frame
// at 0, 0.
constexpr std::array<Box, PackEditorRules::scenarioPageFields> scenarioPageBoxes{{
        {189, 240, 133, 23},
        {189, 270, 133, 23},
        {189, 298, 133, 23},
        {186, 334, 14, 14},
        {309, 333, 14, 14},
        {294, 363, 14, 14},
        {359, 286, 282, 121},
}};

// A sprite without a texture is skipped, so the page code can pass fields that may be empty
// without testing each one.
void drawSprite(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

void drawCursorOn(const Box& box) {
    drawGameCursor(box.x, box.y, box.width, box.height);
}

// One shared sprite serves all the marks of both pages: it is moved and drawn at once, and keeps
// the last position.
void drawCheckMark(int x, int y) {
    checkMarkSprite.setPosition({x, y});
    drawSprite(checkMarkSprite);
}

void renderScenarioPage(const TrialEntry& entry) {
    drawSprite(entryPageSprite);
    // The cursor is an index without a range check; a negative value would become a huge
    // std::size_t.
    drawCursorOn(scenarioPageBoxes[static_cast<std::size_t>(scenarioPage._cursor)]);
    drawSprite(scenarioPage._nameField);
    drawSprite(scenarioPage._fileField);
    drawSprite(scenarioPage._previewField);
    if (entry._extra) {
        // The mark's corner sits up and left of the cursor box: 186 - 9 = 177 and 334 - 5 = 329,
        // so moving a box means moving its mark too.
        drawCheckMark(177, 329);
    }
    if (entry._mayBeLocked) {
        drawCheckMark(300, 328);
    }
    if (entry._nameHiddenWhenLocked) {
        drawCheckMark(285, 357);
    }
    drawSprite(entry._descriptionSprite);
}

void renderCharacterGrid(const Pack& pack) {
    drawSprite(characterPanelSprite);
    int i = 0;
    for (const auto& [id, name] : availableCharacterNames) {
        // Cells fill downwards, nine to a column. For i = 10, 10 / 9 * 100 is 100 and 10 % 9 * 40
        // is 40, which puts the frame at 220, 109.
        const int column = i / 9 * 100;
        const int row = i % 9 * 40;
        packPage.characterFrameShape.setPosition({column + 120, row + 69});
        // Faces are paired with names by iteration order alone; a name past the end of
        // characterFaces still gets its frame, cursor and mark.
        if (static_cast<std::size_t>(i) < characterFaces.size()) {
            drawSprite(*characterFaces[static_cast<std::size_t>(i)]);
        }
        packPage.characterFrameShape.draw();
        if (i == packPage._characterCursor) {
            drawGameCursor(column + 127, row + 69, 16, 16);
        }
        if (std::find(pack._characters.begin(), pack._characters.end(), name) != pack._characters.end()) {
            drawCheckMark(column + 118, row + 67);
        }
        i++;
    }
}

void renderPackPage(const Pack& pack) {
    drawSprite(packPageSprite);
    drawCursorOn(packPageBoxes[static_cast<std::size_t>(packPage._cursor)]);
    drawSprite(packPageOverlaySprite);
    drawSprite(offsetPadKnobSprite);
    for (const Sprite* field :
         {&packPage._nameField, &packPage._modesField, &packPage._authorField, &packPage._minVersionField,
          &packPage._categoryField, &packPage._iconField, &packPage._outroField, &packPage._charactersField,
          &packPage._descriptionField, &packPage._standField}) {
        drawSprite(*field);
    }
    drawSprite(scaleGearSprite);
    drawSprite(scaleNeedleSprite);
    if (pack._icon != nullptr) {
        if (pack._icon->_xMirror) {
            drawCheckMark(409, 127);
        }
        if (pack._icon->_yMirror) {
            drawCheckMark(409, 145);
        }
    }
    // Drawn last so that the grid lies over the page's fields and marks.
    if (packPage._characterMode) {
        renderCharacterGrid(pack);
    }
}

} // namespace

// The scenario page takes precedence: while it is open without a current entry nothing is drawn,
// even if the pack page is open as well.
void renderEditorPages() {
    if (scenarioPage._open) {
        if (const TrialEntry* entry = currentEntry()) {
            renderScenarioPage(*entry);
        }
    } else if (packPage._open) {
        if (const Pack* pack = currentPack()) {
            renderPackPage(*pack);
        }
    }
}
