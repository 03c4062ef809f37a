/*
 * Sets up a battle trial from its JSON file and steps its intro, outro and music. The constructor
 * takes the host patches it needs, resolves and checks the paths, loads the animations and
 * redirects the pause menu last. Patches and redirect are held through shared pointers, with only
 * weak ones kept at file level, so they last as long as some trial holds them. The step functions
 * advance an animation by one update per call and report its end through a `played` flag owned by
 * the trial.
 */
#include "Trial/Trial.hpp"
#include <cstring>
#include <stdexcept>
#include "Common/Log.hpp"
#include "Common/PathSafety.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostPatches.hpp"
#include "VornLib/MusicLoopPoints.hpp"
#include "VornLib/Patch.hpp"
#include "Widgets/MenuTheme.hpp"

// Indexed by weather number, 0 to 21. stepOutro writes the entry back on each call, so weather 5
// is put back to 500 throughout the outro.
const std::uint16_t gameWeatherDurations[22] = {
        999, 999, 999, 999, 999, 500, 999, 999, 999, 999, 999, 999, 999, 750, 999, 750, 999, 999, 750, 999, 999, 0,
};

namespace {

namespace A = VornLib::Address;
using VornLib::HostAddress;

// The pause menu's methods: 2 steps it a frame, 3 draws it.
constexpr std::size_t pauseUpdateSlot = 2;
constexpr std::size_t pauseRenderSlot = 3;

// Trials and editors ask for loop points under this one name: a trial's request is for its music,
// whichever trial plays it.
const char trialMusicOwner = 0;

// Stands in for a method in the game's vtable, so it must keep the __thiscall convention and the
// object parameter, which it ignores. It looks up currentTrial at each call and returns 0 when
// there is none.
int __thiscall pauseMenuUpdateHook(void*) {
    return currentTrial ? currentTrial->onPauseMenuUpdate() : 0;
}

int __thiscall pauseMenuRenderHook(void*) {
    return currentTrial ? currentTrial->onPauseMenuRender() : 0;
}

// Null while there is no battle fade, which callers must check.
std::int8_t* fadeLevel() {
    VornLib::BattleFade* fade = VornLib::battleFade;
    return fade ? &fade->fadeLevel : nullptr;
}

// Confirm counts only at the value 1, cancel at any value but 0, so cancel can report true on
// several frames in a row.
bool confirmOrCancel() {
    return VornLib::menuInput.keys.a == 1 || VornLib::menuInput.keys.b != 0;
}

bool skipPressed() {
    return VornLib::menuInput.extraCounter == 1;
}

void updateCharacters() {
    if (VornLib::BattleManager* manager = VornLib::getBattleManager()) {
        manager->updateCharacters();
    }
}

// Ties a patch to a shared pointer: `apply` runs when the lease is created and `remove` when its
// last holder lets go.
std::shared_ptr<void> leaseHostPatch(std::weak_ptr<void>& shared, void (*apply)(), void (*remove)()) {
    return lease(shared, [&] {
        apply();
        // A shared pointer made from null with a deleter still runs that deleter. It also tests as
        // false while it is held, so its truth value does not tell whether the patch is applied.
        // It is made after `apply`, so an `apply` that throws is not followed by `remove`.
        return std::shared_ptr<void>(nullptr, [remove](void*) { remove(); });
    });
}

// Weak, so that these variables do not keep a patch applied by themselves.
std::weak_ptr<void> filesystemPatch;
std::weak_ptr<void> counterHitPatch;
std::weak_ptr<Trial::PauseRedirect> pauseRedirect;

// `pattern` must not be empty, as the search would then match for ever. The search resumes after
// the inserted text, so a replacement that contains the pattern is not expanded again.
std::string replaceAll(std::string text, const std::string& pattern, const std::string& replacement) {
    std::size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return text;
}

} // namespace

std::shared_ptr<void> leaseFilesystemPatch() {
    return leaseHostPatch(filesystemPatch, &VornLib::HostPatches::applyFilesystemPatch,
                          &VornLib::HostPatches::removeFilesystemPatch);
}

