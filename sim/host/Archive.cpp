/*
 * Serves invented game files from memory: card lists, pictures, palettes and a music list.
 * Archive::install builds them once, hooks the palette loader and publishes the names as a tree in
 * VornLib::packedFiles; add and remove change the set and publish again. Lookups go through
 * normalised, so case and slash direction do not matter, and readGameFile falls back to the disk
 * only when the filesystem patch is in force. archiveMutex guards the file map, the building of
 * the tree and the last palette name; it is not recursive, so code that already holds it calls
 * publishPackedFilesLocked.
 */
#include "host/Archive.hpp"
#include <windows.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/PackedFiles.hpp"

// The host's palette loader: palette object in EDI, the path on the stack (the caller pops it).
extern "C" int __cdecl simLoadPalette(void* holder, const char* path);
extern "C" void simPaletteLoaderEntry();
// Turns the register convention into cdecl. On entry 4(%esp) is the path, just above the return
// address; it is pushed first and EDI second, so they arrive as path and holder. addl $8 drops
// those two copies, ret leaves the caller's own argument in place, and the result stays in EAX.
asm(R"(
    .text
    .globl _simPaletteLoaderEntry
_simPaletteLoaderEntry:
    pushl 4(%esp)
    pushl %edi
    call _simLoadPalette
    addl $8, %esp
    ret
)");

namespace Sim {
namespace {

std::mutex archiveMutex;
// Keys must have the form normalised gives. Code below that writes to the map directly spells them
// in lower case with forward slashes, otherwise find would miss them.
std::map<std::string, std::vector<std::uint8_t>> files;

std::string normalised(const std::string& path) {
    std::string key = path;
    for (char& c : key) {
        // "Data\BGM\OP2.ogg" becomes "data/bgm/op2.ogg". The cast to unsigned char matters for
        // bytes above 0x7F, such as those of Shift-JIS names, because std::tolower is undefined
        // for negative values other than EOF.
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::vector<std::uint8_t> text(const std::string& contents) {
    return std::vector<std::uint8_t>(contents.begin(), contents.end());
}

// Card lists: id, name, a column the program skips, cost. Ids and names are invented.
std::string cardList(const std::string& character) {
    std::string csv;
    char line[128];
    for (int id = 0; id < 5; id++) {
        std::snprintf(line, sizeof(line), "%d,  System card %d ,s,1\r\n", id, id);
        csv += line;
    }
    for (int id = 100; id < 104; id++) {
        std::snprintf(line, sizeof(line), "%d,%s skill %d,k,1\r\n", id, character.c_str(), id - 99);
        csv += line;
    }
    // Costs follow id % 3, so ids 200 to 203 cost 4, 2, 3 and 4; subtracting 199 numbers the
    // spells 1 to 4.
    for (int id = 200; id < 204; id++) {
        std::snprintf(line, sizeof(line), "%d,%s spell %d ,p,%d\r\n", id, character.c_str(), id - 199, 2 + id % 3);
        csv += line;
    }
    return csv;
}

// Four coloured cells side by side, 32 x 32 each.
std::vector<std::uint8_t> rankCells() {
    const std::uint32_t colours[] = {0xC08040, 0xC0C0C0, 0xE0C020, 0x40C0E0};
    std::vector<std::uint32_t> pixels(128 * 32);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 128; x++) {
            bool frame = x % 32 < 2 || x % 32 > 29 || y < 2 || y > 29;
            pixels[y * 128 + x] = frame ? 0x202020 : colours[x / 32];
        }
    }
    return makeBmp(128, 32, pixels);
}

std::vector<std::uint8_t> checker() {
    std::vector<std::uint32_t> pixels(64 * 32);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 64; x++) {
            pixels[y * 64 + x] = ((x / 8 + y / 8) % 2) ? 0x2040C0 : 0xF0F0F0;
        }
    }
    return makeBmp(64, 32, pixels);
}

