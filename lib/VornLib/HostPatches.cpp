/*
 * Switches two sets of changes to the host's machine code on and off. The filesystem set keeps its
 * state in BytePatch objects, whose saved bytes undo it. The counter hit set keeps a flag instead
 * and writes fixed bytes in both directions through writeBranches.
 */
#include "VornLib/HostPatches.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/LogSink.hpp"
#include "VornLib/Patch.hpp"

namespace VornLib::HostPatches {
namespace {

namespace A = Address;

constexpr const char* filesystemPatchName = "filesystem";
constexpr const char* counterHitPatchName = "counter hit only";

BytePatch filesystemSites[3];
bool counterHitOnlyPatchApplied = false;

// Taking the arrays by reference keeps sizeof(first) at 2; a decayed pointer would give the
// pointer's size and the write would run past the branch.
void writeBranches(const std::uint8_t (&first)[2], const std::uint8_t (&second)[2]) {
    writeHost(counterHitPatchName, A::counterHitCheck1, first, sizeof(first));
    writeHost(counterHitPatchName, A::counterHitCheck2, second, sizeof(second));
}

} // namespace

void applyFilesystemPatch() {
    if (isFilesystemPatchApplied()) {
        return;
    }
    logLine("Apply filesystem patch");
    // The temporary patches the host as it is constructed. The move assignment then hands its
    // saved bytes to the site and leaves the temporary with nothing to restore.
    filesystemSites[0] = BytePatch(filesystemPatchName, A::filesystemJump, {0xEB});
    filesystemSites[1] = BytePatch(filesystemPatchName, A::filesystemCompare, {0x1C});
    filesystemSites[2] =
            BytePatch(filesystemPatchName, A::filesystemBranch, {0x74, 0x91, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90});
}

void removeFilesystemPatch() {
    if (!isFilesystemPatchApplied()) {
        return;
    }
    logLine("Remove filesystem patch");
    for (BytePatch& site : filesystemSites) {
        site.restore();
    }
}

// Applied as long as any of its sites holds the patch, so a partial apply is still removed.
bool isFilesystemPatchApplied() {
    return filesystemSites[0] || filesystemSites[1] || filesystemSites[2];
}

void applyCounterHitOnlyPatch() {
    if (counterHitOnlyPatchApplied) {
        return;
    }
    counterHitOnlyPatchApplied = true;
    logLine("Apply counter hit only patch");
    // Two one-byte no-ops cover each two-byte conditional jump exactly, so execution falls through
    // and the code after it stays in place.
    writeBranches({0x90, 0x90}, {0x90, 0x90});
}

// Writes the host's own branches back, whatever the sites held in between.
void removeCounterHitOnlyPatch() {
    if (!counterHitOnlyPatchApplied) {
        return;
    }
    counterHitOnlyPatchApplied = false;
    logLine("Remove counter hit only patch");
    writeBranches({0x75, 0x1E}, {0x75, 0x12});
}

bool isCounterHitOnlyPatchApplied() {
    return counterHitOnlyPatchApplied;
}

} // namespace VornLib::HostPatches
