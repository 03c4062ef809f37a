#pragma once
// Writing pack.json: the object built from what a pack holds, what is kept of the file it was read
// from, the text it is saved as, and the score file's order. No host, no disk.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Common/SavedFile.hpp"

// pack.json is saved through the crash-safe writer with this fallback copy, and read back through it.
inline const std::string packBackupName = "pack_backup.json";
// A torn pack.json no longer parses: the reader then takes the backup.
bool isWholePackFile(const FileBytes& content);

// What pack.json says of one scenario.
struct PackFileEntry {
    std::string description;
    std::string file;
    std::string name;
    std::string preview;
    bool extra = false;
    bool mayBeLocked = true;
    bool nameHiddenWhenLocked = false;
};

// What pack.json says of the icon. The rectangle's width and height are the shown size.
struct PackFileIcon {
    bool isPath = false;
    float offsetX = 0;
    float offsetY = 0;
    std::string path;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    float scale = 1;
    bool xMirror = false;
    bool yMirror = false;
};

// What pack.json says of a pack; an empty text is a member left out.
struct PackFileContent {
    std::string author;
    std::string category;
    std::vector<std::string> characters;
    std::string description;
    std::optional<PackFileIcon> icon;
    std::string minVersion;
    std::vector<std::string> modes;
    std::string name;
    std::string outro;
    std::string requirement;
    std::vector<PackFileEntry> entries;
    std::string standPath;
    bool standIsPath = false;
};

// The object a pack or a scenario was read from, and the object the writer makes of what was read
// right after reading. A member whose written form is still the one made after reading was not edited,
// and is written back as the file had it (absent included).
struct PackFileOrigin {
    // A scenario's element shares its pack's whole object.
    std::shared_ptr<const nlohmann::json> source;
    // Makes asRead from what was read, when a save first compares: most packs read are never saved, and
    // the object costs several times the reading of the file.
    std::function<nlohmann::json()> makeAsRead;
    mutable std::optional<nlohmann::json> madeAsRead;

    const nlohmann::json& asRead() const {
        if (!madeAsRead) {
            madeAsRead = makeAsRead();
        }
        return *madeAsRead;
    }
};

nlohmann::json scenarioObject(const PackFileEntry& entry);
// Every member under its condition; "characters", "modes" and "scenarios" always, possibly empty.
nlohmann::json packObject(const PackFileContent& pack);

// The source with every member that differs between asRead and now replaced by now's (or removed when
// now has none). Members the writer does not know stay as they were.
nlohmann::json keepUnedited(const nlohmann::json& source, const nlohmann::json& asRead, const nlohmann::json& now);

// One scenario as it is written: its source element when nothing of it was edited, else its object.
nlohmann::json scenarioToWrite(const PackFileEntry& entry, const PackFileOrigin* origin);

// The whole pack.json object of a pack read from `origin` (none for a pack made by the editor): the
// scenarios array is the source's when no scenario changed, else built from the entries, each through
// scenarioToWrite. entryOrigins holds one element per entry (null for an entry the editor made).
nlohmann::json writePackObject(const PackFileContent& pack, const PackFileOrigin* origin,
                               const std::vector<const PackFileOrigin*>& entryOrigins);

// The file text: four spaces per level, bytes above 0x7F as they are, CR LF line ends (the file is
// written as a text file), no line break after the last brace. Throws the JSON library's type error
// for a string that is not valid UTF-8.
std::string packFileText(const nlohmann::json& object);

// The object of a new pack: the author, no characters, the program's version, no scenarios.
nlohmann::json newPackObject(const std::string& author);

// A profile name made plain ASCII: a byte with the high bit set starts a two-byte character, written
// as one "?"; a lead byte at the very end is one "?" too.
std::string toAsciiName(const char* name);

// The order in which the reader will list entries saved in this order: regular ones first, then extra
// ones, each group in saved order. Indices into the saved list.
std::vector<std::size_t> readerOrder(const std::vector<bool>& extra);

// The ranks of score.dat for entries saved in this order, one per entry in the reader's order.
std::vector<std::int8_t> ranksInReaderOrder(const std::vector<bool>& extra, const std::vector<std::int8_t>& ranks);
