// Stand-ins for the prompts that combo mode opens and the save of an errored recording, until those
// land in files of their own (then this file goes): no prompt opens and nothing is saved.
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"

void ComboTrialEditor::promptFileMoves() {}
void ComboTrialEditor::promptTiming() {}
void ComboTrialEditor::promptCorrectedMove() {}
void ComboTrialEditor::promptNewCombo() {}

bool ComboTrialEditor::saveTrial(const char*) {
    return false;
}
