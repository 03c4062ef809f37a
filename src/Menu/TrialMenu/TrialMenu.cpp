/*
 * Runs and draws the trial menu: filter rows, pack list, opened entry list and preview panel.
 * updateTrialMenu is the frame step; it serves pending restart and next-trial requests, loads the
 * assets on demand, then gives the keys to an open box or to listInput, which moves the cursor or
 * starts a trial. The cursor lives in shared globals that the step functions change and
 * renderTrialMenu reads. The scroll limits in the step functions and the row heights in the
 * drawing functions describe the same layout, so they have to change together.
 */
#include "Menu/TrialMenu/TrialMenu.hpp"
#include <d3d9.h>
#include <d3dx9.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Menu/Packs/CardLists.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuRules.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialStart.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Common/ModSettings.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/TextInputBox.hpp"

using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;
using VornLib::DrawUtils::TextureRect;
using namespace TrialMenuSprites;

std::vector<std::unique_ptr<ScrollingText>> helpLines;
std::vector<std::unique_ptr<ScrollingText>> editorHelpLines;
// Not cleared when the assets are unloaded; loadCharacterFaces fills it only while it is empty.
std::map<int, std::string> availableCharacterNames;

namespace TrialMenuSprites {
RectangleShape fadeOverlay;
Sprite previewPanelSprite, packRowPlateSprite, noIconSprite, scrollUpSprite, scrollDownSprite, packRankSprite,
    extraMarkSprite, scaleNeedleSprite, scaleGearSprite, titleSprite, lockIconSprite, lockedPreviewSprite,
    noPreviewSprite, editIconSprite, packPageSprite, packPageOverlaySprite, offsetPadKnobSprite,
    checkMarkSprite, characterPanelSprite, entryPageSprite, lockTextSprite, perfectLockTextSprite, hiddenNameSprite,
    filterArrowSprite, loadingGearSprite, versionSprite, nameFilterSprite, modeFilterSprite, topicFilterSprite;
std::vector<std::unique_ptr<Sprite>> characterFaces;
std::vector<std::string> characterFaceNames;
} // namespace TrialMenuSprites

