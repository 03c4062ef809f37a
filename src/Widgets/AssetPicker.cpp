/*
 * Lets the user browse the game's packed files as folders, previews the highlighted one and hands
 * the chosen path to a callback. The packed paths are filed once into trees, one per extension and
 * one for all files; opening the picker selects a tree, and each folder change rebuilds the rows
 * from it. Path, folder, rows, selection and history are shared globals, so they must change
 * together. The update function moves through them on key input and the render function draws the
 * result.
 */
#include "Widgets/AssetPicker.hpp"
#include <windows.h>
#include <commdlg.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include "Common/Log.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Common/ModSettings.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/PackedFiles.hpp"
#include "Widgets/KeyRepeat.hpp"

using namespace VornLib::DrawUtils;
using VornLib::Vector2;

// Keys are extensions without the dot, matched with their case. The values index the labels and
// icons below, so a new kind needs an entry in both. Folders (2) and unknown files (10) have no
// extension here.
const std::map<std::string, int> assetKinds = {
        {"cv0", 1}, {"cv1", 0}, {"cv2", 3}, {"cv3", 6}, {"ogg", 4}, {"pal", 5}, {"pat", 7}, {"dat", 8}, {"sfl", 9},
};
const char* const assetKindLabels[11] = {
        "Type: Csv",         "Type: Dialog",          "Type: Folder",  "Type: Image",
        "Type: Music",       "Type: Palette",         "Type: Sfx",     "Type: Character Data",
        "Type: Menu Layout", "Type: Music Loop Info", "Type: Unknown",
};
// The current folder, the rows and the history hold plain pointers into these trees, so the trees
// must not be cleared while those are in use.
std::map<std::string, AssetFolder> assetTrees;

bool assetPickerOpen = false;
// Either empty, at the root, or ending in "/", because a row's path is this text with the name
// appended.
std::string assetCurrentPath;
AssetFolder* assetCurrentFolder = nullptr;
std::vector<std::unique_ptr<AssetEntry>> assetEntries;
std::uint32_t assetSelected = 0;
// Index of the first row drawn.
std::uint32_t assetScroll = 0;
std::list<AssetHistoryEntry> assetHistory;
AssetCallback assetPickerCallback;
std::function<void()> assetMusicStopCallback;
bool previewMusicPlaying = false;
// Has a meaning while previewMusicPlaying is set; it keeps the same music from restarting.
std::string previewMusicPath;

Sprite assetPickerFrame;
Sprite assetPathText;
Sprite assetSelectedName;
Sprite assetSizeText;
Sprite assetPreview;
RectangleShape assetPreviewBorder;
Sprite assetKindIcons[11];
Sprite assetKindLabelSprites[11];

namespace {

constexpr int folderKind = 2;
constexpr int unknownKind = 10;
constexpr int imageKind = 3;
constexpr int musicKind = 4;
constexpr int paletteKind = 5;
constexpr int loopInfoKind = 9;
// Drawing, scrolling and the left and right page steps all use this number, so they stay in
// agreement.
constexpr std::uint32_t visibleRows = 17;
constexpr int frameResource = 404;
constexpr int firstIconResource = 408;
constexpr const char* allFiles = "All files";
constexpr const char* defaultMusic = "data/bgm/op2.ogg";

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Makes a text texture; the sprite takes the text's size. Returns the text's width.
int setText(Sprite& sprite, const std::string& text, Vector2<unsigned int> box) {
    Vector2<int> size{0, 0};
    // A failed text gets size 0, and negative sizes are raised to 0, since the conversion to
    // unsigned below would turn them into huge ones.
    if (!sprite.texture.createFromText(text.c_str(), menuFont, box, &size)) {
        size = Vector2<int>{0, 0};
    }
    size.x = std::max(size.x, 0);
    size.y = std::max(size.y, 0);
    sprite.rect = TextureRect{0, 0, size.x, size.y};
    sprite.setSize(Vector2<unsigned int>{static_cast<unsigned int>(size.x), static_cast<unsigned int>(size.y)});
    return size.x;
}

void centreText(Sprite& sprite, const std::string& text, int y) {
    int width = setText(sprite, text, Vector2<unsigned int>{400, 16});
    // Centres on x = 447: a text 100 wide starts at 397.
    sprite.setPosition(Vector2<int>{447 - width / 2, y});
}

void playPickerMusic(const std::string& path) {
    VornLib::playMusic(path.c_str());
}

// Files "data/bgm/op2.ogg" as the node "op2.ogg" under data and bgm, once in the "ogg" tree and
// once in the tree of all files. A path ending in "/" has no name and is left out.
void fileAsset(const std::string& path) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        folders.push_back(path.substr(start, slash - start));
    }
    std::string name = path.substr(start);
    if (name.empty()) {
        return;
    }
    // The extension starts after the first dot, so "a.b.ogg" has the extension "b.ogg" and counts
    // as an unknown kind. A name without a dot goes into the tree with the empty key.
    std::size_t dot = name.find('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (AssetFolder* root : {&assetTrees[extension], &assetTrees[allFiles]}) {
        AssetFolder* folder = root;
        for (const std::string& part : folders) {
            folder = &(*folder)[part]._children;
        }
        AssetNode& node = (*folder)[name];
        node._filePath = path;
        node._extension = extension;
    }
}

