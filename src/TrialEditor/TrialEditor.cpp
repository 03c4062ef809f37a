/*
 * Holds what the trial editors share: the paths made from the trial's fields, the counter-hit
 * switch and the loading of intro and outro. The constructor takes its leases and works out the
 * paths, which loadAnimations later relies on. The names as written are kept beside the paths, so
 * sharedFields can return them without the pack folder.
 */
#include "TrialEditor/TrialEditor.hpp"
#include <stdexcept>
#include "Common/PathSafety.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"

TrialEditor::TrialEditor(const char* packFolder, const nlohmann::json& file) {
    _filesystemPatch = leaseFilesystemPatch();
    _folder = packFolder ? packFolder : "";
    const SharedTrialFields shared = readSharedTrialFields(file);
    _introFile = shared.introFile;
    _outroFile = shared.outroFile;
    // The folder and the name are joined as they are, so the folder must end in a separator. An
    // empty path makes loadAnimations skip the animation.
    _introPath = _introFile.empty() ? std::string() : _folder + _introFile;
    _outroPath = _outroFile.empty() ? std::string() : _folder + _outroFile;
    _musicFile = shared.musicFile;
    _musicPath = trialMusicPath(nlohmann::json(_musicFile), _folder);
    if (shared.counterHit) {
        setCounterHit(true);
    }
    _loopStart = shared.loopStart;
    _loopEnd = shared.loopEnd;
    _pauseRedirect = leasePauseRedirect();
}

SharedTrialFields TrialEditor::sharedFields() const {
    return {_musicFile, _loopStart, _loopEnd, _introFile, _outroFile, _counterHit};
}

TrialEditor::~TrialEditor() = default;

void TrialEditor::setCounterHit(bool on) {
    _counterHit = on;
    // Switching on twice keeps the lease already held.
    if (on && !_counterHitPatch) {
        _counterHitPatch = leaseCounterHitPatch();
    } else if (!on) {
        _counterHitPatch.reset();
    }
}

void TrialEditor::loadAnimations(bool loadIntro, bool loadOutro) {
    auto load = [this](const std::string& file, const std::string& path, bool isIntro,
                       std::unique_ptr<BattleAnimation>& slot) {
        // An animation is code from the pack: the editor runs none from outside the pack folder either.
        if (isPathUnsafe(file)) {
            throw std::invalid_argument((isIntro ? "Cannot load intro file \"" : "Cannot load outro file \"") + path +
                                        "\":the path leaves the pack folder");
        }
        loadAnimation(path, isIntro, slot);
    };
    if (loadIntro && !_introPath.empty()) {
        load(_introFile, _introPath, true, _intro);
    }
    if (loadOutro && !_outroPath.empty()) {
        load(_outroFile, _outroPath, false, _outro);
    }
}
