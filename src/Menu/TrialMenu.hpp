#pragma once
// The trial menu, run in place of the host's Result menu.

// One frame of the menu; 0 closes it.
int updateTrialMenu(void* menu);
void renderTrialMenu(void* menu);
void unloadMenuAssets();
