/*
 * Reads and writes the best ranks of a pack, either alone or as one group with pack.json. Both
 * ways of writing encode through encodeScores, and packFilePaths gives the writing and the
 * recovery the same paths. A rank is tied to its entry by position alone, so the order in both
 * files has to agree.
 */
#include "Menu/Packs/ScoreFile.hpp"
#include <algorithm>
#include "Menu/Packs/PackWriter.hpp"

std::vector<std::int8_t> readScoreFile(const std::string& path, std::size_t count, FileStore& store) {
    std::vector<std::int8_t> ranks;
    const std::optional<FileBytes> bytes = readSavedFile(path, scoreBackupName, notEmpty, store);
    if (!bytes) {
        return ranks;
    }
    const std::size_t held = std::min(count, bytes->size());
    ranks.reserve(held);
    for (std::size_t i = 0; i < held; i++) {
        const std::uint8_t byte = (*bytes)[i];
        // Bytes 2, 7 and 255 read as 2, -1 and -1. A file shorter than count gives a shorter list,
        // not one padded with -1.
        ranks.push_back(byte <= 3 ? static_cast<std::int8_t>(byte) : std::int8_t{-1});
    }
    return ranks;
}

std::vector<std::uint8_t> encodeScores(const std::vector<std::int8_t>& ranks) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(ranks.size());
    for (std::int8_t rank : ranks) {
        bytes.push_back(rank >= 0 && rank <= 3 ? static_cast<std::uint8_t>(rank) : std::uint8_t{255});
    }
    return bytes;
}

bool writeScoreFile(const std::string& path, const std::vector<std::int8_t>& ranks, FileStore& store) {
    return writeSavedFile(path, scoreBackupName, encodeScores(ranks), notEmpty, store);
}

PackFilePaths packFilePaths(const std::string& folder) {
    return {folder + "/pack.json", folder + "/" + scoreFileName, folder + "/" + packSaveMarkerName};
}

bool writePackAndScores(const std::string& folder, const FileBytes& packText, const std::vector<std::int8_t>& ranks,
                        FileStore& store, SaveFailure* failure) {
    const PackFilePaths paths = packFilePaths(folder);
    // A failed group save returns before the clean-up below, so that clean-up never removes the
    // fallback copies of files that were not replaced.
    if (!writeSavedGroup(paths.marker, {{paths.pack, packText}, {paths.score, encodeScores(ranks)}}, store, failure)) {
        return false;
    }
    // Both files are whole and new: what an earlier single save of either left behind is stale.
    for (const std::string& stale :
         {savedFileTempPath(paths.pack), savedFileBackupPath(paths.pack, packBackupName),
          savedFileTempPath(paths.score), savedFileBackupPath(paths.score, scoreBackupName)}) {
        // A score backup left here could later stand in for an unreadable score.dat and bring back
        // ranks in the old entry order.
        if (store.exists(stale)) {
            store.remove(stale);
        }
    }
    return true;
}

bool finishPackSave(const std::string& folder, FileStore& store) {
    const PackFilePaths paths = packFilePaths(folder);
    // Marker and file order match the call in writePackAndScores; change both together.
    return finishSavedGroup(paths.marker, {paths.pack, paths.score}, store);
}

bool writePackScores(const std::string& folder, const std::vector<std::int8_t>& ranks, FileStore& store) {
    finishPackSave(folder, store);
    return writeScoreFile(packFilePaths(folder).score, ranks, store);
}
