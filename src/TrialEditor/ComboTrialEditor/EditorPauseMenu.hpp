/*
 * Gives each frame of the open pause menu to one taker: pauseMenuFrame serves an open prompt or
 * asset picker first, then ends any mode still running, then calls the handler of the open picker,
 * the score page or the plain page. The handlers share the cursors and open flags kept in E, and a
 * row's action sets the flag that sends the following frames to its picker. Character and stage
 * changes collect in _reloadRequested, which reaches the host when pageFrame or afterAction closes
 * the menu; hand and option changes set _resetPending instead.
 */
#pragma once
// The editor pause menu's behaviour: one frame of input and the rows' actions that only change the
// editor's own state. Written over two parts so that it runs natively against a stand-in:
//   E, the editor: its members by their names (_menuPage, _menuCursor, _setup, ...).
//   H, the game side: keys(), escapePressed(), sound(id), the legends (legendsOff, legend(n, on),
//     updateLegends, resetLegends), the prompt and the asset picker, and whatever reaches the battle,
//     the host records or the pictures (see each call).
// Returning false closes the host pause menu.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>
#include "TrialEditor/ComboTrialEditor/EditorMenuRules.hpp"
#include "VornLib/SoundIds.hpp"

namespace EditorMenu {

// Exit codes that exitEditor stores in _exitCode, which the editor's getNextScene returns as the
// next scene. leaveEditor also picks its question by them.
inline constexpr std::uint32_t exitToTitle = 2;
inline constexpr std::uint32_t exitToTrialSelect = 3;
// The character manageDolls requires of the player; with another one the row only plays the
// refusal sound.
inline constexpr std::int32_t alice = 3;

inline constexpr const char* trialSelectQuestion =
        "Trial has been edited.\nAre you sure you want to quit without saving?";
inline constexpr const char* titleQuestion =
        "Trial has been edited and contains unsaved changes.\nAre you sure you want to quit without saving?";

namespace Sound = VornLib::Sound;

// B counts at a counter of exactly 1, so a value of 2 or more does not cancel again. pageFrame
// tests the two keys apart instead, because there B on a sub page goes back one level while Escape
// closes the menu.
template <class H>
bool cancelPressed(H& h) {
    return h.escapePressed() || h.keys().b == 1;
}

// The key legends at the bottom of the screen: one alone, as a page or a row asks.
template <class H>
void showOnlyLegend(H& h, std::size_t legend) {
    // Clearing has to come first, or it would switch off the requested legend too.
    h.legendsOff();
    h.legend(legend, true);
}

// A picker or a mode shows its legend in place of the page's.
template <class H>
void showInsteadOfPageLegend(H& h, std::size_t legend) {
    // Takes changeOption to be the page's legend; other lit legends stay on. restorePageLegend is
    // the counterpart.
    h.legend(Legend::changeOption, false);
    h.legend(legend, true);
}

// And gives the page's legend back when it closes.
template <class H>
void restorePageLegend(H& h, std::initializer_list<std::size_t> pickerLegends) {
    // The caller lists every legend its picker or mode may have lit, since which one is on now is
    // not tracked here.
    for (const std::size_t legend : pickerLegends) {
        h.legend(legend, false);
    }
    h.legend(Legend::changeOption, true);
}

// `open` refers to the editor's own flag, so clearing it sends the next frame of pauseMenuFrame
// back to the page. Both the cancel and the confirm paths end here.
template <class H>
void closePicker(H& h, bool& open, std::initializer_list<std::size_t> pickerLegends) {
    open = false;
    restorePageLegend(h, pickerLegends);
}

// Cancel closes a picker with the refusal sound; the menu stays open.
template <class H>
bool cancelPicker(H& h, bool& open, std::initializer_list<std::size_t> pickerLegends) {
    h.sound(Sound::refuse);
    closePicker(h, open, pickerLegends);
    return true;
}

// A handler's result: false closes the menu, taking the pending reload with it.
template <class E, class H>
bool afterAction(E& e, H& h, bool keepOpen) {
    // While the menu stays open the request just waits in _reloadRequested, so several changes
    // lead to one request on closing. After exitEditor the flag is false, and false is what the
    // host gets.
    if (!keepOpen) {
        h.setRestartRequested(e._reloadRequested);
    }
    return keepOpen;
}

// One cursor runs over two areas: 0 to n - 1 are the cards on offer, and from n on come the slots
// of the hand. A adds a card in the first area and removes one in the second.
template <class E, class H>
bool handPickerFrame(E& e, H& h) {
    const auto& keys = h.keys();
    if (cancelPressed(h)) {
        return cancelPicker(h, e._handPickerOpen, {Legend::addCard, Legend::removeCard});
    }
    const auto n = static_cast<std::uint32_t>(h.handCardCount());
    if (const int step = stepPast36(keys.vertical); step != 0) {
        e._handCursor = handCursorVertical(e._handCursor, n, step);
        const bool onCard = e._handCursor < n;
        h.legend(Legend::addCard, onCard);
        h.legend(Legend::removeCard, !onCard);
        h.sound(Sound::move);
    }
    // Runs after the vertical step and starts from the cursor that step left, so a diagonal press
    // can move both ways in one frame.
    if (const int step = stepPast36(keys.horizontal); step != 0) {
        e._handCursor = handCursorHorizontal(e._handCursor, n, step);
        h.sound(Sound::move);
    }
    if (keys.a == 1) {
        if (e._handCursor < n) {
            // With a full hand A does nothing and makes no sound; the same card may be added more
            // than once, as no duplicate is looked for.
            if (e._setup.hand.size() < handSlots) {
                e._setup.hand.push_back(h.handCardId(e._handCursor));
                h.sound(Sound::cardAdded);
                e._resetPending = true;
            }
        } else if (const std::uint32_t slot = e._handCursor - n; slot < e._setup.hand.size()) {
            // With n = 20 and the cursor at 22 the slot is 2, the third card of the hand. The
            // cards behind it move down one place; a slot beyond the hand's size never gets here.
            e._setup.hand.erase(e._setup.hand.begin() + slot);
            h.sound(Sound::cardRemoved);
            e._resetPending = true;
        }
    }
    return true;
}

// Picks a character for the side that openCharacterPicker chose. A confirmed pick closes the
// picker but not the menu.
template <class E, class H>
bool characterPickerFrame(E& e, H& h) {
    const auto& keys = h.keys();
    if (cancelPressed(h)) {
        return cancelPicker(h, e._characterPickerOpen, {Legend::arrowsConfirm});
    }
    if (keys.a == 1) {
        // An empty list offers nothing to pick.
        const auto id = h.characterIdAt(e._characterCursor);
        if (!id) {
            return true;
        }
        // The reload is only noted here; the host is asked for it when the menu closes.
        e._reloadRequested = true;
        h.markReload();
        h.sound(Sound::confirm);
        closePicker(h, e._characterPickerOpen, {Legend::arrowsConfirm});
        // The page below the picker tells whose character changes. A new player character empties
        // the chosen hand along with the deck; on another page the hand stays as it is.
        if (e._menuPage == playerPage) {
            e._setup.hand.clear();
            h.clearDeck(true);
        } else {
            h.clearDeck(false);
        }
        h.setEditedCharacter(*id);
        return true;
    }
    // The sound depends on the returned result, so a press that moves nothing stays silent.
    if (moveCharacterCursor(e._characterCursor, static_cast<std::uint32_t>(h.characterCount()),
                            stepPast36(keys.vertical), stepPast36(keys.horizontal))) {
        h.sound(Sound::move);
    }
    return true;
}

template <class E, class H>
bool stagePickerFrame(E& e, H& h) {
    const auto& keys = h.keys();
    if (cancelPressed(h)) {
        return cancelPicker(h, e._stagePickerOpen, {Legend::selectConfirm});
    }
    if (keys.a == 1) {
        // The last row asks for a typed stage id. Written as cursor + 1 so that a count of 0
        // cannot wrap around; the rows that pass on are valid indexes before the last. The picker
        // stays open behind the prompt, which takes the coming frames.
        if (e._stageCursor + 1 >= stageCount()) {
            h.openStageIdPrompt();
            return true;
        }
        h.setStage(::stageIds[e._stageCursor]);
        h.sound(Sound::confirm);
        e._reloadRequested = true;
        closePicker(h, e._stagePickerOpen, {Legend::selectConfirm});
        return true;
    }
    if (const int step = stepPast36(keys.vertical); step != 0) {
        e._stageCursor = stepStageCursor(e._stageCursor, step);
        // The layout is renewed after the cursor has changed, as on opening the picker.
        h.layoutStagePicker();
        h.sound(Sound::move);
    }
    return true;
}

// The last two rows are not tracks: with 12 rows, row 11 opens the file dialog, row 10 the asset
// picker, and rows 0 to 9 start their music at once.
template <class E, class H>
bool musicPickerFrame(E& e, H& h) {
    const auto& keys = h.keys();
    if (cancelPressed(h)) {
        return cancelPicker(h, e._musicPickerOpen, {Legend::arrowsConfirm});
    }
    const auto count = static_cast<std::uint32_t>(h.musicCount());
    // The bound also rules out an empty list, so count - 1 cannot wrap. With a single row, count -
    // 2 does wrap, but row 0 has by then been taken by the file dialog.
    if (keys.a == 1 && e._musicCursor < count) {
        if (e._musicCursor == count - 1) {
            h.openMusicFileDialog();
            return true;
        }
        if (e._musicCursor == count - 2) {
            h.openMusicAssetPicker();
        } else {
            // The loop points are zeroed before the music starts, so that those of the previous
            // track do not carry over. The picker stays open to try further entries, and
            // cancelling keeps the last one started.
            e._musicFile = h.musicEntryPath(e._musicCursor);
            e._musicPath = e._musicFile;
            e._loopStart = 0;
            e._loopEnd = 0;
            h.startMusic();
            h.sound(Sound::confirm);
        }
    }
    if (const int step = stepPast36(keys.vertical); step != 0) {
        // Cursor and scroll are worked out together and must be stored together, or the list would
        // show a stretch that does not match the cursor.
        const MusicCursor moved = musicCursorVertical({e._musicCursor, e._musicScroll}, count, step);
        e._musicCursor = moved.cursor;
        e._musicScroll = moved.scroll;
        h.sound(Sound::move);
    }
    if (const int step = stepPast36(keys.horizontal); step != 0) {
        // The step's sign is not passed on: left and right do the same here.
        e._musicCursor = musicCursorHorizontal(e._musicCursor, count);
        h.sound(Sound::move);
    }
    return true;
}

template <class E, class H>
bool scorePageFrame(E& e, H& h) {
    const auto& keys = h.keys();
    if (cancelPressed(h)) {
        h.sound(Sound::refuse);
        // _menuPage was not touched while the score page was open, so pageFrame resumes on the
        // page below it.
        e._scorePageOpen = false;
        showOnlyLegend(h, Legend::changeOption);
        return true;
    }
    if (const int step = stepPast36(keys.vertical); step != 0) {
        e._scoreRow = scoreRowVertical(e._scoreRow, step);
        showOnlyLegend(h, scoreRowLegend(e._scoreRow));
        h.sound(Sound::move);
    }
    if (const int step = stepPast36(keys.horizontal); step != 0) {
        // A sideways step can change the row as well as the element. The rank is shown anew only
        // when the element differs, while the legend follows the row each time.
        const ScoreCursor moved = scoreCursorHorizontal({e._scoreRow, e._scoreIndex}, step);
        e._scoreRow = moved.row;
        if (moved.element != e._scoreIndex) {
            e._scoreIndex = moved.element;
            h.showRank(e._scoreIndex);
        }
        showOnlyLegend(h, scoreRowLegend(e._scoreRow));
        h.sound(Sound::move);
    }
    if (keys.a == 1) {
        // The result goes back unchanged, so false closes the menu. _scorePageOpen is not cleared
        // here; pauseMenuFrame checks it when it ends a running preview.
        return h.editScoreElement();
    }
    return true;
}

// Handles the main page and its sub pages. A main row with one action runs it, a row with several
// opens the sub page of the same number, and a row with none ignores A.
template <class E, class H>
bool pageFrame(E& e, H& h) {
    const auto& keys = h.keys();
    const bool onMain = e._menuPage == mainPage;
    // Escape closes the menu from every page, B only from the main page. Both hand over the
    // pending reload here, since no action runs that would pass through afterAction.
    if (h.escapePressed() || (onMain && keys.b == 1)) {
        h.sound(Sound::refuse);
        h.setRestartRequested(e._reloadRequested);
        showOnlyLegend(h, Legend::selectConfirm);
        h.resetLegends();
        // _menuPage is kept, so after Escape on a sub page the menu still stands on that page, at
        // its first row.
        e._menuCursor = 0;
        return false;
    }
    if (!onMain && keys.b == 1) {
        h.sound(Sound::refuse);
        showOnlyLegend(h, Legend::openSubcategory);
        // A sub page's number is the main row that opened it: leaving page 2 puts the cursor back
        // on row 2. The cursor must be set before _menuPage is overwritten.
        e._menuCursor = e._menuPage;
        e._menuPage = mainPage;
        return true;
    }
    if (keys.a == 1) {
        if (!onMain) {
            if (const auto action = subPageAction(e._menuPage, e._menuCursor)) {
                return afterAction(e, h, h.runAction(*action));
            }
            // Rows without an action of their own may be options of the player's character. Row
            // firstOptionRow is option 0, and a row past the last option does nothing.
            if (e._menuPage == playerPage && e._menuCursor >= firstOptionRow) {
                const auto options = characterOptions(h.playerCharacter());
                if (const std::size_t i = e._menuCursor - firstOptionRow; i < options.size()) {
                    bool& flag = h.optionFlag(options[i]);
                    flag = !flag;
                    e._resetPending = true;
                    h.sound(Sound::confirm);
                }
            }
            return true;
        }
        const auto actions = rowActions(e._menuCursor);
        if (actions.size() == 1) {
            return afterAction(e, h, h.runAction(actions[0]));
        }
        if (actions.size() > 1) {
            // The page number has to be taken from the cursor before the cursor is reset.
            e._menuPage = e._menuCursor;
            showOnlyLegend(h, Legend::changeOption);
            e._menuCursor = 0;
            h.sound(Sound::confirm);
        }
    }
    if (const int step = stepPast36(keys.vertical); step != 0) {
        // Counted anew at each step, because the number of rows can depend on the player's
        // character.
        const std::uint32_t rows = pageRowCount(e._menuPage, h.playerCharacter());
        e._menuCursor = wrapStep(e._menuCursor, rows, step);
        if (e._menuPage == mainPage) {
            showOnlyLegend(h, opensSubPage(e._menuCursor) ? Legend::openSubcategory : Legend::selectConfirm);
        } else {
            showOnlyLegend(h, subPageLegend(e._menuPage, e._menuCursor));
        }
        h.sound(Sound::move);
    }
    if (const int step = stepPast36(keys.horizontal); step != 0) {
        // Three rows hold a value that left and right change; on others the press is silent. Only
        // the card cost restarts the preview.
        if (e._menuPage == systemPage && e._menuCursor == cardCostRow) {
            e._setup.uniformCardCost = stepCardCost(e._setup.uniformCardCost, step);
            h.restartPreview();
            h.sound(Sound::move);
        } else if (e._menuPage == miscPage && e._menuCursor == weatherRow) {
            e._setup.weather = stepWeather(e._setup.weather, step);
            h.sound(Sound::move);
        } else if (e._menuPage == miscPage && e._menuCursor == failTimerRow) {
            e._setup.failTimer = stepFailTimer(e._setup.failTimer, step);
            h.sound(Sound::move);
        }
    }
    return true;
}

// One frame of the pause menu while it is open.
template <class E, class H>
bool pauseMenuFrame(E& e, H& h) {
    if (h.inputBoxOpen()) {
        h.updateInputBox();
        return true;
    }
    if (h.assetPickerOpen()) {
        h.updateAssetPicker();
        return true;
    }
    // Opening the menu ends whatever the editor was doing with it closed.
    if (e._previewRunning) {
        // A preview started from the score page may have overwritten the element being edited, so
        // its backup is put back. The index check skips an element that no longer exists.
        if (e._scorePageOpen && e._scoreIndex < e._setup.scores.size()) {
            e._setup.scores[e._scoreIndex] = e._scoreBackup;
        }
        e._copyingScore = false;
        e._battle.restartCountdown = 0;
        e._sRankCheckCountdown = 0;
        e._recordState = 0;
        h.restartPreview();
        // Cleared again, like the countdown below, so that both end up at rest even if the restart
        // sets them.
        e._copyingScore = false;
        e._previewRunning = false;
        e._battle.restartCountdown = 0;
        // A preview begun in combo mode returns there: the menu closes at once with _comboMode
        // still set, before the block below could clear it.
        if (e._comboMode) {
            return false;
        }
    }
    if (e._comboMode) {
        e._comboMode = false;
        showOnlyLegend(h, Legend::changeOption);
    }
    // Stopping a recording leads back to combo mode, not into the menu. If the block above has
    // just cleared _comboMode, it is set again here.
    if (e._recording) {
        e._comboMode = true;
        e._recording = false;
        h.sound(Sound::refuse);
        return false;
    }
    h.updateLegends();
    if (e._dollMode) {
        e._dollMode = false;
        // Puts back the view that manageDolls saved on entering the mode.
        h.restoreCamera();
        restorePageLegend(h, {Legend::moveArrows, Legend::editDolls, Legend::addDoll});
    }
    if (e._placingPlayer || e._placingDummy) {
        e._placingPlayer = false;
        e._placingDummy = false;
        restorePageLegend(h, {Legend::moveSideways, Legend::moveArrows});
        // Opening the menu cancels a placement. One restore serves both modes because placePlayer
        // and placeDummy each save the dummy's position first.
        e._setup.dummyPos = e._savedDummyPos;
        h.setPlayerX(e._setup.playerX);
    }
    if (e._handPickerOpen) {
        return handPickerFrame(e, h);
    }
    if (e._characterPickerOpen) {
        return characterPickerFrame(e, h);
    }
    if (e._stagePickerOpen) {
        return stagePickerFrame(e, h);
    }
    if (e._musicPickerOpen) {
        return musicPickerFrame(e, h);
    }
    if (e._scorePageOpen) {
        return scorePageFrame(e, h);
    }
    return pageFrame(e, h);
}

// The rows' actions that change only the editor's own state (the rest need the game).

template <class H>
bool returnToGame(H& h) {
    h.sound(Sound::confirm);
    return false;
}

// The menu closes and the frame loop leaves the editor by `exitCode`.
template <class E, class H>
bool exitEditor(E& e, H& h, std::uint32_t exitCode) {
    h.sound(Sound::confirm);
    e._leaveRequested = true;
    // Drops the pending reload, so that afterAction does not ask the host for a restart on the way
    // out.
    e._reloadRequested = false;
    h.markReload();
    e._exitCode = exitCode;
    return false;
}

// Leaving asks first whenever the trial differs from its file.
template <class E, class H>
bool leaveEditor(E& e, H& h, std::uint32_t exitCode) {
    // An unchanged trial leaves without a question. A declined question returns true, so the menu
    // stays open and no exit is recorded.
    if (h.trialChanged()) {
        if (!h.askQuitWithoutSaving(exitCode == exitToTitle ? titleQuestion : trialSelectQuestion)) {
            h.sound(Sound::refuse);
            return true;
        }
    }
    return exitEditor(e, h, exitCode);
}

template <class E, class H>
bool openCharacterPicker(E& e, H& h, bool playerSide) {
    e._characterPickerOpen = true;
    showInsteadOfPageLegend(h, Legend::arrowsConfirm);
    // The side must be chosen here, since the later pick goes through setEditedCharacter, which is
    // given only the id.
    h.editCharacterOf(playerSide);
    e._characterCursor = h.characterCursorOf(playerSide);
    h.sound(Sound::confirm);
    return true;
}

template <class E, class H>
bool placePlayer(E& e, H& h) {
    e._placingPlayer = true;
    // Needed although the player is the one moving: pauseMenuFrame restores this position for
    // either placement, and an old value would shift the dummy.
    e._savedDummyPos = e._setup.dummyPos;
    showInsteadOfPageLegend(h, Legend::moveSideways);
    h.setPlayerX(e._setup.playerX);
    // The position being tried starts as a copy, so _setup.playerX remains the one to return to on
    // cancel.
    e._placedPlayerX = e._setup.playerX;
    h.sound(Sound::confirm);
    return false;
}

template <class E, class H>
bool placeDummy(E& e, H& h) {
    e._placingDummy = true;
    e._savedDummyPos = e._setup.dummyPos;
    // A jumping dummy is placed along the ground only.
    showInsteadOfPageLegend(h, e._setup.dummyJump ? Legend::moveSideways : Legend::moveArrows);
    h.setPlayerX(e._setup.playerX);
    h.sound(Sound::confirm);
    return false;
}

template <class E, class H>
bool openHandPicker(E& e, H& h) {
    showInsteadOfPageLegend(h, Legend::addCard);
    // The cards must be filled in before they are counted, as the cursor's range below depends on
    // their number.
    h.fillHandCards();
    // The deck may have shrunk since the picker was last open.
    const auto slots = static_cast<std::uint32_t>(h.handCardCount()) + handSlots;
    if (e._handCursor >= slots) {
        e._handCursor = 0;
    }
    e._handPickerOpen = true;
    h.sound(Sound::confirm);
    return true;
}

template <class H>
bool toggle(H& h, bool& flag) {
    // Marks neither a reset nor a reload, so a flag that needs one cannot rely on this alone.
    flag = !flag;
    h.sound(Sound::confirm);
    return true;
}

// Crouch and jump exclude each other, and neither changes while the dummy is in the air.
template <class E, class H>
bool toggleDummyStance(E& e, H& h, bool crouch) {
    if (e._setup.dummyPos.y != 0) {
        h.sound(Sound::refuse);
        return true;
    }
    if (crouch) {
        // Jump is cleared whichever way crouch turns, so the two are not both set afterwards; the
        // other branch mirrors this.
        e._setup.dummyCrouch = !e._setup.dummyCrouch;
        e._setup.dummyJump = false;
    } else {
        e._setup.dummyJump = !e._setup.dummyJump;
        e._setup.dummyCrouch = false;
    }
    h.sound(Sound::confirm);
    return true;
}

template <class E, class H>
bool manageDolls(E& e, H& h) {
    if (h.playerCharacter() != alice) {
        h.sound(Sound::refuse);
        return true;
    }
    h.sound(Sound::confirm);
    e._dollCursor = 0;
    // The view is saved before the mode starts, and pauseMenuFrame restores it when the menu next
    // opens.
    h.saveCamera();
    e._dollMode = true;
    showInsteadOfPageLegend(h, e._setup.dolls.empty() ? Legend::addDoll : Legend::editDolls);
    h.restartPreview();
    return false;
}

template <class E, class H>
bool editRank(E& e, H& h, std::uint32_t element) {
    h.sound(Sound::confirm);
    e._scorePageOpen = true;
    e._scoreIndex = element;
    // The row is the one last used on the score page, so the legend is taken from it and not from
    // a fixed first row.
    showOnlyLegend(h, scoreRowLegend(e._scoreRow));
    h.showRank(element);
    return true;
}

template <class E, class H>
bool toggleCounterHit(E& e, H& h) {
    e._counterHit = !e._counterHit;
    h.applyCounterHit(e._counterHit);
    h.sound(Sound::confirm);
    return true;
}

template <class E, class H>
bool startCombo(E& e, H& h) {
    e._comboMode = true;
    // The cursor starts in the combo menu, not in the move list; the overlay draws one or the
    // other by this flag.
    e._moveListShown = false;
    e._comboMenuCursor = 0;
    h.legend(Legend::changeOption, false);
    // Exactly one of the two legends is lit: selectConfirm while there are no moves, arrowsConfirm
    // otherwise.
    const bool empty = e._moves.empty();
    h.legend(Legend::selectConfirm, empty);
    h.legend(Legend::arrowsConfirm, !empty);
    h.sound(Sound::confirm);
    return false;
}

template <class E, class H>
bool openStagePicker(E& e, H& h) {
    e._stageCursor = stageCursorFor(h.stageId());
    showInsteadOfPageLegend(h, Legend::selectConfirm);
    h.layoutStagePicker();
    h.sound(Sound::confirm);
    return true;
}

template <class E, class H>
bool openMusicPicker(E& e, H& h) {
    showInsteadOfPageLegend(h, Legend::arrowsConfirm);
    h.sound(Sound::confirm);
    e._musicPickerOpen = true;
    // Every path is collected first so that the opening position, cursor and scroll alike, can be
    // worked out from the current music file.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < h.musicCount(); i++) {
        paths.push_back(h.musicEntryPath(i));
    }
    const MusicCursor at = musicPickerOpening(e._musicFile, paths);
    e._musicCursor = at.cursor;
    e._musicScroll = at.scroll;
    return true;
}

