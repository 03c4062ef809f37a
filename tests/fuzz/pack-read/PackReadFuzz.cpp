// Input: one byte (a server's list or a pack folder, the SWR data installed or not, the pictures found or
// not, an edit the editor makes, the marker of a pack save cut short), then for a server the body of its
// pack list, for a pack folder its files split by NULs: pack.json, pack_backup.json, pack.json's group
// temp, score.dat and score.dat's group temp (a part not given is no file). They are read as the game
// reads them: the list parsed and built pack by pack from each element whose link the install accepts, or
// the folder's save finished, its file (the backup when pack.json is missing or torn) parsed and built with
// the ranks of its score.dat. Each pack is then edited as the pack editor does and written back through the
// writer (a pack folder's pack.json and score.dat as the editor saves them), and read again. Checks that
// reading fails only through its error box and that every box names the pack, that every path it gives or
// loads stays inside the pack, that a server pack reads no scores, that the list's facts of a pack are the
// pack's own, and that what is written back reads as the pack edited: the edit there, everything else
// (ranks included) as first read.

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
#include "Menu/Packs/ScoreFile.hpp"
#include "FuzzCheck.hpp"

namespace {

using nlohmann::json;

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

struct Boxes {
    int warnings = 0;
    int failures = 0;
};

// The memory disk under the names a Windows disk gives one file: '\\' and '/' alike, a doubled one
// read as one.
class FolderStore final : public FileStore {
public:
    MemoryFileStore memory;

    bool exists(const std::string& path) override { return memory.exists(name(path)); }
    bool isReadOnly(const std::string& path) override { return memory.isReadOnly(name(path)); }
    std::optional<FileBytes> read(const std::string& path) override { return memory.read(name(path)); }
    std::unique_ptr<StoreFile> create(const std::string& path) override { return memory.create(name(path)); }
    bool moveOver(const std::string& from, const std::string& to) override {
        return memory.moveOver(name(from), name(to));
    }
    bool remove(const std::string& path) override { return memory.remove(name(path)); }

