/*
 * Builds a trial entry from its JSON element, makes its text sprites on demand and loads its
 * preview on a detached thread. loadPreview starts previewLoaderThread, which leaves the built
 * image in the shared PreviewLoad under its mutex; adoptLoadedPreview then moves it into
 * _previewImage, which updatePreview and drawPreview use. The flags in PreviewLoad steer this
 * hand-over and let an entry go while its thread still runs. The wanted flag starts out false, so
 * a picture arrives only once the entry's user has set it.
 */
#include "Menu/Packs/TrialEntry.hpp"
#include <chrono>
#include <system_error>
#include <thread>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Images/AnimatedImage.hpp"
#include "Images/SimpleImage.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Network/RequestBounds.hpp"
#include "Network/Exceptions.hpp"
#include "Menu/Packs/PackFileContent.hpp"
#include "Common/PathSafety.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
#include "Widgets/MenuTheme.hpp"

using nlohmann::json;

std::atomic<std::int32_t> loadingImageCount{0};
// Loader threads read this pointer without a lock, so replace it only while none of them runs.
PreviewImageFactory previewImageFactory = makePreviewImage;

namespace {

constexpr VornLib::Vector2<int> previewPosition{398, 128};

void readFlag(const json& element, const char* key, bool& flag) {
    // A missing member or one of another type keeps the default: "extra": 1 leaves the flag false.
    auto it = element.find(key);
    if (it != element.end() && it->is_boolean()) {
        flag = it->get<bool>();
    }
}

} // namespace

TrialEntry::TrialEntry(std::int8_t score, const std::string& folder, const json& element)
        : TrialEntry(score, folder, element, PackSource{}) {}

TrialEntry::TrialEntry(std::int8_t score, const std::string& folder, const json& element, const PackSource& source) {
    _previewLoad->counter = source.server ? nullptr : &loadingImageCount;
    setScore(score);
    // This return and the next leave _filePath empty and _origin null, and the other fields at
    // their defaults.
    if (!element.is_object()) {
        return;
    }
    auto file = element.find(PackKeys::Scenario::file);
    if (file == element.end() || !file->is_string() || isPathUnsafe(file->get<std::string>())) {
        return;
    }
    _folder = folder + "\\";
    _file = file->get<std::string>();
    _filePath = _folder + _file;

    auto name = element.find(PackKeys::Scenario::name);
    _name = name != element.end() && name->is_string() ? name->get<std::string>() : _file;
    auto description = element.find(PackKeys::Scenario::description);
    if (description != element.end() && description->is_string()) {
        _description = description->get<std::string>();
        _descriptionGiven = true;
    }

    auto preview = element.find(PackKeys::Scenario::preview);
    if (preview != element.end() && preview->is_string()) {
        std::string path = preview->get<std::string>();
        if (path.empty()) {
            // No picture: the bare folder is not one.
        } else if (isPathUnsafe(path)) {
            reportPackProblem(source,
                              "Warning: Trial pack " + folder + " has an invalid preview path \"" + path + "\".",
                              caption::trialPackWarning, warningBox);
        } else {
            _preview = path;
            _previewPath = folder + path;
        }
    }
    readFlag(element, PackKeys::Scenario::mayBeLocked, _mayBeLocked);
    readFlag(element, PackKeys::Scenario::nameHiddenWhenLocked, _nameHiddenWhenLocked);
    readFlag(element, PackKeys::Scenario::extra, _extra);
    _origin = std::make_shared<const PackFileOrigin>(PackFileOrigin{element, scenarioObject(entryFileContent(*this))});
}

TrialEntry::~TrialEntry() {
    // The threads hold the load themselves; they stop their request and drop what they built.
    _previewLoad->wanted = false;
    _previewLoad->abandoned = true;
}

void TrialEntry::setScore(std::int8_t score) {
    if (score != -1) {
        if (!_scoreSprite.texture.hasTexture()) {
            _scoreSprite.texture.loadFromGame("data/infoeffect/result/rankFont.bmp");
            _scoreSprite.setSize({32, 32});
        }
        VornLib::Vector2<unsigned int> size = _scoreSprite.texture.getSize();
        int width = static_cast<int>(size.x);
        // The picture holds four ranks side by side: at a width of 128, rank 2 shows the 32 pixels
        // from x = 64. A score above 3 would start at or beyond the right edge, so callers must
        // keep to -1 to 3.
        _scoreSprite.rect = {score * width / 4, 0, width / 4, static_cast<int>(size.y)};
    }
    _score = score;
}

void TrialEntry::prepareSprites() {
    if (_spritesMade) {
        return;
    }
    // Set before the path check, so an entry without a file is not looked at again. A later change
    // to _name or _description does not reach the sprites while this flag is set.
    _spritesMade = true;
    if (_filePath.empty()) {
        return;
    }
    setTextSprite(_nameSprite, _name, smallMenuFont, {256, 30}, false);
    // Only a description that was not given gets the stock text; one given as an empty string is
    // shown empty.
    setTextSprite(_descriptionSprite, _descriptionGiven ? _description : std::string("No description provided"),
                  menuFont, {300, 150}, false);
    _descriptionSprite.setPosition({356, 286});
    if (_score != -1 && !_scoreSprite.texture.hasTexture()) {
        setScore(_score);
    }
}

