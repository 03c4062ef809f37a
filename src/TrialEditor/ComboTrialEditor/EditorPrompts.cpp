// The editor's text prompts, the asset picker's and the file dialog's answers: each reads the answer
// with the portable parsers, changes the editor, and shows its refusal's box and sound.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include "Common/BoxCaptions.hpp"
#include "Common/MessageBoxes.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorScores.hpp"
#include "TrialEditor/ComboTrialEditor/PromptParsers.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "Widgets/TextInputBox.hpp"

namespace {

// Hint lines the new combo switches: "record or type a combo" off, the move list's keys on.
constexpr std::size_t comboHint = 0;
constexpr std::size_t moveListHint = 2;
// The music picker keeps its cursor in view: entries from 38 on scroll by two.
constexpr std::uint32_t musicRowsBeforeScroll = 38;

void accept() {
    VornLib::playSE(MenuSound::confirm);
}

void refuse() {
    VornLib::playSE(MenuSound::refuse);
}

// Sound 40 for an accepted answer; the box (when there is one) and sound 41 for a refusal.
void answer(const PromptOutcome& outcome) {
    if (outcome.accepted) {
        accept();
        return;
    }
    // The box comes before the sound, so the refusal is heard after the user has closed the
    // message. A refusal without a box is just the sound.
    if (outcome.box) {
        showMessageBox(outcome.box->text, outcome.box->caption, errorBox);
    }
    refuse();
}

// Six decimals, so 12.5 becomes "12.500000" and the prompt shows a value rounded to a millionth.
// snprintf cuts a number too long for the buffer instead of writing past it.
std::string fixed(double value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

// The Windows full path, or nothing for one longer than the system's path limit.
std::optional<std::string> fullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    // On success the call returns the length without the terminator; when the buffer is too small
    // it returns the size needed, terminator included. With MAX_PATH at 260, a path of 259
    // characters still fits, while one of 300 returns 301 and is turned down. Zero means the call
    // failed.
    if (length == 0 || length >= sizeof(full)) {
        return std::nullopt;
    }
    return std::string(full, length);
}

// A folder of that name answers false, and so does a path whose attributes cannot be read.
bool fileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Copies a file in blocks; a copy that fails part way is removed, so the pack never keeps half a file.
bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    char block[1024];
    // The last read normally comes up short and fails, yet gcount() still tells how many bytes
    // arrived, and they must be written. A file of 2500 bytes goes through as 1024, 1024 and 452;
    // the next read delivers 0 and ends the loop.
    while (in.read(block, sizeof(block)) || in.gcount() > 0) {
        if (!out.write(block, in.gcount())) {
            break;
        }
    }
    // Success needs both halves: reading stopped at the end of the file and not at an error, and
    // everything written reached the file. A failed write leaves the output stream not good, so it
    // is caught here even on the last block.
    bool copied = !in.bad() && in.eof() && out.flush().good();
    // Closed before the delete below, because Windows does not delete a file that this stream
    // still holds open.
    out.close();
    if (!copied) {
        DeleteFileA(to.c_str());
    }
    return copied;
}

// The editor's prompts answer only while it is still the running editor.
std::function<void(const std::string&)> whileRunning(const ComboTrialEditor* editor,
                                                     std::function<void(const std::string&)> call) {
    // The callbacks passed in capture the editor themselves, and a box can be answered after the
    // trial was replaced. The pointer held here is just compared, not followed, so the test works
    // even when the editor no longer exists; the answer is then dropped.
    return [editor, call = std::move(call)](const std::string& text) {
        if (currentTrial.get() == editor) {
            call(text);
        }
    };
}

} // namespace

// ---- openers ----

void ComboTrialEditor::promptFileMoves() {
    openInputBox("Enter file moves.", "");
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onFileMovesEntered(text); }));
}

void ComboTrialEditor::promptTiming() {
    // An empty list is covered too: the cursor is 0 and so is the size.
    if (_moveCursor >= _moves.size()) {
        refuse();
        return;
    }
    const ComboMove& move = *_moves[_moveCursor];
    // The current pair is offered for editing, joined by "&": a charge time of 12 and a delay of 3
    // show as "12&3".
    const std::string initial = std::to_string(move.chargeTime) + "&" + std::to_string(move.delay);
    openInputBox("Enter new charge time & delay.", initial.c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onTimingEntered(text); }));
}