// Folders come before files, and each group is ordered by lower-cased name. Names that differ in
// case alone compare equal, and std::sort promises no order between them.
bool compareAssetEntries(const std::unique_ptr<AssetEntry>& a, const std::unique_ptr<AssetEntry>& b) {
    bool aFolder = a->_assetKind == folderKind;
    bool bFolder = b->_assetKind == folderKind;
    if (aFolder != bFolder) {
        return aFolder;
    }
    return a->_sortName < b->_sortName;
}

// A start path's part is matched as written against the lower-cased name.
bool assetNameEquals(const AssetEntry& entry, const std::string& part) {
    return entry._sortName == part;
}

void stopPreviewMusic() {
    if (!previewMusicPlaying) {
        return;
    }
    // Cleared before the callback runs, so a callback that gets back here does not stop the music
    // a second time.
    previewMusicPlaying = false;
    if (assetMusicStopCallback) {
        // Runs a copy, so the callback may replace the stored one while it is running.
        auto callback = assetMusicStopCallback;
        callback();
    } else {
        playPickerMusic(defaultMusic);
    }
}

void showPreview() {
    Vector2<unsigned int> size = assetPreview.texture.getSize();
    // A picture without pixels has nothing to scale.
    if (size.x == 0 || size.y == 0) {
        assetPreview.texture.destroy();
        return;
    }
    centreText(assetSizeText, std::to_string(size.x) + "x" + std::to_string(size.y), 236);
    // The smaller factor makes the picture fit a box of 188 by 128 with its proportions kept.
    // 256x256 gives min(0.734, 0.5) = 0.5, so it is shown as 128x128 at (384, 106); 64x64 is
    // enlarged by 2 to the same size.
    float scale = std::min(188.0f / static_cast<float>(size.x), 128.0f / static_cast<float>(size.y));
    Vector2<unsigned int> shown{static_cast<unsigned int>(static_cast<float>(size.x) * scale),
                                static_cast<unsigned int>(static_cast<float>(size.y) * scale)};
    Vector2<int> place{448 - static_cast<int>(shown.x / 2), 170 - static_cast<int>(shown.y / 2)};
    assetPreview.rect = TextureRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    assetPreview.setSize(shown);
    assetPreview.setPosition(place);
    assetPreviewBorder.setSize(shown);
    assetPreviewBorder.setPosition(place);
}

void updateAssetPreview() {
    // Dropped first, so a row without a picture does not keep the last one's: the render function
    // draws these two whenever they have a texture.
    assetPreview.texture.destroy();
    assetSizeText.texture.destroy();
    if (assetSelected >= assetEntries.size()) {
        assetSelectedName.texture.destroy();
        stopPreviewMusic();
        return;
    }
    const AssetEntry& entry = *assetEntries[assetSelected];
    centreText(assetSelectedName, entry._displayName, 86);

    if (entry._assetKind == musicKind || entry._assetKind == loopInfoKind) {
        std::string music = entry._entryPath;
        if (entry._assetKind == loopInfoKind) {
            // Swaps the four characters of ".sfl" for ".ogg", so "op2.sfl" previews "op2.ogg".
            music = music.substr(0, music.size() >= 4 ? music.size() - 4 : 0) + ".ogg";
        }
        // Moving between a music file and its loop info, or previewing the same row again, lets
        // the music play on.
        if (!previewMusicPlaying || previewMusicPath != music) {
            playPickerMusic(music);
        }
        previewMusicPlaying = true;
        previewMusicPath = music;
        return;
    }
    // Reached by rows that play nothing, so leaving a music row ends its preview.
    stopPreviewMusic();
    if (entry._assetKind == imageKind) {
        if (assetPreview.texture.loadFromGame(entry._entryPath.c_str())) {
            showPreview();
        }
    } else if (entry._assetKind == paletteKind) {
        loadPalette(entry._entryPath.c_str());
        std::string path = entry._entryPath;
        while (!path.empty() && path.back() == '/') {
            path.pop_back();
        }
        std::size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        // A palette is shown through a picture from its own folder:
        // "data/character/x/palette000.pal" looks for "data/character/x/stand000.cv2". The
        // spelling with a blank is tried when the first does not load.
        if (assetPreview.texture.loadFromGame((folder + "/stand000.cv2").c_str()) ||
            assetPreview.texture.loadFromGame((folder + "/stand000 .cv2").c_str())) {
            showPreview();
        }
    }
}

