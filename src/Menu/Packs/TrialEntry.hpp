#pragma once
// Trial entries: their order, locks, the requirement between packs, and the preview threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>
#include "Menu/Packs/Pack.hpp"

// Preview threads started and not finished. The menu must not close, nor the registry be cleared,
// while it is above zero.
extern std::atomic<std::int32_t> loadingImageCount;

// Builds, orders and scores the entries of a pack from its "scenarios" array.
void readEntries(Pack& pack, const nlohmann::json& scenarios);

// Regular entries before extra ones; the sort that uses it is stable, which keeps file order.
bool compareEntries(const TrialEntry& a, const TrialEntry& b);

// On the pack at currentPackIndex of loadedPacks, by position in its sorted entry list.
bool isEntryCompleted(int index);
bool isEntryLocked(int index);
// 0 free, 1 locked until the required pack's last regular entry has a rank, -1 required pack missing.
int packRequirementState(std::shared_ptr<Pack> pack);

// Animated when the path has 5 or more characters and ends with ".gif".
bool isAnimatedPreviewPath(const std::string& path);
// Builds the preview image of a path at (398, 128); replaceable for tests.
using PreviewImageFactory = std::unique_ptr<Image> (*)(const std::string& path);
extern PreviewImageFactory previewImageFactory;
std::unique_ptr<Image> makePreviewImage(const std::string& path);

// The body of a preview thread.
void previewLoaderThread(TrialEntry* entry);

// Prints "Still loading %i images\n" and returns the count of preview threads in flight: what the
// menu returns when asked to close (0 closes it).
std::int32_t reportLoadingImages();
