#include "Menu/Packs/ScoreFile.hpp"
#include <algorithm>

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
