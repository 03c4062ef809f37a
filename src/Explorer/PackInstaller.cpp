#include "Explorer/PackInstaller.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zip.h>

#include "Common/JsonReading.hpp"
#include "Common/PathSafety.hpp"
#include "Common/SavedFile.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Network/Crc32.hpp"
#include "Network/Http.hpp"

namespace {

// ---- links ----

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A name Windows keeps as given for one file or folder: no device, no character it refuses or reads
// as a separator, no trailing dot or blank (which it would drop).
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || isDeviceName(name))
        return false;
    if (name.back() == '.' || name.back() == ' ')
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            return false;
    return true;
}

// A name for one folder directly under the packs folder.
bool isSafeFolderName(const std::string& name) {
    return !isPathUnsafe(name) && isPlainName(name);
}

// Every part of an entry's path a plain name (both separators count).
bool hasPlainParts(const std::string& path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (!isPlainName(path.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// A path that goes into the request line as is: printable, no query, fragment or backslash, and no
// empty, "." or ".." parts.
bool isPlainUrlPath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/')
        return false;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#' || c == '\\')
            return false;
    }
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// ---- the archive ----

struct ZipDiscard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipEntry = std::unique_ptr<zip_file_t, ZipFileClose>;

// Entries are read in blocks of this size: large enough that libzip's per-call work does not show.
constexpr std::size_t readBlockSize = 64 * 1024;

class InstallFailure : public std::exception {
public:
    explicit InstallFailure(std::string detail) : _detail(std::move(detail)) {}
    const char* what() const noexcept override { return _detail.c_str(); }

private:
    std::string _detail;
};

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%X", static_cast<unsigned>(value));
    return text;
}

std::string folded(std::string name) {
    for (char& c : name)
        c = upper(c);
    return name;
}

// The player's scores live in these files of the pack folder (the loader reads the backup when
// score.dat is missing); an archive's own copies never replace them.
const std::string playerFiles[] = {scoreFileName, scoreBackupName};

bool isPlayerFile(const std::string& name) {
    for (const std::string& file : playerFiles)
        if (folded(name) == folded(file))
            return true;
    return false;
}

// A leading "./" (as tar-like tools write "-C dir .") names the same file as the name without it.
std::string withoutLeadingDots(const std::string& name) {
    std::size_t start = 0;
    while (name.size() >= start + 2 && name[start] == '.' && (name[start + 1] == '/' || name[start + 1] == '\\'))
        start += 2;
    return name.substr(start);
}

bool isDescriptionName(const std::string& name) {
    return foldCase(name) == "pack.json";
}

struct EntryPlan {
    zip_uint64_t index;
    std::string name;     // as the archive gives it, for messages and the console
    std::string diskName; // without a leading "./", in the system's code page
    bool folder;          // a name ending with "/"
    bool skipped;         // the archive's score.dat or its backup
    bool hasCrc;
    std::uint32_t crc;
};

class Installation {
public:
    Installation(const PackDownloadTarget& target, const std::string& packsFolder, const InstallEvents& events,
                 InstallDisk& disk, const PackInstallLimits& limits)
            : _target(target), _packsFolder(packsFolder), _events(events), _disk(disk), _limits(limits),
              _buffer(readBlockSize) {}

    void run(const PackArchive& archive) {
        open(archive);
        verify();
        checkTarget();
        advance();
        extract();
        advance();
    }

    // Removes what a failed run left in the staging folder; the installed pack was never touched.
    void cleanUp() {
        if (!_fresh.empty())
            _disk.removeTree(_fresh);
        recoverPackInstalls(_packsFolder, _disk);
    }

private:
    void advance() {
        if (_events.advance)
            _events.advance();
    }

    void say(const std::string& line) {
        if (_events.say)
            _events.say(line);
    }

    void open(const PackArchive& archive) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = archive.path.empty()
                                       ? zip_source_buffer_create(archive.bytes.data(), archive.bytes.size(), 0, &error)
                                       : zip_source_file_create(archive.path.c_str(), 0, -1, &error);
        if (source == nullptr) {
            const std::string text = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw InstallFailure("Can't create zip source: " + text);
        }
        zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (zip == nullptr) {
            const std::string text = zip_error_strerror(&error);
            zip_source_free(source);
            zip_error_fini(&error);
            throw InstallFailure("Can't open zip from source: " + text);
        }
        zip_error_fini(&error);
        _zip.reset(zip);
    }

    ZipEntry openEntry(const EntryPlan& entry) {
        zip_file_t* file = zip_fopen_index(_zip.get(), entry.index, 0);
        if (file == nullptr)
            throw InstallFailure("Error when reading zip file " + entry.name + ": " + zip_strerror(_zip.get()));
        return ZipEntry(file);
    }

    // Reads the whole entry, handing each block to `use`; returns its CRC-32. The bytes count toward
    // the archive's limit as they come, so a size the directory understates cannot slip past it.
    template <class Use>
    std::uint32_t readEntry(const EntryPlan& entry, std::uint64_t& total, Use use) {
        ZipEntry file = openEntry(entry);
        std::uint32_t crc = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), _buffer.data(), _buffer.size());
            // libzip checks the stored CRC too, at the entry's end: our own value is the one to show.
            if (got < 0 && zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_CRC && crc != entry.crc)
                return crc;
            if (got < 0)
                throw InstallFailure("Error when reading zip file " + entry.name + ": " +
                                     zip_file_strerror(file.get()));
            if (got == 0)
                break;
            total += static_cast<std::uint64_t>(got);
            if (total > _limits.maxTotalSize)
                throw InstallFailure(tooLarge());
            crc = crc32(_buffer.data(), static_cast<std::uint32_t>(got), crc);
            use(_buffer.data(), static_cast<std::size_t>(got));
        }
        return crc;
    }

    std::string shown(const std::string& name) const { return _disk.systemName(name).value_or(name); }

    std::string tooLarge() const {
        return "The archive unpacks to more than " + std::to_string(_limits.maxTotalSize) + " bytes";
    }

    // Every name and size is checked before anything is read, and every CRC before the disk changes.
    void verify() {
        const zip_int64_t count = zip_get_num_entries(_zip.get(), 0);
        if (count < 0)
            throw InstallFailure("Can't open zip from source: " + std::string(zip_strerror(_zip.get())));
        if (static_cast<std::uint64_t>(count) > _limits.maxEntries)
            throw InstallFailure("The archive holds " + std::to_string(count) + " entries, more than " +
                                 std::to_string(_limits.maxEntries));
        if (count == 0)
            throw InstallFailure("The archive holds no files");
        std::uint64_t declared = 0;
        bool hasDescription = false;
        std::string nestedDescription; // a pack.json one folder down: the folder was zipped, not its files
        // Each name as Windows compares it (case folded), the file or folder it names, and the entry.
        std::map<std::string, std::pair<bool, std::string>> names;
        const auto claim = [&](const std::string& path, bool folder, const std::string& entryName) {
            const auto [place, added] = names.emplace(foldCase(path), std::make_pair(folder, entryName));
            if (!added && !(folder && place->second.first))
                throw InstallFailure("Zip contains two entries for one file: " + place->second.second + " and " +
                                     entryName);
        };
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); i++) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(_zip.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || stat.name == nullptr ||
                stat.name[0] == '\0')
                throw InstallFailure("Zip contains an entry without a name (entry " + std::to_string(i) + ")");
            // Boxes and the console show the name in the system's code page, where it has one.
            const std::string name = stat.name;
            EntryPlan entry{i, shown(name), {}, false, false, (stat.valid & ZIP_STAT_CRC) != 0, stat.crc};
            // A folder entry's closing "/" is no part of the path check.
            entry.folder = name.back() == '/' || name.back() == '\\';
            const std::string given = entry.folder ? name.substr(0, name.size() - 1) : name;
            const std::string path = withoutLeadingDots(given + (entry.folder ? "/" : ""));
            const std::string checked = entry.folder && !path.empty() ? path.substr(0, path.size() - 1) : path;
            if (path.empty() && entry.folder && given == ".") {
                // "./" is the archive's root: nothing to make.
                declared += (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
                continue;
            }
            if (checked.empty() || leadsOutOfFolder(checked))
                throw InstallFailure("Zip contains a relative path: " + entry.name);
            // Devices (CON, NUL, COM1) and names Windows would change are no files of a pack.
            if (!hasPlainParts(checked))
                throw InstallFailure("Zip contains an invalid file name: " + entry.name);
            const std::optional<std::string> diskName = _disk.systemName(checked);
            if (!diskName || !hasPlainParts(*diskName))
                throw InstallFailure("Zip contains a file name this system cannot write: " + entry.name);
            entry.diskName = *diskName;
            entry.skipped = !entry.folder && isPlayerFile(checked);
            if (!entry.folder && isDescriptionName(checked))
                hasDescription = true;
            const std::size_t slash = checked.find_first_of("/\\");
            if (!entry.folder && nestedDescription.empty() && slash != std::string::npos &&
                checked.find_first_of("/\\", slash + 1) == std::string::npos &&
                isDescriptionName(checked.substr(slash + 1)))
                nestedDescription = shown(checked.substr(0, slash));
            // Names that differ only in case are one file on Windows: the later would overwrite the
            // earlier. The archive's scores are never written, so they claim nothing.
            if (!entry.skipped) {
                for (std::size_t part = checked.find_first_of("/\\"); part != std::string::npos;
                     part = checked.find_first_of("/\\", part + 1))
                    claim(checked.substr(0, part), true, entry.name);
                claim(checked, entry.folder, entry.name);
            }
            if (stat.valid & ZIP_STAT_SIZE) {
                declared += stat.size;
                if (declared > _limits.maxTotalSize)
                    throw InstallFailure(tooLarge());
            }
            _entries.push_back(std::move(entry));
        }
        // Without its description the folder would be no pack: the installed one is worth more.
        if (!hasDescription && !nestedDescription.empty())
            throw InstallFailure("The archive holds no pack.json at its root: it is in the folder " +
                                 nestedDescription +
                                 "/. The pack's files must be at the archive's root: zip the files inside the "
                                 "pack's folder, not the folder itself");
        if (!hasDescription)
            throw InstallFailure("The archive holds no pack.json");

        std::uint64_t total = 0;
        for (const EntryPlan& entry : _entries) {
            if (entry.hasCrc) {
                const std::uint32_t crc = readEntry(entry, total, [](const char*, std::size_t) {});
                if (crc != entry.crc) {
                    say("CRC mismatch for file " + entry.name + ": Expected " + hex(entry.crc) + " but got " +
                        hex(crc));
                    throw InstallFailure("CRC mismatch for file " + entry.name + ": expected " + hex(entry.crc) +
                                         " but got " + hex(crc));
                }
            } else {
                say("Warning: File " + entry.name + " doesn't contain a CRC");
            }
            say(entry.name);
        }
        checkDescription();
    }

    // The loader would refuse a pack.json that is no JSON, or one nested too deeply, at every start:
    // such an archive replaces nothing.
    void checkDescription() {
        for (const EntryPlan& entry : _entries) {
            if (entry.folder || !isDescriptionName(entry.diskName))
                continue;
            std::string text;
            std::uint64_t total = 0;
            readEntry(entry, total, [&](const char* data, std::size_t size) { text.append(data, size); });
            try {
                parseOutsideJson(text);
            } catch (const std::exception& error) {
                throw InstallFailure("File " + entry.name + " is not valid: " + error.what());
            }
        }
    }

    // Moving a linked folder aside would break the link, and its target is no folder of ours to
    // replace: the player made that link, and it stays as it is.
    void checkTarget() {
        const std::string installed = _packsFolder + "/" + _target.folderName;
        if (_disk.isLink(installed))
            throw InstallFailure("The pack folder " + installed +
                                 " is a link to another folder; remove the link to install the pack there");
    }

    void makeFolder(const std::string& path) {
        if (!_disk.makeFolder(path))
            throw InstallFailure("Error creating folder " + path + ": " + _disk.errorText());
    }

    // The folders of a path under the fresh folder, outermost first.
    void makeParents(const std::string& name) {
        for (std::size_t slash = name.find_first_of("/\\"); slash != std::string::npos;
             slash = name.find_first_of("/\\", slash + 1))
            if (slash > 0)
                makeFolder(_fresh + "/" + name.substr(0, slash));
    }

    // The pack's own files are not flushed one by one (that would cost the install seconds): a crash of
    // the game leaves them whole in the system's cache, and the server has them all again. The
    // player's scores are flushed, as every save of them is.
    void writeFile(const std::string& path, bool durable, const std::function<void(InstallFile&)>& fill) {
        std::unique_ptr<InstallFile> file = _disk.create(path);
        if (!file)
            throw InstallFailure("Error opening file " + path + " for writing: " + _disk.errorText());
        fill(*file);
        if (!file->finish(durable))
            throw InstallFailure("Error writing file " + path + ": " + _disk.errorText());
    }

    void extract() {
        const std::string staging = installStagingFolder(_packsFolder);
        const std::string installed = _packsFolder + "/" + _target.folderName;
        // A crash of an earlier install may have left the installed pack aside: put it back first.
        recoverPackInstalls(_packsFolder, _disk);
        // Still aside, it holds the player's scores, and the swap below would drop it.
        const std::string aside = staging + "/" + _target.folderName + ".old";
        if ((_disk.isFolder(aside) || _disk.isFile(aside)) && !_disk.isFolder(installed) && !_disk.isFile(installed))
            throw InstallFailure("Error moving " + aside + " back to " + installed + ": " + _disk.errorText());
        makeFolder(staging);
        _fresh = staging + "/" + _target.folderName + ".new";
        _disk.removeTree(_fresh);
        makeFolder(_fresh);

        std::uint64_t total = 0;
        for (const EntryPlan& entry : _entries) {
            makeParents(entry.diskName);
            if (entry.folder) {
                makeFolder(_fresh + "/" + entry.diskName);
                continue;
            }
            if (entry.skipped) {
                say("Keeping the player's scores: the archive's " + entry.name + " is not installed");
                continue;
            }
            const std::string path = _fresh + "/" + entry.diskName;
            writeFile(path, false, [&](InstallFile& file) {
                const std::uint32_t crc = readEntry(entry, total, [&](const char* data, std::size_t size) {
                    if (!file.write(data, size))
                        throw InstallFailure("Error writing file " + path + ": " + _disk.errorText());
                });
                // The data was checked a moment ago; a source that changed under us is no archive to trust.
                if (entry.hasCrc && crc != entry.crc)
                    throw InstallFailure("CRC mismatch for file " + entry.name + ": expected " + hex(entry.crc) +
                                         " but got " + hex(crc));
            });
        }

        // A pack save that was committed but never finished holds the newest ranks in its group file.
        const std::string committedScores = savedGroupTempPath(installed + "/" + scoreFileName);
        const bool saveCommitted = _disk.isFile(installed + "/" + packSaveMarkerName) && _disk.isFile(committedScores);
        for (const std::string& name : playerFiles) {
            const std::string scores =
                    saveCommitted && name == scoreFileName ? committedScores : installed + "/" + name;
            if (!_disk.isFile(scores))
                continue;
            const std::optional<std::string> bytes = _disk.read(scores);
            if (!bytes)
                throw InstallFailure("Error reading the player's scores " + scores + ": " + _disk.errorText());
            const std::string copy = _fresh + "/" + name;
            writeFile(copy, true, [&](InstallFile& file) {
                if (!file.write(bytes->data(), bytes->size()))
                    throw InstallFailure("Error writing file " + copy + ": " + _disk.errorText());
            });
        }

        swapIn(staging, installed);
    }

    // Two renames; recoverPackInstalls repairs a crash between them.
    void swapIn(const std::string& staging, const std::string& installed) {
        const std::string aside = staging + "/" + _target.folderName + ".old";
        _disk.removeTree(aside);
        const bool hadCopy = _disk.isFolder(installed) || _disk.isFile(installed);
        if (hadCopy && !_disk.rename(installed, aside))
            throw InstallFailure("Error moving " + installed + " aside: " + _disk.errorText());
        if (!_disk.rename(_fresh, installed)) {
            const std::string error = _disk.errorText();
            if (hadCopy)
                _disk.rename(aside, installed);
            throw InstallFailure("Error moving the new pack to " + installed + ": " + error);
        }
        _fresh.clear();
        _disk.removeTree(aside);
        if (_disk.list(staging).empty())
            _disk.removeTree(staging);
    }

    const PackDownloadTarget& _target;
    const std::string& _packsFolder;
    const InstallEvents& _events;
    InstallDisk& _disk;
    const PackInstallLimits& _limits;
    std::vector<char> _buffer;
    ZipArchive _zip;
    std::vector<EntryPlan> _entries;
    std::string _fresh; // the staging copy, while it is not swapped in
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::optional<PackDownloadTarget> packDownloadTarget(const PackServer& server, const std::string& link,
                                                     std::string* refusal) {
    const std::string prefix = packServerUrl(server);
    const auto refuse = [&]() -> std::optional<PackDownloadTarget> {
        if (refusal != nullptr)
            *refusal = "Pack download refused: the link " + link + " is not a pack folder on " + prefix + "/";
        return std::nullopt;
    };
    if (link.size() < prefix.size() + 3 || link.compare(0, prefix.size(), prefix) != 0 || link.back() != '/')
        return refuse();
    const std::string path = link.substr(prefix.size(), link.size() - prefix.size() - 1);
    if (!isPlainUrlPath(path))
        return refuse();
    PackDownloadTarget target;
    target.zipPath = path + ".zip";
    target.folderName = path.substr(path.rfind('/') + 1);
    if (!isSafeFolderName(target.folderName))
        return refuse();
    return target;
}