void ComboTrialEditor::promptCorrectedMove() {
    if (_moveCursor >= _moves.size()) {
        refuse();
        return;
    }
    // Index and old text are fixed when the prompt opens and copied into the callback, so the
    // answer goes to the move the author was shown even if the cursor has moved since.
    const std::size_t index = _moveCursor;
    const std::string previous = moveText(*_moves[index], VornLib::leftPlayerCharacter);
    openInputBox("Enter corrected move.", previous.c_str());
    setInputBoxCallback(
            whileRunning(this, [=, this](const std::string& text) { onCorrectedMoveEntered(index, previous, text); }));
}

void ComboTrialEditor::promptNewCombo() {
    const std::string previous = comboToString();
    openInputBox("Enter new combo.", previous.c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onNewComboEntered(previous, text); }));
}

void ComboTrialEditor::promptIntroPath() {
    openInputBox("Enter new intro path.", _introFile.c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onIntroPathEntered(text); }));
}

void ComboTrialEditor::promptOutroPath() {
    openInputBox("Enter new outro path.", _outroFile.c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onOutroPathEntered(text); }));
}

void ComboTrialEditor::promptStageId() {
    // Shown signed, as in the stage picker: a stored 255 appears as "-1".
    const std::string initial = std::to_string(static_cast<std::int8_t>(VornLib::stageId));
    openInputBox("Enter stage id.", initial.c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onStageIdEntered(text); }));
}

void ComboTrialEditor::exploreGameMusic() {
    openAssetPickerAt("ogg", _musicFile);
    // Stopping the picker's preview is reported without a text, so whileRunning does not fit and
    // the same test for the running editor is written out.
    setAssetPickerMusicStopCallback([this] {
        if (currentTrial.get() == this) {
            onMusicPreviewStopped();
        }
    });
    setAssetPickerCallback(whileRunning(this, [=, this](const std::string& text) { onGameMusicChosen(text); }));
}

void ComboTrialEditor::chooseCustomMusic() {
    // The filter is a list of description and pattern, each ended by a zero, and an extra zero
    // ends the list; the literal's own terminator supplies that last one. Copying it into a
    // std::string through a char pointer would stop at the first zero.
    static const char filter[] = "OGG File\0*.ogg\0";
    openFileDialog(filter, _folder,
                   whileRunning(this, [=, this](const std::string& text) { onCustomMusicChosen(text); }));
}

// ---- answers ----

void ComboTrialEditor::onFileMovesEntered(const std::string& text) {
    answer(addFileMoves(_moves, _moveCursor, text, VornLib::leftPlayerCharacter));
}

void ComboTrialEditor::onTimingEntered(const std::string& text) {
    // Checked again although promptTiming did so: the moves or the cursor may have changed while
    // the box was open.
    if (_moveCursor >= _moves.size()) {
        refuse();
        return;
    }
    TimingAnswer timing = readTimingAnswer(text);
    // Charge time and delay are stored together or not at all, so a refused answer leaves the move
    // as it was.
    if (timing.outcome.accepted) {
        ComboMove& move = *_moves[_moveCursor];
        move.chargeTime = timing.chargeTime;
        move.delay = timing.delay;
    }
    answer(timing.outcome);
}

void ComboTrialEditor::onCorrectedMoveEntered(std::size_t move, const std::string& previousText,
                                              const std::string& text) {
    // The index dates from the opening of the prompt, and the list may have become shorter since.
    if (move >= _moves.size()) {
        refuse();
        return;
    }
    answer(correctMove(*_moves[move], text, previousText, VornLib::leftPlayerCharacter));
}

void ComboTrialEditor::onNewComboEntered(const std::string& previousText, const std::string& text) {
    PromptOutcome outcome = replaceCombo(_moves, text, previousText, VornLib::leftPlayerCharacter);
    // The new combo can be shorter than the old one. With the cursor on 7 and three moves left it
    // goes to 2, and with none left to 0. This is done whatever the outcome, so the cursor fits
    // the list in either case.
    if (_moveCursor >= _moves.size()) {
        _moveCursor = _moves.empty() ? 0 : static_cast<std::uint32_t>(_moves.size() - 1);
    }
    if (outcome.accepted) {
        renderComboText(text);
        // Testing the higher of the two indices is enough for both.
        if (_hints.size() > moveListHint) {
            _hints[comboHint]->_active = false;
            _hints[moveListHint]->_active = true;
        }
    }
    answer(outcome);
}

