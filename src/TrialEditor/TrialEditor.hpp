#pragma once
// The base of every trial editor: what an editor shares with a playing trial (pack folder, music and
// its loop points, intro and outro, the counter-hit option) and writes back unchanged, and what it
// holds of the game while it lives (the filesystem patch, the counter-hit patch when asked, the host
// pause menu's process and render steps).
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "Scripting/BattleAnimation.hpp"
#include "Trial/Trial.hpp"
#include "Trial/TrialBase.hpp"

class TrialEditor : public TrialBase {
public:
    // Never throws for a missing or mistyped key: each takes its default. Animations are not loaded.
    TrialEditor(const char* packFolder, const nlohmann::json& json);
    // Gives back the patches and the pause-menu steps (shared with any other live trial).
    ~TrialEditor() override;

    // An editor counts no attempts.
    int getAttempts() override { return 0; }

    // (Re)loads the requested animations whose path is set, the intro first. Throws
    // std::invalid_argument "Cannot load intro file \"<path>\":<reason>" (outro likewise); the
    // animation being loaded then stays as it was.
    void loadAnimations(bool loadIntro, bool loadOutro);
    // One frame of the intro or outro, while its played flag is false.
    void updateIntro();
    void updateOutro();
    void renderIntro() const;
    void renderOutro() const;
    // Plays _musicPath, its loop points handed to the game's next music load when either is set.
    void startMusic();
    // The System page's counter-hit switch: applies or gives back the counter-hit-only patch.
    void setCounterHit(bool on);

    // ---- state, in order ----
    // The host pause menu's process and render steps, pointed at currentTrial while this lives; the
    // originals are _pauseMenu->update.original() and _pauseMenu->render.original().
    std::shared_ptr<Trial::PauseRedirect> _pauseMenu;
    // The music that plays: _musicFile with every "{{pack_path}}" replaced by the pack folder.
    std::string _musicPath;
    // The music as the trial file holds it (placeholder kept); what the writer writes back.
    std::string _musicFile;
    std::string _folder;
    // Pack folder followed by the file's "intro" / "outro"; empty when there is none.
    std::string _introPath;
    std::string _outroPath;
    // "intro" / "outro" as written in the file.
    std::string _introFile;
    std::string _outroFile;
    // 0 means none.
    double _loopStart = 0;
    double _loopEnd = 0;
    std::unique_ptr<BattleAnimation> _intro;
    std::unique_ptr<BattleAnimation> _outro;
    bool _introPlayed = false;
    bool _counterHit = false;
    bool _outroPlayed = false;
    std::shared_ptr<void> _filesystemPatch;
    std::shared_ptr<void> _counterHitPatch;
};
