#include "TrialEditor/TrialEditor.hpp"
#include <stdexcept>
#include "Common/PathSafety.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

namespace {

using nlohmann::json;

std::string stringOf(const json& file, const char* key) {
    auto it = file.find(key);
    return it != file.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const json& file, const char* key) {
    auto it = file.find(key);
    return it != file.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace

TrialEditor::TrialEditor(const char* packFolder, const json& file) {
    _filesystemPatch = leaseFilesystemPatch();
    _folder = packFolder ? packFolder : "";
    const json& trial = file.is_object() ? file : json::object();
    _introFile = stringOf(trial, TrialKeys::intro.name);
    _outroFile = stringOf(trial, TrialKeys::outro.name);
    _introPath = _introFile.empty() ? std::string() : _folder + _introFile;
    _outroPath = _outroFile.empty() ? std::string() : _folder + _outroFile;
    auto music = trial.find(TrialKeys::music.name);
    if (music != trial.end() && music->is_number()) {
        _musicFile = trialMusicPath(*music, _folder);
    } else if (music != trial.end() && music->is_string()) {
        _musicFile = music->get<std::string>();
    } else {
        _musicFile = "data/bgm/op.ogg";
    }
    _musicPath = trialMusicPath(json(_musicFile), _folder);
    auto counterHit = trial.find(TrialKeys::counterHit.name);
    if (counterHit != trial.end() && counterHit->is_boolean() && counterHit->get<bool>()) {
        setCounterHit(true);
    }
    _loopStart = numberOf(trial, TrialKeys::musicLoopStart.name);
    _loopEnd = numberOf(trial, TrialKeys::musicLoopEnd.name);
    _pauseRedirect = leasePauseRedirect();
}

TrialEditor::~TrialEditor() = default;

void TrialEditor::setCounterHit(bool on) {
    _counterHit = on;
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
