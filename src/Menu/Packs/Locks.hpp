#pragma once
// Locks: which entries of a pack, and which packs, the player may not open yet.
#include <memory>

class Pack;

// By position in the pack's sorted entry list; an index outside it (or no pack) is neither.
bool isEntryCompleted(const Pack* pack, int index);
bool isEntryLocked(const Pack* pack, int index);
// 0 free, 1 locked until the required pack's last regular entry has a rank, -1 required pack missing.
int packRequirementState(std::shared_ptr<Pack> pack);
