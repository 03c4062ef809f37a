#pragma once
// A loaded trial pack, its trial entries, and the registry of loaded packs.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "Images/Image.hpp"
#include "Trial/MenuSide.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

class PackIcon;

// One scenario of a pack; a running trial sees it as its PlayedEntry.
class TrialEntry : public PlayedEntry {
public:
    // An invalid element leaves _filePath empty; the caller then discards the entry.
    TrialEntry(std::int8_t score, const std::string& folder, const nlohmann::json& element);
    // Waits for the preview threads started for this entry.
    ~TrialEntry();
    TrialEntry(const TrialEntry&) = delete;
    TrialEntry& operator=(const TrialEntry&) = delete;

    // A rank 0 to 3, or -1 for none; loads the rank picture on the first rank.
    void setScore(std::int8_t score);
    // Game thread: makes _nameSprite, _descriptionSprite and (for a rank read from score.dat)
    // _scoreSprite the first time they are needed, so that loading many packs creates no texture for
    // entries nobody looks at. Call before drawing or measuring them; cheap once done.
    void prepareSprites() override;
    // Starts a preview thread unless one runs or a preview is present; always with force. Game thread.
    void loadPreview(bool force);
    // Game thread: takes the image a preview thread finished into _previewImage (the previous one is
    // destroyed here, never on the thread). False when none was waiting. Call before using _previewImage.
    bool adoptLoadedPreview();

    const std::string& playedName() const override;
    void updatePreview() override;
    void drawPreview() override;
    void drawDescription() override;

    std::atomic<bool> _previewWanted{false};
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

    bool _spritesMade = false;
    // "description" was a string (an empty one included).
    bool _descriptionGiven = false;
    // Preview threads started and not finished for this entry.
    std::atomic<int> _previewThreads{0};
    // An image a preview thread has built, handed to the game thread by adoptLoadedPreview.
    std::mutex _previewMutex;
    std::unique_ptr<Image> _loadedPreview;
};

class Pack {
public:
    // folder: a local pack folder with its trailing separator, or an online pack's link. Reports every
    // problem in a message box; a pack that failed to load is still valid, with few or no entries.
    Pack(const std::string& folder, const nlohmann::json& object);
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;
    ~Pack();

    // Game thread: makes _nameSprite, _authorSprite and _descriptionSprite the first time they are
    // needed, so that loading many packs renders no text for packs nobody looks at. Call before drawing
    // or measuring them; cheap once done. _errorSprite, _standSprite and _icon are made by the
    // constructor.
    void prepareSprites();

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
    // The compatible pack's author line: "By " + this, made by prepareSprites (none: no author line).
    std::optional<std::string> _shownAuthor;
    bool _spritesMade = false;
};

// The registry. Game thread only, apart from what the preview and explorer threads touch.
extern std::vector<std::shared_ptr<Pack>> loadedPacks;
// Pack names and modes share one key space.
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByNameOrMode;
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByCategory;
extern std::vector<std::string> packNameList;
extern std::vector<std::string> packCategoryList;
extern std::vector<std::string> packModeList;
