// Loading many packs against merely reading their files.
#include <windows.h>
#include <io.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackLoading.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Settings.hpp"
#include "host/Archive.hpp"
#include "host/Display.hpp"
#include "host/Host.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int packCount = 500;
constexpr int entriesPerPack = 20;
constexpr int rounds = 3;

// Counts the message boxes asked for during loading. The handler answers OK at once, so the run
// never waits for a click, and the count must still be 0 at the end.
int boxes = 0;
int countBox(const std::string&, const std::string&, std::uint32_t) {
    boxes++;
    return IDOK;
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Starts by deleting the folder, so packs left by an interrupted run cannot add to the count. The
// content depends only on the indices: names repeat every 170 packs, so pack 170 shares the name
// of pack 0.
void generate(const fs::path& root) {
    fs::remove_all(root);
    for (int p = 0; p < packCount; p++) {
        fs::path folder = root / ("pack" + std::to_string(p));
        fs::create_directories(folder);
        std::string json = "{\"name\": \"Pack " + std::to_string(p % 170) + "\", \"category\": \"c" +
                           std::to_string(p % 7) + "\", \"author\": \"Bench\", \"description\": \"Generated pack " +
                           std::to_string(p) + "\", \"modes\": [\"combo\", \"m" + std::to_string(p % 11) +
                           "\"], \"characters\": [\"reimu\", \"marisa\"], \"min_version\": \"alpha 0.6.1\", "
                           "\"scenarios\": [";
        // A comma goes before every entry but the first. Entries 17 to 19 of the 20 are marked
        // extra.
        for (int e = 0; e < entriesPerPack; e++) {
            json += std::string(e ? ", " : "") + "{\"file\": \"t" + std::to_string(e) + ".json\", \"name\": \"Trial " +
                    std::to_string(e) + "\", \"description\": \"Route " + std::to_string(e) + "\", \"preview\": \"t" +
                    std::to_string(e) + ".png\"" + (e >= 17 ? ", \"extra\": true" : "") + "}";
        }
        json += "]}";
        writeFile(folder / "pack.json", json);
        std::string scores;
        // One byte per entry, in entry order. Entries 0 to 9 get 0, 1, 2, 3, 255, 1, 2, 3, 0, 255.
        for (int e = 0; e < entriesPerPack; e++) {
            scores += static_cast<char>(e % 5 == 4 ? 255 : e % 4);
        }
        writeFile(folder / "score.dat", scores);
    }
}

// The peer: find the same folders and read the same two files of each.
std::size_t readOnly(const std::string& pattern) {
    std::size_t bytes = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // Drops the final `*` and keeps the backslash before it, so names can be appended directly.
    // The pattern must therefore end in that single character.
    std::string base = pattern.substr(0, pattern.size() - 1);
    // FindFirstFileA has already filled in the first entry, so the body runs before the next one
    // is asked for.
    do {
        // The wildcard also matches the folder itself and its parent, which are not packs.
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) {
            continue;
        }
        for (const char* name : {"\\pack.json", "\\score.dat"}) {
            std::ifstream in(base + found.cFileName + name, std::ios::binary);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += content.size();
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return bytes;
}

double milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    Sim::installHost();
    Sim::Archive::install();
    if (!Sim::Display::create()) {
        std::printf("pack-load: 0 (no Direct3D device)\n");
        return 0;
    }
    createMenuFonts();
    // Set before any loading, so that every box loadPacks raises through the handler is counted.
    messageBoxHandler = countBox;
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    fs::path root = fs::path(temp) / "vantrel-bench-packs";
    generate(root);
    // The same pattern goes to the loader and to readOnly, which keeps both on the same folders.
    std::string pattern = root.string() + "\\*";
    std::snprintf(packsSearchPattern, sizeof(packsSearchPattern), "%s", pattern.c_str());

    // The loader's console lines go to a file: part of its work, not of the figure's output. (Under
    // Wine the NUL device costs about a millisecond a line, far more than a console or a file.)
    std::fflush(stdout);
    // Keeps a copy of the real output's descriptor, needed to bring it back once stdout has been
    // pointed at the file.
    int console = _dup(1);
    std::string consoleFile = (fs::path(temp) / "vantrel-bench-console.txt").string();
    std::freopen(consoleFile.c_str(), "w", stdout);
    double ours = 1e30, peer = 1e30;
    std::size_t loaded = 0, bytes = 0;
    for (int round = 0; round < rounds; round++) {
        auto start = std::chrono::steady_clock::now();
        bytes = readOnly(pattern);
        peer = std::min(peer, milliseconds(start));
        start = std::chrono::steady_clock::now();
        loadPacks();
        ours = std::min(ours, milliseconds(start));
        // The count has to be taken before the registry is cleared. Clearing comes after the clock
        // was read, so it is not part of the figure.
        loaded = loadedPacks.size();
        clearPackRegistry();
    }
    // Lines still in the buffer must reach the file before descriptor 1 is switched back, or they
    // would end up in the bench's own output.
    std::fflush(stdout);
    _dup2(console, 1);
    // Removal comes after the switch because Windows does not normally delete a file that is still
    // open.
    fs::remove_all(root);
    fs::remove(consoleFile);
    // A missing pack, any message box or an empty read makes the times meaningless, so 0 is
    // reported instead of a ratio.
    if (loaded != packCount || boxes != 0 || bytes == 0) {
        std::printf("pack-load: 0 (%zu packs loaded, %d boxes)\n", loaded, boxes);
        return 0;
    }
    // Reading time over loading time: 0.250 would mean that loading takes four times as long as
    // reading the files.
    std::printf("pack-load: %.3f (%.1f ms vs %.1f ms)\n", peer / ours, ours, peer);
    return 0;
}