namespace {

// One of the four requirement answers on the element the score page shows.
void answerRequirement(ComboTrialEditor& editor, ScoreField field, const std::string& text) {
    if (editor._scoreIndex >= editor._setup.scores.size()) {
        refuse();
        return;
    }
    // The parser returns a changed copy or nothing, so a bad answer cannot leave the element half
    // edited.
    std::optional<ScoreElement> changed = answerScorePrompt(editor._setup.scores[editor._scoreIndex], field, text);
    if (!changed) {
        refuse();
        return;
    }
    editor._setup.scores[editor._scoreIndex] = *changed;
    // The text is rebuilt by index from the stored element, so the new value has to be in place
    // first.
    editor.scoreElementText(editor._scoreIndex);
    accept();
}

} // namespace

void ComboTrialEditor::onMaxAttemptsEntered(const std::string& text) {
    answerRequirement(*this, ScoreField::attempts, text);
}

void ComboTrialEditor::onMinHitsEntered(const std::string& text) {
    answerRequirement(*this, ScoreField::hits, text);
}

void ComboTrialEditor::onMinDamageEntered(const std::string& text) {
    answerRequirement(*this, ScoreField::damage, text);
}

void ComboTrialEditor::onMinLimitEntered(const std::string& text) {
    answerRequirement(*this, ScoreField::limit, text);
}

// Carries out what scorePageAction decided: new texts, a preview restart, a prompt, a sound, in
// any combination the outcome asks for. The result tells the menu whether to stay open; a refused
// index keeps it open.
bool ComboTrialEditor::editScoreElement() {
    if (_scoreIndex >= _setup.scores.size()) {
        refuse();
        return true;
    }
    ScorePageOutcome outcome = scorePageAction(_setup.scores, _scoreIndex, _scoreRow, _scoreBackup);
    if (outcome.textsChanged) {
        scoreElementText(_scoreIndex);
    }
    if (outcome.restartPreview) {
        restartPreview();
    }
    if (outcome.prompt) {
        openInputBox(outcome.prompt->prompt.c_str(), outcome.prompt->initialText.c_str());
        // All four prompts share one input box, so the field chooses which answer function
        // receives the text.
        switch (outcome.prompt->field) {
            case ScoreField::damage:
                setInputBoxCallback(
                        whileRunning(this, [=, this](const std::string& text) { onMinDamageEntered(text); }));
                break;
            case ScoreField::limit:
                setInputBoxCallback(
                        whileRunning(this, [=, this](const std::string& text) { onMinLimitEntered(text); }));
                break;
            case ScoreField::hits:
                setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onMinHitsEntered(text); }));
                break;
            case ScoreField::attempts:
                setInputBoxCallback(
                        whileRunning(this, [=, this](const std::string& text) { onMaxAttemptsEntered(text); }));
                break;
        }
    }
    if (outcome.sound) {
        VornLib::playSE(*outcome.sound);
    }
    return outcome.keepMenuOpen;
}

void ComboTrialEditor::onIntroPathEntered(const std::string& text) {
    _introFile = text;
    // _introFile keeps the text as typed and fills the next prompt, while _introPath is that text
    // behind the trial's folder. Both are set before placeReplayName(true), which is given no path
    // of its own. The outro works the same way with false.
    _introPath = _folder + text;
    placeReplayName(true);
    accept();
}

void ComboTrialEditor::onOutroPathEntered(const std::string& text) {
    _outroFile = text;
    _outroPath = _folder + text;
    placeReplayName(false);
    accept();
}

void ComboTrialEditor::onStageIdEntered(const std::string& text) {
    std::optional<std::uint8_t> stage = readStageAnswer(text);
    if (!stage) {
        refuse();
        return;
    }
    // Unlike a listed stage, no sound and no rebuilt battle: the picker stays open on the new id.
    VornLib::stageId = *stage;
}

