// The trial menu's assets: its sprites, fonts, help lines and character faces, loaded when the menu
// opens and released when it closes.
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include <d3d9.h>
#include <d3dx9.h>
#include "Common/Log.hpp"
#include "Common/ModSettings.hpp"
#include "Common/Version.hpp"
#include "Menu/Packs/CardLists.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/TrialMenu/TrialMenuParts.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/TextInputBox.hpp"

using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;
using VornLib::DrawUtils::TextureRect;
using namespace TrialMenuSprites;
using namespace TrialMenuParts;

std::vector<std::unique_ptr<ScrollingText>> helpLines;

// The first three lines stand for the same cursor places as those of helpLines, because
// toggleEditorMode copies their active flags across by index.
std::vector<std::unique_ptr<ScrollingText>> editorHelpLines;

// Filled on the first load and kept when the menu closes. Being a map, it is walked in order of
// id, which fixes the order of the faces.
std::map<int, std::string> availableCharacterNames;

namespace TrialMenuSprites {
// Starts with all its colours at zero, so it shows nothing until other code gives it a colour.
// renderTrialMenu draws it last, over the rest of the menu.
RectangleShape fadeOverlay;
Sprite previewPanelSprite, packRowPlateSprite, noIconSprite, scrollUpSprite, scrollDownSprite, packRankSprite,
        extraMarkSprite, scaleNeedleSprite, scaleGearSprite, titleSprite, lockIconSprite, lockedPreviewSprite,
        noPreviewSprite, editIconSprite, packPageSprite, packPageOverlaySprite, offsetPadKnobSprite, checkMarkSprite,
        characterPanelSprite, entryPageSprite, lockTextSprite, perfectLockTextSprite, hiddenNameSprite,
        filterArrowSprite, loadingGearSprite, versionSprite, nameFilterSprite, modeFilterSprite, topicFilterSprite;
// Runs parallel to characterFaceNames: the same index means the same character, so both are filled
// and cleared together.
std::vector<std::unique_ptr<Sprite>> characterFaces;
std::vector<std::string> characterFaceNames;
} // namespace TrialMenuSprites

namespace TrialMenuParts {

Vector2<int> filterTextSizes[3] = {{0, 0}, {0, 0}, {0, 0}};

Vector2<int> versionTextSize{0, 0};

} // namespace TrialMenuParts

