#pragma once
// The base of every trial editor: a battle trial (Trial.hpp) that reads its file leniently and keeps
// what it writes back unchanged (the music, intro and outro as written, the counter-hit option).
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "Scripting/BattleAnimation.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/Trial.hpp"
#include "Trial/TrialBase.hpp"

class TrialEditor : public BattleTrial {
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
    // The System page's counter-hit switch: applies or gives back the counter-hit-only patch.
    void setCounterHit(bool on);
    // The keys every trial has, as they are written back.
    SharedTrialFields sharedFields() const;

    // ---- state, in order ----
    // The music as the trial file holds it (placeholder kept); what the writer writes back.
    std::string _musicFile;
    // "intro" / "outro" as written in the file.
    std::string _introFile;
    std::string _outroFile;
    bool _counterHit = false;
};
