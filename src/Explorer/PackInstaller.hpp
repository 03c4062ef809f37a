#pragma once
// Downloading and installing a server pack: the archive's path and the target folder from the pack's
// link, the progress texts, the download, and the installation of the zip archive into the packs
// folder. Every entry's name is checked before the disk changes, every entry's CRC-32 is checked, the
// archive is extracted into a fresh folder beside the packs and swapped in only when all of it is
// written, and the player's score.dat and its backup are carried over. A pack folder that is a link
// is never replaced. A failure or a crash at any point leaves the
// installed pack as it was (or, after the swap, the new one whole). The disk is handed in.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Explorer/PackList.hpp"

// The archive of a pack on the server and the folder it installs into.
struct PackDownloadTarget {
    std::string zipPath;    // "/some/pack.zip" for the link http://server/some/pack/
    std::string folderName; // "pack": one safe name, the install's folder under the packs folder
};

// The archive and folder of a link from the list. Nothing when the link is not a folder on this
// server ("http://" + packServerName, a path, a closing "/"), when its path could not be sent as is,
// or when its last part is no safe folder name; `refusal` then receives the box text.
std::optional<PackDownloadTarget> packDownloadTarget(const PackServer& server, const std::string& link,
                                                     std::string* refusal = nullptr);

// The five progress texts of a download: steps 1 to 4, then the success text.
std::array<std::string, 5> packDownloadStepTexts(const std::string& zipPath);

// The disk as the installer needs it: a POSIX edge natively, a Win32 one in the DLL, fakes in tests.
// Paths use "/" (Windows takes it too).
class InstallFile {
public:
    virtual ~InstallFile() = default;
    virtual bool write(const void* data, std::size_t size) = 0;
    // Closes the file, first flushing it to the disk when `durable`; false when either fails.
    virtual bool finish(bool durable) = 0;
};

class InstallDisk {
public:
    virtual ~InstallDisk() = default;
    // A link is what these say of the link itself, never of what it points to.
    virtual bool isFolder(const std::string& path) = 0;
    virtual bool isFile(const std::string& path) = 0;
    // A symbolic link or a junction (a reparse point).
    virtual bool isLink(const std::string& path) = 0;
    // Creates one folder; true when it exists afterwards.
    virtual bool makeFolder(const std::string& path) = 0;
    // Creates or truncates a file for writing; null on failure (errorText tells why).
    virtual std::unique_ptr<InstallFile> create(const std::string& path) = 0;
    // The whole file, or nothing.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    // Renames a file or folder (a link: the link itself); fails when `to` exists. Written through to
    // the disk.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Removes a file, or a folder with everything in it; true when nothing is left. A link, at the top
    // or anywhere inside, is removed itself: what it points to stays.
    virtual bool removeTree(const std::string& path) = 0;
    // The names in a folder (without "." and ".."); empty when it cannot be read.
    virtual std::vector<std::string> list(const std::string& folder) = 0;
    // The system's text for the last failure of this thread.
    virtual std::string errorText() = 0;
    // An archive's UTF-8 name as this disk's calls take it; nothing when they cannot write it as it is.
    virtual std::optional<std::string> systemName(const std::string& utf8) { return utf8; }
};

// The real disk of this build.
InstallDisk& systemInstallDisk();

// The packs folder named by the packs' search pattern (the folder, a separator and a star).
std::string packsFolderOf(const std::string& searchPattern);

// Where the installs of a packs folder are staged: a folder beside it, so that the pack loader never
// mistakes a half-written pack for an installed one. Renames between the two stay on one volume.
std::string installStagingFolder(const std::string& packsFolder);

// Finishes or undoes swaps that a crash interrupted, and drops leftovers of failed installs: a pack
// moved aside but not replaced is put back. Run before the packs are loaded, and by every install.
void recoverPackInstalls(const std::string& packsFolder, InstallDisk& disk = systemInstallDisk());

// What an archive may hold: a zip bomb is refused before anything is written.
struct PackInstallLimits {
    std::uint64_t maxEntries = 20000;
    std::uint64_t maxTotalSize = 512ull * 1024 * 1024; // uncompressed bytes
};

// The downloaded archive: in memory, or (large ones) in a temporary file.
struct PackArchive {
    std::string bytes; // used when path is empty
    std::string path;  // a file the caller removes afterwards
};

// The worker's side effects: progress (once after the download, once after verification, once after
// extraction) and console lines. Both may be called from the worker thread.
struct InstallEvents {
    std::function<void()> advance;
    std::function<void(const std::string& line)> say;
};

// The installation's outcome: the failure's box text when it failed.
struct InstallOutcome {
    bool installed = false;
    std::string failureText;
};

// Installs the archive into packsFolder + "/" + target.folderName. Box texts name the zip path.
InstallOutcome installPackArchive(const PackArchive& archive, const PackDownloadTarget& target,
                                  const std::string& packsFolder, const InstallEvents& events,
                                  InstallDisk& disk = systemInstallDisk(), const PackInstallLimits& limits = {});

// A 32-bit process holds archives up to this size in memory; larger ones go to a temporary file.
inline constexpr std::size_t packArchiveMemoryLimit = 16 * 1024 * 1024;
// No pack archive is larger.
inline constexpr std::uint64_t maxPackArchiveSize = 1024ull * 1024 * 1024;

// Fetches the archive of a pack: its answer's body kept in memory up to packArchiveMemoryLimit, larger
// ones streamed to `spillPath` (its folder is created). Throws what the HTTP client throws.
using ArchiveFetch = std::function<PackArchive(const HttpRequest& request, const std::string& spillPath)>;
PackArchive fetchArchiveOverSocket(const HttpRequest& request, const std::string& spillPath);

// The whole worker job short of reloading the registry: download (the progress then 1), verification
// (2), extraction (3). The caller reloads the packs, then shows the success text.
InstallOutcome downloadAndInstallPack(const PackServer& server, const PackDownloadTarget& target,
                                      const std::string& packsFolder, const InstallEvents& events,
                                      const ArchiveFetch& fetch = fetchArchiveOverSocket,
                                      InstallDisk& disk = systemInstallDisk(), const PackInstallLimits& limits = {});
