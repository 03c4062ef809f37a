#pragma once
// One scenario of a pack: its texts, rank and preview, their order, and the preview threads. An entry
// knows no pack; the locks between entries and packs are in Locks.hpp.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <nlohmann/json_fwd.hpp>
#include "Images/Image.hpp"
#include "Trial/MenuSide.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

struct PackFileOrigin;
struct PackSource;

// What an entry's preview threads work on. Shared by the entry and its threads, so that an entry may
// go (and its pack, and the menu that showed it) while a thread still downloads: nobody waits.
struct PreviewLoad {
    std::atomic<bool> wanted{false};
    std::atomic<bool> busy{false};
    // The entry is gone: a request under way stops, and what is built is dropped.
    std::atomic<bool> abandoned{false};
    // An image a thread has built, handed to the game thread by adoptLoadedPreview.
    std::mutex mutex;
    std::unique_ptr<Image> loaded;
    // The count of the registry's previews in flight, for entries of the registry's packs; none for
    // the explorer's, whose threads neither the trial menu nor the registry waits for.
    std::atomic<std::int32_t>* counter = nullptr;
};

// One scenario of a pack; a running trial sees it as its PlayedEntry.
class TrialEntry : public PlayedEntry {
public:
    // An invalid element leaves _filePath empty; the caller then discards the entry.
    TrialEntry(std::int8_t score, const std::string& folder, const nlohmann::json& element);
    TrialEntry(std::int8_t score, const std::string& folder, const nlohmann::json& element, const PackSource& source);
    // Tells its preview threads to stop; waits for none of them.
    ~TrialEntry();
    TrialEntry(const TrialEntry&) = delete;
    TrialEntry& operator=(const TrialEntry&) = delete;

    // A rank 0 to 3, or -1 for none; loads the rank picture on the first rank.
    void setScore(std::int8_t score);
    // Game thread: makes _nameSprite, _descriptionSprite and (for a rank read from score.dat)
    // _scoreSprite the first time they are needed, so that loading many packs creates no texture for
    // entries nobody looks at. Call before drawing or measuring them; cheap once done.
    void prepareSprites() override;
    // Starts a preview thread unless one runs or a preview is present; always with force. Game thread.
    void loadPreview(bool force);
    // Game thread: takes the image a preview thread finished into _previewImage (the previous one is
    // destroyed here, never on the thread). False when none was waiting. Call before using _previewImage.
    bool adoptLoadedPreview();

    const std::string& playedName() const override;
    void updatePreview() override;
    void drawPreview() override;
    void drawDescription() override;

    std::shared_ptr<PreviewLoad> _previewLoad = std::make_shared<PreviewLoad>();
    std::atomic<bool>& _previewWanted = _previewLoad->wanted;
    bool _extra = false;
    std::atomic<bool>& _previewBusy = _previewLoad->busy;
    bool _mayBeLocked = true;
    bool _nameHiddenWhenLocked = false;
    std::int8_t _score = -1;
    std::string _filePath;
    std::string _folder;
    std::string _name;
    std::string _file;
    std::string _previewPath;
    std::string _preview;
    std::string _description;
    std::unique_ptr<Image> _previewImage;
    VornLib::DrawUtils::Sprite _nameSprite;
    VornLib::DrawUtils::Sprite _descriptionSprite;
    VornLib::DrawUtils::Sprite _scoreSprite;

    bool _spritesMade = false;
    // The element read and the writer's object of it right after reading (see Pack::_origin).
    std::shared_ptr<const PackFileOrigin> _origin;
    // "description" was a string (an empty one included).
    bool _descriptionGiven = false;
};

// Preview threads of the registry's entries started and not finished. The trial menu does not close,
// nor is the registry cleared, while it is above zero.
extern std::atomic<std::int32_t> loadingImageCount;

// Regular entries before extra ones; the sort that uses it is stable, which keeps file order.
bool compareEntries(const TrialEntry& a, const TrialEntry& b);

// Animated when the path has 5 or more characters and ends with ".gif".
bool isAnimatedPreviewPath(const std::string& path);
// Builds the preview image of a path at (398, 128); replaceable for tests.
using PreviewImageFactory = std::unique_ptr<Image> (*)(const std::string& path);
extern PreviewImageFactory previewImageFactory;
std::unique_ptr<Image> makePreviewImage(const std::string& path);

// The body of a preview thread: builds the image of `path` for `load`.
void previewLoaderThread(std::shared_ptr<PreviewLoad> load, std::string path);

// Prints "Still loading %i images\n" and returns the count of preview threads in flight: what the
// menu returns when asked to close (0 closes it).
std::int32_t reportLoadingImages();
