#pragma once
// The host side of a combo trial's battle that the player's trial and the trial editor both drive:
// who fights, a character's move state, the pieces of the attempt reset (combo, cards and gauges,
// special timers, the player's pose, Alice's dolls) and the combo-running step. Each trial keeps its
// own order and conditions around these; what they do to the host is written once, here.
// Game thread only.
#include <cstdint>
#include <vector>
#include "Trial/ComboTrial/ComboAttempt.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "VornLib/Host.hpp"

namespace ComboBattle {

// The characters of the battle's two sides: the player on the left, the dummy on the right.
std::int32_t playerCharacter();
std::int32_t dummyCharacter();

// What move recognition reads of a character.
MoveState moveStateOf(const VornLib::CharacterManager& character);
// True while the character is in hit stun.
bool isHit(const VornLib::CharacterManager& character);

// The character's sub-objects in the host's order; none without a list.
std::vector<VornLib::ObjectManager*> subObjects(VornLib::CharacterManager& character);
// The number of the picture an object shows; 0 without one.
std::uint16_t imageId(const VornLib::ObjectManager& object);

// The fade's two fields the host leaves from a finished combo.
void clearFadeFields();
// The start of an attempt for the player: no combo, the trial's hand (each card at the uniform
// cost when there is one), full HP and spirit.
void resetPlayerGauges(VornLib::CharacterManager& player, const std::vector<std::uint16_t>& hand,
                       std::uint32_t uniformCardCost);
// Full HP and spirit.
void refill(VornLib::CharacterManager& character);
// The limit counters of both sides at 0 (a trial with the limit disabled).
void clearLimits(VornLib::CharacterManager& player, VornLib::CharacterManager& dummy);

// The special states a trial keeps, as its file names them.
struct KeptSpecials {
    bool mpp = false;
    bool stones = false;
    bool orreries = false;
    bool privateSquare = false;
    bool clones = false;
    // The kept state's timer runs down instead of being refilled.
    bool tickTimer = false;
};
// A special state the trial does not keep ends (its running timer cut to the last frame); the one it
// keeps starts again where its timer ran out (Missing Purple Power always, grown to its start frame).
// The player's action is restarted either way.
void restartSpecials(VornLib::CharacterManager& player, std::int32_t character, const KeptSpecials& kept);

// The player standing still at position: no speed, scale 1, no rotation; Sanae's gods gone.
void standStill(VornLib::CharacterManager& player, std::int32_t character, VornLib::Vector2<float> position);

// Alice's dolls of the last attempt vanish; one already vanishing keeps going.
void hideLastAttemptDolls(VornLib::CharacterManager& player);
// The doll a 5C put out stands at where (x mirrored by sign around offset); false when it never stood.
bool placeDoll(VornLib::ObjectManager& doll, const Doll& where, float offset, float sign);
// The player's 5C played to the frame on which it puts out a doll; false when it never got there.
bool putOutDoll(VornLib::CharacterManager& player);

// One frame of the combo run: a hit dummy starts one; a run whose dummy is free again ends the
// attempt, unless the trial stands cleared (and is not replaying), which only ends the run.
void stepComboRun(bool dummyHit, bool replaying, ComboAttempt& attempt);

} // namespace ComboBattle