namespace {

constexpr int titleSceneId = 2;
constexpr const char* hiddenName = "????????????????";
// Indexed by filter row, in the order of filterList, filterIndex and filterSprite.
constexpr const char* anyText[3] = {"Any name", "Any mode", "Any topic"};

// Measured sizes of the filter texts and of the version label, for centring and alignment.
Vector2<int> filterTextSizes[3] = {{0, 0}, {0, 0}, {0, 0}};
Vector2<int> versionTextSize{0, 0};

IDirect3DDevice9* gameDevice() {
    return VornLib::hostRef<IDirect3DDevice9*>(VornLib::Address::pd3dDev);
}

bool escapePressed() {
    // The host function is reached by its address, so the signature and calling convention written
    // here must match it exactly; the compiler cannot check them.
    return VornLib::hostFunction<bool(__cdecl*)(int, int, int, int)>(VornLib::Address::checkMenuInput)(1, 0, 0, 0);
}

Pack* packAt(int index) {
    // Negative indices are ordinary input: the filter rows are -3 to -1 and have no pack.
    if (index < 0 || static_cast<std::size_t>(index) >= loadedPacks.size()) {
        return nullptr;
    }
    return loadedPacks[static_cast<std::size_t>(index)].get();
}

TrialEntry* entryAt(Pack* pack, int index) {
    if (pack == nullptr || index < 0 || static_cast<std::size_t>(index) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(index)].get();
}

bool packLocked(int index) {
    // Filter rows and indices past the end count as not locked, so callers need no range check of
    // their own.
    if (packAt(index) == nullptr) {
        return false;
    }
    return packRequirementState(loadedPacks[static_cast<std::size_t>(index)]) != 0;
}

// A sprite whose picture is missing draws nothing (an untextured quad would be a white block).
void drawSprite(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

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

// A picture of the game's data; size {0, 0} keeps the image's size.
void gameSprite(Sprite& sprite, const char* path, Vector2<unsigned> size = {0, 0}, Vector2<int> position = {0, 0}) {
    sprite.texture.loadFromGame(path);
    // The picture has to be loaded first, because both imageSize and wholeImage read the size from
    // the texture. Only a zero width selects the image's own size.
    place(sprite, size.x == 0 ? imageSize(sprite) : size, wholeImage(sprite), position);
}

void resourceSprite(Sprite& sprite, std::uintptr_t id, Vector2<unsigned> size = {0, 0},
                    Vector2<int> position = {0, 0}) {
    sprite.texture.loadFromResource(dllModule, id);
    place(sprite, size.x == 0 ? imageSize(sprite) : size, wholeImage(sprite), position);
}

Vector2<int> centred(Vector2<unsigned> size) {
    // Centres on the 640 x 480 screen: a 400 x 300 picture goes to {120, 90}.
    return {(640 - static_cast<int>(size.x)) / 2, (480 - static_cast<int>(size.y)) / 2};
}

Vector2<int> makeText(Sprite& sprite, const std::string& text, VornLib::SWRFont& font, Vector2<unsigned> box) {
    Vector2<int> measured{0, 0};
    // Fills only the texture; size, rect and position stay as place set them. The result is the
    // size of the text itself, not of the box it is laid out in.
    sprite.texture.createFromText(text.c_str(), font, box, &measured);
    return measured;
}

std::vector<std::unique_ptr<ScrollingText>>& currentHelpList() {
    return editorMode ? editorHelpLines : helpLines;
}

void activateHelpLine(std::vector<std::unique_ptr<ScrollingText>>& list, std::size_t index) {
    // Clearing the whole list first keeps at most one line active; an index past the end leaves
    // none active.
    for (auto& line : list) {
        line->_active = false;
    }
    if (index < list.size()) {
        list[index]->_active = true;
    }
}

void resetHelpLines() {
    for (auto& line : helpLines) {
        line->reset();
    }
    for (auto& line : editorHelpLines) {
        line->reset();
    }
}

// Line 1 on a filter row, else line 0.
void activateRowHelpLine() {
    activateHelpLine(currentHelpList(), currentPackIndex < 0 ? 1 : 0);
}

const std::vector<std::string>& filterList(int row) {
    return row == 0 ? packNameList : row == 1 ? packModeList : packCategoryList;
}

int& filterIndex(int row) {
    return row == 0 ? nameFilterIndex : row == 1 ? modeFilterIndex : topicFilterIndex;
}

Sprite& filterSprite(int row) {
    return row == 0 ? nameFilterSprite : row == 1 ? modeFilterSprite : topicFilterSprite;
}

void rebuildFilterText(int row) {
    int index = filterIndex(row);
    const std::vector<std::string>& list = filterList(row);
    // Index -1 means no filter and shows the "Any" text, and so does an index that no longer fits
    // the list.
    std::string text = index < 0 || static_cast<std::size_t>(index) >= list.size()
                           ? anyText[row]
                           : list[static_cast<std::size_t>(index)];
    // drawFilterRows centres the text by this measured size, so it has to be renewed together with
    // the texture.
    filterTextSizes[row] = makeText(filterSprite(row), text, menuFont, {300, 20});
}

// The slot of a new 200 x 150 texture given to the sprite, or null.
IDirect3DTexture9** createPanelTexture(Sprite& sprite) {
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = VornLib::textureMgr.allocate(&handle);
    *slot = nullptr;
    HRESULT result;
    {
        // The inner block limits the lock to the creation call; the logging and the clean-up below
        // run without it.
        VornLib::DeviceLock lock;
        // Direct3D keeps a system memory copy of a managed texture, so it survives a device reset
        // and can be locked for writing pixels.
        result = D3DXCreateTexture(gameDevice(), 200, 150, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, slot);
    }
    if (FAILED(result)) {
        std::fprintf(stderr,
                     "D3DXCreateTexture(VornLib::pd3dDev, 200, 150, D3DX_DEFAULT, D3DUSAGE_RENDERTARGET, "
                     "D3DFMT_A8B8G8R8, D3DPOOL_DEFAULT, %p) failed with code %li\n",
                     static_cast<void*>(slot), static_cast<long>(result));
        // The sprite has not been given the handle yet, so returning the slot leaves no reference
        // to it behind.
        VornLib::textureMgr.deallocate(handle);
        return nullptr;
    }
    sprite.texture.setHandle(handle, {200, 150});
    place(sprite, {200, 150}, {0, 0, 200, 150}, {398, 128});
    return slot;
}

void loadImageSprites() {
    fadeOverlay.setSize({640, 480});
    fadeOverlay.setPosition({0, 0});
    // The overlay starts fully transparent; its alpha is also the state of the fade that fadeIn
    // counts down.
    fadeOverlay.setFillColor(DxVornColor(0, 0, 0, 0));
    fadeOverlay.setBorderColor(DxVornColor(0, 0, 0, 0));
    gameSprite(previewPanelSprite, "data/menu/profile_list_seat.bmp", {365, 345}, {310, 92});
    resourceSprite(packRowPlateSprite, 4);
    resourceSprite(noIconSprite, 8, {32, 32});
    noIconSprite.fillColors[2] = DxVornColor::White * 0.25f;
    noIconSprite.fillColors[3] = DxVornColor::White * 0.25f;
    gameSprite(scrollUpSprite, "data/scene/select/bg/bg_cursor0.bmp");
    gameSprite(scrollDownSprite, "data/scene/select/bg/bg_cursor1.bmp");
    packRankSprite.texture.loadFromGame("data/infoeffect/result/rankFont.bmp");
    {
        Vector2<unsigned> size = imageSize(packRankSprite);
        // The image holds four ranks side by side and the rect covers one of them; drawPackRow
        // moves rect.left to the rank it needs.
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
    packPageSprite.setPosition(centred(imageSize(packPageSprite)));
    resourceSprite(packPageOverlaySprite, 60);
    packPageOverlaySprite.setPosition(centred(imageSize(packPageOverlaySprite)));
    resourceSprite(offsetPadKnobSprite, 64, {64, 64}, {464, 96});
    resourceSprite(checkMarkSprite, 68);
    resourceSprite(characterPanelSprite, 72, imageSize(packPageSprite), centred(imageSize(packPageSprite)));
    resourceSprite(entryPageSprite, 76, {0, 0}, {122, 226});
}

void loadTextSprites() {
    // Sets only the geometry; applyLockTextRule supplies the text once the cursor is known.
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
        // The image holds the left and the right arrow side by side. The rect starts on the left
        // one, and drawFilterRows switches halves through rect.left.
        place(filterArrowSprite, {size.x / 2, size.y}, {0, 0, static_cast<int>(size.x / 2), static_cast<int>(size.y)},
              {0, 0});
    }
    gameSprite(loadingGearSprite, "data/scene/logo/gear.bmp");

    versionTextSize = makeText(versionSprite, "Version alpha 0.6.2 DEBUG", smallMenuFont, {300, 20});
    place(versionSprite, {static_cast<unsigned>(versionTextSize.x), static_cast<unsigned>(versionTextSize.y)},
          {0, 0, versionTextSize.x, versionTextSize.y}, {0, 0});
    for (int row = 0; row < 3; row++) {
        // These texts agree with the -1 that resetCursor puts into the filter indices. When the
        // old cursor is kept, loadMenuAssets rebuilds them from the remembered filters.
        filterTextSizes[row] = makeText(filterSprite(row), anyText[row], menuFont, {300, 20});
        place(filterSprite(row), {300, 20}, {0, 0, 300, 20}, {0, 0});
    }
}

void loadCharacterFaces() {
    if (availableCharacterNames.empty()) {
        if (VornLib::swrDataMissing == 0) {
            for (const auto& [id, name] : swrCharacters) {
                availableCharacterNames[id] = name;
            }
        }
        // Written after the SWR names, so an id found in both tables ends up with the core name.
        for (const auto& [id, name] : coreCharacterNames) {
            availableCharacterNames[id] = name;
        }
    }
    int i = 0;
    for (const auto& [id, name] : availableCharacterNames) {
        auto face = std::make_unique<Sprite>();
        std::string path = "data/character/" + name + "/face/face000.bmp";
        face->texture.loadFromGame(path.c_str());
        // Nine faces to a column, filled downwards: face 10 is in column 1, row 1, at {240, 100}.
        place(*face, {80, 32}, wholeImage(*face), {i / 9 * 100 + 140, i % 9 * 40 + 60});
        characterFaces.push_back(std::move(face));
        // Pushed together with the face, so one index fits both lists.
        characterFaceNames.push_back(name);
        i++;
    }
}

void resetCursor() {
    // Without packs the cursor goes to the topic filter row (-1), a row that exists whatever was
    // loaded, and the matching help line is 1 instead of 0.
    currentPackIndex = loadedPacks.empty() ? -1 : 0;
    activateHelpLine(helpLines, loadedPacks.empty() ? 1 : 0);
    resetHelpLines();
    currentEntryIndex = -1;
    shownPackIndex = 0;
    nameFilterIndex = modeFilterIndex = topicFilterIndex = -1;
    packListScroll = 0;
    entryListScroll = 0;
    // The sizes that countsUnchanged compares at the next load to decide whether the cursor may
    // stay.
    lastPackCounts[0] = static_cast<std::uint32_t>(loadedPacks.size());
    lastPackCounts[1] = static_cast<std::uint32_t>(packNameList.size());
    lastPackCounts[2] = static_cast<std::uint32_t>(packModeList.size());
    lastPackCounts[3] = static_cast<std::uint32_t>(packCategoryList.size());
    entryListOpen = false;
}

bool countsUnchanged() {
    return lastPackCounts[0] == loadedPacks.size() && lastPackCounts[1] == packNameList.size() &&
           lastPackCounts[2] == packModeList.size() && lastPackCounts[3] == packCategoryList.size();
}

// The entry the preview belongs to, and hand-over of the preview between two entries.
void releasePreview(TrialEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    entry->_previewWanted = false;
    // An image is dropped only while no load is in progress; during a load just the wanted flag is
    // cleared.
    if (!entry->_previewBusy.load() && entry->_previewImage != nullptr) {
        entry->_previewImage.reset();
    }
}

void requestPreview(TrialEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    entry->_previewWanted = true;
    entry->loadPreview(false);
}

void previewUpkeep() {
    if (currentEntryIndex < 0) {
        return;
    }
    TrialEntry* entry = entryAt(packAt(currentPackIndex), currentEntryIndex);
    if (entry == nullptr) {
        return;
    }
    entry->adoptLoadedPreview();
    // A ready image is only advanced by a frame. Otherwise the preview is asked for again, unless
    // a load is already running, and the waiting gear turns a little further.
    if (!entry->_previewBusy.load() && entry->_previewImage != nullptr) {
        entry->_previewImage->update();
        return;
    }
    entry->_previewWanted = true;
    if (!entry->_previewBusy.load()) {
        entry->loadPreview(false);
    }
    loadingGearSprite.setRotation(loadingGearSprite.getRotation() + 0.1f);
}

// The pack must have at least one entry, because the cursor is put on entry 0; listInput checks
// this. No preview is requested here, since previewUpkeep does that in the next frame.
void openEntryList(Pack& pack) {
    VornLib::playSE(40);
    entryListOpen = true;
    currentEntryIndex = 0;
    packListScroll = TrialMenuRules::openListScroll(currentPackIndex, pack._entries.size(),
                                                    static_cast<std::size_t>(currentPackIndex) + 1 == loadedPacks.size(),
                                                    229);
    entryListScroll = 0;
    activateHelpLine(currentHelpList(), 2);
}

std::uint32_t openListValue(int k) {
    Pack* pack = packAt(currentPackIndex);
    // A closed list counts as having no entries, which gives the scroll value for plain pack rows.
    std::size_t entries = pack != nullptr && entryListOpen ? pack->_entries.size() : 0;
    return TrialMenuRules::openListScroll(currentPackIndex, entries,
                                          static_cast<std::size_t>(currentPackIndex) + 1 == loadedPacks.size(), k);
}

void printCursor() {
    std::printf("Pack: %i, Entry %i, Shown %i\n", currentPackIndex, currentEntryIndex, shownPackIndex);
}

void stepFilter(bool forward) {
    if (currentPackIndex >= 0) {
        return;
    }
    VornLib::playSE(39);
    // Maps the cursor rows -3, -2 and -1 to the filter rows 0 (name), 1 (mode) and 2 (topic).
    int row = currentPackIndex + 3;
    filterIndex(row) = TrialMenuRules::cycleFilter(filterIndex(row), filterList(row).size(), forward);
    rebuildFilterText(row);
}

void fadeIn() {
    DxVornColor colour = fadeOverlay.getFillColor();
    if (colour.a != 0) {
        // The test avoids an unsigned wrap below 15. From 255 the overlay is clear after 17
        // frames.
        colour.a = static_cast<std::uint8_t>(colour.a >= 15 ? colour.a - 15 : 0);
        fadeOverlay.setFillColor(colour);
    }
}

} // namespace

void playBGM(const char* path) {
    VornLib::hostFunction<void(__cdecl*)(const char*)>(VornLib::Address::playMusic)(path);
}

// A pack must pass the name, mode and topic filters together; a negative index switches that
// filter off. An index beyond its list lets no pack through.
bool packPassesFilter(const Pack& pack) {
    if (nameFilterIndex >= 0) {
        if (static_cast<std::size_t>(nameFilterIndex) >= packNameList.size() ||
            pack._name != packNameList[static_cast<std::size_t>(nameFilterIndex)]) {
            return false;
        }
    }
    if (modeFilterIndex >= 0) {
        if (static_cast<std::size_t>(modeFilterIndex) >= packModeList.size()) {
            return false;
        }
        const std::string& mode = packModeList[static_cast<std::size_t>(modeFilterIndex)];
        // A pack can have several modes, and one that matches is enough; its name and its topic
        // are single values.
        bool found = false;
        for (const auto& m : pack._modes) {
            found = found || m == mode;
        }
        if (!found) {
            return false;
        }
    }
    if (topicFilterIndex >= 0) {
        if (static_cast<std::size_t>(topicFilterIndex) >= packCategoryList.size() ||
            pack._category != packCategoryList[static_cast<std::size_t>(topicFilterIndex)]) {
            return false;
        }
    }
    return true;
}

void clampMenuCursor() {
    TrialMenuRules::Cursor cursor{currentPackIndex, currentEntryIndex, entryListOpen,
                                  shownPackIndex, packListScroll, entryListScroll,
                                  {nameFilterIndex, modeFilterIndex, topicFilterIndex}};
    std::size_t filterSizes[3] = {packNameList.size(), packModeList.size(), packCategoryList.size()};
    // The pack the cursor ends on does not depend on entry counts: find it first, then clamp with its entries.
    TrialMenuRules::Cursor probe = cursor;
    TrialMenuRules::clampCursor(probe, loadedPacks.size(), 0, filterSizes);
    Pack* target = packAt(probe.pack);
    // A false answer means there is nothing to correct, so the globals, the help lines and the
    // filter textures are left alone.
    if (!TrialMenuRules::clampCursor(cursor, loadedPacks.size(), target != nullptr ? target->_entries.size() : 0,
                                     filterSizes)) {
        return;
    }
    std::printf("Menu cursor moved back into the lists: pack %i, entry %i\n", cursor.pack, cursor.entry);
    currentPackIndex = cursor.pack;
    currentEntryIndex = cursor.entry;
    entryListOpen = cursor.listOpen;
    shownPackIndex = cursor.shown;
    packListScroll = cursor.packScroll;
    entryListScroll = cursor.entryScroll;
    nameFilterIndex = cursor.filters[0];
    modeFilterIndex = cursor.filters[1];
    topicFilterIndex = cursor.filters[2];
    // The cursor may be clamped while no help lines are loaded, and then there is none to
    // activate.
    if (!helpLines.empty()) {
        activateHelpLine(currentHelpList(), entryListOpen ? 2 : currentPackIndex < 0 ? 1 : 0);
    }
    // The texts need the menu fonts, which exist only while the assets are loaded.
    if (menuAssetsLoaded) {
        for (int row = 0; row < 3; row++) {
            rebuildFilterText(row);
        }
    }
}

void applyLockTextRule() {
    if (currentEntryIndex != -1 && isEntryLocked(currentEntryIndex)) {
        TrialEntry* previous = entryAt(packAt(currentPackIndex), currentEntryIndex - 1);
        // The first entry has no predecessor to name, so the existing text stays.
        if (previous == nullptr) {
            return;
        }
        // A predecessor that is locked and hidden itself appears as question marks here too, so
        // this text does not reveal what the list conceals.
        std::string name = isEntryLocked(currentEntryIndex - 1) && previous->_nameHiddenWhenLocked
                               ? std::string(hiddenName)
                               : previous->_name;
        makeText(lockTextSprite, "Unlocked by completing " + name, menuFont, {300, 150});
        return;
    }
    // On a pack row the text belongs to the pack shown in the right panel, which on a filter row
    // is not the one under the cursor.
    if (currentEntryIndex == -1 && packLocked(shownPackIndex)) {
        makeText(lockTextSprite,
                 "Unlocked by completing " + loadedPacks[static_cast<std::size_t>(shownPackIndex)]->_requirement +
                     "'s<br>episode",
                 menuFont, {300, 150});
    }
}

void loadMenuAssets() {
    // updateTrialMenu calls this every frame, so the flag makes the later calls cost nothing.
    if (menuAssetsLoaded) {
        return;
    }
    menuAssetsLoaded = true;
    loadCardLists();
    std::puts("Loading assets");
    menuFontScale = VornLib::hostRef<std::uint32_t>(VornLib::Address::fontScaleSwitch) == 1 ? 1 : 0;
    // The fonts have to exist before loadTextSprites draws its texts with them.
    createMenuFonts();
    loadImageSprites();
    loadAssetPickerAssets();
    loadInputBoxAssets();
    loadTextSprites();
    noiseTextureHandle = createPanelTexture(noiseSprite);
    scanlineTextureHandle = createPanelTexture(scanlineSprite);
    // The packs fill the lists that countsUnchanged, clampMenuCursor and resetCursor look at
    // below, so they must be loaded before the cursor is settled.
    loadPacks();
    for (std::uintptr_t id : {300, 304, 308}) {
        // The order gives the lines their meaning: 0 for a pack row, 1 for a filter row, 2 for the
        // open entry list. The first three editor lines are used in the same way.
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
        activateHelpLine(helpLines, entryListOpen ? 2 : currentPackIndex < 0 ? 1 : 0);
        resetHelpLines();
        for (int row = 0; row < 3; row++) {
            rebuildFilterText(row);
        }
    } else {
        resetCursor();
        cursorWasReset = true;
    }
    // Needs the final cursor and the loaded packs, so it comes after the cursor has been restored
    // or reset.
    applyLockTextRule();
    loadCharacterFaces();
}

void unloadMenuAssets() {
    if (!menuAssetsLoaded) {
        return;
    }
    menuAssetsLoaded = false;
    std::puts("Unloading assets");
    smallMenuFont.release();
    menuFont.release();
    largeMenuFont.release();
    // The edit icon, the page overlay, the check mark and the version label are replaced at the next load.
    for (Sprite* sprite :
         {&previewPanelSprite, &packRowPlateSprite, &noIconSprite, &scrollUpSprite, &scrollDownSprite, &packRankSprite,
          &extraMarkSprite, &scaleNeedleSprite, &scaleGearSprite, &titleSprite, &lockIconSprite, &lockedPreviewSprite,
          &previewFrameSprite, &noPreviewSprite, &packPageSprite, &offsetPadKnobSprite, &characterPanelSprite,
          &entryPageSprite, &lockTextSprite, &perfectLockTextSprite, &hiddenNameSprite, &filterArrowSprite,
          &loadingGearSprite, &nameFilterSprite, &modeFilterSprite, &topicFilterSprite, &noiseSprite,
          &scanlineSprite}) {
        sprite->texture.destroy();
    }
    // These pointed into the textures destroyed above, so they must not be kept.
    noiseTextureHandle = nullptr;
    scanlineTextureHandle = nullptr;
    characterFaces.clear();
    characterFaceNames.clear();
    clearPackRegistry();
    helpLines.clear();
    editorHelpLines.clear();
    unloadAssetPickerAssets();
    unloadInputBoxAssets();
    // Editor mode ends with the assets, while the cursor, scroll and filter globals are kept so
    // that the next load can go on from them.
    editorMode = false;
}

int updateTrialMenu(void*) {
    // Nothing else runs while a scene change is pending.
    if (VornLib::newSceneId != VornLib::sceneId) {
        return 1;
    }
    // The restart flag is traded for the start flag and the frame ends, so no key can move the
    // cursor in between.
    if (restartRequested) {
        restartRequested = false;
        startTrialRequested = true;
        return 1;
    }
    if (goNextTrial) {
        // Cleared before the lookup, so a request without a following entry is dropped instead of
        // being tried again each frame.
        goNextTrial = false;
        Pack* pack = packAt(currentPackIndex);
        TrialEntry* next = entryAt(pack, currentEntryIndex + 1);
        if (next != nullptr) {
            // Has to run before the index moves, as it still needs the entry that is being left.
            releasePreview(entryAt(pack, currentEntryIndex));
            currentEntryIndex++;
            requestPreview(next);
            startTrialFile(next->_folder.c_str(), next->_filePath);
            // When the file did not lead to a start request, the frame goes on as usual with the
            // cursor already on the next entry.
            if (startTrialRequested) {
                return 1;
            }
        }
    }
    // Comes after the requests above, so a frame that starts a trial does not load the menu's
    // pictures first.
    loadMenuAssets();
    previewUpkeep();
    updateNoiseTexture();
    updateScanlineTexture();
    for (auto& line : helpLines) {
        line->update();
    }
    for (auto& line : editorHelpLines) {
        line->update();
    }

    bool keysDone = false;
    // False means that an open box has taken the keys; the rest of the frame is skipped.
    if (editorMode && !editorMenuStep()) {
        return 1;
    }
    // In editor mode editorMenuStep has already served an open box and ended the frame, so these
    // branches serve the menu outside editor mode.
    if (inputBoxOpen) {
        updateInputBox();
        keysDone = true;
    } else if (assetPickerOpen) {
        updateAssetPicker();
        keysDone = true;
    }
    if (!keysDone) {
        if (VornLib::menuInput.keys.b == 1) {
            VornLib::playSE(41);
            // The b key goes back one level: an open entry list is closed first, and only from the
            // pack level does it leave the menu. After closing the list, the frame still goes on
            // to the other keys.
            if (entryListOpen) {
                entryListOpen = false;
                currentEntryIndex = -1;
                activateRowHelpLine();
            } else {
                std::puts("Quit");
                return reportLoadingImages();
            }
        }
        if (escapePressed()) {
            VornLib::playSE(41);
            // Unlike the b key, escape leaves the menu from an open entry list as well.
            return reportLoadingImages();
        }
        listInput(&VornLib::menuInput.keys);
    }

    // Keeps the title menu's cursor on the Trial entry.
    if (char* scene = VornLib::hostRef<char*>(VornLib::Address::currentScene)) {
        *reinterpret_cast<std::int32_t*>(scene + 0x61C) = 8;
        *reinterpret_cast<std::int32_t*>(scene + 0x620) = 8;
    }
    // No pack outro plays yet: only the fade back in after one.
    fadeIn();
    return 1;
}

void listInput(const VornLib::KeyInput* keys) {
    if (keys->d == 1) {
        openAssetPicker("All files");
        setAssetPickerMusicStopCallback(std::function<void()>());
        setAssetPickerCallback([](const std::string&) {});
        return;
    }
    if (keys->spellcard == 1) {
        // There is no return here, so the keys below already act under the new mode in the same
        // frame.
        toggleEditorMode();
    }
    if (keys->changeCard == 1) {
        // The online explorer is not part of this build.
        VornLib::playSE(41);
        return;
    }
    // Entries are opened and started only in the title scene and only from a pack, since a filter
    // row has nothing to open.
    if (keys->a == 1 && VornLib::newSceneId == titleSceneId && currentPackIndex >= 0) {
        Pack* pack = packAt(currentPackIndex);
        if (pack == nullptr || pack->_entries.empty()) {
            VornLib::playSE(41);
        } else if (currentEntryIndex == -1) {
            // Editor mode opens locked packs too, and the entry branch below makes the same
            // exception.
            if (packLocked(currentPackIndex) && !editorMode) {
                VornLib::playSE(41);
                return;
            }
            openEntryList(*pack);
        } else if (TrialEntry* entry = entryAt(pack, currentEntryIndex)) {
            if (isEntryLocked(currentEntryIndex) && !editorMode) {
                VornLib::playSE(41);
            } else {
                std::puts("Start game !");
                VornLib::playSE(40);
                startTrialFile(entry->_folder.c_str(), entry->_filePath);
                // Leaves before the direction keys, so the cursor stays on the entry being
                // started.
                return;
            }
        }
    }
    if (TrialMenuRules::stepsBack(keys->vertical)) {
        selectPrevious();
    } else if (TrialMenuRules::stepsForward(keys->vertical)) {
        selectNext();
    }
    if (TrialMenuRules::stepsBack(keys->horizontal)) {
        previousFilterValue();
    } else if (TrialMenuRules::stepsForward(keys->horizontal)) {
        nextFilterValue();
    }
}

void selectPrevious() {
    VornLib::playSE(39);
    if (currentEntryIndex == -1) {
        int packCount = static_cast<int>(loadedPacks.size());
        // Skips packs that the filters hide. The loop ends even if no pack passes, because it
        // always stops on a filter row.
        while (true) {
            currentPackIndex--;
            if (currentPackIndex == -4) {
                // Wraps from above the name filter row (-3) to the last pack; without packs this
                // gives -1, the topic row.
                currentPackIndex = packCount - 1;
            }
            // On a filter row the shown pack stays as it was, so the right panel keeps its
            // content.
            if (currentPackIndex >= 0) {
                shownPackIndex = currentPackIndex;
            }
            if (currentPackIndex < 0 || packPassesFilter(*packAt(currentPackIndex))) {
                break;
            }
        }
        activateRowHelpLine();
    } else {
        Pack* pack = packAt(currentPackIndex);
        int count = pack != nullptr ? static_cast<int>(pack->_entries.size()) : 0;
        int old = currentEntryIndex;
        currentEntryIndex--;
        if (currentEntryIndex == -1) {
            currentEntryIndex = count - 1;
        }
        // Release comes before request because both can be the same entry: in a list of one the
        // cursor wraps onto itself, and the other order would cancel the new request.
        releasePreview(entryAt(pack, old));
        requestPreview(entryAt(pack, currentEntryIndex));
    }
    scrollAfterMoveUp();
    printCursor();
    // The text is left alone in editor mode; toggleEditorMode brings it up to date when the mode
    // ends.
    if (!editorMode) {
        applyLockTextRule();
    }
}

void selectNext() {
    VornLib::playSE(39);
    if (currentPackIndex < 0 || !entryListOpen) {
        int packCount = static_cast<int>(loadedPacks.size());
        while (true) {
            currentPackIndex++;
            if (currentPackIndex >= packCount) {
                currentPackIndex = -3;
            }
            // Going down onto a filter row shows pack 0 again, whereas selectPrevious keeps the
            // last pack shown.
            shownPackIndex = currentPackIndex < 0 ? 0 : currentPackIndex;
            currentEntryIndex = -1;
            if (currentPackIndex < 0 || packPassesFilter(*packAt(currentPackIndex))) {
                break;
            }
        }
        activateRowHelpLine();
    } else {
        Pack* pack = packAt(currentPackIndex);
        int count = pack != nullptr ? static_cast<int>(pack->_entries.size()) : 0;
        int old = currentEntryIndex;
        currentEntryIndex++;
        if (currentEntryIndex >= count) {
            currentEntryIndex = 0;
            packListScroll = std::max(packListScroll, openListValue(239));
            // After wrapping from the last entry to the first, the list has to start at its top,
            // or the cursor would be above the visible rows.
            entryListScroll = 0;
        }
        releasePreview(entryAt(pack, old));
        requestPreview(entryAt(pack, currentEntryIndex));
    }
    scrollAfterMoveDown();
    printCursor();
    if (!editorMode) {
        applyLockTextRule();
    }
}

void previousFilterValue() {
    stepFilter(false);
}

void nextFilterValue() {
    stepFilter(true);
}

void toggleEditorMode() {
    editorMode = !editorMode;
    // A locked pack can be open only through editor mode, so its list is closed before the normal
    // rules apply again.
    if (currentPackIndex >= 0 && packLocked(currentPackIndex)) {
        entryListOpen = false;
        currentEntryIndex = -1;
    }
    VornLib::playSE(editorMode ? 48 : 41);
    // The two lists differ in length, so the copying below is limited to the lines they share, and
    // to the first three, which have the same roles in both.
    std::size_t shared = std::min(helpLines.size(), editorHelpLines.size());
    if (editorMode) {
        for (std::size_t i = 0; i < shared && i < 3; i++) {
            editorHelpLines[i]->_active = helpLines[i]->_active;
            helpLines[i]->_active = false;
        }
    } else {
        for (std::size_t i = 0; i < shared && i < 3; i++) {
            helpLines[i]->_active = editorHelpLines[i]->_active;
        }
        // The editor's further lines may be active as well, so the whole list is cleared and not
        // just the three copied ones.
        for (auto& line : editorHelpLines) {
            line->_active = false;
        }
        // selectPrevious and selectNext skip this rule in editor mode, so the text may belong to
        // an earlier cursor position.
        applyLockTextRule();
    }
}

void scrollAfterMoveUp() {
    Pack* pack = packAt(currentPackIndex);
    if (currentPackIndex < 0) {
        entryListScroll = 0;
    } else if (currentEntryIndex < 0) {
        auto index = static_cast<std::uint32_t>(currentPackIndex);
        // Tested first, so the unsigned subtraction below cannot wrap around.
        if (index < packListScroll) {
            packListScroll = index;
        } else if (index - packListScroll > 6) {
            // Seven closed pack rows fit. Wrapping to pack 9 from scroll 0 gives scroll 3, so that
            // rows 3 to 9 are visible.
            packListScroll = index - 6;
        }
    } else if (pack != nullptr && static_cast<std::size_t>(currentEntryIndex) + 1 == pack->_entries.size()) {
        packListScroll = openListValue(229);
        if (currentEntryIndex > 15) {
            // Sixteen entries fit. Wrapping to entry 19 of a list of 20 gives scroll 4, which puts
            // the cursor on the last visible row.
            entryListScroll = static_cast<std::uint32_t>(currentEntryIndex - 15);
        }
    } else if (static_cast<std::uint32_t>(currentEntryIndex) < entryListScroll) {
        entryListScroll = static_cast<std::uint32_t>(currentEntryIndex);
    }
}

void scrollAfterMoveDown() {
    if (currentPackIndex < 0) {
        // Reached after wrapping past the last pack, so the list below the filters starts again at
        // its first pack.
        packListScroll = 0;
        entryListScroll = 0;
    } else if (currentEntryIndex < 0) {
        if (entryListOpen) {
            packListScroll = std::max(packListScroll, openListValue(239));
        } else if (static_cast<std::uint32_t>(currentPackIndex) >= packListScroll &&
                   static_cast<std::uint32_t>(currentPackIndex) - packListScroll > 6) {
            // Keeps the cursor on the seventh and last visible row: moving to pack 7 at scroll 0
            // gives scroll 1.
            packListScroll = static_cast<std::uint32_t>(currentPackIndex) - 6;
        }
        entryListScroll = 0;
    } else if (static_cast<std::uint32_t>(currentEntryIndex) >= entryListScroll &&
               static_cast<std::uint32_t>(currentEntryIndex) - entryListScroll > 15) {
        // Keeps the cursor on the sixteenth visible row: entry 16 at scroll 0 gives scroll 1.
        entryListScroll = static_cast<std::uint32_t>(currentEntryIndex) - 15;
    }
}

bool editorMenuStep() {
    // The input box goes before the asset picker, the same order as in updateTrialMenu and
    // renderTrialMenu.
    if (inputBoxOpen) {
        updateInputBox();
        return false;
    }
    if (assetPickerOpen) {
        updateAssetPicker();
        return false;
    }
    // The pack editor's pages take their keys here once they exist.
    return true;
}

// ---- Rendering ----

namespace {

void drawFilterRows() {
    Vector2<unsigned> drawn = filterArrowSprite.getSize();
    int w = static_cast<int>(drawn.x);
    int h = static_cast<int>(drawn.y);
    int imageWidth = static_cast<int>(imageSize(filterArrowSprite).x);
    const int xs[3] = {40, 260, 480};
    const int ys[3] = {70, 80, 90};
    // One sprite serves for the left and right arrows; rect.left chooses the half of the image and
    // is set again before each pass.
    filterArrowSprite.rect.left = 0;
    for (int row = 0; row < 3; row++) {
        filterArrowSprite.setPosition({xs[row] - w, ys[row]});
        drawSprite(filterArrowSprite);
    }
    filterArrowSprite.rect.left = imageWidth / 2;
    for (int row = 0; row < 3; row++) {
        filterArrowSprite.setPosition({xs[row] + 120, ys[row]});
        drawSprite(filterArrowSprite);
    }
    if (currentPackIndex == -1) {
        // The bar starts 7 pixels above the row's centre line: h / 2 + 90 - 7 = h / 2 + 83 for the
        // topic row.
        drawGameCursor(480, h / 2 + 83, 180, 16);
    } else if (currentPackIndex == -2) {
        drawGameCursor(260, h / 2 + 73, 180, 16);
    } else if (currentPackIndex == -3) {
        drawGameCursor(40, h / 2 + 63, 180, 16);
    }
    const int centres[3] = {100, 320, 540};
    for (int row = 0; row < 3; row++) {
        Vector2<int> size = filterTextSizes[row];
        // Each text is centred on the middle of the 120 pixels between its arrows: a name 80 wide
        // in the first column starts at 100 - 40 = 60.
        filterSprite(row).setPosition({centres[row] - size.x / 2, h / 2 + ys[row] - size.y / 2});
        drawSprite(filterSprite(row));
    }
}

Vector2<int> truncated(const Vector2<float>& position) {
    return {static_cast<int>(position.x), static_cast<int>(position.y)};
}

// Draws the plate behind a pack row and moves position on exactly as drawPackRow and drawEntryRows
// do: 35 for the pack, then 15 for each visible entry or 5 for a closed pack. A change to those
// heights has to be made here too, or the plates drift away from their rows.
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

void drawEntryRows(Pack& pack, Vector2<float>& position) {
    bool stoppedEarly = false;
    for (std::size_t i = entryListScroll; i < pack._entries.size(); i++) {
        TrialEntry& e = *pack._entries[i];
        int x = static_cast<int>(position.x);
        int y = static_cast<int>(position.y);
        if (position.y >= 100) {
            e.prepareSprites();
            // The extra mark stands where the rank would go, so it is drawn only while the entry
            // has no rank (-1).
            if (e._extra && e._score == -1) {
                extraMarkSprite.setPosition({x + 271, y - 5});
                drawSprite(extraMarkSprite);
            }
            if (isEntryLocked(static_cast<int>(i))) {
                // The lock picture is shared with drawPackRow, which draws it at 64 x 64, so the
                // size is set before each use.
                lockIconSprite.setSize({32, 32});
                lockIconSprite.setPosition({x + 271, y - 10});
                drawSprite(lockIconSprite);
                if (e._nameHiddenWhenLocked && !editorMode) {
                    for (int c = 0; c < 4; c++) {
                        // The placeholder takes over the colours of the real name, so a hidden row
                        // matches the others.
                        hiddenNameSprite.fillColors[c] = e._nameSprite.fillColors[c];
                    }
                    hiddenNameSprite.setPosition({x + 100, y});
                    drawSprite(hiddenNameSprite);
                } else {
                    // The tint is set on every draw because the same sprite is grey or white
                    // depending on the lock and the mode.
                    e._nameSprite.tint = editorMode ? DxVornColor::White : DxVornColor(128, 128, 128, 255);
                    e._nameSprite.setPosition({x + 100, y});
                    drawSprite(e._nameSprite);
                }
            } else {
                e._nameSprite.tint = DxVornColor::White;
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
        // With the pack in the first row the entries start at 116 + 35 = 151. After 16 entries y
        // is 391 and the loop stops, which matches the limit of 15 in the scroll functions.
        if (position.y > 379) {
            // The lower arrow appears only if entries remain after the last one drawn; a list that
            // ends exactly at the border gets none.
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
    // A pack with an error text shows it in place of the author line.
    Sprite& secondLine = pack._errorSprite.texture.hasTexture() ? pack._errorSprite : pack._authorSprite;
    if (!packPassesFilter(pack)) {
        // A filtered pack leaves position unchanged, so the next one takes its place without a
        // gap.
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
            lockIconSprite.setSize({64, 64});
            lockIconSprite.setPosition({x + 18, y - 14});
            drawSprite(lockIconSprite);
        }
        secondLine.setPosition({x + 75, y + 17});
        drawSprite(secondLine);
        if (anyScore && !pack._entries.empty()) {
            // Unplayed entries count as -1 and lower the average: the ranks 3, 2 and -1 give 4 / 3
            // = 1, so the second quarter of the rank image is shown.
            int average = sum / static_cast<int>(pack._entries.size());
            if (average < 0) {
                average = 0;
            }
            packRankSprite.rect.left = average * static_cast<int>(imageSize(packRankSprite).x) / 4;
            packRankSprite.setPosition({x + 296, y - 8});
            drawSprite(packRankSprite);
        }
    }
    if (selected) {
        Vector2<int> c{x, y};
        if (currentEntryIndex != -1) {
            c.x += 25;
            // The cursor row is relative to the scrolled list: entry 5 at scroll 2 is 3 * 15 + 33
            // = 78 pixels below the pack row.
            c.y += (currentEntryIndex - static_cast<int>(entryListScroll)) * 15 + 33;
        }
        drawGameCursor(c.x + 70, c.y + 1, 300, 16);
    }
    if (position.y >= 100 && position.y <= 406) {
        // The first matching case wins: an error outranks editor mode, and editor mode outranks
        // the lock, so a locked pack looks open while editing.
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
    if (!(selected && entryListOpen)) {
        position.y += 5;
        return;
    }
    drawEntryRows(pack, position);
}

void drawLoadingGears() {
    // One sprite is drawn as two gears turning in opposite directions. The sign is flipped back
    // for the second, so previewUpkeep goes on adding to the same angle.
    loadingGearSprite.setRotation(-loadingGearSprite.getRotation());
    loadingGearSprite.setPosition({540, 243});
    drawSprite(loadingGearSprite);
    loadingGearSprite.setRotation(-loadingGearSprite.getRotation());
    loadingGearSprite.setPosition({563, 225});
    drawSprite(loadingGearSprite);
}

void drawRightPanel() {
    // Uses the shown pack and not the cursor's, so the panel stays filled while the cursor is on a
    // filter row.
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
    TrialEntry* entry = entryAt(shown, currentEntryIndex);
    if (entry == nullptr) {
        return;
    }
    if (isEntryLocked(currentEntryIndex) && !editorMode) {
        drawSprite(noiseSprite);
        drawSprite(scanlineSprite);
        // The lock text follows the kind of entry: an extra asks for perfect ranks, a normal one
        // names the entry before it.
        drawSprite(entry->_extra ? perfectLockTextSprite : lockTextSprite);
        drawSprite(lockedPreviewSprite);
        drawSprite(previewFrameSprite);
        return;
    }
    // _previewImage is looked at only when no load is running; during a load the gears take its
    // place.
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
    // The scan lines and the frame are drawn after the picture because they lie over it.
    drawSprite(scanlineSprite);
    drawSprite(previewFrameSprite);
}

} // namespace

void renderTrialMenu(void*) {
    if (menuAssetsLoaded) {
        drawFilterRows();
        drawSprite(titleSprite);
        Vector2<float> position{16, 116};
        for (std::size_t i = packListScroll; i < loadedPacks.size(); i++) {
            // The plates are drawn in a pass of their own, so that no plate covers the text, icons
            // or cursor of another row.
            drawPackRowPlate(*loadedPacks[i], position, static_cast<int>(i) == currentPackIndex);
            if (position.y > 394) {
                break;
            }
        }
        position = {16, 116};
        for (std::size_t i = packListScroll; i < loadedPacks.size(); i++) {
            drawPackRow(loadedPacks[i], position, static_cast<int>(i) == currentPackIndex);
            // Rows start at 116 and a closed pack takes 40, so after seven of them y is 396 and
            // drawing stops.
            if (position.y > 394) {
                break;
            }
        }
        const ScrollingText* activeLine = nullptr;
        for (const auto& line : helpLines) {
            line->render();
            activeLine = line->_active ? line.get() : activeLine;
        }
        for (const auto& line : editorHelpLines) {
            line->render();
            activeLine = line->_active ? line.get() : activeLine;
        }
        drawSprite(previewPanelSprite);
        // The version label sits just above the active help line, or at the bottom of the screen
        // when no line is active.
        int bottom = activeLine != nullptr ? activeLine->getPosition().y : 480;
        versionSprite.setPosition({639 - versionTextSize.x, bottom - versionTextSize.y - 1});
        drawSprite(versionSprite);
        if (!loadedPacks.empty()) {
            drawRightPanel();
        }
    }
    if (inputBoxOpen) {
        renderInputBox();
        // An open box ends the drawing here, so the fade overlay does not darken it.
        return;
    }
    if (assetPickerOpen) {
        renderAssetPicker();
        return;
    }
    // Drawn last so that it covers the whole menu, and also drawn while the assets are not loaded.
    fadeOverlay.draw();
}