// A picture whose quarters differ: red, green on top; blue, yellow below.
std::vector<std::uint8_t> quarters() {
    std::vector<std::uint32_t> pixels(64 * 32);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 64; x++) {
            pixels[y * 64 + x] = y < 16 ? (x < 32 ? 0xFF0000 : 0x00FF00) : (x < 32 ? 0x0000FF : 0xFFFF00);
        }
    }
    return makeBmp(64, 32, pixels);
}

} // namespace

// Builds an uncompressed 24-bit BMP from 0xRRGGBB values given row by row from the top. rgb must
// hold width * height of them; a high byte is dropped.
std::vector<std::uint8_t> makeBmp(int width, int height, const std::vector<std::uint32_t>& rgb) {
    // Rows are padded to a multiple of 4 bytes, as BMP requires: width 13 needs 39 and takes 40,
    // width 16 needs 48 and takes 48.
    int rowSize = (width * 3 + 3) & ~3;
    std::uint32_t dataSize = static_cast<std::uint32_t>(rowSize * height);
    std::vector<std::uint8_t> bmp(54 + dataSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; i++) {
            bmp[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; y++) {
        // A positive height in the header means bottom row first, so picture row 0 goes to the end
        // of the data.
        std::uint8_t* row = &bmp[54 + static_cast<std::size_t>(height - 1 - y) * rowSize];
        for (int x = 0; x < width; x++) {
            std::uint32_t p = rgb[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<std::uint8_t>(p);
            row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return bmp;
}

namespace Archive {
namespace {

// Paths as they were added, by their lookup key.
std::map<std::string, std::string>& packedNames() {
    // Tree nodes point at the characters of these strings, so a change to this map has to be
    // followed by a publish. The spelling given to add survives here, while files knows just the
    // key.
    static std::map<std::string, std::string> names;
    return names;
}

// The ending's backdrop: a night sky over a dark hill.
void addEndingFiles() {
    std::vector<std::uint32_t> sky(640u * 480u);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            const bool hill = y > 400 - (x - 320) * (x - 320) / 2048;
            const bool star = (x * 7 + y * 13) % 997 == 0;
            // Blue rises from 40 in row 0 to 119 in row 479, with red at a third and green at half
            // of it.
            const auto blue = static_cast<std::uint32_t>(40 + y / 6);
            sky[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] =
                    hill   ? 0x102010u
                    : star ? 0xF0F0FFu
                           : (blue / 3) << 16 | (blue / 2) << 8 | blue;
        }
    }
    files["data/scenario/effect/edback000.png"] = makeBmp(640, 480, sky);
}

// Files of the kinds the asset browser shows (invented content; pictures as BMP data).
void addWidgetFiles() {
    auto plain = [](int width, int height, std::uint32_t rgb) {
        return makeBmp(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, rgb));
    };
    files["data/menu/21_base.bmp"] = plain(320, 72, 0x303850);
    files["data/character/reimu/stand000.cv2"] = plain(94, 128, 0xC04040);
    files["data/character/reimu/palette000.pal"] = std::vector<std::uint8_t>(513, 0x10);
    files["data/character/reimu/palette001.pal"] = std::vector<std::uint8_t>(513, 0x20);
    files["data/character/reimu/data.pat"] = text("pattern");
    files["data/character/marisa/stand000 .cv2"] = plain(80, 120, 0x4040C0);
    files["data/character/marisa/palette000.pal"] = std::vector<std::uint8_t>(513, 0x30);
    files["data/bgm/op2.ogg"] = text("OggS");
    files["data/bgm/st00.ogg"] = text("OggS");
    files["data/bgm/st00.sfl"] = text("loop");
    files["data/scenario/reimu/000.cv0"] = text("dialog");
    files["data/menu/title/layout.dat"] = text("layout");
    files["data/scene/title/wide.cv2"] = plain(400, 50, 0x40A040);
}

// A 32-bit TGA file (alpha kept) of the given pixels (0xAARRGGBB, rows top to bottom); the game
// loader takes it under any name.
std::vector<std::uint8_t> makeTga(int width, int height, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = static_cast<std::uint8_t>(width);
    tga[13] = static_cast<std::uint8_t>(width >> 8);
    tga[14] = static_cast<std::uint8_t>(height);
    tga[15] = static_cast<std::uint8_t>(height >> 8);
    tga[16] = 32;
    // Eight alpha bits plus the flag for a top-left origin, which is why rows are written in the
    // given order here while makeBmp flips them.
    tga[17] = 0x28;
    for (std::uint32_t pixel : argb) {
        for (int i = 0; i < 4; i++) {
            tga.push_back(static_cast<std::uint8_t>(pixel >> (8 * i)));
        }
    }
    return tga;
}

// The game pictures the trial menu draws: its panel, scroll marks, orb, filter arrows and gears.
void addTrialMenuFiles() {
    // colour(x, y) gives 0xAARRGGBB.
    auto picture = [](int width, int height, auto colour) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
            }
        }
        return makeTga(width, height, pixels);
    };
    auto ink = [](bool inside) { return inside ? 0xFFF0E080u : 0u; };
    files["data/menu/profile_list_seat.bmp"] = picture(365, 345, [](int x, int y) {
        if (y < 30 || x > 340) {
            return 0u;
        }
        bool edge = x < 3 || y < 33 || x > 337 || y > 341;
        return edge ? 0xFF8090C0u : 0xC0141C30u;
    });
    // The explorer's progress panel.
    files["data/menu/21_base.cv2"] = picture(330, 100, [](int x, int y) {
        bool edge = x < 2 || y < 2 || x > 327 || y > 97;
        return edge ? 0xFF8090C0u : 0xE0182038u;
    });
    // Points up: row 4 covers x 7 to 8, and the following rows gain a pixel on either side until
    // row 11 covers 0 to 15.
    files["data/scene/select/bg/bg_cursor0.bmp"] =
            picture(16, 16, [&](int x, int y) { return ink(y > 3 && y < 12 && x >= 11 - y && x <= 4 + y); });
    // Points down: row 4 covers x 4 to 11, row 7 covers 7 to 8, and from row 8 on the range is
    // empty.
    files["data/scene/select/bg/bg_cursor1.bmp"] =
            picture(16, 16, [&](int x, int y) { return ink(y > 3 && y < 12 && x >= y && x <= 15 - y); });
    files["data/infoeffect/weatherOrbWhite.bmp"] = picture(
            32, 24, [](int x, int y) { return (x - 16) * (x - 16) + (y - 12) * (y - 12) < 60 ? 0xFFF0F0FFu : 0u; });
    // Two arrows side by side: left, then right.
    files["data/profile/deck2/sayuu.bmp"] = picture(32, 16, [&](int x, int y) {
        // d is the distance from the middle: 7 in row 0, 0 in rows 7 and 8. The left arrow starts
        // at 4 + d, so its tip is at x 4; the right one ends at 27 - d, with its tip at 27.
        int d = y < 8 ? 7 - y : y - 8;
        return ink(x < 16 ? x >= 4 + d && x < 12 : x >= 20 && x < 28 - d);
    });
    auto gear = [](int x, int y) {
        int dx = x - 12, dy = y - 12;
        int r = dx * dx + dy * dy;
        // Teeth fill alternate 4 x 4 blocks between radius 8 and 11. Adding 24 keeps both
        // dividends positive; without it, rounding toward zero would merge the blocks on either
        // side of 0 into one wide block.
        bool tooth = r >= 64 && r < 121 && ((dx + 24) / 4 + (dy + 24) / 4) % 2 == 0;
        return (r > 16 && r < 64) || tooth ? 0xFFC0C8F0u : 0u;
    };
    files["data/scene/logo/gear.bmp"] = picture(25, 25, gear);
    files["data/scene/title/2_menu_gear.bmp"] = picture(25, 25, gear);
    files["data/scene/title/2_menu_hari.bmp"] =
            picture(13, 19, [](int x, int) { return x > 4 && x < 8 ? 0xFFE04040u : 0u; });
}