std::array<std::string, 5> packDownloadStepTexts(const std::string& zipPath) {
    const std::string zipText = "<color AAAAFF>" + zipPath + "</color>";
    return {zipText + "<br>Step 1/4: Downloading", zipText + "<br>Step 2/4: Verifying file integrity",
            zipText + "<br>Step 3/4: Extracting files", zipText + "<br>Step 4/4: Reloading packs",
            "Successfully downloaded<br>" + zipText};
}

std::string packsFolderOf(const std::string& searchPattern) {
    std::string folder = searchPattern;
    if (folder.size() >= 2 && folder.back() == '*' &&
        (folder[folder.size() - 2] == '\\' || folder[folder.size() - 2] == '/'))
        folder.resize(folder.size() - 2);
    return folder;
}

std::string installStagingFolder(const std::string& packsFolder) {
    std::string folder = packsFolder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + ".install";
}

void recoverPackInstalls(const std::string& packsFolder, InstallDisk& disk) {
    const std::string staging = installStagingFolder(packsFolder);
    if (!disk.isFolder(staging))
        return;
    for (const std::string& name : disk.list(staging)) {
        const std::string path = staging + "/" + name;
        if (endsWith(name, ".old")) {
            const std::string installed = packsFolder + "/" + name.substr(0, name.size() - 4);
            // Moved aside but never replaced: the swap was cut between its two renames.
            if (!disk.isFolder(installed) && !disk.isFile(installed))
                disk.rename(path, installed);
            else
                disk.removeTree(path);
        } else if (endsWith(name, ".new") || endsWith(name, ".download")) {
            disk.removeTree(path);
        }
    }
    if (disk.list(staging).empty())
        disk.removeTree(staging);
}

