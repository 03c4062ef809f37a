// Input: the disk as an earlier install and the player left it (is the pack installed, with the
// player's score.dat, what an interrupted install left beside the packs), where the disk fails once or
// the game ends, then the archive's entries (a name from a pack's usual names, its data). The archive
// is installed over the pack on a disk in memory, and what the next start repairs is repaired. Checks
// that the installed pack is then the old one or the new one whole (the new one with the player's
// scores carried over), that a refused or failed install leaves the old one as it was, that an install
// nothing disturbed and nothing is wrong with goes through, that no other pack changes, and that only
// files nobody knows stay beside the packs.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/JsonReading.hpp"
#include "Explorer/PackInstaller.hpp"
#include "ZipWriter.hpp"
#include "FuzzCheck.hpp"

namespace {

struct Crash {};

// Path to a file's bytes, or nothing for a folder. Paths use "/", the game folder "game" is the root.
using Nodes = std::map<std::string, std::optional<std::string>>;

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// Calls that change the disk are counted from 1: call failAt fails without effect, call crashAt ends
// the game (what was written before stays).
class MemoryDisk : public InstallDisk {
public:
    Nodes nodes;
    int calls = 0;
    int failAt = 0;
    int crashAt = 0;

    bool isFolder(const std::string& path) override { return path == "game" || isNode(path, false); }
    bool isFile(const std::string& path) override { return isNode(path, true); }
    bool isLink(const std::string&) override { return false; }
    bool makeFolder(const std::string& path) override {
        if (!step())
            return false;
        if (isFolder(path))
            return true;
        if (nodes.count(path) != 0 || !isFolder(parentOf(path)))
            return false;
        nodes[path] = std::nullopt;
        return true;
    }
    std::unique_ptr<InstallFile> create(const std::string& path) override {
        if (!step() || isFolder(path) || !isFolder(parentOf(path)))
            return nullptr;
        nodes[path] = std::string();
        return std::make_unique<File>(*this, path);
    }
    std::optional<std::string> read(const std::string& path) override {
        if (!isFile(path))
            return std::nullopt;
        return nodes[path];
    }
    bool rename(const std::string& from, const std::string& to) override {
        if (!step() || nodes.count(from) == 0 || isFolder(to) || isFile(to) || !isFolder(parentOf(to)) ||
            under(to, from))
            return false;
        Nodes moved;
        for (auto it = nodes.begin(); it != nodes.end();) {
            if (it->first == from || under(it->first, from)) {
                moved[to + it->first.substr(from.size())] = it->second;
                it = nodes.erase(it);
            } else {
                ++it;
            }
        }
        nodes.insert(moved.begin(), moved.end());
        return true;
    }
    bool removeTree(const std::string& path) override {
        if (!step())
            return nodes.count(path) == 0;
        for (auto it = nodes.begin(); it != nodes.end();)
            it = it->first == path || under(it->first, path) ? nodes.erase(it) : std::next(it);
        return true;
    }
    std::vector<std::string> list(const std::string& folder) override {
        std::vector<std::string> names;
        for (const auto& [path, content] : nodes)
            if (parentOf(path) == folder)
                names.push_back(path.substr(folder.size() + 1));
        return names;
    }
    std::string errorText() override { return "the disk failed"; }

private:
    class File : public InstallFile {
    public:
        File(MemoryDisk& disk, std::string path) : _disk(disk), _path(std::move(path)) {}
        bool write(const void* data, std::size_t size) override {
            if (!_disk.step() || !_disk.isFile(_path))
                return false;
            _disk.nodes[_path]->append(static_cast<const char*>(data), size);
            return true;
        }
        bool finish(bool) override { return _disk.step(); }

    private:
        MemoryDisk& _disk;
        std::string _path;
    };