// The game pictures and the music list the trial editor's pause menu shows: the weather triangle
// and strip (22 cells of 24 pixels, cell 0 clear), the card-cost options, the digits (11-pixel cells
// from row 96), the hand's card frame, the system cards, the stage placeholder picture, and a list of
// twenty-one tracks (an odd count, so the last one has no partner).
void addEditorMenuFiles() {
    auto picture = [](int width, int height, auto colour) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                pixels[static_cast<std::size_t>(y) * width + x] = colour(x, y);
            }
        }
        return makeBmp(width, height, pixels);
    };
    auto shade = [](int k) {
        // Holds for k up to 28, where green is 200 - 196 = 4; beyond that green would turn
        // negative and spoil the other channels. The callers below pass at most 21.
        return static_cast<std::uint32_t>(((40 + k * 9) % 256) << 16 | ((200 - k * 7) % 256) << 8 | (90 + k * 5));
    };
    files["data/menu/practice/weathertriangle.bmp"] =
            picture(16, 24, [](int x, int y) { return x <= y * 2 / 3 ? 0xF0E080u : 0x101828u; });
    files["data/menu/practice/weather_list.bmp"] = picture(22 * 24, 24, [&](int x, int y) {
        return x % 24 < 2 || y < 2 || y > 21 ? 0x101828u : (x < 24 ? 0x909090u : shade(x / 24));
    });
    for (int cost = 0; cost < 6; cost++) {
        files["data/menu/practice/" + std::to_string(cost) + ".bmp"] = picture(
                96, 24, [&](int x, int y) { return x / 12 < cost + 1 && y > 4 && y < 20 ? 0xE0E0F0u : 0x202840u; });
    }
    files["data/number/0000.bmp"] = picture(110, 112, [&](int x, int y) {
        // The light part grows by two rows per cell: cell 0 has row 96 alone, cell 3 has rows 96
        // to 102, and cells 8 and 9 fill all 16 rows. The first column of a cell stays dark as a
        // divider.
        return y < 96 ? 0u : (x % 11 == 0 || x / 11 * 2 < y - 96 ? 0x000000u : 0xF0F0F0u);
    });
    files["data/battle/cardgaugebigb.bmp"] =
            picture(45, 70, [](int x, int y) { return x < 3 || y < 3 || x > 41 || y > 66 ? 0xC0A040u : 0x181818u; });
    for (int id = 0; id < 21; id++) {
        char path[64];
        std::snprintf(path, sizeof(path), "data/card/common/card%03d.bmp", id);
        files[path] = picture(41, 65, [&](int x, int y) { return y < 6 + id * 2 ? shade(id) : 0xE8E0D0u; });
    }
    files["data/scene/select/bg/bg_pict99.bmp"] =
            picture(352, 64, [](int x, int y) { return (x / 16 + y / 16) % 2 ? 0x3C5A78u : 0x304050u; });
    std::string music;
    for (int track = 0; track < 21; track++) {
        char line[96];
        std::snprintf(line, sizeof(line), "data/bgm/st%02d.ogg,Track %02d\r\n", track, track);
        music += line;
    }
    files["data/csv/system/music.csv"] = text(music);
}

