#include "Menu/Packs/ScoreFile.hpp"
#include <cstdio>

namespace {

bool fileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

} // namespace

std::vector<std::int8_t> readScoreFile(const std::string& path, std::size_t count) {
    std::vector<std::int8_t> ranks;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return ranks;
    }
    ranks.reserve(count);
    for (std::size_t i = 0; i < count; i++) {
        int byte = std::fgetc(file);
        if (byte == EOF) {
            break;
        }
        ranks.push_back(byte <= 3 ? static_cast<std::int8_t>(byte) : std::int8_t{-1});
    }
    std::fclose(file);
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

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && written;
}

bool writeFileWithBackup(const std::string& path, const std::string& backupPath, const std::vector<std::uint8_t>& data,
                         FileWriter write) {
    bool hadFile = fileExists(path);
    if (hadFile && (fileExists(backupPath) || std::rename(path.c_str(), backupPath.c_str()) != 0)) {
        return false;
    }
    if (!write(path, data)) {
        std::remove(path.c_str());
        if (hadFile) {
            std::rename(backupPath.c_str(), path.c_str());
        }
        return false;
    }
    if (hadFile) {
        std::remove(backupPath.c_str());
    }
    return true;
}