std::shared_ptr<void> leaseCounterHitPatch() {
    return leaseHostPatch(counterHitPatch, &VornLib::HostPatches::applyCounterHitOnlyPatch,
                          &VornLib::HostPatches::removeCounterHitOnlyPatch);
}

std::shared_ptr<BattleTrial::PauseRedirect> leasePauseRedirect() {
    return lease(pauseRedirect, [] {
        // The slots are taken one by one into an owned record: if the second throws, the first is
        // destroyed along with it.
        auto redirect = std::make_shared<Trial::PauseRedirect>();
        redirect->update = VornLib::VtableSlot<Trial::PauseStep>("pause menu update", A::pauseMenuVtable,
                                                                 pauseUpdateSlot, &pauseMenuUpdateHook);
        redirect->render = VornLib::VtableSlot<Trial::PauseStep>("pause menu render", A::pauseMenuVtable,
                                                                 pauseRenderSlot, &pauseMenuRenderHook);
        return redirect;
    });
}

void playTrialMusic(const std::string& path, double loopStart, double loopEnd) {
    // Either value is enough: a start of 0 with an end of 30 arms a loop, and only 0 and 0 means
    // none. The points are armed before the music is started.
    if (loopStart != 0.0 || loopEnd != 0.0) {
        logLine("EditLoop with loop params %f %f", loopStart, loopEnd);
        VornLib::MusicLoopPoints::arm(&trialMusicOwner, loopStart, loopEnd);
    }
    VornLib::playMusic(path.c_str());
}

// Without an intro the first call starts the music and later ones do nothing more than hold the
// fade. With one, the music waits until the animation ends or is skipped.
void stepIntro(std::unique_ptr<BattleAnimation>& intro, bool& played, const std::function<void()>& startMusic) {
    if (std::int8_t* fade = fadeLevel()) {
        *fade = VornLib::FadeFacts::frozenLevel;
    }
    if (!intro) {
        if (!played) {
            // Raised before the call, here and below, so that music which fails with an exception
            // is not started again on the next frame.
            played = true;
            startMusic();
        }
        return;
    }
    bool alive = intro->update();
    updateCharacters();
    if (!alive && !played) {
        played = true;
        startMusic();
    }
    // A key press goes to the animation, which decides what it means; only the skip below ends the
    // wait for the music.
    if (confirmOrCancel()) {
        intro->onKeyPressed();
    }
    if (skipPressed()) {
        VornLib::playSE(MenuSound::skip);
        // The intro may have ended in this very frame: the music starts once.
        if (!played) {
            played = true;
            startMusic();
        }
    }
}

// A trial without an outro counts as having played it at once, so nothing waits for an animation
// that does not exist.
void stepOutro(std::unique_ptr<BattleAnimation>& outro, bool& played) {
    if (!outro) {
        played = true;
        return;
    }
    bool alive = outro->update();
    // Once true the flag stays true, whatever later updates return.
    played = played || !alive;
    int weather = VornLib::activeWeather;
    // The game's value is checked first because the table has only 22 entries.
    if (weather >= 0 && weather < 22) {
        VornLib::weatherTimer = static_cast<std::int16_t>(gameWeatherDurations[weather]);
    }
    updateCharacters();
    if (confirmOrCancel()) {
        outro->onKeyPressed();
    }
    if (skipPressed()) {
        VornLib::playSE(MenuSound::skip);
        played = true;
    }
}

bool isBgmLoopHookInstalled() {
    // The owner is recognised by its address, which all trials share: this is true for loop points
    // armed by any trial, not just the current one.
    return VornLib::MusicLoopPoints::armedBy(&trialMusicOwner);
}

// A value that is neither a number nor a string gives an empty path. With the folder "packs/a/",
// "{{pack_path}}theme.ogg" becomes "packs/a/theme.ogg"; the folder must bring its own separator,
// as none is added.
std::string trialMusicPath(const nlohmann::json& music, const std::string& folder) {
    std::string path;
    if (music.is_number()) {
        path = gameTrackPath(music);
    } else if (music.is_string()) {
        path = music.get<std::string>();
    }
    return replaceAll(path, "{{pack_path}}", folder);
}

