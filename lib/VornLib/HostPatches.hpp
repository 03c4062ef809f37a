#pragma once
// The switchable changes to the host's code a trial needs. Each apply saves what it replaces; a second
// apply is the same application, a remove without an apply changes nothing.
namespace VornLib::HostPatches {

// Lets the host's own loaders open files that lie on disk (a pack's music, a generated scenario).
void applyFilesystemPatch();
void removeFilesystemPatch();
bool isFilesystemPatchApplied();

// Turns every hit into a counter hit.
void applyCounterHitOnlyPatch();
void removeCounterHitOnlyPatch();
bool isCounterHitOnlyPatchApplied();

} // namespace VornLib::HostPatches