// The current path and folder must be set before this call. It puts the selection and the scroll
// back to 0, so a caller that restores them has to do so afterwards and refresh the preview again.
void rebuildAssetEntries() {
    assetSelected = 0;
    assetScroll = 0;
    assetEntries.clear();
    setText(assetPathText, assetCurrentPath, Vector2<unsigned int>{300, 16});
    assetPathText.setPosition(Vector2<int>{109, 56});
    if (assetCurrentFolder != nullptr) {
        for (auto& [name, node] : *assetCurrentFolder) {
            auto entry = std::make_unique<AssetEntry>();
            entry->_sortName = lowerCase(name);
            entry->_displayName = name;
            entry->_entryPath = assetCurrentPath + name;
            // Points into the tree, not to a copy, so it outlives this row.
            entry->_folderNode = &node._children;
            // A node with children counts as a folder whatever its extension says.
            if (!node._children.empty()) {
                entry->_assetKind = folderKind;
            } else {
                auto kind = assetKinds.find(node._extension);
                entry->_assetKind = kind == assetKinds.end() ? unknownKind : kind->second;
            }
            setText(entry->_nameSprite, entry->_displayName, Vector2<unsigned int>{300, 16});
            assetEntries.push_back(std::move(entry));
        }
    }
    std::sort(assetEntries.begin(), assetEntries.end(), compareAssetEntries);
    // Comes after the sort, because the preview reads the row that ends up first.
    updateAssetPreview();
}

// Must run before the path or folder changes, since it saves the place that a step back returns
// to.
void pushHistory() {
    assetHistory.push_back(AssetHistoryEntry{assetCurrentPath, assetSelected, assetScroll, assetCurrentFolder});
}

// Copies: rebuilding the rows destroys the entry they come from.
void enterFolder(std::string entryPath, AssetFolder* folder) {
    assetCurrentPath = entryPath + "/";
    assetCurrentFolder = folder;
    rebuildAssetEntries();
}

// The picker counts as closed before the music callback runs.
void closePicker() {
    assetPickerOpen = false;
    stopPreviewMusic();
}

using KeyRepeat::stepsBackPast36;
using KeyRepeat::stepsForwardPast36;

} // namespace

void openFileDialog(const char* filter, const std::string& folder, const AssetCallback& callback) {
    char workingFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, workingFolder);
    char file[MAX_PATH] = {};
    char initialFolder[MAX_PATH] = {};
    // Turns a relative folder into a full path for the dialog, resolved against the present
    // working folder.
    GetFullPathNameA(folder.c_str(), MAX_PATH, initialFolder, nullptr);

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = 88;
    dialog.hwndOwner = VornLib::window;
    // The buffer starts out empty, so the dialog opens without a preset name; the chosen path is
    // written into it.
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFileTitle = nullptr;
    dialog.nMaxFileTitle = 0;
    dialog.lpstrInitialDir = initialFolder;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    dialog.lpstrTitle = "Open image file";
    BOOL chosen = GetOpenFileNameA(&dialog);
    // The dialog can change the process's working folder, which would make later relative paths
    // point elsewhere. It is put back before the result is looked at, so a cancelled dialog is
    // covered too.
    SetCurrentDirectoryA(workingFolder);
    if (!chosen) {
        VornLib::playSE(MenuSound::refuse);
        return;
    }
    if (callback) {
        callback(std::string(file));
    }
}

void fetchAssetList() {
    // The trees are built on the first opening and reused by later ones.
    if (!assetTrees.empty()) {
        return;
    }
    logLine("Fetching asset list");
    for (const char* path : VornLib::packedFiles.paths()) {
        fileAsset(path);
    }
}

