#pragma once
// What editor mode runs over the trial menu: the pack editor, a higher layer, handed in at start-up.
// A member left empty does nothing (a menu without the editor). Game thread only.
#include <functional>
#include "VornLib/Records.hpp"

struct MenuEditorSide {
    // One frame of the editor's keys and pages; true when the menu's own list input may still run.
    std::function<bool(const VornLib::KeyInput* keys)> step;
    // The editor's pages over the menu (editor mode, no prompt open).
    std::function<void()> render;
    // Closes the pages and their modes (editor mode switched, or the menu unloaded).
    std::function<void()> closePages;
    // Destroys the pages' field texts (the menu's assets are unloaded).
    std::function<void()> destroyTexts;
};

extern MenuEditorSide menuEditorSide;