namespace TrialMenuParts {

// The size is what appears on screen and the rect is the part of the texture shown, so the picture
// is scaled when the two differ.
void place(Sprite& sprite, Vector2<unsigned> size, TextureRect rect, Vector2<int> position) {
    sprite.setSize(size);
    sprite.rect = rect;
    sprite.setPosition(position);
}

Vector2<unsigned> imageSize(const Sprite& sprite) {
    return sprite.texture.getSize();
}

TextureRect wholeImage(const Sprite& sprite) {
    Vector2<unsigned> size = imageSize(sprite);
    return {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

} // namespace TrialMenuParts

namespace {

// A picture of the game's data; size {0, 0} keeps the image's size.
void gameSprite(Sprite& sprite, const char* path, Vector2<unsigned> size = {0, 0}, Vector2<int> position = {0, 0}) {
    // The texture has to be loaded first, since imageSize and wholeImage read their numbers from
    // it. Only size.x is tested, so a width of 0 also discards the given height.
    sprite.texture.loadFromGame(path);
    place(sprite, size.x == 0 ? imageSize(sprite) : size, wholeImage(sprite), position);
}

void resourceSprite(Sprite& sprite, std::uintptr_t id, Vector2<unsigned> size = {0, 0},
                    Vector2<int> position = {0, 0}) {
    sprite.texture.loadFromResource(dllModule, id);
    place(sprite, size.x == 0 ? imageSize(sprite) : size, wholeImage(sprite), position);
}

// Centres on the menu's 640 x 480 screen: an image of 400 x 300 goes to {120, 90}. The casts come
// before the subtraction so that a larger image gives a negative position and not a wrapped
// unsigned one.
Vector2<int> centred(Vector2<unsigned> size) {
    return {(640 - static_cast<int>(size.x)) / 2, (480 - static_cast<int>(size.y)) / 2};
}

} // namespace

namespace TrialMenuParts {

// Replaces only the sprite's texture and returns the measured size of the text, which may be
// smaller than the box. Size, rect and position stay as they were, so a sprite placed once can get
// new text many times.
Vector2<int> makeText(Sprite& sprite, const std::string& text, VornLib::SWRFont& font, Vector2<unsigned> box) {
    Vector2<int> measured{0, 0};
    sprite.texture.createFromText(text.c_str(), font, box, &measured);
    return measured;
}

} // namespace TrialMenuParts

namespace {

// The slot of a new 200 x 150 texture given to the sprite, or null.
IDirect3DTexture9** createPanelTexture(Sprite& sprite) {
    // The handle names the slot in the texture manager. It passes to the sprite on success and
    // goes back to the manager on failure, when the sprite is left untouched and the caller gets
    // null.
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = VornLib::textureMgr.allocate(&handle);
    *slot = nullptr;
    HRESULT result;
    {
        // The device lock covers just the creation call; its block ends before the result is
        // examined.
        VornLib::DeviceLock lock;
        // A texture of the managed pool survives a device reset, so it needs no rebuilding while
        // the menu is open.
        result = D3DXCreateTexture(VornLib::pd3dDev, 200, 150, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, slot);
    }
    if (FAILED(result)) {
        logError("D3DXCreateTexture(VornLib::pd3dDev, 200, 150, D3DX_DEFAULT, D3DUSAGE_RENDERTARGET, "
                 "D3DFMT_A8B8G8R8, D3DPOOL_DEFAULT, %p) failed with code %li",
                 static_cast<void*>(slot), static_cast<long>(result));
        VornLib::textureMgr.deallocate(handle);
        return nullptr;
    }
    // The size is passed along because the sprite's texture did not load this image itself. The
    // position is that of the preview, the same as for the locked and missing preview pictures.
    sprite.texture.setHandle(handle, {200, 150});
    place(sprite, {200, 150}, {0, 0, 200, 150}, {398, 128});
    return slot;
}

void loadImageSprites() {
    fadeOverlay.setSize({640, 480});
    fadeOverlay.setPosition({0, 0});
    fadeOverlay.setFillColor(DxVornColor(0, 0, 0, 0));
    fadeOverlay.setBorderColor(DxVornColor(0, 0, 0, 0));
    gameSprite(previewPanelSprite, "data/menu/profile_list_seat.bmp", {365, 345}, {310, 92});
    resourceSprite(packRowPlateSprite, 4);
    resourceSprite(noIconSprite, 8, {32, 32});
    // Two of the four corner colours drop to a quarter of white, which shades the icon from one
    // side to the other.
    noIconSprite.fillColors[2] = DxVornColor::White * 0.25f;
    noIconSprite.fillColors[3] = DxVornColor::White * 0.25f;
    gameSprite(scrollUpSprite, "data/scene/select/bg/bg_cursor0.bmp");
    gameSprite(scrollDownSprite, "data/scene/select/bg/bg_cursor1.bmp");
    packRankSprite.texture.loadFromGame("data/infoeffect/result/rankFont.bmp");
    {
        Vector2<unsigned> size = imageSize(packRankSprite);
        // The image holds four rank pictures side by side, and the rect covers one of them.
        // drawPackRow later moves only rect.left to choose the rank.
        place(packRankSprite, {32, 32}, {0, 0, static_cast<int>(size.x / 4), static_cast<int>(size.y)}, {0, 0});
    }
    gameSprite(extraMarkSprite, "data/infoeffect/weatherOrbWhite.bmp", {32, 24});
    gameSprite(scaleNeedleSprite, "data/scene/title/2_menu_hari.bmp", {13, 19});
    scaleNeedleSprite.setRotation(-2.0396681f);
    gameSprite(scaleGearSprite, "data/scene/title/2_menu_gear.bmp", {22, 22});
    resourceSprite(titleSprite, 24);
    resourceSprite(lockIconSprite, 28, {32, 32});
    resourceSprite(lockedPreviewSprite, 32, {200, 150}, {398, 128});
    resourceSprite(previewFrameSprite, 36, {212, 162}, {392, 122});
    resourceSprite(noPreviewSprite, 40, {200, 150}, {398, 128});
    resourceSprite(editIconSprite, 44, {32, 32});
    resourceSprite(packPageSprite, 56);
    // The position is set in a second step because the image's size is known only after loading.
    packPageSprite.setPosition(centred(imageSize(packPageSprite)));
    resourceSprite(packPageOverlaySprite, 60);
    packPageOverlaySprite.setPosition(centred(imageSize(packPageOverlaySprite)));
    resourceSprite(offsetPadKnobSprite, 64, {64, 64}, {464, 96});
    resourceSprite(checkMarkSprite, 68);
    // Takes its size and place from the pack page, so packPageSprite must be loaded before it.
    resourceSprite(characterPanelSprite, 72, imageSize(packPageSprite), centred(imageSize(packPageSprite)));
    // The size {0, 0} is spelled out here only to reach the position argument; the image keeps its
    // own size.
    resourceSprite(entryPageSprite, 76, {0, 0}, {122, 226});
}

void loadTextSprites() {
    // Only the place is set here. The text depends on the cursor, and applyLockTextRule makes it
    // at the end of loadMenuAssets and after later moves.
    place(lockTextSprite, {300, 150}, {0, 0, 300, 150}, {356, 286});
    makeText(perfectLockTextSprite, "Unlocked by getting a perfect rank for each<br>trial of this pack", menuFont,
             {300, 150});
    place(perfectLockTextSprite, {300, 150}, {0, 0, 300, 150}, {356, 286});
    makeText(hiddenNameSprite, hiddenName, menuFont, {256, 15});
    place(hiddenNameSprite, imageSize(hiddenNameSprite), wholeImage(hiddenNameSprite), {0, 0});
    hiddenNameSprite.tint = DxVornColor(128, 128, 128, 255);

    filterArrowSprite.texture.loadFromGame("data/profile/deck2/sayuu.bmp");
    {
        Vector2<unsigned> size = imageSize(filterArrowSprite);
        // The image holds the left and the right arrow side by side. The sprite shows one half,
        // and drawFilterRows switches halves through rect.left.
        place(filterArrowSprite, {size.x / 2, size.y}, {0, 0, static_cast<int>(size.x / 2), static_cast<int>(size.y)},
              {0, 0});
    }
    gameSprite(loadingGearSprite, "data/scene/logo/gear.bmp");

    versionTextSize =
            makeText(versionSprite, std::string("Version ") + ownVersion + " DEBUG", smallMenuFont, {300, 20});
    // The label is cut to its measured size and not to the 300 x 20 box, and renderTrialMenu uses
    // the same numbers to align it to the right edge.
    place(versionSprite, {static_cast<unsigned>(versionTextSize.x), static_cast<unsigned>(versionTextSize.y)},
          {0, 0, versionTextSize.x, versionTextSize.y}, {0, 0});
    for (int row = 0; row < 3; row++) {
        // These texts match filters set to -1, which is how resetCursor leaves them. When the old
        // cursor is kept instead, loadMenuAssets rebuilds the three texts afterwards.
        filterTextSizes[row] = makeText(filterSprite(row), anyText[row], menuFont, {300, 20});
        place(filterSprite(row), {300, 20}, {0, 0, 300, 20}, {0, 0});
    }
}

void loadCharacterFaces() {
    // The names outlive unloading, so this runs only while the map is still empty.
    if (availableCharacterNames.empty()) {
        if (VornLib::swrDataMissing == 0) {
            for (const auto& [id, name] : swrCharacters) {
                availableCharacterNames[id] = name;
            }
        }
        // Runs second, so a core name replaces an entry with the same id from the first list.
        for (const auto& [id, name] : coreCharacterNames) {
            availableCharacterNames[id] = name;
        }
    }
    int i = 0;
    for (const auto& [id, name] : availableCharacterNames) {
        auto face = std::make_unique<Sprite>();
        std::string path = "data/character/" + name + "/face/face000.bmp";
        face->texture.loadFromGame(path.c_str());
        // The faces fill columns of nine, 100 apart across and 40 apart down. Face 10 is in column
        // 1, row 1, and goes to {240, 100}.
        place(*face, {80, 32}, wholeImage(*face), {i / 9 * 100 + 140, i % 9 * 40 + 60});
        characterFaces.push_back(std::move(face));
        characterFaceNames.push_back(name);
        i++;
    }
}

} // namespace

// Does nothing when the assets are already loaded. Fonts come before the texts made with them, and
// the packs before the cursor, whose checks compare it with the pack and filter lists.
void loadMenuAssets() {
    if (menuAssetsLoaded) {
        return;
    }
    // Set before the work starts, because clampMenuCursor, called further down, rebuilds the
    // filter texts only when this flag is set.
    menuAssetsLoaded = true;
    loadCardLists();
    logLine("Loading assets");
    menuFontScale = VornLib::hostRef<std::uint32_t>(VornLib::Address::fontScaleSwitch) == 1 ? 1 : 0;
    createMenuFonts();
    loadImageSprites();
    loadAssetPickerAssets();
    loadInputBoxAssets();
    loadTextSprites();
    // The slot is kept beside the sprite and is null if creation failed. drawSprite then passes
    // over the sprite.
    noiseTextureHandle = createPanelTexture(noiseSprite);
    scanlineTextureHandle = createPanelTexture(scanlineSprite);
    loadPacks();
    // The order of the ids decides the indexes that activateHelpLine is called with.
    for (std::uintptr_t id : {300, 304, 308}) {
        helpLines.push_back(std::make_unique<ScrollingText>(dllModule, id));
    }
    for (std::uintptr_t id = 312; id <= 340; id += 4) {
        editorHelpLines.push_back(std::make_unique<ScrollingText>(dllModule, id));
    }
    // The first opening always starts from a reset cursor, also when there is no pack at all.
    static bool cursorWasReset = false;
    if (cursorWasReset && countsUnchanged()) {
        // The same lists: the remembered cursor stays, once it is known to fit them.
        clampMenuCursor();
        // Needed even when the clamp changed nothing: the lines were just created, and
        // clampMenuCursor lights one only after a correction. The plain list is right here because
        // unloading turned editor mode off.
        activateHelpLine(helpLines, entryListOpen ? 2 : currentPackIndex < 0 ? 1 : 0);
        resetHelpLines();
        for (int row = 0; row < 3; row++) {
            rebuildFilterText(row);
        }
    } else {
        resetCursor();
        cursorWasReset = true;
    }
    // Comes after the cursor is settled, since the text depends on it. Unloading destroyed the
    // previous texture, so the text has to be made again even for an unchanged cursor.
    applyLockTextRule();
    loadCharacterFaces();
}

// Undoes loadMenuAssets and does nothing when nothing is loaded. The cursor, the filters and the
// recorded counts are kept, so the next opening can return to the same place.
void unloadMenuAssets() {
    if (!menuAssetsLoaded) {
        return;
    }
    menuAssetsLoaded = false;
    logLine("Unloading assets");
    // An outro draws with the menu's fonts: it goes before them.
    dropPackOutro();
    smallMenuFont.release();
    menuFont.release();
    largeMenuFont.release();
    // The edit icon, the page overlay, the check mark and the version label are replaced at the next load.
    for (Sprite* sprite :
         {&previewPanelSprite,  &packRowPlateSprite,   &noIconSprite,       &scrollUpSprite,   &scrollDownSprite,
          &packRankSprite,      &extraMarkSprite,      &scaleNeedleSprite,  &scaleGearSprite,  &titleSprite,
          &lockIconSprite,      &lockedPreviewSprite,  &previewFrameSprite, &noPreviewSprite,  &packPageSprite,
          &offsetPadKnobSprite, &characterPanelSprite, &entryPageSprite,    &lockTextSprite,   &perfectLockTextSprite,
          &hiddenNameSprite,    &filterArrowSprite,    &loadingGearSprite,  &nameFilterSprite, &modeFilterSprite,
          &topicFilterSprite,   &noiseSprite,          &scanlineSprite}) {
        sprite->texture.destroy();
    }
    // The editor's callbacks may be unset, so each is tested before it is called.
    if (menuEditorSide.destroyTexts) {
        menuEditorSide.destroyTexts();
    }
    // The two slots belonged to textures destroyed just above. Clearing them keeps other code from
    // reaching a texture through a stale pointer.
    noiseTextureHandle = nullptr;
    scanlineTextureHandle = nullptr;
    characterFaces.clear();
    characterFaceNames.clear();
    clearPackRegistry();
    helpLines.clear();
    editorHelpLines.clear();
    unloadAssetPickerAssets();
    unloadInputBoxAssets();
    // The next opening therefore starts in the plain menu, which loadMenuAssets relies on when it
    // lights a line of helpLines.
    editorMode = false;
    if (menuEditorSide.closePages) {
        menuEditorSide.closePages();
    }
}
