#pragma once
// The battle session of a combo trial: the host side that the player's trial and the trial editor
// each hold and drive. It knows who fights and what they do, holds the attempt under way and Alice's
// dolls, puts the battle back at the attempt's start, and runs the host steps of each frame (the
// clear, special timers, weather immunity, limits, the idle count, the combo run, the dummy held in
// place, the fade around an outro). Each owner keeps its own order and conditions around these steps
// (the trial adds scoring, attempts and its demo; the editor its recordings, previews and menus);
// what they do to the host is written here. Game thread only.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Trial/ComboTrial/ComboAttempt.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "VornLib/Host.hpp"

class ComboBattle {
public:
    // Where a reset and the held dummy put the setup's places.
    struct Layout {
        // The x positions counted from the stage's right end and the dolls turned about.
        bool mirrored = false;
        // Alice puts her dolls out standing on the ground rather than where she is.
        bool dollsFromTheGround = false;

        float x(float setupX) const;
    };

    // The session reads the owner's setup, which outlives it.
    explicit ComboBattle(const ComboTrialSetup& setup) : _setup(setup) {}
    ComboBattle(const ComboBattle&) = delete;
    ComboBattle& operator=(const ComboBattle&) = delete;

    // ---- who fights and what they do ----
    // The battle while both its sides stand in it; null otherwise.
    static VornLib::BattleManager* fighting();
    // The characters of the battle's two sides: the player on the left, the dummy on the right.
    static std::int32_t playerCharacter();
    static std::int32_t dummyCharacter();
    // What the game offers the reading of a trial file for the player character: the left side's
    // deck and the warning box. The reader of the combo text is the caller's.
    static ComboTrialReadContext readContext(std::int32_t character);
    // What move recognition reads of a character.
    static MoveState moveStateOf(const VornLib::CharacterManager& character);
    // True while the character is in hit stun.
    static bool isHit(const VornLib::CharacterManager& character);
    // Both sides free to start a replay: the dummy out of hit stun, the player neither attacking nor
    // hit (its action at most the first hit-stun one).
    static bool bothFree(const VornLib::CharacterManager& player, bool dummyHit);
    // The character's sub-objects in the host's order; none without a list.
    static std::vector<VornLib::ObjectManager*> subObjects(VornLib::CharacterManager& character);
    // The fade's two fields the host leaves from a finished combo.
    static void clearFadeFields();
    // The battle's fade one step towards the frozen level before an outro; false once it is there.
    static bool raiseFadeTowardsFrozen();
    // The battle's fade one step back towards clear.
    static void lowerFade();
    // Full HP and spirit.
    static void refill(VornLib::CharacterManager& character);
    // The character's action started again from its first frame.
    static void restartAnimation(VornLib::CharacterManager& character, std::uint16_t action);
    // The player standing still at position: no speed, scale 1, no rotation; Sanae's gods gone.
    static void standStill(VornLib::CharacterManager& player, std::int32_t character, VornLib::Vector2<float> position);

    // ---- the attempt ----
    ComboAttempt attempt;
    // Frames the battle stands under the trial's weather before the intro plays; none once an
    // attempt has started.
    std::uint32_t introWait = 1;
    // Frames before the attempt's player may act, the replay of a demo or a preview included.
    std::uint32_t restartCountdown = 0;
    // The expected move the player is at, and the frames a demo has waited for that move's delay.
    std::size_t currentMove = 0;
    std::uint32_t demoDelay = 0;
    // Alice's dolls the reset under way has put out.
    std::uint32_t dollsPlaced = 0;

    // The reset's first part, one doll a frame: the doll the last call put out stands where the setup
    // says (or, on the first call, the dolls of the last attempt vanish), then the next is put out.
    // True when one was: the reset goes on next frame (the attempt needs a reset again). A doll the
    // host never produced gives up the remaining ones for this reset.
    bool putOutNextDoll(VornLib::CharacterManager& player, Layout layout);
    // The rest of the reset: a fresh attempt (no combo running, not cleared, no doll placed, the
    // macro and the demo's delay from their start, back at the first expected move, the intro's wait
    // over); the player's hand, gauges and kept special
    // state, standing still at its place with the trial's skills and Alice's doll count; the dummy
    // refilled, upright, posed by its height and crouch, at its place, turned towards the player.
    void startAttempt(VornLib::CharacterManager& player, VornLib::CharacterManager& dummy, Layout layout);

    // ---- the frame ----
    // The attempt is cleared when the first score element is met: the clear's sound, and unless the
    // combo is replayed, the slow motion. False when it was not met (or was already).
    bool clearWhenMet(const VornLib::Combo& combo, std::uint32_t attempts, bool replaying);
    // The rank the player's running combo earns after `attempts` attempts; -1 without a player.
    int rankOfCombo(std::uint32_t attempts) const;
    // The sides the trial keeps out of the weather are kept out of it for this frame.
    void keepOutOfWeather(VornLib::CharacterManager& player, VornLib::CharacterManager& dummy) const;
    // The kept special state's timer full again, unless it is left to run down this frame.
    void refillSpecialTimer(VornLib::CharacterManager& player, bool runsDown) const;
    // The limit counters of both sides at 0 when the trial disables the limit.
    void clearLimits(VornLib::CharacterManager& player, VornLib::CharacterManager& dummy) const;
    // An attempt that has begun and runs no combo counts an idle frame; too many ask for a reset.
    void countIdleFrame(bool begun);
    // The host's trial flags as a running trial keeps them.
    static void markTrialFrame(VornLib::BattleManager& battle, VornLib::CharacterManager& player);
    // One frame of the combo run: a hit dummy starts one; a run whose dummy is free again ends the
    // attempt, unless the trial stands cleared (and is not replaying), which only ends the run.
    void stepComboRun(bool dummyHit, bool replaying);
    // The dummy between combos: at its x, and at its height unless it jumps from the ground.
    void holdDummy(VornLib::CharacterManager& dummy, Layout layout) const;

private:
    const ComboTrialSetup& _setup;
};
