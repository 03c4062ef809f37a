#pragma once
// Reading a pack description (a pack folder's pack.json, or an element of a server's list) as the pack
// loader does: its texts, icon, stand picture, modes, characters, compatibility and scenarios, with the
// warnings and errors it shows. The game's side is handed in (pictures, boxes, the score file, what is
// installed), so the reader is portable and fuzzed; Pack, PackIcon and TrialEntry take their members
// from what it gives.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Menu/Packs/PackWriter.hpp"

struct PictureSize {
    unsigned int x = 0;
    unsigned int y = 0;
};

enum class PackPictureSlot { icon, stand };

// What the reader asks of the game.
struct PackReadSide {
    // Loads a picture into the slot's sprite: isPath, a file of the pack (or of the server pack's link),
    // else a game asset. The picture's size, nothing when none was loaded.
    std::function<std::optional<PictureSize>(PackPictureSlot slot, const std::string& path, bool isPath)> loadPicture;
    // A warning box, and the loading error box. Every one missing from the side is left out.
    std::function<void(const std::string& text)> warn;
    std::function<void(const std::string& text)> fail;
    // A console line.
    std::function<void(const std::string& line)> log;
    // The ranks score.dat holds for the first `count` entries; without it every entry has none.
    std::function<std::vector<std::int8_t>(const std::string& scorePath, std::size_t count)> readRanks;
    // One of the placeholder authors of a pack that names none.
    std::function<std::string()> placeholderAuthor;
    bool swrDataMissing = false;
};

// The icon as read: what pack.json says, the size before clamping and the sprite's size.
struct PackIconRead {
    PackFileIcon file;
    float sizeX = 0;
    float sizeY = 0;
    unsigned int spriteWidth = 0;
    unsigned int spriteHeight = 0;
    bool loaded = false; // a picture was loaded: without one the pack shows no icon
};

// "isPath" of an "icon" or "stand" object: false when absent; a value that is not a boolean throws
// the JSON library's type error.
bool isPathMember(const nlohmann::json& object);

// Float to integer with the fraction cut off, held inside the target's range.
int saturatedInt(double value);
unsigned int saturatedUnsigned(double value);

// The "icon" value, any type. Nothing when it names no picture path, or a pack path that leaves the
// pack (warned). Throws the JSON library's type error for an "isPath" that is not a boolean.
std::optional<PackIconRead> readPackIcon(const std::string& folder, const nlohmann::json& icon,
                                         const PackReadSide& side);

// One scenario as read; nothing for an element that is no object or names no safe "file" (the caller
// warns). A preview path that leaves the pack is warned about and dropped.
struct PackScenarioRead {
    PackFileEntry entry;
    bool descriptionGiven = false; // "description" was a string (an empty one included)
    std::string filePath;          // folder + "\" + file
    std::string previewPath;       // folder + preview, empty without one
    PackFileOrigin origin;         // the element and the writer's object of it
};
// `packFile`, when given, is the object that holds the element: the origin keeps the element as a part
// of it rather than as a copy.
std::optional<PackScenarioRead> readPackScenario(const std::string& folder, const nlohmann::json& element,
                                                 const PackReadSide& side,
                                                 const std::shared_ptr<const nlohmann::json>& packFile = nullptr);

// A whole description. folder: a pack folder with its trailing separator, or a server pack's link.
struct PackRead {
    PackFileContent content; // what pack.json says, in the writer's terms
    bool fileIsObject = false;
    bool scenariosRead = false;
    std::string scorePath;
    std::string outroPath;
    std::optional<PackIconRead> icon;
    // The stand picture's size, when a picture was asked for and the path was accepted.
    std::optional<PictureSize> standSize;
    // Compatibility: the error text's facts, when the pack cannot be played.
    bool compatibilityError = false;
    bool swrMissing = false;
    std::vector<std::string> missingCharacters;
    std::optional<std::string> requiredVersion; // when the version is the cause
    // The author line of a playable pack (a placeholder when it names none).
    std::optional<std::string> shownAuthor;
    // Ordered as the menu lists them (regular before extra, file order kept), each with its rank.
    std::vector<PackScenarioRead> scenarios;
    std::vector<std::int8_t> ranks; // one per scenario, -1 for none
    // What was read and the writer's object of it right after reading (see PackFileOrigin).
    std::optional<PackFileOrigin> origin;
};
PackRead readPackDescription(const std::string& folder, const nlohmann::json& object, const PackReadSide& side);
// The same, keeping the object read for the writer without copying it.
PackRead readPackDescription(const std::string& folder, const std::shared_ptr<const nlohmann::json>& file,
                             const PackReadSide& side);
