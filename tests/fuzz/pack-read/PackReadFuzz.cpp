// Input: one byte (a server's list or a pack folder, the SWR data installed or not, the pictures found or
// not, an edit the editor makes), then for a server the body of its pack list, for a pack folder pack.json,
// a NUL and pack_backup.json. They are read as the game reads them: the list parsed and built pack by pack
// from each element whose link the install accepts, or the folder's file (the backup when pack.json is
// missing or torn) parsed and built. Each pack is then edited as the pack editor does, written back through
// the writer and read again. Checks that reading fails only through its error box and that every box names
// the pack, that every path it gives or loads stays inside the pack, that a server pack reads no scores,
// that the list's facts of a pack are the pack's own, and that the file written back reads as the pack
// edited: the edit there, everything else as first read.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/JsonReading.hpp"
#include "Common/PathSafety.hpp"
#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "MemoryFileStore.hpp"
#include "Menu/Packs/PackReader.hpp"

namespace {

using nlohmann::json;

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

struct Boxes {
    int warnings = 0;
    int failures = 0;
};

PackReadSide sideFor(std::uint8_t flags, const std::string& folder, bool server, Boxes& boxes) {
    PackReadSide side;
    side.loadPicture = [flags](PackPictureSlot, const std::string& path, bool isPath) -> std::optional<PictureSize> {
        if (isPath)
            require(!isPathUnsafe(path));
        if ((flags & 4) == 0)
            return std::nullopt;
        return PictureSize{static_cast<unsigned>(path.size() % 300), 48};
    };
    side.warn = [&boxes, folder](const std::string& text) {
        require(startsWith(text, "Warning: Trial pack " + folder));
        boxes.warnings++;
    };
    side.fail = [&boxes, folder](const std::string& text) {
        require(startsWith(text, "Trial pack " + folder + " is not valid: "));
        boxes.failures++;
    };
    if (!server) {
        side.readRanks = [](const std::string&, std::size_t count) {
            std::vector<std::int8_t> ranks;
            for (std::size_t i = 0; i < count && i < 5; i++)
                ranks.push_back(static_cast<std::int8_t>(i % 5) - 1);
            return ranks;
        };
    }
    side.placeholderAuthor = [] { return std::string("Nobody"); };
    side.swrDataMissing = (flags & 2) != 0;
    return side;
}

bool inside(const std::string& path, const std::string& folder) {
    return startsWith(path, folder) && !isPathUnsafe(path.substr(folder.size()));
}

// What the reader gave for one pack, checked against what it was read from.
void checkRead(const std::string& folder, const json& object, const PackRead& read, const Boxes& boxes,
               bool server) {
    require(boxes.failures <= 1);
    require(read.fileIsObject == object.is_object() && read.origin.has_value() == read.fileIsObject);
    require(read.scenarios.size() == read.ranks.size());
    for (const PackScenarioRead& scenario : read.scenarios) {
        require(inside(scenario.filePath, folder + "\\"));
        require(scenario.previewPath.empty() || inside(scenario.previewPath, folder));
    }
    for (std::size_t i = 1; i < read.scenarios.size(); i++)
        require(read.scenarios[i - 1].entry.extra <= read.scenarios[i].entry.extra);
    if (server)
        require(std::all_of(read.ranks.begin(), read.ranks.end(), [](std::int8_t rank) { return rank == -1; }));
    require(read.outroPath.empty() || inside(read.outroPath, folder + "/"));
    require(read.compatibilityError != read.shownAuthor.has_value() || boxes.failures != 0);
    if (read.fileIsObject && boxes.failures == 0) {
        // The facts the list's tests take for a pack's, as a pack read whole has them.
        const PackFacts facts = readPackFacts(folder, object);
        require(facts.name == read.content.name && facts.category == read.content.category &&
                facts.requirement == read.content.requirement && facts.modes == read.content.modes);
    }
}

// The editor's edit of a pack read whole, its save, and the file read again.
void checkWrittenBack(std::uint8_t flags, const std::string& folder, const PackRead& read, bool server) {
    PackFileContent edited = read.content;
    switch ((flags >> 3) % 5) {
        case 0:
            break;
        case 1:
            edited.name = "Edited name";
            break;
        case 2:
            edited.category = "Edited";
            edited.description = "Edited text";
            break;
        case 3:
            if (!edited.entries.empty())
                edited.entries.front().extra = !edited.entries.front().extra;
            break;
        case 4:
            edited.entries.push_back(PackFileEntry{"", "new.json", "new.json", "", false, true, false});
            break;
    }
    std::vector<const PackFileOrigin*> entryOrigins;
    for (const PackScenarioRead& scenario : read.scenarios)
        entryOrigins.push_back(&scenario.origin);
    const json written = writePackObject(edited, &*read.origin, entryOrigins);
    json again;
    try {
        again = parseOutsideJson(packFileText(written));
    } catch (const std::exception&) {
        std::abort();
    }
    Boxes boxesAgain;
    const PackRead reread = readPackDescription(folder, again, sideFor(flags, folder, server, boxesAgain));
    require(boxesAgain.failures == 0);
    // Read back in the menu's order.
    std::stable_sort(edited.entries.begin(), edited.entries.end(),
                     [](const PackFileEntry& a, const PackFileEntry& b) { return !a.extra && b.extra; });
    require(packObject(reread.content) == packObject(edited));
}

void readPack(std::uint8_t flags, const std::string& folder, const json& object, bool server, PackRead& read) {
    Boxes boxes;
    read = readPackDescription(folder, object, sideFor(flags, folder, server, boxes));
    checkRead(folder, object, read, boxes, server);
    if (read.fileIsObject && boxes.failures == 0)
        checkWrittenBack(flags, folder, read, server);
}

// The explorer's list: parsed, then built as the explorer builds it.
void readServerList(std::uint8_t flags, const std::string& body) {
    json list;
    try {
        list = parsePackList(body);
    } catch (const std::exception&) {
        return;
    }
    const PackServer server{"127.0.0.1", 8000};
    PackMaker<PackRead> maker;
    maker.build = [flags](const std::string& link, const json& element) {
        auto read = std::make_shared<PackRead>();
        readPack(flags, link, element, true, *read);
        return read;
    };
    maker.facts = [](const PackRead& read) {
        PackFacts facts;
        facts.name = read.content.name;
        facts.category = read.content.category;
        facts.modes = read.content.modes;
        facts.requirement = read.content.requirement;
        facts.compatibilityError = read.compatibilityError;
        return facts;
    };
    maker.acceptsLink = [&server](const std::string& link, std::string& reason) {
        if (packDownloadTarget(server, link))
            return true;
        reason = "its link is not a pack folder on " + packServerUrl(server) + "/";
        return false;
    };
    std::vector<std::string> problems;
    const PackList<PackRead> built = buildPackList<PackRead>(
            list, maker, [&problems](const std::string& line) { problems.push_back(line); }, 20);
    for (const std::string& problem : problems)
        require(startsWith(problem, "Skipping the pack at "));
    require(packListProblemsText(built.omitted, 20, problems).empty() == (problems.empty() && built.omitted == 0));
    require(built.packs.size() == built.facts.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((flags & 1) != 0) {
        readServerList(flags, text);
        return 0;
    }
    // The loader's files: pack.json, or its backup when pack.json is missing or torn.
    const std::size_t nul = text.find('\0');
    MemoryFileStore store;
    store.files["x/pack.json"] = FileBytes(text.begin(), text.begin() + std::min(nul, text.size()));
    if (nul != std::string::npos)
        store.files["x/" + packBackupName] = FileBytes(text.begin() + nul + 1, text.end());
    const std::optional<FileBytes> content = readSavedFile("x/pack.json", packBackupName, isWholePackFile, store);
    require(content.has_value());
    json object;
    try {
        object = parseOutsideJson({reinterpret_cast<const char*>(content->data()), content->size()});
    } catch (const std::exception&) {
        return 0;
    }
    PackRead read;
    readPack(flags, "C:\\game\\packs\\x\\", object, false, read);
    return 0;
}