std::string lastPalette;

void installPaletteLoader() {
    // Points at the assembly entry and not at simLoadPalette itself, because the palette object
    // arrives in EDI, where a cdecl function does not look for an argument.
    writeJump(VornLib::Address::paletteLoader, reinterpret_cast<const void*>(&simPaletteLoaderEntry));
}

// Element i is the node of the i-th name. The vector gets its full size before buildTree takes
// addresses in it, since growing it later would move the nodes and break the links.
std::vector<VornLib::PackedFileNode> packedNodes;
// One sentinel stands for every missing child and is also the root's parent, so the finished tree
// has no null links.
VornLib::PackedFileNode packedHead;

// A balanced tree of the sorted names in [begin, end) under parent.
VornLib::PackedFileNode* buildTree(std::vector<const std::string*>& names, std::size_t begin, std::size_t end,
                                   VornLib::PackedFileNode* parent) {
    if (begin >= end) {
        return &packedHead;
    }
    // For five names the root is 2, with 1 and 4 below it, and 0 and 3 as the left children of
    // those.
    std::size_t middle = begin + (end - begin) / 2;
    VornLib::PackedFileNode* node = &packedNodes[middle];
    node->parent = parent;
    node->color = 1;
    node->isNil = 0;
    node->path = names[middle]->c_str();
    node->_value = static_cast<std::uint32_t>(middle);
    node->left = buildTree(names, begin, middle, node);
    node->right = buildTree(names, middle + 1, end, node);
    return node;
}

