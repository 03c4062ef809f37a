#pragma once
// score.dat: one byte per trial entry of a pack, in entry-list order; 0 to 3 a best rank, 255 none.
#include <cstdint>
#include <string>
#include <vector>

// The ranks of the first `count` entries, as many as the file holds (none when it cannot be opened).
// A byte that is not a rank (4 to 255) reads as -1.
std::vector<std::int8_t> readScoreFile(const std::string& path, std::size_t count);

// One byte per rank: 0 to 3 as they are, anything else 255.
std::vector<std::uint8_t> encodeScores(const std::vector<std::int8_t>& ranks);

// Writes a file keeping a fallback copy: an existing file is first renamed to backupPath, the new
// content written, and on failure the partial file removed and the backup renamed back. The backup is
// deleted after a good write. Nothing is touched when the existing file cannot be moved aside
// (for instance because a backup is left over). True when the new content is in place.
// `write` puts the content in a new file (replaceable for tests).
using FileWriter = bool (*)(const std::string& path, const std::vector<std::uint8_t>& data);
bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& data);
bool writeFileWithBackup(const std::string& path, const std::string& backupPath, const std::vector<std::uint8_t>& data,
                         FileWriter write = writeWholeFile);
