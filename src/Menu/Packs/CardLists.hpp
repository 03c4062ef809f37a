#pragma once
// Card names and costs of every character from the game's card lists, and a pack's score file.

// Fills characterCardNames from "data/csv/<character>/spellcard.csv" once; a cell that cannot be
// read shows a box and ends the process.
void loadCardLists();

class Pack;

// Writes the pack's score.dat from its entries through the crash-safe writer (nothing without a
// pack). False when the ranks could not be saved; the old file is then kept.
bool savePackScores(const Pack* pack);
