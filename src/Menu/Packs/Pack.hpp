#pragma once
// A loaded trial pack and the registry of loaded packs. A pack owns its entries (TrialEntry.hpp).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "Menu/Packs/TrialEntry.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

class PackIcon;
struct PackFileOrigin;

// Where a pack is built from, and where its problems go.
struct PackSource {
    // A pack of the server's list, built from its checked link: its pictures come only over HTTP
    // from that link (never from a file), it has no scores, and its preview threads are not the
    // registry's.
    bool server = false;
    // Takes the boxes of its warnings and errors (text, caption, type) instead of the message box:
    // a list of thousands of packs says its problems once.
    std::function<void(const std::string& text, const std::string& caption, std::uint32_t type)> report;
};

// The box of a pack's problem, through its source's report when it has one.
void reportPackProblem(const PackSource& source, const std::string& text, const std::string& caption,
                       std::uint32_t type);

class Pack {
public:
    // folder: a local pack folder with its trailing separator, or an online pack's link. Reports every
    // problem in a message box; a pack that failed to load is still valid, with few or no entries.
    Pack(const std::string& folder, const nlohmann::json& object);
    Pack(const std::string& folder, const nlohmann::json& object, const PackSource& source);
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
    // pack.json held an object: only then may the editor write the pack back.
    bool _fileIsObject = false;
    // The "scenarios" array was read into _entries (a pack that failed before it has none).
    bool _scenariosRead = false;
    // The object read and what the writer made of it right after reading: whatever the editor leaves
    // unchanged is written back as the file had it. Null when pack.json was not an object.
    std::shared_ptr<const PackFileOrigin> _origin;
};

// The registry. Game thread only, apart from what the preview and explorer threads touch.
extern std::vector<std::shared_ptr<Pack>> loadedPacks;
// Pack names and modes share one key space.
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByNameOrMode;
extern std::map<std::string, std::vector<std::shared_ptr<Pack>>> packsByCategory;
extern std::vector<std::string> packNameList;
extern std::vector<std::string> packCategoryList;
extern std::vector<std::string> packModeList;

// The best rank of each entry (0 to 3, -1 for none) of the first pack under nameOrMode whose
// category is category, in entry order; empty when there is no such pack.
std::vector<int> bestRanks(const std::string& nameOrMode, const std::string& category);

// Builds, orders and scores the entries of a pack from its "scenarios" array.
void readEntries(Pack& pack, const nlohmann::json& scenarios);
void readEntries(Pack& pack, const nlohmann::json& scenarios, const PackSource& source);
