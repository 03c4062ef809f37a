#pragma once
// score.dat: one byte per trial entry of a pack, in entry-list order; 0 to 3 a best rank, 255 none.
// Saved through the crash-safe writer, with "score_backup.dat" as its fallback copy.
#include <cstdint>
#include <string>
#include <vector>
#include "Common/SavedFile.hpp"

inline const std::string scoreFileName = "score.dat";
inline const std::string scoreBackupName = "score_backup.dat";

// The ranks of the first `count` entries, as many as the file (or, after an interrupted save, its
// backup) holds; none when neither can be read. A byte that is not a rank (4 to 255) reads as -1.
std::vector<std::int8_t> readScoreFile(const std::string& path, std::size_t count,
                                       FileStore& store = systemFileStore());

// One byte per rank: 0 to 3 as they are, anything else 255.
std::vector<std::uint8_t> encodeScores(const std::vector<std::int8_t>& ranks);

// Replaces the file with the ranks; false when they could not be saved (the old file is kept).
bool writeScoreFile(const std::string& path, const std::vector<std::int8_t>& ranks,
                    FileStore& store = systemFileStore());
