#pragma once
// The menu's answers to the trial layer (Trial/MenuSide.hpp): the entry being played, its best rank,
// what the result menu offers and the start of the next trial.

// Fills menuSide and the scripts' rank lookup; done once, when the selection is linked in.
void installTrialHandIn();
