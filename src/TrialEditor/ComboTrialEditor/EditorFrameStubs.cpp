// Stand-ins for the frame loop, recording and overlay slots until those land in files of their own
// (then this file goes). They keep the battle running untouched and leave it when asked.
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"

bool ComboTrialEditor::update(bool&) {
    return true;
}

void ComboTrialEditor::render() const {}

int ComboTrialEditor::getScore() {
    return -1;
}

void ComboTrialEditor::editPlayerInputs(VornLib::KeyInput&) {}

VornLib::KeyInput ComboTrialEditor::getDummyInputs() {
    return {};
}

void ComboTrialEditor::onMenuAction(int) {}

int ComboTrialEditor::getNextScene() {
    return static_cast<int>(_exitCode);
}