void loadAssetPickerAssets() {
    for (int kind = 0; kind < 11; kind++) {
        Sprite& icon = assetKindIcons[kind];
        // Icons lie four resource numbers apart: kind 3 loads 408 + 12 = 420.
        icon.texture.loadFromResource(dllModule, firstIconResource + 4 * kind);
        icon.rect = TextureRect{0, 0, 16, 16};
        icon.setSize(Vector2<unsigned int>{16, 16});
        // Kind labels share one fixed place, so they are positioned once here and the render
        // function just draws the one it needs.
        centreText(assetKindLabelSprites[kind], assetKindLabels[kind], 266);
    }
    assetPickerFrame.texture.loadFromResource(dllModule, frameResource);
    Vector2<unsigned int> size = assetPickerFrame.texture.getSize();
    assetPickerFrame.rect = TextureRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    assetPickerFrame.setSize(size);
    assetPickerFrame.setPosition(
            Vector2<int>{(640 - static_cast<int>(size.x)) / 2, (480 - static_cast<int>(size.y)) / 2});
    assetPreviewBorder.setFillColor(DxVornColor::Transparent);
    assetPreviewBorder.setBorderColor(DxVornColor::Black);
}

void unloadAssetPickerAssets() {
    assetPickerFrame.texture.destroy();
    assetSelectedName.texture.destroy();
    assetSizeText.texture.destroy();
    assetPathText.texture.destroy();
    assetPreview.texture.destroy();
}

void openAssetPicker(const std::string& filter) {
    VornLib::playSE(MenuSound::confirm);
    // Must come before the filter's tree is looked up: that lookup adds an empty tree for an
    // unknown filter, and fetchAssetList would then take the list as already built.
    fetchAssetList();
    assetHistory.clear();
    assetCurrentPath.clear();
    assetCurrentFolder = &assetTrees[filter];
    rebuildAssetEntries();
    assetPickerOpen = true;
}

