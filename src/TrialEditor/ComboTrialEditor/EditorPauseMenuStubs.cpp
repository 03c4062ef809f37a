// Stand-ins for the pause-menu slots until the editor's pause menu lands in files of its own (then
// this file goes): the pause menu closes at once.
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"

int ComboTrialEditor::onPauseMenuUpdate() {
    return 0;
}

int ComboTrialEditor::onPauseMenuRender() {
    return 0;
}