InstallOutcome installPackArchive(const PackArchive& archive, const PackDownloadTarget& target,
                                  const std::string& packsFolder, const InstallEvents& events, InstallDisk& disk,
                                  const PackInstallLimits& limits) {
    Installation installation(target, packsFolder, events, disk, limits);
    try {
        installation.run(archive);
        return {true, {}};
    } catch (const std::exception& error) {
        installation.cleanUp();
        return {false, "Pack download " + target.zipPath + " failed: " + error.what()};
    }
}

PackArchive fetchArchiveOverSocket(const HttpRequest& request, const std::string& spillPath) {
    InstallDisk& disk = systemInstallDisk();
    PackArchive archive;
    std::unique_ptr<InstallFile> spill;
    const auto spillFailure = [&](const std::string& what) {
        return std::runtime_error("Error writing the download to " + spillPath + ": " + what);
    };
    const auto onBody = [&](std::string_view block) {
        if (!spill && archive.bytes.size() + block.size() <= packArchiveMemoryLimit) {
            archive.bytes.append(block);
            return;
        }
        if (!spill) {
            disk.makeFolder(spillPath.substr(0, spillPath.find_last_of("/\\")));
            spill = disk.create(spillPath);
            if (!spill)
                throw spillFailure(disk.errorText());
            archive.path = spillPath;
            if (!spill->write(archive.bytes.data(), archive.bytes.size()))
                throw spillFailure(disk.errorText());
            std::string().swap(archive.bytes);
        }
        if (!spill->write(block.data(), block.size()))
            throw spillFailure(disk.errorText());
    };
    Socket socket;
    makeHttpDownload(socket, request, onBody, maxPackArchiveSize);
    if (spill && !spill->finish(false))
        throw spillFailure(disk.errorText());
    return archive;
}

InstallOutcome downloadAndInstallPack(const PackServer& server, const PackDownloadTarget& target,
                                      const std::string& packsFolder, const InstallEvents& events,
                                      const ArchiveFetch& fetch, InstallDisk& disk, const PackInstallLimits& limits) {
    const std::string spillPath = installStagingFolder(packsFolder) + "/" + target.folderName + ".download";
    PackArchive archive;
    try {
        archive = fetch(packServerRequest(server, target.zipPath), spillPath);
    } catch (const HTTPErrorException& error) {
        disk.removeTree(spillPath);
        return {false, "Pack download failed: " + shownErrorText(error.what())};
    } catch (const std::exception& error) {
        disk.removeTree(spillPath);
        return {false, "Pack download " + target.zipPath + " failed: " + shownErrorSentence(error.what())};
    }
    if (events.advance)
        events.advance();
    InstallOutcome outcome = installPackArchive(archive, target, packsFolder, events, disk, limits);
    if (!archive.path.empty()) {
        disk.removeTree(archive.path);
        recoverPackInstalls(packsFolder, disk); // drops the staging folder when nothing else is in it
    }
    return outcome;
}
