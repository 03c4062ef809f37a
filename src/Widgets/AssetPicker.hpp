#pragma once
// Choosing a file for a pack or a trial: the Windows open-file dialog over the file system, and the
// in-game browser of the game's packed files (a folder tree per file kind, with a preview of the
// selected file). Both hand the chosen path to a callback. Module-level state; game thread only.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "VornLib/DrawUtils/RenderingElement.hpp"

struct AssetNode;
using AssetFolder = std::map<std::string, AssetNode>;

// One file or folder of the packed data; a node without children is a file.
struct AssetNode {
    std::string _filePath;
    std::string _extension;
    AssetFolder _children;
};

// One row of the current folder.
struct AssetEntry {
    std::string _sortName;
    std::string _entryPath;
    std::string _displayName;
    VornLib::DrawUtils::Sprite _nameSprite;
    AssetFolder* _folderNode = nullptr;
    int _assetKind = 10;
};

struct AssetHistoryEntry {
    std::string _path;
    std::uint32_t _selected;
    std::uint32_t _scroll;
    AssetFolder* _folder;
};

using AssetCallback = std::function<void(const std::string&)>;

// File extension (after the name's first dot) to kind 0-9; 10 is unknown, 2 a folder.
extern const std::map<std::string, int> assetKinds;
extern const char* const assetKindLabels[11];
// Filter name (an extension, or "All files") to its root folder.
extern std::map<std::string, AssetFolder> assetTrees;

extern bool assetPickerOpen;
extern std::string assetCurrentPath;
extern AssetFolder* assetCurrentFolder;
extern std::vector<std::unique_ptr<AssetEntry>> assetEntries;
extern std::uint32_t assetSelected;
extern std::uint32_t assetScroll;
extern std::list<AssetHistoryEntry> assetHistory;
extern AssetCallback assetPickerCallback;
extern std::function<void()> assetMusicStopCallback;
extern bool previewMusicPlaying;
extern std::string previewMusicPath;

extern VornLib::DrawUtils::Sprite assetPickerFrame;
extern VornLib::DrawUtils::Sprite assetPathText;
extern VornLib::DrawUtils::Sprite assetSelectedName;
extern VornLib::DrawUtils::Sprite assetSizeText;
extern VornLib::DrawUtils::Sprite assetPreview;
extern VornLib::DrawUtils::RectangleShape assetPreviewBorder;
extern VornLib::DrawUtils::Sprite assetKindIcons[11];
extern VornLib::DrawUtils::Sprite assetKindLabelSprites[11];

// filter: Windows filter format (pairs of zero-terminated strings).
void openFileDialog(const char* filter, const std::string& folder, const AssetCallback& callback);

void loadAssetPickerAssets();
void unloadAssetPickerAssets();
// filter: an extension such as "cv2", or "All files".
void openAssetPicker(const std::string& filter);
// Opens the picker and walks into startPath ("data/character/reimu/").
void openAssetPickerAt(const std::string& filter, const std::string& startPath);
void setAssetPickerCallback(const AssetCallback& callback);
// Run when the picker stops its music preview; empty: the picker plays "data/bgm/op2.ogg".
void setAssetPickerMusicStopCallback(const std::function<void()>& callback);
void updateAssetPicker();
void renderAssetPicker();

// Loads a character palette of the packed data into the game's palette object.
void loadPalette(const char* path);

// Files the packed list's paths, once: only while assetTrees is empty.
void fetchAssetList();