// The caller must hold archiveMutex. The tree follows the order of the normalised keys, not that
// of the paths as spelled.
void publishPackedFilesLocked() {
    // emplace leaves an existing entry alone, so the spelling given to add wins; built-in files
    // are published under their key.
    for (auto& [key, data] : files) {
        packedNames().emplace(key, key);
    }
    std::vector<const std::string*> names;
    for (auto& [key, name] : packedNames()) {
        names.push_back(&name);
    }
    VornLib::PackedFileMap& map = VornLib::packedFiles;
    // Empty first, so that a reader never walks nodes being replaced.
    map.count = 0;
    map.head = &packedHead;
    packedNodes.assign(names.size(), VornLib::PackedFileNode{});
    packedHead = VornLib::PackedFileNode{};
    packedHead.isNil = 1;
    packedHead.color = 1;
    packedHead.parent = buildTree(names, 0, names.size(), &packedHead);
    // The head's left and right are the first and last node in order. With no names the head
    // points at itself, since front() and back() need an element.
    packedHead.left = names.empty() ? &packedHead : &packedNodes.front();
    packedHead.right = names.empty() ? &packedHead : &packedNodes.back();
    map.count = static_cast<std::uint32_t>(names.size());
}

// Dialog portraits of two characters, one per expression (the names are one Shift-JIS character
// each): a figure whose face colour tells the expression apart.
void addStandPortraits() {
    static const char* const names[9] = {"\x8A\xF0", "\x8A\xBE", "\x8B\xC1", "\x8C\x88", "\x93\x7B",
                                         "\x95\x89", "\x95\x81", "\x97\x5D", "\x98\x66"};
    const std::pair<const char*, std::uint32_t> characters[] = {{"reimu", 0xC03030u}, {"marisa", 0x303030u}};
    for (const auto& [character, dress] : characters) {
        for (int k = 0; k < 9; k++) {
            // Each step takes 12 from red and 12 from green: 0xF0C0A0 for k = 0, 0x9060A0 for k =
            // 8, so no channel borrows from its neighbour.
            const auto face = static_cast<std::uint32_t>(0xF0C0A0 - k * 0x0C0C00);
            std::vector<std::uint32_t> pixels(320u * 480u);
            for (int y = 0; y < 480; y++) {
                for (int x = 0; x < 320; x++) {
                    const int dx = x - 160;
                    const bool head = dx * dx + (y - 120) * (y - 120) < 60 * 60;
                    // The half-width grows by one pixel every three rows, from 23 in row 171 to
                    // 126 in the last row. Where head and body overlap, the face colour wins.
                    const bool body = y > 170 && dx * 3 < (y - 100) && -dx * 3 < (y - 100);
                    const std::uint32_t colour = head ? face : body ? dress : 0u;
                    // Clear around the figure, as the game's portraits are.
                    pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] =
                            head || body ? 0xFF000000u | colour : 0u;
                }
            }
            files[std::string("data/character/") + character + "/stand/" + names[k] + ".bmp"] =
                    makeTga(320, 480, pixels);
        }
    }
}

} // namespace

