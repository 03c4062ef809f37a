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

// score.dat lists one rank per entry in the order pack.json lists the entries, so an editor's save
// replaces both as one group (writeSavedGroup), with this marker in the pack folder.
inline const std::string packSaveMarkerName = "pack_save.marker";
struct PackFilePaths {
    std::string pack;
    std::string score;
    std::string marker;
};
// The files of the pack folder as the pack keeps it (its folder string, a separator at its end or not).
PackFilePaths packFilePaths(const std::string& folder);
// pack.json and score.dat replaced together, or neither (see writeSavedGroup).
bool writePackAndScores(const std::string& folder, const FileBytes& packText, const std::vector<std::int8_t>& ranks,
                        FileStore& store = systemFileStore(), SaveFailure* failure = nullptr);
// Run before either file is read: completes or drops a save that was cut short.
bool finishPackSave(const std::string& folder, FileStore& store = systemFileStore());
// The pack's ranks saved alone (after a result). A save of both files still to be finished is finished
// first: finished later, it would put its older ranks back over these.
bool writePackScores(const std::string& folder, const std::vector<std::int8_t>& ranks,
                     FileStore& store = systemFileStore());
