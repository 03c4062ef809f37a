#pragma once
// The host's data archive as the simulation has it: placeholder files made at start-up (no game
// data), looked up by their path in the game's data ("data/csv/reimu/spellcard.csv").
#include <cstdint>
#include <string>
#include <vector>

namespace Sim::Archive {

// Builds the placeholder files once.
void install();
// The archive's file at path (case and slashes as the game's lookup ignores them), or null.
const std::vector<std::uint8_t>* find(const std::string& path);
// Adds or replaces a file (tests).
void add(const std::string& path, std::vector<std::uint8_t> data);
void remove(const std::string& path);

// The host's list of packed files (VornLib/PackedFiles.hpp) holds every archive file, by the path
// as it was added. Rebuilt by install, add and remove.
void publishPackedFiles();

// The palette that the host's palette loader last loaded (empty before the first).
std::string loadedPalette();

} // namespace Sim::Archive

namespace Sim {

// What the host's own loaders read for a path: the archive's file, or, while the mod's filesystem
// patch is in force, a file on disk. False when neither has it.
bool readGameFile(const std::string& path, std::vector<std::uint8_t>& data);
// True while the filesystem patch's bytes are in the host code.
bool filesystemPatchInForce();

// A 24-bit BMP file of the given pixels (0xRRGGBB, rows top to bottom).
std::vector<std::uint8_t> makeBmp(int width, int height, const std::vector<std::uint32_t>& rgb);

} // namespace Sim
