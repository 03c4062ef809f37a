#pragma once
// The pack editor, run by the trial menu in editor mode: the keys of the pack and entry list, the pack
// page and the scenario page with their prompts, saving pack.json and creating packs. Its rules are in
// PackEditorRules.hpp. Game thread only.
#include <memory>
#include <string>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "Menu/TrialMenu/MenuEditorSide.hpp"
#include "VornLib/Records.hpp"

class Pack;

// The form over the trial menu that edits the current pack.
struct PackPage {
    int _cursor = 0;
    int _characterCursor = 0;
    bool _open = false;
    bool _offsetMode = false;
    bool _scaleMode = false;
    bool _characterMode = false;
    std::string _modesText;
    VornLib::DrawUtils::Sprite _nameField, _modesField, _authorField, _minVersionField, _categoryField, _iconField,
            _outroField, _charactersField, _descriptionField, _standField;
    VornLib::DrawUtils::RectangleShape characterFrameShape;

    // The A (edit) and C (reset) action of each field, in field order; a field without one does nothing.
    void nameEdit();
    void nameReset();
    void categoryEdit();
    void categoryReset();
    void iconReset();
    void iconFromFile();
    void iconFromGame();
    void scaleEdit();
    void scaleReset();
    void xMirrorEdit();
    void yMirrorEdit();
    void offsetEdit();
    void offsetReset();
    void standReset();
    void standFromFile();
    void standFromGame();
    void charactersEdit();
    void charactersReset();
    void authorEdit();
    void authorReset();
    void minVersionEdit();
    void minVersionReset();
    void descriptionEdit();
    void descriptionReset();
    void outroEdit();
    void outroReset();
    void modesEdit();
    void modesReset();

    void runEdit();
    void runReset();
};

// The form over the trial menu that edits the current entry.
struct ScenarioPage {
    bool _open = false;
    int _cursor = 0;
    VornLib::DrawUtils::Sprite _nameField, _fileField, _previewField;

    void nameEdit();
    void nameReset();
    void fileEdit();
    void fileReset();
    void previewEdit();
    void previewReset();
    void extraEdit();
    void mayBeLockedEdit();
    void nameHiddenEdit();
    void descriptionEdit();
    void descriptionReset();

    void runEdit();
    void runReset();
};

extern PackPage packPage;
extern ScenarioPage scenarioPage;

// One frame of the editor's keys; true when the trial menu's list input may still run.
bool editorListInput(const VornLib::KeyInput* keys);
void openPackPage();
void openScenarioPage();
// Closes both pages and their modes (editor mode switched, or the menu unloaded).
void closeEditorPages();
// The offset pad's knob, by the direction held while the pad is active.
void placeOffsetPadKnob(const VornLib::KeyInput* keys);
// Destroys the pages' field texts (the menu's assets are unloaded).
void destroyEditorFieldTexts();
// The pages over the trial menu (editor mode, no prompt open).
void renderEditorPages();

// What the trial menu runs of the editor in editor mode; start-up hands it to the menu.
MenuEditorSide packEditorSide();

// Writes the current pack to its pack.json through the crash-safe writer and its ranks to score.dat in
// the order the reader will list the entries; false after a failure it has shown.
bool savePack();
// Makes and registers a pack in an existing folder (no trailing separator), then opens its page.
void createPack(const std::string& folder);
// The pack list's order after a creation: compatible packs first, then by category.
bool comparePacks(std::shared_ptr<Pack> a, std::shared_ptr<Pack> b);
