#pragma once
// The base of every playable trial: the keys all trial files share, the intro and outro, the trial
// music with its loop points, the game patches a trial needs and the redirected pause menu.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "Scripting/BattleAnimation.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/Patch.hpp"

// Host weather timer value per weather id (0 to 21), the duration a trial holds its weather at.
extern const std::uint16_t gameWeatherDurations[22];

// Loads an intro or outro; failures throw std::exception.
using BattleAnimationLoader = std::unique_ptr<BattleAnimation> (*)(const char* packFolder, const char* path,
                                                                   bool isIntro);
// The loader trials use; the animation loader of the mod by default.
extern BattleAnimationLoader battleAnimationLoader;

// True while the trial music's loop points wait for the game's next music load.
bool isBgmLoopHookInstalled();

// The "music" value as the path the game's player gets: a game track number or a path in which
// "{{pack_path}}" stands for the pack folder.
std::string trialMusicPath(const nlohmann::json& music, const std::string& folder);

// The base of a trial played in a battle, the player's or the editor's: the pack folder, the music
// with its loop points, the intro and outro, and what it holds of the game while it lives (the
// filesystem patch, the counter-hit patch when asked, the host pause menu's steps).
class BattleTrial : public TrialBase {
public:
    using PauseStep = int(__thiscall*)(void* menu);
    // The host's pause menu steps, given to the running trial while any trial lives.
    struct PauseRedirect {
        VornLib::VtableSlot<PauseStep> update;
        VornLib::VtableSlot<PauseStep> render;
    };

    ~BattleTrial() override;

    // One frame of the intro or outro, while the game's battle update is frozen and its played flag
    // is false.
    void updateIntro();
    void updateOutro();
    void renderIntro() const;
    void renderOutro() const;
    // Plays _musicPath, its loop points handed to the game's next music load when either is set.
    void startMusic();

    // The music that plays: a path in which "{{pack_path}}" is replaced by the pack folder.
    std::string _musicPath;
    std::string _folder;
    // Pack folder followed by the file's "intro" / "outro"; empty when there is none.
    std::string _introPath;
    std::string _outroPath;
    // 0 means none.
    double _loopStart = 0;
    double _loopEnd = 0;
    // The host pause menu's process and render steps, pointed at currentTrial while this lives.
    std::shared_ptr<PauseRedirect> _pauseRedirect;
    // The game patches a trial needs, held while it lives (shared with the other live trials).
    std::shared_ptr<void> _filesystemPatch;
    std::shared_ptr<void> _counterHitPatch;
    std::unique_ptr<BattleAnimation> _intro;
    std::unique_ptr<BattleAnimation> _outro;
    bool _introPlayed = false;
    bool _outroPlayed = false;

protected:
    // Loads the animation at path (of the pack folder) into slot; throws std::invalid_argument
    // "Cannot load intro file \"<path>\":<reason>" (outro likewise), the slot left as it was.
    void loadAnimation(const std::string& path, bool isIntro, std::unique_ptr<BattleAnimation>& slot);
};

class Trial : public BattleTrial {
public:
    // Applies the trial's patches and loads its animations; throws std::invalid_argument when an
    // animation cannot be loaded, with the game left as it was.
    Trial(const char* folder, const nlohmann::json& json);
    ~Trial() override;

protected:
    void loadTrialAnimations(bool loadIntro, bool loadOutro);
};

// The menu builds the next trial before the last one goes, so a patch is shared by the live trials:
// the first to ask applies it and the last to go removes it. A patch owned per trial would be taken
// away from the next trial by the destructor of the one before.
template <typename Patch, typename Make>
std::shared_ptr<Patch> lease(std::weak_ptr<Patch>& shared, Make make) {
    // use_count, not the pointer: a host patch's lease holds no object.
    if (std::shared_ptr<Patch> held = shared.lock(); held.use_count() > 0) {
        return held;
    }
    std::shared_ptr<Patch> made = make();
    shared = made;
    return made;
}

// What trials and editors hold of the game while they live, each a lease.
std::shared_ptr<void> leaseFilesystemPatch();
std::shared_ptr<void> leaseCounterHitPatch();
std::shared_ptr<BattleTrial::PauseRedirect> leasePauseRedirect();

// Plays a music file; a non-zero loop point goes to the game's next music load first.
void playTrialMusic(const std::string& path, double loopStart, double loopEnd);

// One frame of an intro while the battle is frozen: the music starts once, when it ends or is skipped.
void stepIntro(std::unique_ptr<BattleAnimation>& intro, bool& played, const std::function<void()>& startMusic);
// One frame of an outro, holding the weather.
void stepOutro(std::unique_ptr<BattleAnimation>& outro, bool& played);
