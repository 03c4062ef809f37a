// A pack of 400 files (about 4 MiB: trial files, pictures, scripts in nested folders) installed from
// memory by the installer, against unzip extracting the same archive from a file, side by side:
// "zip-install: <unzip's time / ours> (<ours> vs <unzip>)". The installer also checks every name and
// CRC first and flushes each file it writes; both write into the same folder of one file system.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "Explorer/PackInstaller.hpp"
#include "ZipWriter.hpp"

namespace {

namespace fs = std::filesystem;

// Makes a small trial file whose route is 200 characters drawn from a short set, so the text is
// repetitive and compresses well.
std::string trialText(std::mt19937& random) {
    std::string text = "{\n  \"combo\": \"";
    // The literal has 19 characters, so the index runs from 0 to 18 and never picks its
    // terminating zero.
    for (int i = 0; i < 200; i++)
        text += "5A 2B 66C j6A 236B "[random() % 19];
    text += "\",\n  \"score\": [{\"hits\": " + std::to_string(random() % 50) + "}]\n}\n";
    return text;
}

// Each byte is the low eight bits of a draw. Such noise hardly compresses, much like real picture
// data.
std::string pictureBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// The fixed seed gives the same archive on every run. Each of the 20 folders holds 10 trial files
// and 9 pictures of 18000 to 25999 bytes, so the pictures make up most of the size.
std::vector<ZipItem> packFiles() {
    std::mt19937 random(18);
    std::vector<ZipItem> items = {{"pack.json", R"({"name": "Bench", "scenarios": []})", true}};
    for (int folder = 0; folder < 20; folder++) {
        const std::string base = "trials/set" + std::to_string(folder) + "/";
        // A name ending in a slash with no content is a folder entry; it comes before the files
        // inside it.
        items.push_back({base, ""});
        for (int file = 0; file < 10; file++)
            items.push_back({base + "trial" + std::to_string(file) + ".json", trialText(random), true});
        for (int file = 0; file < 9; file++)
            items.push_back(
                    {base + "preview" + std::to_string(file) + ".png", pictureBytes(random, 18000 + random() % 8000)});
    }
    return items;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Adds up regular files only, since the size reported for a folder depends on the file system.
std::uintmax_t treeSize(const fs::path& root) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

} // namespace

int main() {
    if (std::system("unzip -v >/dev/null 2>&1") != 0) {
        std::printf("zip-install: 0 (unzip is not installed)\n");
        return 0;
    }
    const fs::path root = fs::temp_directory_path() / ("vantrel-bench-zip-" + std::to_string(::getpid()));
    fs::create_directories(root / "packs");
    PackArchive archive;
    archive.bytes = makeZip(packFiles());
    const fs::path zipFile = root / "pack.zip";
    // The temporary stream is closed at the end of the statement, so unzip finds a complete
    // archive.
    std::ofstream(zipFile, std::ios::binary) << archive.bytes;

    const PackDownloadTarget target{"/p/bench.zip", "bench"};
    // Callbacks that do nothing, so no progress output is part of the measured time.
    InstallEvents events;
    events.advance = [] {};
    events.say = [](const std::string&) {};
    // The -o flag overwrites without asking, so unzip cannot stop at a prompt, and -q keeps it
    // from printing each name.
    const std::string unzip = "unzip -q -o '" + zipFile.string() + "' -d '" + (root / "unzipped").string() + "'";

    double ours = 1e300, peer = 1e300;
    std::uintmax_t ourBytes = 0, peerBytes = 0;
    for (int round = 0; round < 7; round++) {
        // Removed before the clock starts, so every round installs afresh and the deletion is not
        // timed. The folder name must match the one in the target above.
        fs::remove_all(root / "packs" / "bench");
        auto start = std::chrono::steady_clock::now();
        const InstallOutcome outcome = installPackArchive(archive, target, (root / "packs").string(), events);
        const double a = since(start);
        if (!outcome.installed) {
            std::printf("zip-install: 0 (install failed: %s)\n", outcome.failureText.c_str());
            fs::remove_all(root);
            return 1;
        }
        fs::remove_all(root / "unzipped");
        start = std::chrono::steady_clock::now();
        // This span includes starting the shell and the unzip process.
        const int rc = std::system(unzip.c_str());
        const double b = since(start);
        if (rc != 0) {
            std::printf("zip-install: 0 (unzip failed)\n");
            fs::remove_all(root);
            return 1;
        }
        ours = std::min(ours, a);
        peer = std::min(peer, b);
        // Measured after both clocks have stopped; the sizes compared at the end are those of the
        // last round.
        ourBytes = treeSize(root / "packs" / "bench");
        peerBytes = treeSize(root / "unzipped");
    }
    fs::remove_all(root);
    // Compares total bytes, so a file missing on one side or an extra non-empty one shows up as a
    // difference. The folder is already gone by now, so neither result leaves anything behind.
    if (ourBytes != peerBytes) {
        std::printf("zip-install: 0 (the installed files differ from unzip's)\n");
        return 1;
    }
    // Above 1 the installer is faster: 50 ms against unzip's 100 ms prints 2.00.
    std::printf("zip-install: %.2f (%.1f ms vs %.1f ms)\n", peer / ours, ours, peer);
    return 0;
}
