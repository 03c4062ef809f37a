#pragma once
// Locks: which entries of the current pack, and which packs, the player may not open yet.
#include <memory>

class Pack;

// On the pack at currentPackIndex of loadedPacks, by position in its sorted entry list.
bool isEntryCompleted(int index);
bool isEntryLocked(int index);
// 0 free, 1 locked until the required pack's last regular entry has a rank, -1 required pack missing.
int packRequirementState(std::shared_ptr<Pack> pack);