// The menu reopens on the main page's first row after a replay or a preview.
template <class E, class H>
void backToMainPage(E& e, H& h) {
    showOnlyLegend(h, Legend::selectConfirm);
    h.resetLegends();
    e._menuCursor = 0;
    e._menuPage = mainPage;
}

// Intro and outro have separate request counters, and each call adds one to its own. The menu
// closes so that the replay can be seen.
template <class E, class H>
bool replay(E& e, H& h, bool intro) {
    (intro ? e._introReloadRequest : e._outroReloadRequest) += 1;
    backToMainPage(e, h);
    h.sound(Sound::confirm);
    return false;
}

template <class E, class H>
bool watchPreview(E& e, H& h) {
    backToMainPage(e, h);
    e._previewRequested = true;
    // Arms the S-rank check of the preview.
    e._sRankCheckCountdown = 3;
    // The restart comes after the request and the countdown are set. Opening the menu during the
    // preview sets the countdown back to 0.
    h.restartPreview();
    h.sound(Sound::confirm);
    return false;
}

// The menu stays open whether or not the save worked; the sound alone tells the two apart.
template <class H>
bool save(H& h) {
    h.sound(h.saveTrial() ? Sound::confirm : Sound::refuse);
    return true;
}

// A failed save stays in the editor with every change kept.
template <class E, class H>
bool saveAndLeave(E& e, H& h) {
    // Goes straight to exitEditor after a good save, without the question leaveEditor would ask.
    if (!h.saveTrial()) {
        h.sound(Sound::refuse);
        return true;
    }
    return exitEditor(e, h, exitToTrialSelect);
}

} // namespace EditorMenu