void publishPackedFiles() {
    std::lock_guard lock(archiveMutex);
    publishPackedFilesLocked();
}

std::string loadedPalette() {
    std::lock_guard lock(archiveMutex);
    return lastPalette;
}

void install() {
    std::lock_guard lock(archiveMutex);
    // A second call changes nothing. A file put in by add before the first call would make it
    // return here too, so install has to come first.
    if (!files.empty()) {
        return;
    }
    static const char* const characters[] = {
            "reimu",  "marisa", "sakuya", "alice",  "patchouli", "youmu",   "remilia",
            "yuyuko", "yukari", "suika",  "udonge", "aya",       "komachi", "iku",
            "tenshi", "sanae",  "chirno", "meirin", "utsuho",    "suwako",  "namazu",
    };
    for (const char* character : characters) {
        files[std::string("data/csv/") + character + "/spellcard.csv"] = text(cardList(character));
    }
    files["data/infoeffect/result/rankfont.bmp"] = rankCells();
    files["data/sim/checker.bmp"] = checker();
    files["data/sim/quarters.bmp"] = quarters();
    addWidgetFiles();
    addTrialMenuFiles();
    addEditorMenuFiles();
    addEndingFiles();
    addStandPortraits();
    installPaletteLoader();
    publishPackedFilesLocked();
}

// The pointer is used after the lock is gone. std::map does not move its entries, so adding other
// files leaves it valid; removing the path ends it, and adding the path again changes the bytes
// behind it.
const std::vector<std::uint8_t>* find(const std::string& path) {
    std::lock_guard lock(archiveMutex);
    auto it = files.find(normalised(path));
    return it == files.end() ? nullptr : &it->second;
}

void add(const std::string& path, std::vector<std::uint8_t> data) {
    {
        // The inner block gives the lock back before publishPackedFiles takes it; one scope for
        // both would lock the mutex twice.
        std::lock_guard lock(archiveMutex);
        files[normalised(path)] = std::move(data);
        packedNames()[normalised(path)] = path;
    }
    publishPackedFiles();
}

void remove(const std::string& path) {
    {
        std::lock_guard lock(archiveMutex);
        files.erase(normalised(path));
        // Both maps must lose the entry: publishing takes names over from files but drops none, so
        // a name left here would stay listed.
        packedNames().erase(normalised(path));
    }
    publishPackedFiles();
}

} // namespace Archive

bool filesystemPatchInForce() {
    // 0xEB is the x86 opcode of a short jump. The byte is read from memory on each call, so the
    // answer can change during a run.
    return *reinterpret_cast<const std::uint8_t*>(VornLib::Address::filesystemJump) == 0xEB;
}

// Archive entries win over disk files of the same name. data is left alone when the result is
// false, and an empty disk file succeeds with empty data.
bool readGameFile(const std::string& path, std::vector<std::uint8_t>& data) {
    if (const std::vector<std::uint8_t>* file = Archive::find(path)) {
        data = *file;
        return true;
    }
    if (!filesystemPatchInForce()) {
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    data.clear();
    std::uint8_t buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0;) {
        data.insert(data.end(), buffer, buffer + got);
    }
    std::fclose(in);
    return true;
}

} // namespace Sim

extern "C" int __cdecl simLoadPalette(void*, const char* path) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty name.
    std::string name = path != nullptr ? path : "";
    bool found = Sim::Archive::find(name) != nullptr;
    Sim::log().event("palette", {{"path", name}, {"found", found}});
    if (found) {
        // find has already released archiveMutex, so it can be taken here. The name is kept as the
        // caller spelled it, and a failed load leaves the previous one in place.
        std::lock_guard lock(Sim::archiveMutex);
        Sim::Archive::lastPalette = name;
    }
    return found ? 1 : 0;
}