void ComboTrialEditor::onGameMusicChosen(const std::string& path) {
    _musicPath = path;
    _musicFile = path;
    // Where the cursor lands if the path is not in the list: the last entry but one, so 48 in a
    // list of 50, or 0 in a list of fewer than two. The loop below replaces it when the path is
    // found.
    _musicCursor = _musicList.size() >= 2 ? static_cast<std::uint32_t>(_musicList.size() - 2) : 0;
    for (std::size_t i = 0; i < _musicList.size(); ++i) {
        if (_musicList[i].path == _musicFile) {
            _musicCursor = static_cast<std::uint32_t>(i);
            break;
        }
    }
    // The scroll stays even, so two neighbouring entries share one position: cursors 38 and 39
    // both give 2, 40 gives 4, and anything up to 37 gives 0. The subtraction cannot wrap, since
    // it is done only from 38 on.
    _musicScroll = _musicCursor < musicRowsBeforeScroll ? 0 : _musicCursor - 36 - _musicCursor % 2;
    // The loop points belonged to the previous music and would be wrong for this one.
    _loopStart = 0.0;
    _loopEnd = 0.0;
    // The music starts again when the picker stops its preview.
    accept();
}

void ComboTrialEditor::onMusicPreviewStopped() {
    startMusic();
}

void ComboTrialEditor::onCustomMusicChosen(const std::string& path) {
    // Both paths are made absolute first, so that the comparison with the pack's folder does not
    // depend on how either was written.
    std::optional<std::string> folder = fullPath(_folder);
    std::optional<std::string> chosen = fullPath(path);
    const std::size_t slash = chosen ? chosen->find_last_of("\\/") : std::string::npos;
    // The search result is tested before 1 is added to it, since npos + 1 wraps to 0. The last
    // test turns down a path that ends in a slash and so names no file.
    if (!folder || !chosen || slash == std::string::npos || slash + 1 >= chosen->size()) {
        refuse();
        return;
    }
    // The name comes in the system's code page and the trial file holds UTF-8: only a plain ASCII name
    // reads the same in both, so any other is refused here rather than fail every later save.
    std::optional<std::string> inside = pathInsideFolder(*chosen, *folder);
    // Checks exactly the part that comes from the chosen path: the path below the folder for a
    // file already inside, else the bare file name. Folder names outside the pack may hold other
    // characters.
    const std::string named = inside ? *inside : chosen->substr(slash + 1);
    if (std::any_of(named.begin(), named.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; })) {
        showMessageBox("Cannot use " + named +
                               " as the trial's music: the trial file can only hold a name in plain ASCII. Rename "
                               "the file and choose it again.",
                       caption::error, errorBox);
        refuse();
        return;
    }
    std::string music;
    // A file already in the pack is used where it is. Any other is copied in under a name that
    // fileExists reports as free, which matters because copyFile empties an existing target.
    if (inside) {
        music = *inside;
    } else {
        music = freeFileName(chosen->substr(slash + 1),
                             [this](const std::string& name) { return fileExists(_folder + "/" + name); });
        if (!copyFile(*chosen, _folder + "/" + music)) {
            refuse();
            return;
        }
    }
    // From here the name travels through the two callbacks. The editor's music fields change in
    // onLoopEndEntered, once both loop points have been read, so an abandoned prompt leaves the
    // trial's music as it was.
    openInputBox("Enter music loop start position (in seconds).", fixed(_loopStart).c_str());
    setInputBoxCallback(whileRunning(this, [=, this](const std::string& text) { onLoopStartEntered(music, text); }));
}

void ComboTrialEditor::onLoopStartEntered(const std::string& music, const std::string& startText) {
    // The start is read with the end, so that a refusal changes neither.
    openInputBox("Enter music loop end position (in seconds).", fixed(_loopEnd).c_str());
    // The lambda copies both strings. They arrive as references into the callback that is running
    // now and need not outlive it.
    setInputBoxCallback(
            whileRunning(this, [=, this](const std::string& text) { onLoopEndEntered(music, startText, text); }));
}

void ComboTrialEditor::onLoopEndEntered(const std::string& music, const std::string& startText,
                                        const std::string& endText) {
    std::optional<std::pair<double, double>> points = readLoopPoints(startText, endText);
    if (!points) {
        refuse();
        return;
    }
    // Points, path and name are set before startMusic(), so it starts with the complete new
    // choice.
    _loopStart = points->first;
    _loopEnd = points->second;
    _musicPath = _folder + "/" + music;
    // The trial stores the name behind a placeholder for its folder, while _musicPath above holds
    // the real location: song.ogg is stored as "{{pack_path}}/song.ogg".
    _musicFile = "{{pack_path}}/" + music;
    startMusic();
    accept();
}
