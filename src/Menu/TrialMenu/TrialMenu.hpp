#pragma once
// The trial menu, run in place of the host's Result menu: pack and entry lists, filters, previews and
// the start of a trial. Its state is in TrialMenuState.hpp; its work is split into TrialMenuAssets,
// TrialMenuCursor, TrialMenuInput, TrialMenuUpdate and TrialMenuRender (sharing TrialMenuParts.hpp).
// Game thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/ScrollingText.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Records.hpp"

class Pack;

// One frame of the menu; 0 closes it.
int updateTrialMenu(void* menu);
void renderTrialMenu(void* menu);
// Once until unloadMenuAssets: fonts, pictures, packs, help lines; keeps or resets the cursor.
void loadMenuAssets();
void unloadMenuAssets();
void playBGM(const char* path);

// Puts the cursor, scrolls and filters back inside the loaded lists; run after every pack load.
void clampMenuCursor();
// The lock text of the panel, from the cursor.
void applyLockTextRule();
// The name, mode and topic filters.
bool packPassesFilter(const Pack& pack);

// Pushes the online explorer over the menu (the change-card key). The explorer sits above the menu, so
// start-up hands it in; without it the key is refused.
extern void (*explorerOpener)();

void listInput(const VornLib::KeyInput* keys);
void selectPrevious();
void selectNext();
void previousFilterValue();
void nextFilterValue();
void toggleEditorMode();
void scrollAfterMoveUp();
void scrollAfterMoveDown();
// True: the menu's own keys run this frame.
bool editorMenuStep();

// Help lines of the play mode (3) and of the editor (8); one line of the current mode is active.
extern std::vector<std::unique_ptr<ScrollingText>> helpLines;
extern std::vector<std::unique_ptr<ScrollingText>> editorHelpLines;

// Character id to short name, filled once; the faces follow its order.
extern std::map<int, std::string> availableCharacterNames;

namespace TrialMenuSprites {
// The preview panel's noise, scanlines and frame, shared with the pause menu.
using namespace PreviewPanelSprites;
using VornLib::DrawUtils::RectangleShape;
using VornLib::DrawUtils::Sprite;
extern RectangleShape fadeOverlay;
extern Sprite previewPanelSprite, packRowPlateSprite, noIconSprite, scrollUpSprite, scrollDownSprite, packRankSprite,
        extraMarkSprite, scaleNeedleSprite, scaleGearSprite, titleSprite, lockIconSprite, lockedPreviewSprite,
        noPreviewSprite, editIconSprite, packPageSprite, packPageOverlaySprite, offsetPadKnobSprite, checkMarkSprite,
        characterPanelSprite, entryPageSprite, lockTextSprite, perfectLockTextSprite, hiddenNameSprite,
        filterArrowSprite, loadingGearSprite, versionSprite, nameFilterSprite, modeFilterSprite, topicFilterSprite;
extern std::vector<std::unique_ptr<Sprite>> characterFaces;
extern std::vector<std::string> characterFaceNames;
} // namespace TrialMenuSprites