void TrialEntry::loadPreview(bool force) {
    // Taking over a finished picture first lets the check below count it as present, which avoids
    // loading it twice.
    adoptLoadedPreview();
    // An entry without a preview has no picture to ask for: the menu shows its no-preview picture.
    if (_previewPath.empty()) {
        return;
    }
    if (!force && (_previewBusy.load() || _previewImage != nullptr)) {
        return;
    }
    // Counted before the thread starts, since a quick thread could otherwise subtract first and
    // bring the count below zero. If the start fails, no thread will subtract, so the handler
    // does.
    std::atomic<std::int32_t>* counter = _previewLoad->counter;
    if (counter != nullptr) {
        (*counter)++;
    }
    try {
        // The thread gets its own shared pointer and its own copy of the path, and so never
        // touches the entry.
        std::thread(previewLoaderThread, _previewLoad, _previewPath).detach();
    } catch (const std::exception& e) {
        logError("Cannot start the preview thread of %s: %s", _previewPath.c_str(), e.what());
        if (counter != nullptr) {
            (*counter)--;
        }
    }
}

bool TrialEntry::adoptLoadedPreview() {
    std::unique_ptr<Image> ready;
    {
        // The lock covers only the move. The replaced image, or a new one that is no longer
        // wanted, is destroyed after it is released, so a loader thread does not wait for that.
        std::lock_guard lock(_previewLoad->mutex);
        ready = std::move(_previewLoad->loaded);
    }
    if (ready == nullptr || !_previewWanted.load()) {
        return false;
    }
    _previewImage = std::move(ready);
    return true;
}

const std::string& TrialEntry::playedName() const {
    return _name;
}

void TrialEntry::updatePreview() {
    adoptLoadedPreview();
    if (!_previewBusy && _previewImage) {
        _previewImage->update();
    }
}

void TrialEntry::drawPreview() {
    // Nothing is drawn while a thread is building, even if an older picture is present. Drawing
    // adopts nothing itself: a finished picture appears once updatePreview or another caller has
    // adopted it.
    if (!_previewBusy && _previewImage && _previewImage->isValid()) {
        _previewImage->render();
    }
}

void TrialEntry::drawDescription() {
    if (_descriptionSprite.texture.hasTexture()) {
        _descriptionSprite.draw();
    }
}

bool isAnimatedPreviewPath(const std::string& path) {
    // "a.gif" counts, ".gif" and "a.GIF" do not. The length check also keeps size() - 4 from
    // wrapping around on short paths.
    return path.size() >= 5 && path.compare(path.size() - 4, 4, ".gif") == 0;
}

std::unique_ptr<Image> makePreviewImage(const std::string& path) {
    if (isAnimatedPreviewPath(path)) {
        return std::make_unique<AnimatedImage>(path, previewPosition, true);
    }
    return std::make_unique<SimpleImage>(path, previewPosition);
}

void previewLoaderThread(std::shared_ptr<PreviewLoad> load, std::string path) {
    // One thread at a time builds an entry's image; a thread whose entry went meanwhile gives up.
    bool claimed = false;
    // exchange returns the old value, so exactly one waiting thread sees false and claims the
    // load; the others try again every 100 ms. If the entry is gone, the loop ends with claimed
    // still false.
    while (!load->abandoned.load() && !(claimed = !load->busy.exchange(true))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::unique_ptr<Image> image;
    if (claimed) {
        // An entry that goes stops the download at once (an http:// picture of a server pack).
        const ScopedRequestBounds bounds(&load->abandoned);
        // An exception leaving a thread's function would end the program, so each one is caught
        // here, and the steps that free busy and lower the counter still run.
        try {
            image = previewImageFactory(path);
        } catch (const std::exception& e) {
            logError("Cannot load the preview %s: %s", path.c_str(), shownErrorText(e.what()).c_str());
        } catch (...) {
            logError("Cannot load the preview %s", path.c_str());
        }
        {
            // The game thread may be drawing the entry's image: the new one waits beside it.
            std::lock_guard lock(load->mutex);
            // An unwanted load also drops a picture that was still waiting, whereas a failed one
            // leaves it there.
            if (!load->wanted.load()) {
                load->loaded.reset();
            } else if (image != nullptr) {
                load->loaded = std::move(image);
            }
        }
        image.reset();
        // Only the thread that claimed the load clears busy; one that gave up must not, as another
        // may still be building.
        load->busy = false;
    }
    // Threads that gave up subtract too, because loadPreview counted each start. This comes last,
    // after the image is gone, so a count of zero means that no counted thread still holds one.
    if (load->counter != nullptr) {
        (*load->counter)--;
    }
}

bool compareEntries(const TrialEntry& a, const TrialEntry& b) {
    // Two entries of the same kind compare false both ways, as a sort requires of equal elements.
    return !a._extra && b._extra;
}

std::int32_t reportLoadingImages() {
    // Read once, so that the number logged and the number returned agree even if a thread finishes
    // in between.
    std::int32_t count = loadingImageCount.load();
    logLine("Still loading %i images", static_cast<int>(count));
    return count;
}
