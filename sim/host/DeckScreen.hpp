#pragma once
// The host's deck-construction screen as a battle menu (the one the editor opens on a side's cards),
// the profile record it is given, and the game files the editor reads with it (card bar, portraits).
//
// Its constructor sits behind the host's call of it; leaving it (cancel) runs the closing site, whose
// answer (true: refused) keeps it open. In the screen, right adds a copy of the first card, left takes
// one copy of the last card away and C empties the deck, so a script can build a deck to be judged.
namespace Sim {

void installDeckScreen();

} // namespace Sim
