#pragma once
// The menu's answers to the trial layer (Trial/MenuSide.hpp): the entry being played, its best rank,
// what the result menu offers and the start of the next trial.

// Fills menuSide and the scripts' rank lookup; start-up calls it (handIn) before any trial runs.
void installTrialHandIn();
