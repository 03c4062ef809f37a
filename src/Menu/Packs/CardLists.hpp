#pragma once
// Card names and costs of every character from the game's card lists, and the score file of the
// current pack.

// Fills characterCardNames from "data/csv/<character>/spellcard.csv" once; a cell that cannot be
// read shows a box and ends the process.
void loadCardLists();

// Writes the score.dat of the pack at currentPackIndex from its entries through the crash-safe
// writer. False when the ranks could not be saved; the old file is then kept.
bool savePackScores();
