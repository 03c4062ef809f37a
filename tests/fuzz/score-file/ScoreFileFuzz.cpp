// Input: the pack's entry count, which files are on the disk, a rank just earned and where the save is
// cut short, then score.dat's bytes and score_backup.dat's. The ranks are read as the pack loader reads
// them, the best rank of one entry raised as a result does, and the file saved in the reader's order
// through the crash-safe writer on a disk in memory. Checks that every read gives one valid rank per
// entry at most, and that whenever the save ends, the next start reads the old ranks or the new ones.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemoryFileStore.hpp"
#include "Menu/Packs/PackWriter.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "FuzzCheck.hpp"

namespace {

const std::string scorePath = "packs/p/score.dat";

std::vector<std::int8_t> readRanks(MemoryFileStore& store, std::size_t count) {
    const std::vector<std::int8_t> ranks = readScoreFile(scorePath, count, store);
    require(ranks.size() <= count);
    for (const std::int8_t rank : ranks)
        require(rank >= -1 && rank <= 3);
    return ranks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const std::size_t count = data[0] % 48;
    const bool hasScore = (data[1] & 1) != 0;
    const bool hasBackup = (data[1] & 2) != 0;
    const int crashAt = data[1] >> 2; // 0: the save runs to its end
    const std::size_t entry = count == 0 ? 0 : data[2] % count;
    const int earned = static_cast<int>(data[3] % 6) - 1; // -1 to 3, and 4, which no rank is
    const std::size_t scoreSize = std::min<std::size_t>(data[4], size - 5);
    const FileBytes score(data + 5, data + 5 + scoreSize);
    const FileBytes backup(data + 5 + scoreSize, data + size);

    MemoryFileStore store;
    if (hasScore)
        store.files[scorePath] = score;
    if (hasBackup)
        store.files["packs/p/" + scoreBackupName] = backup;

    // As the loader: one rank per entry the file holds, none for the rest.
    const std::vector<std::int8_t> read = readRanks(store, count);
    if (count == 0)
        return 0;
    std::vector<std::int8_t> ranks(count, -1);
    std::copy(read.begin(), read.end(), ranks.begin());

    // As a result: the best rank of one entry, never lowered. Every tenth entry is extra.
    ranks[entry] = static_cast<std::int8_t>(std::max(std::clamp(earned, -1, 3), static_cast<int>(ranks[entry])));
    std::vector<bool> extra(count);
    for (std::size_t i = 0; i < count; i++)
        extra[i] = (data[4] + i) % 10 == 0;
    const std::vector<std::int8_t> saved = ranksInReaderOrder(extra, ranks);
    require(saved.size() == count);

    store.crashAt = crashAt;
    bool crashed = false;
    try {
        require(writeScoreFile(scorePath, saved, store));
    } catch (const MemoryFileStore::Crash&) {
        crashed = true;
    }
    store.crashAt = 0;
    const std::vector<std::int8_t> after = readRanks(store, count);
    if (!crashed) {
        require(after == saved);
    } else {
        require(after == saved || after == read);
    }
    return 0;
}