    bool isNode(const std::string& path, bool file) const {
        const auto it = nodes.find(path);
        return it != nodes.end() && it->second.has_value() == file;
    }
    bool step() {
        calls++;
        if (calls == crashAt)
            throw Crash{};
        return calls != failAt;
    }
};

const std::string packs = "game/packs";
const std::string installed = packs + "/x";
const std::string staging = packs + ".install";

// The pack's usual names, a few differing only in case, and folders.
const char* const names[] = {"pack.json", "score.dat", "trial.json", "assets/", "assets/icon.png", "assets/a/b.gif",
                             "SCORE.DAT", "outro.lua", "Trial.json", "assets",  "notes.txt",       "pack.json"};

// The subtree of a folder, by paths relative to it (the folder itself as "").
Nodes subtree(const Nodes& nodes, const std::string& folder) {
    Nodes tree;
    for (const auto& [path, content] : nodes)
        if (path == folder)
            tree[""] = content;
        else if (under(path, folder))
            tree[path.substr(folder.size() + 1)] = content;
    return tree;
}

// Everything but the pack installed over and the staging folder.
Nodes others(const Nodes& nodes) {
    Nodes rest;
    for (const auto& [path, content] : nodes)
        if (path != installed && !under(path, installed) && path != staging && !under(path, staging))
            rest[path] = content;
    return rest;
}

std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    MemoryDisk disk;
    disk.nodes[packs] = std::nullopt;
    disk.nodes[packs + "/other"] = std::nullopt;
    disk.nodes[packs + "/other/pack.json"] = "{}";
    disk.nodes[packs + "/other/score.dat"] = "\x01";
    if (flags & 1) {
        if (flags & 0x80) {
            disk.nodes[installed] = "a file where the pack folder belongs";
        } else {
            disk.nodes[installed] = std::nullopt;
            disk.nodes[installed + "/pack.json"] = "{\"old\":1}";
            disk.nodes[installed + "/assets"] = std::nullopt;
            disk.nodes[installed + "/assets/old.png"] = "old picture";
            if (flags & 2)
                disk.nodes[installed + "/score.dat"] = std::string("\x03\x00\xff", 3);
        }
    }
    if (flags & 0x7C)
        disk.nodes[staging] = std::nullopt;
    if (flags & 4) {
        disk.nodes[staging + "/x.old"] = std::nullopt;
        disk.nodes[staging + "/x.old/pack.json"] = "{\"older\":1}";
        disk.nodes[staging + "/x.old/score.dat"] = "\x02";
    }
    if (flags & 8) {
        disk.nodes[staging + "/x.new"] = std::nullopt;
        disk.nodes[staging + "/x.new/half.json"] = "{";
    }
    if (flags & 16)
        disk.nodes[staging + "/x.download"] = "PK";
    if (flags & 32) {
        disk.nodes[staging + "/y.old"] = std::nullopt;
        disk.nodes[staging + "/y.old/pack.json"] = "{\"y\":1}";
    }
    if (flags & 64)
        disk.nodes[staging + "/notes.txt"] = "the player's own file";

    // The archive: each entry a name byte (its high bit deflates), a length byte and the data.
    std::vector<ZipItem> items;
    for (std::size_t at = 3; at + 2 <= size;) {
        const std::uint8_t pick = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        items.emplace_back(names[(pick & 0x7F) % (sizeof(names) / sizeof(names[0]))],
                           std::string(reinterpret_cast<const char*>(data) + at + 2, length), (pick & 0x80) != 0);
        if (items.back().name.back() == '/')
            items.back().data.clear();
        at += 2 + length;
    }
    PackArchive archive;
    archive.bytes = makeZip(items);

    // What the install starts from: the repairs any start makes first.
    MemoryDisk baseline;
    baseline.nodes = disk.nodes;
    recoverPackInstalls(packs, baseline);
    const Nodes oldPack = subtree(baseline.nodes, installed);
    const Nodes otherPacks = others(baseline.nodes);

    // The pack the archive makes: its entries (a later one over an earlier one), not its score.dat,
    // and the player's score.dat. Clean: no name twice (case folded), no file where a folder goes, every
    // pack.json valid JSON.
    Nodes newPack;
    newPack[""] = std::nullopt;
    bool clean = true;
    bool hasDescription = false;
    std::set<std::string> seen;
    const auto addFolder = [&](const std::string& path) {
        const auto it = newPack.find(path);
        if (it != newPack.end() && it->second)
            clean = false;
        newPack[path] = std::nullopt;
    };
    for (const ZipItem& item : items) {
        const bool folder = item.name.back() == '/';
        const std::string path = folder ? item.name.substr(0, item.name.size() - 1) : item.name;
        clean = seen.insert(folded(path)).second && clean;
        if (item.name == "pack.json") {
            hasDescription = true;
            // The loader would refuse a description that is no JSON: the install refuses it first.
            try {
                parseOutsideJson(item.data);
            } catch (const std::exception&) {
                clean = false;
            }
        }
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            addFolder(path.substr(0, slash));
        if (folder) {
            addFolder(path);
        } else if (folded(path) != "SCORE.DAT") {
            const auto it = newPack.find(path);
            if (it != newPack.end() && !it->second)
                clean = false;
            newPack[path] = item.data;
        }
    }
    if (const auto scores = oldPack.find("score.dat"); scores != oldPack.end() && scores->second)
        newPack["score.dat"] = scores->second;
    clean = clean && hasDescription && !items.empty();

    disk.failAt = data[1];
    disk.crashAt = data[2];
    InstallEvents events;
    events.advance = [] {};
    events.say = [](const std::string&) {};
    std::optional<InstallOutcome> outcome;
    try {
        outcome = installPackArchive(archive, PackDownloadTarget{"/p/x.zip", "x"}, packs, events, disk);
    } catch (const Crash&) {
    }
    const bool disturbed = disk.failAt != 0 && disk.failAt <= disk.calls;
    // The next start.
    disk.failAt = 0;
    disk.crashAt = 0;
    recoverPackInstalls(packs, disk);

    const Nodes nowPack = subtree(disk.nodes, installed);
    require(others(disk.nodes) == otherPacks);
    for (const std::string& name : disk.list(staging))
        require(name == "notes.txt");
    if (outcome) {
        require(outcome->installed == outcome->failureText.empty());
        require(nowPack == (outcome->installed ? newPack : oldPack));
        // A name twice may be refused or the later one kept: both are checked above.
        if (clean && !disturbed)
            require(outcome->installed);
    } else {
        require(nowPack == oldPack || nowPack == newPack);
    }
    return 0;
}
