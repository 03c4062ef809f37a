#pragma once
// A loaded trial pack, its trial entries, and the registry of loaded packs.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Images/Image.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

class PackIcon;

// One scenario of a pack.
class TrialEntry {
public:
    bool _previewWanted = false;
    bool _extra = false;
    std::atomic<bool> _previewBusy{false};
    bool _mayBeLocked = true;
    bool _nameHiddenWhenLocked = false;
    std::int8_t _score = -1;
    std::string _filePath;
    std::string _folder;
    std::string _name;
    std::string _file;
    std::string _previewPath;
    std::string _preview;
    std::string _description;
    std::unique_ptr<Image> _previewImage;
    VornLib::DrawUtils::Sprite _nameSprite;
    VornLib::DrawUtils::Sprite _descriptionSprite;
    VornLib::DrawUtils::Sprite _scoreSprite;
};

class Pack {
public:
    ~Pack();

    bool _standIsPath = false;
    std::string _folder;
    std::string _name;
    std::string _category;
    std::string _author;
    std::string _scorePath;
    std::string _outroPath;
    std::string _minVersion;
    std::string _requirement;
    std::string _standPath;
    std::string _outro;
    std::string _description;
    std::unique_ptr<PackIcon> _icon;
    std::vector<std::string> _modes;
    std::vector<std::string> _characters;
    VornLib::DrawUtils::Sprite _nameSprite;
    // The pack has a compatibility error exactly when this sprite has a texture.
    VornLib::DrawUtils::Sprite _errorSprite;
    VornLib::DrawUtils::Sprite _authorSprite;
    VornLib::DrawUtils::Sprite _standSprite;
    VornLib::DrawUtils::Sprite _descriptionSprite;
    std::vector<std::unique_ptr<TrialEntry>> _entries;
};

// The registry. Game thread only, apart from what the preview and explorer threads touch.
extern std::vector<std::shared_ptr<Pack>> loadedPacks;
// Pack names and modes share one key space.
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByNameOrMode;
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByCategory;
extern std::vector<std::string> packNameList;
extern std::vector<std::string> packCategoryList;
extern std::vector<std::string> packModeList;
