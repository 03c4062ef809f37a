#pragma once
// What a running trial and its result menu learn from the menu they were started from. The trial
// layer includes no menu header: the menu side fills menuSide in (Menu/TrialMenu/TrialHandIn.cpp),
// as the trial-file reader is handed deckHasCard and warn.
#include <string>

// The menu entry being played, as a trial shows it: its name, its preview and its description.
class PlayedEntry {
public:
    virtual const std::string& playedName() const = 0;
    // Game thread: takes a preview a loader thread finished, and steps an animated one.
    virtual void updatePreview() = 0;
    // Makes the entry's text sprites the first time they are needed.
    virtual void prepareSprites() = 0;
    // Draws the preview when one is loaded and valid.
    virtual void drawPreview() = 0;
    // Draws the description when the entry has one.
    virtual void drawDescription() = 0;

protected:
    ~PlayedEntry() = default;
};

// What the result menu shows for the entry just played; asked for after the rank is saved, as the
// next entry's lock depends on it.
struct ResultFacts {
    bool hasEntry = false;
    bool entryIsExtra = false;
    // No regular entry follows the played one.
    bool onlyExtrasFollow = false;
    bool packHasOutro = false;
    // An entry follows the played one and it is not locked.
    bool nextTrialOpen = false;
};

// The menu side's answers. Plain function pointers, so the record is set before any constructor runs;
// a member left null means "no menu" (no entry, nothing saved).
struct MenuSide {
    PlayedEntry* (*playedEntry)() = nullptr;
    // Keeps the better of rank and the entry's best rank, saves the pack's ranks and shows a failed save.
    void (*saveBestRank)(int rank) = nullptr;
    ResultFacts (*resultFacts)() = nullptr;
    // The menu starts the entry after the played one once the battle has ended.
    void (*requestNextTrial)() = nullptr;
    // Builds the pack's outro for the menu to play once the battle has ended; throws std::exception
    // with the reason when it cannot be built.
    void (*startPackOutro)() = nullptr;
};

extern MenuSide menuSide;

// Null when no entry is being played.
PlayedEntry* playedEntry();
