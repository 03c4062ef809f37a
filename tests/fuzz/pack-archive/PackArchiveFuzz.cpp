// Input: a whole downloaded archive. It goes through the installer's checks and, when they pass, is
// extracted into a scratch packs folder. Checks that nothing is written outside the scratch folder:
// every path the installer hands the disk lies under it and climbs nowhere, and afterwards the scratch
// folder holds the packs folder alone, with the installed pack or with nothing.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Common/PathSafety.hpp"
#include "Explorer/PackInstaller.hpp"
#include "FuzzCheck.hpp"

namespace {

namespace fs = std::filesystem;

// The real disk, each path checked before use.
class GuardedDisk : public InstallDisk {
public:
    explicit GuardedDisk(std::string root) : _root(std::move(root)) {}

    bool isFolder(const std::string& path) override { return real().isFolder(check(path)); }
    bool isFile(const std::string& path) override { return real().isFile(check(path)); }
    bool isLink(const std::string& path) override { return real().isLink(check(path)); }
    bool makeFolder(const std::string& path) override { return real().makeFolder(check(path)); }
    std::unique_ptr<InstallFile> create(const std::string& path) override { return real().create(check(path)); }
    std::optional<std::string> read(const std::string& path) override { return real().read(check(path)); }
    bool rename(const std::string& from, const std::string& to) override {
        return real().rename(check(from), check(to));
    }
    bool removeTree(const std::string& path) override { return real().removeTree(check(path)); }
    std::vector<std::string> list(const std::string& folder) override { return real().list(check(folder)); }
    std::string errorText() override { return real().errorText(); }

private:
    static InstallDisk& real() { return systemInstallDisk(); }
    const std::string& check(const std::string& path) {
        require(path.size() > _root.size() + 1 && path.compare(0, _root.size() + 1, _root + "/") == 0);
        require(!isPathUnsafe(path.substr(_root.size() + 1)));
        return path;
    }
    std::string _root;
};

std::string scratchRoot() {
    // The system's temp folder (TMPDIR): point it at a tmpfs for speed, the installer flushes every file.
    const fs::path base = fs::temp_directory_path();
    const fs::path root = base / ("vantrel-fuzz-archive-" + std::to_string(::getpid()));
    return root.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = scratchRoot();
    fs::remove_all(root);
    fs::create_directories(root + "/packs");

    PackArchive archive;
    archive.bytes.assign(reinterpret_cast<const char*>(data), size);
    PackInstallLimits limits;
    limits.maxEntries = 200;
    limits.maxTotalSize = 4 << 20;
    InstallEvents events;
    events.advance = [] {};
    events.say = [](const std::string&) {};
    GuardedDisk disk(root);
    const InstallOutcome outcome =
            installPackArchive(archive, PackDownloadTarget{"/p/x.zip", "x"}, root + "/packs", events, disk, limits);

    require(outcome.installed == outcome.failureText.empty());
    for (const auto& entry : fs::directory_iterator(root))
        require(entry.path().filename() == "packs");
    for (const auto& entry : fs::directory_iterator(root + "/packs"))
        require(entry.path().filename() == "x");
    require(fs::exists(root + "/packs/x") == outcome.installed);
    if (outcome.installed) {
        // The description, in any case: Windows opens "pack.json" as "Pack.json".
        bool described = false;
        for (const auto& entry : fs::directory_iterator(root + "/packs/x"))
            described =
                    described || (foldCase(entry.path().filename().string()) == "pack.json" && entry.is_regular_file());
        require(described);
    }
    fs::remove_all(root);
    return 0;
}