Trial::Trial(const char* folder, const nlohmann::json& json) {
    // Every patch and hook is a member: a constructor that throws gives back what it took.
    _filesystemPatch = leaseFilesystemPatch();
    // Set before the paths are resolved and the animations loaded, as both use it.
    _folder = folder ? folder : "";
    const SharedTrialFields shared = readSharedTrialFields(json);
    // An animation is code from the pack: it must come from inside the pack folder.
    auto pathOf = [&](const TrialKey& key, const std::string& path) {
        // An absent file must stay empty: with the folder in front it would look like a path, and
        // loadTrialAnimations would try to load it.
        if (path.empty()) {
            return std::string();
        }
        if (leadsOutOfFolder(path)) {
            throw std::invalid_argument(std::string("The \"") + key.name + "\" field is invalid: the path \"" + path +
                                        "\" leaves the pack folder.");
        }
        // A device would be opened as the script: the game would wait on it for good.
        if (isPathUnsafe(path)) {
            throw std::invalid_argument(std::string("The \"") + key.name + "\" field is invalid: the path \"" + path +
                                        "\" names a device, not a file.");
        }
        return _folder + path;
    };
    _introPath = pathOf(TrialKeys::intro, shared.introFile);
    _outroPath = pathOf(TrialKeys::outro, shared.outroFile);
    if (auto music = json.find(TrialKeys::music.name); music != json.end()) {
        // The placeholder is expanded before the check, so the check sees the path that would
        // really be opened.
        _musicPath = trialMusicPath(*music, _folder);
        // The game's music player opens whatever it is given: the pack's files and the game's own only.
        if (!_musicPath.empty()) {
            std::optional<std::string> file = packOrGameFile(_musicPath, _folder);
            if (!file) {
                throw std::invalid_argument(std::string("The \"") + TrialKeys::music.name +
                                            "\" field is invalid: " + outsidePackText(_musicPath, true) + ".");
            }
            // Keeps the path the check returned, so that what is played is what was checked.
            _musicPath = *file;
        }
    }
    if (shared.counterHit) {
        _counterHitPatch = leaseCounterHitPatch();
    }
    _loopStart = shared.loopStart;
    _loopEnd = shared.loopEnd;
    loadTrialAnimations(true, true);
    // Taken last, so a trial whose file or animations are refused has not redirected the pause
    // menu.
    _pauseRedirect = leasePauseRedirect();
}

Trial::~Trial() = default;

BattleTrial::~BattleTrial() = default;

void BattleTrial::loadAnimation(const std::string& path, bool isIntro, std::unique_ptr<BattleAnimation>& slot) {
    try {
        // The loader is called through a pointer that can be replaced. The slot is assigned only
        // after it returns, so a failed load leaves the animation that was there in place.
        slot = battleAnimationLoader(_folder.c_str(), path.c_str(), isIntro);
    } catch (const std::exception& error) {
        throw std::invalid_argument(std::string(isIntro ? "Cannot load intro file \"" : "Cannot load outro file \"") +
                                    path + "\":" + error.what());
    }
}

// The flags choose which of the two to load, and an empty path leaves its slot as it is. If the
// intro fails, the exception leaves before the outro is tried.
void Trial::loadTrialAnimations(bool loadIntro, bool loadOutro) {
    if (!_introPath.empty() && loadIntro) {
        loadAnimation(_introPath, true, _intro);
    }
    if (!_outroPath.empty() && loadOutro) {
        loadAnimation(_outroPath, false, _outro);
    }
}

void BattleTrial::startMusic() {
    playTrialMusic(_musicPath, _loopStart, _loopEnd);
}

void BattleTrial::updateIntro() {
    // startMusic is passed as a callback, so stepIntro decides when the music begins without
    // knowing the trial.
    stepIntro(_intro, _introPlayed, [this] { startMusic(); });
}

void BattleTrial::updateOutro() {
    stepOutro(_outro, _outroPlayed);
}

void BattleTrial::renderIntro() const {
    if (_intro) {
        _intro->render();
    }
}

void BattleTrial::renderOutro() const {
    if (_outro) {
        _outro->render();
    }
}