    static std::string name(const std::string& path) {
        std::string result;
        for (char c : path) {
            if (c == '\\')
                c = '/';
            if (c != '/' || result.empty() || result.back() != '/')
                result += c;
        }
        return result;
    }
};

PackReadSide sideFor(std::uint8_t flags, const std::string& folder, FileStore* store, Boxes& boxes) {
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
    // A server pack has no scores; a pack folder's are its score.dat.
    if (store != nullptr) {
        side.readRanks = [store](const std::string& path, std::size_t count) {
            return readScoreFile(path, count, *store);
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
void checkRead(const std::string& folder, const json& object, const PackRead& read, const Boxes& boxes, bool server) {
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

// The pack editor's edit of a pack read whole: its content, and the ranks of its entries.
struct Edited {
    PackFileContent content;
    std::vector<std::int8_t> ranks;
};

Edited edit(std::uint8_t flags, const PackRead& read) {
    Edited edited{read.content, read.ranks};
    switch (((flags >> 3) & 7) % 5) {
        case 0:
            break;
        case 1:
            edited.content.name = "Edited name";
            break;
        case 2:
            edited.content.category = "Edited";
            edited.content.description = "Edited text";
            break;
        case 3:
            if (!edited.content.entries.empty())
                edited.content.entries.front().extra = !edited.content.entries.front().extra;
            break;
        case 4:
            edited.content.entries.push_back(PackFileEntry{"", "new.json", "new.json", "", false, true, false});
            edited.ranks.push_back(-1);
            break;
    }
    return edited;
}

// A pack folder's files read as the loader reads them: its save finished, pack.json (or its backup)
// parsed, the pack built. False when the loader stops before building it.
bool loadFolder(std::uint8_t flags, const std::string& folder, FolderStore& store, PackRead& read, Boxes& boxes,
                json& object) {
    finishPackSave(folder, store);
    const std::optional<FileBytes> content =
            readSavedFile(folder + "pack.json", packBackupName, isWholePackFile, store);
    if (!content)
        return false;
    try {
        object = parseOutsideJson({reinterpret_cast<const char*>(content->data()), content->size()});
    } catch (const std::exception&) {
        return false;
    }
    read = readPackDescription(folder, object, sideFor(flags, folder, &store, boxes));
    return true;
}

// The edit written back (for a pack folder, pack.json and score.dat saved together as the editor saves
// them) and read again as the game reads it.
void checkWrittenBack(std::uint8_t flags, const std::string& folder, const PackRead& read, FolderStore* store) {
    const Edited edited = edit(flags, read);
    std::vector<const PackFileOrigin*> entryOrigins;
    for (const PackScenarioRead& scenario : read.scenarios)
        entryOrigins.push_back(&scenario.origin);
    const json written = writePackObject(edited.content, &*read.origin, entryOrigins);
    const std::string text = packFileText(written);
    Boxes boxesAgain;
    PackRead reread;
    if (store != nullptr) {
        std::vector<bool> extra;
        for (const PackFileEntry& entry : edited.content.entries)
            extra.push_back(entry.extra);
        require(writePackAndScores(folder, FileBytes(text.begin(), text.end()), ranksInReaderOrder(extra, edited.ranks),
                                   *store));
        json again;
        require(loadFolder(flags, folder, *store, reread, boxesAgain, again));
    } else {
        json again;
        try {
            again = parseOutsideJson(text);
        } catch (const std::exception&) {
            std::abort();
        }
        reread = readPackDescription(folder, again, sideFor(flags, folder, nullptr, boxesAgain));
    }
    require(boxesAgain.failures == 0);
    // Read back in the menu's order, each entry with its rank.
    std::vector<std::size_t> order(edited.content.entries.size());
    for (std::size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&edited](std::size_t a, std::size_t b) {
        return !edited.content.entries[a].extra && edited.content.entries[b].extra;
    });
    PackFileContent expected = edited.content;
    expected.entries.clear();
    std::vector<std::int8_t> expectedRanks;
    for (std::size_t i : order) {
        expected.entries.push_back(edited.content.entries[i]);
        expectedRanks.push_back(store != nullptr ? edited.ranks[i] : std::int8_t{-1});
    }
    require(packObject(reread.content) == packObject(expected));
    require(reread.ranks == expectedRanks);
}

void checkPack(std::uint8_t flags, const std::string& folder, const json& object, const PackRead& read,
               const Boxes& boxes, FolderStore* store) {
    checkRead(folder, object, read, boxes, store == nullptr);
    if (read.fileIsObject && boxes.failures == 0)
        checkWrittenBack(flags, folder, read, store);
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
        Boxes boxes;
        auto read =
                std::make_shared<PackRead>(readPackDescription(link, element, sideFor(flags, link, nullptr, boxes)));
        checkPack(flags, link, element, *read, boxes, nullptr);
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
    // The folder's files as a save, finished or cut short, may leave them.
    const std::string folder = "C:\\game\\packs\\x\\";
    const PackFilePaths paths = packFilePaths(folder);
    const std::string names[] = {paths.pack, savedFileBackupPath(paths.pack, packBackupName),
                                 savedGroupTempPath(paths.pack), paths.score, savedGroupTempPath(paths.score)};
    FolderStore store;
    std::size_t start = 0;
    for (const std::string& name : names) {
        if (start > text.size())
            break;
        const std::size_t end = std::min(text.find('\0', start), text.size());
        store.memory.files[FolderStore::name(name)] = FileBytes(text.begin() + start, text.begin() + end);
        start = end + 1;
    }
    if ((flags & 64) != 0)
        store.memory.files[FolderStore::name(paths.marker)] = FileBytes{'1'};
    PackRead read;
    Boxes boxes;
    json object;
    if (loadFolder(flags, folder, store, read, boxes, object))
        checkPack(flags, folder, object, read, boxes, &store);
    return 0;
}