// Walks the start path one part at a time. "data/bgm/op.ogg" opens data, then bgm, and selects
// op.ogg. A part that is not found ends the walk in the folder reached so far.
void openAssetPickerAt(const std::string& filter, const std::string& startPath) {
    openAssetPicker(filter);
    const std::string characters = "data/character/";
    if (startPath.compare(0, characters.size(), characters) == 0) {
        std::string name = startPath.substr(characters.size());
        // Cuts the name at the next "/", so a path deep inside a character's folder still loads
        // that character's palette000.pal.
        name = name.substr(0, name.find('/'));
        loadPalette((characters + name + "/palette000.pal").c_str());
    }
    std::size_t start = 0;
    while (start <= startPath.size()) {
        std::size_t slash = startPath.find('/', start);
        std::string part = startPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        auto found =
                std::find_if(assetEntries.begin(), assetEntries.end(),
                             [&](const std::unique_ptr<AssetEntry>& entry) { return assetNameEquals(*entry, part); });
        if (found == assetEntries.end()) {
            break;
        }
        auto index = static_cast<std::uint32_t>(found - assetEntries.begin());
        // Set before the history entry is made, so stepping back highlights the folder that was
        // entered.
        assetSelected = index;
        if ((*found)->_assetKind != folderKind) {
            // Scrolls just far enough to make the file the last visible row: index 20 gives scroll
            // 4, which shows rows 4 to 20.
            if (index >= assetScroll + visibleRows) {
                assetScroll = index - (visibleRows - 1);
            }
            break;
        }
        pushHistory();
        // Destroys the rows, so `found` is invalid from here on and the next round searches anew.
        enterFolder((*found)->_entryPath, (*found)->_folderNode);
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    // Needed because the last rebuild previewed row 0, while the walk may have selected another
    // row since.
    updateAssetPreview();
}

// Kept from one opening to the next until it is replaced.
void setAssetPickerCallback(const AssetCallback& callback) {
    assetPickerCallback = callback;
}

void setAssetPickerMusicStopCallback(const std::function<void()>& callback) {
    assetMusicStopCallback = callback;
}

// Escape closes the picker from whatever folder is open, while the b key goes up one folder and
// closes at the root.
void updateAssetPicker() {
    if (!assetPickerOpen) {
        return;
    }
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    if (menuEscapePressed()) {
        VornLib::playSE(MenuSound::refuse);
        closePicker();
        return;
    }
    if (keys.b == 1) {
        VornLib::playSE(MenuSound::refuse);
        if (assetHistory.empty()) {
            closePicker();
            return;
        }
        AssetHistoryEntry back = assetHistory.back();
        assetCurrentPath = back._path;
        assetCurrentFolder = back._folder;
        rebuildAssetEntries();
        // Restored after the rebuild, which has just reset both to 0.
        assetSelected = back._selected;
        assetScroll = back._scroll;
        updateAssetPreview();
        assetHistory.pop_back();
    }
    // Comes after the two ways out, so a list without rows can still be left. Below here a row is
    // read and the size is reduced by 1, which needs at least one.
    if (assetEntries.empty()) {
        return;
    }
    if (keys.a == 1) {
        VornLib::playSE(MenuSound::confirm);
        const AssetEntry& entry = *assetEntries[assetSelected];
        if (entry._assetKind != folderKind) {
            // Closed before the callback runs, which gets its own copies: it may open a picker again.
            std::string path = entry._entryPath;
            AssetCallback callback = assetPickerCallback;
            closePicker();
            if (callback) {
                callback(path);
            }
            return;
        }
        pushHistory();
        // Checked while the path is still the parent's and the entry still exists; enterFolder
        // changes the one and destroys the other.
        if (assetCurrentPath == "data/character/") {
            loadPalette((entry._entryPath + "/palette000.pal").c_str());
        }
        enterFolder(entry._entryPath, entry._folderNode);
        if (assetEntries.empty()) {
            return;
        }
    }
    // Up and down wrap around the ends, while left and right move by 17 and stop there. With 40
    // rows, right from 30 goes to min(47, 39) = 39, and left from 5 goes to 0.
    auto last = static_cast<std::uint32_t>(assetEntries.size() - 1);
    if (stepsBackPast36(keys.vertical)) {
        VornLib::playSE(MenuSound::move);
        assetSelected = assetSelected == 0 ? last : assetSelected - 1;
        updateAssetPreview();
    } else if (stepsForwardPast36(keys.vertical)) {
        VornLib::playSE(MenuSound::move);
        assetSelected = assetSelected >= last ? 0 : assetSelected + 1;
        updateAssetPreview();
    }
    if (stepsBackPast36(keys.horizontal)) {
        VornLib::playSE(MenuSound::move);
        assetSelected = assetSelected < visibleRows ? 0 : assetSelected - visibleRows;
        updateAssetPreview();
    } else if (stepsForwardPast36(keys.horizontal)) {
        VornLib::playSE(MenuSound::move);
        assetSelected = std::min(assetSelected + visibleRows, last);
        updateAssetPreview();
    }
    // Keeps the selection inside the 17 visible rows with the least scrolling: stepping from row
    // 16 to 17 scrolls to 1, and wrapping from 0 to row 39 scrolls to 23.
    if (assetSelected < assetScroll) {
        assetScroll = assetSelected;
    } else if (assetSelected >= assetScroll + visibleRows) {
        assetScroll = assetSelected - (visibleRows - 1);
    }
}

void renderAssetPicker() {
    if (!assetPickerOpen) {
        return;
    }
    assetPickerFrame.draw();
    assetPathText.draw();
    // Stops at the end of the list or after 17 rows, the last of which is drawn at y = 406.
    for (std::uint32_t row = 0; row < visibleRows && assetScroll + row < assetEntries.size(); row++) {
        AssetEntry& entry = *assetEntries[assetScroll + row];
        int y = 86 + 20 * static_cast<int>(row);
        if (assetScroll + row == assetSelected) {
            drawGameCursor(130, y, 300, 16);
        }
        entry._nameSprite.setPosition(Vector2<int>{153, y + 2});
        entry._nameSprite.draw();
        // Rows of one kind share this sprite, so it has to be moved and drawn row by row.
        Sprite& icon = assetKindIcons[entry._assetKind];
        icon.setPosition(Vector2<int>{133, y});
        icon.draw();
    }
    // An empty list has no selected row to take a label from.
    if (assetSelected < assetEntries.size()) {
        assetKindLabelSprites[assetEntries[assetSelected]->_assetKind].draw();
        assetSelectedName.draw();
    }
    if (assetPreview.texture.hasTexture()) {
        assetPreview.draw();
        assetPreviewBorder.draw();
    }
    if (assetSizeText.texture.hasTexture()) {
        assetSizeText.draw();
    }
}

void loadPalette(const char* path) {
    // Logged before the load, so the log names the palette whatever comes of loading it.
    logLine("Loading palette %s", path);
    VornLib::loadPaletteFile(path);
}
