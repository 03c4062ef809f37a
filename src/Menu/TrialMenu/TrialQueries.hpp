#pragma once
// What other mods may ask about the running trial (exported by the DLL), and the pack's scores for
// pack outro scripts. Game thread only.
#include <vector>

bool queryIsInTrial();
bool queryIsEditor();
// The running trial's entry name; "" outside a trial.
const char* queryTrialName();
// "category: name" of the running trial's pack; "" outside a trial. Valid until the next call.
const char* queryTrialPack();
// Attempts including the current one; 0 outside a trial.
int queryCurrentAttempts();
// Best rank per entry of the current pack (0 to 3, 255 for none), regular entries first.
std::vector<int> currentPackScores();
