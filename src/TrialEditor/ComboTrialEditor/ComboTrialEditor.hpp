#pragma once
// The combo trial editor: the object in currentTrial while a combo trial is edited in battle. It holds
// every value of the trial file as editable state, the run-time state of previews, recordings and
// their verification, the state of the pause-menu pages and pickers, and everything it draws.
//
// One class, several files, each a job of its own:
//   ComboTrialEditor.cpp   construction (pictures, texts, lists, reading the trial), destruction, the
//                          deck-screen patch
//   EditorDeckScreen.cpp   the host deck screen: opening it on a side's cards, its closing hook and the
//                          deck, skill and hand checks
//   EditorPrompts.cpp      the answers of every text prompt, the asset picker and the file dialog
//   EditorSaving.cpp       writeTrialJson and saveTrial
//   the frame loop, recording and overlay and the pause menu answer the TrialBase slots (each named by
//   its file below) in files of their own, declaring what they add below in their own marked block.
// The battle itself (the attempt, its reset, the host steps of each frame) is the session _battle,
// built as the player's trial builds it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "TrialEditor/ComboTrialEditor/EditorMenuRules.hpp"
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"
#include "TrialEditor/TrialEditor.hpp"
#include "VornLib/DeckEditMenu.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Enums.hpp"
#include "VornLib/GameObjects.hpp"
#include "VornLib/Patch.hpp"
#include "VornLib/Records.hpp"
#include "Widgets/ScrollingText.hpp"

// One step of a macro: the keys held, for `frames` frames.
using MacroStep = MacroItem;

// A move of the player captured while recording, with the sprite showing its name.
struct EditorRecordedAction : RecordedAction {
    VornLib::DrawUtils::Sprite nameSprite;
};

// One entry of the music picker: an entry of the game's music list (shown name, music path), or one of
// the two entries at the end ("Explore game files", "Custom music") whose strings are empty.
struct MusicEntry {
    std::string name;
    std::string path;
    std::unique_ptr<VornLib::DrawUtils::Sprite> sprite;
};

// The two texts a move shows: its display name and "Charge N|Delay N".
struct MoveSprites {
    VornLib::DrawUtils::Sprite nameSprite;
    VornLib::DrawUtils::Sprite timingSprite;
    std::string shownName;
    std::string shownTiming;
};

// Which side's cards the host deck screen opens on, and what judges them when it closes.
enum class DeckScreen { playerDeck, dummyDeck, playerSkills };

class ComboTrialEditor : public TrialEditor {
public:
    // Builds the editor; an exception of a step leaves it with everything built so far given back,
    // the host's deck screen and pause menu included. Bad values of the file never throw.
    ComboTrialEditor(const char* packFolder, const char* trialFile, VornLib::Character character,
                     const nlohmann::json& json);
    // Puts the deck screen's bytes back, then the base gives back its patches and pause-menu steps.
    ~ComboTrialEditor() override;

    // TrialBase slots, by the file that answers them. EditorFrame.cpp: the battle frame.
    bool update(bool& gameUpdateEnabled) override;
    // EditorRecording.cpp: both sides' inputs (recorded, replayed or held).
    void editPlayerInputs(VornLib::KeyInput& original) override;
    VornLib::KeyInput getDummyInputs() override;
    // EditorOverlay.cpp: the overlay and the result menu's questions.
    void render() const override;
    int getScore() override;
    void onMenuAction(int action) override;
    int getNextScene() override;
    // EditorPauseMenuGame.cpp and EditorMenuRender.cpp: the pause menu.
    int onPauseMenuUpdate() override;
    int onPauseMenuRender() override;

    // ---- combo text ----
    // Rebuilds _moves from a combo text; throws the first failing entry's error (the entries from it on
    // stay unparsed).
    void parseCombo(const std::string& text);
    // The combo as text; throws "Cannot find action string for action <id>".
    std::string comboToString() const;
    // The two texts of a move, rendered again when its name or timing changed since last asked.
    MoveSprites& moveSprites(const ComboMove& move);
    // _comboText shows `text` (menuFontMedium, 250 x 30, at its place).
    void renderComboText(const std::string& text);
    // _introText or _outroText shows its file's name (menuFont, 250 x 30, at its row of the Misc page).
    void placeReplayName(bool intro);

    // ---- score elements ----
    // Rebuilds the four requirement texts of element `index` (0 to 3).
    void scoreElementText(std::size_t index);
    // Runs row _scoreRow of the score page on element _scoreIndex; true keeps the pause menu open.
    bool editScoreElement();

    // ---- deck screen and checks ----
    // Opens the host deck screen on a side's cards (portrait, temporary profile, card bar, cards) with
    // the check that judges it when it closes; plays sound 40 and pushes it. True (the pause menu stays).
    bool openDeckScreen(DeckScreen screen);
    // Judge the screen's result when it closes; true refuses it (the screen stays open). A refusal
    // leaves the side's deck, the hand and the battle as they were.
    bool checkPlayerDeck();
    bool checkDummyDeck();
    // The screen's skill cards become the skill bytes, given to the player character. Always false.
    bool applySkillCards();
    // (variant, level) per skill of the player character.
    std::vector<std::pair<int, int>> getSkillList() const;

    // ---- prompts (each shows its refusal's box and plays 40 or 41) ----
    void onFileMovesEntered(const std::string& text);
    void onTimingEntered(const std::string& text);
    // `move` is the place in _moves of the move being corrected; `previousText` its text when the
    // prompt opened.
    void onCorrectedMoveEntered(std::size_t move, const std::string& previousText, const std::string& text);
    void onNewComboEntered(const std::string& previousText, const std::string& text);
    void onMaxAttemptsEntered(const std::string& text);
    void onMinHitsEntered(const std::string& text);
    void onMinDamageEntered(const std::string& text);
    void onMinLimitEntered(const std::string& text);
    void onIntroPathEntered(const std::string& text);
    void onOutroPathEntered(const std::string& text);
    void onStageIdEntered(const std::string& text);
    void onLoopStartEntered(const std::string& music, const std::string& startText);
    void onLoopEndEntered(const std::string& music, const std::string& startText, const std::string& endText);
    void onGameMusicChosen(const std::string& path);
    void onMusicPreviewStopped();
    void onCustomMusicChosen(const std::string& path);
    // Openers of the prompts whose text is built here.
    void promptFileMoves();
    void promptTiming();
    void promptCorrectedMove();
    void promptNewCombo();
    void promptIntroPath();
    void promptOutroPath();
    void promptStageId();
    // The music picker's two last entries: the game's packed music, a file on disk.
    void exploreGameMusic();
    void chooseCustomMusic();

    // ---- trial file ----
    // The trial as a trial file; reads only. Throws the combo text's error.
    nlohmann::json writeTrialJson() const;
    // Writes the trial to `path`, or its own file when null, keeping the previous file as ".backup".
    // Every failure shows a "Saving error" box and returns false with nothing lost.
    bool saveTrial(const char* path = nullptr);
    // True when the trial differs from what was loaded or last saved to its own file.
    bool hasUnsavedChanges() const;
    // The card bar, portrait and profile name of the last deck screen, given back to the texture manager
    // when the screen closes (a screen opened every minute would otherwise leak three textures each time).
    void freeDeckScreenTextures();

    // ---- the editor's state, in order ----
    ComboTrialSetup _setup;
    ComboMoves _moves;
    bool _previewRequested = false;
    int _introReloadRequest = 0;
    int _outroReloadRequest = 0;
    // A reset asked outside the frame's own verdict (the pause menu, a prompt, a doll put out, a
    // battle reload): unlike _battle.attempt.needsReset, which each frame's idle count sets again,
    // it holds until the reset is done.
    bool _resetPending = false;
    ComboBattle _battle{_setup};
    bool _musicRestartRequested = true;
    bool _previewRunning = false;
    bool _leaveRequested = false;
    // Scene code getNextScene answers; 5 stays in the battle.
    std::uint32_t _exitCode = 5;
    VornLib::DrawUtils::Sprite _rankSprite;
    VornLib::DrawUtils::Sprite _editorTitle;
    VornLib::DrawUtils::Sprite _scorePagePicture;
    VornLib::DrawUtils::Sprite _comboMenuItems;
    VornLib::DrawUtils::Sprite _comboMenuFrame;
    VornLib::DrawUtils::Sprite _comboText;
    VornLib::DrawUtils::Sprite _introText;
    VornLib::DrawUtils::Sprite _outroText;
    // Main, Player, Dummy, System, Miscellaneous.
    std::array<VornLib::DrawUtils::Sprite, 5> _pagePictures;
    // 0-3 damage of elements 0-3, 4-7 limit, 8-11 hit count, 12-15 attempts.
    std::array<VornLib::DrawUtils::Sprite, 16> _scoreTexts;
    VornLib::DrawUtils::Sprite _editorModeText;
    VornLib::DrawUtils::RectangleShape _checkBox;
    // The trial as last loaded or saved to its own file; a differing writeTrialJson means unsaved changes.
    nlohmann::json _savedJson;
    std::vector<std::unique_ptr<ScrollingText>> _hints;
    // Where the trial is saved.
    std::string _path;
    std::uint32_t _scoreRow = 0;
    std::uint32_t _musicScroll = 0;
    std::uint32_t _musicCursor = 0;
    std::uint32_t _movingDoll = 0;
    std::uint32_t _characterCursor = 0;
    // Equal to the number of dolls selects the slot that adds one.
    std::uint32_t _dollCursor = 0;
    std::uint32_t _menuCursor = 0;
    std::uint32_t _framesSinceAction = 0;
    std::uint32_t _moveCursor = 0;
    // 0 record, 1 type, 2 play.
    std::uint32_t _comboMenuCursor = 0;
    // 0 main, 1 Player, 2 Dummy, 3 System, 4 Miscellaneous.
    std::uint32_t _menuPage = 0;
    std::uint32_t _stageCursor = 0;
    std::uint32_t _handCursor = 0;
    // The element the score page shows, 0 (C) to 3 (S).
    std::uint32_t _scoreIndex = 0;
    std::uint32_t _sRankCheckCountdown = 0;
    std::uint32_t _dummyJumpPeriod = 0;
    float _placedPlayerX = 0;
    bool _handPickerOpen = false;
    bool _moveListShown = false;
    bool _dollMode = false;
    bool _placingPlayer = false;
    bool _placingDummy = false;
    bool _stagePickerOpen = false;
    bool _musicPickerOpen = false;
    bool _characterPickerOpen = false;
    // The battle must be rebuilt (character, deck or stage changed).
    bool _reloadRequested = false;
    bool _comboMode = false;
    bool _recording = false;
    bool _scorePageOpen = false;
    bool _copyingScore = false;
    bool _dummyJumpPeriodKnown = false;
    // Verification of a recorded combo, 0 to 4.
    int _recordState = 0;
    ScoreElement _referenceScore;
    ScoreElement _scoreBackup;
    std::vector<MacroStep> _recordedInputs;
    std::vector<std::unique_ptr<EditorRecordedAction>> _recordedActions;
    // The profile handed to the host's deck screen.
    VornLib::ProfileInfo _tempProfile;
    // The deck screen opened last (the host owns and deletes it).
    VornLib::DeckEditMenu* _deckEditMenu = nullptr;
    Vector2f _savedDummyPos{0, 0};
    // The side's character id that the character picker sets.
    VornLib::Character* _editedCharacter = nullptr;
    VornLib::Sprite _deckScreenPortrait;
    VornLib::DrawUtils::Sprite _handSlotSprite;
    VornLib::DrawUtils::Sprite _cardGaugeSprite;
    VornLib::DrawUtils::Sprite _digitSprite;
    std::array<VornLib::DrawUtils::Sprite, 6> _weatherOptionSprites;
    VornLib::DrawUtils::Sprite _weatherList;
    VornLib::DrawUtils::RectangleShape _stageHighlight;
    VornLib::DrawUtils::Sprite _weatherTriangle;
    VornLib::DrawUtils::Sprite _twilightText;
    VornLib::DrawUtils::Sprite _normalText;
    // The host camera as doll mode found it.
    VornLib::Camera _savedCamera{};
    // One per character id; empty for a character without options.
    std::vector<std::unique_ptr<VornLib::DrawUtils::Sprite>> _characterOptionSprites;
    std::vector<MusicEntry> _musicList;
    std::vector<std::pair<std::uint16_t, std::unique_ptr<VornLib::DrawUtils::Sprite>>> _handCards;
    // Stage id to (picture, name).
    std::map<int, std::pair<std::unique_ptr<VornLib::DrawUtils::Sprite>, std::unique_ptr<VornLib::DrawUtils::Sprite>>>
            _stageSprites;
    // What judges the host deck screen's result when it closes; none answers "accepted".
    bool (ComboTrialEditor::*_onDeckScreenClosed)() = nullptr;

    // The texts shown by each move of _moves, by move (see moveSprites).
    std::map<const ComboMove*, MoveSprites> _moveSpriteCache;
    // The deck screen's closing site calling deckScreenClosedHook; the host's bytes go back when the
    // last live editor goes.
    std::shared_ptr<VornLib::BytePatch> _deckScreenPatch;
    // The textures the last deck screen was given, freed when it closes.
    std::vector<std::uint32_t> _deckScreenTextures;

    // ---- the pause menu's own members and functions ----
    // EditorPauseMenuGame.cpp (the rows' actions and what the menu asks of the game; the behaviour
    // itself is EditorPauseMenu.hpp) and EditorMenuRender.cpp. Each action returns true to keep the
    // pause menu open.
    bool menuReturnToGame();
    bool menuSetPlayerCharacter();
    bool menuSetPlayerPosition();
    bool menuSetPlayerDeck();
    bool menuSetPlayerSkills();
    bool menuSetPlayerHand();
    bool menuTogglePlayerWeather();
    bool menuManageDolls();
    bool menuSetDummyCharacter();
    bool menuSetDummyPosition();
    bool menuSetDummyDeck();
    bool menuToggleDummyCrouch();
    bool menuToggleDummyJump();
    bool menuToggleDummyWeather();
    bool menuEditRankC();
    bool menuEditRankB();
    bool menuEditRankA();
    bool menuEditRankS();
    bool menuToggleCounterHit();
    bool menuToggleLimit();
    bool menuNoAction();
    bool menuCombo();
    bool menuSetStage();
    bool menuSetMusic();
    bool menuSetIntro();
    bool menuSetOutro();
    bool menuReplayIntro();
    bool menuReplayOutro();
    bool menuWatchPreview();
    bool menuSave();
    bool menuSaveAndLeave();
    bool menuReturnToTrialSelect();
    bool menuReturnToTitle();
    // The hand picker's cards: the system cards, then each card of the player's deck once.
    void fillHandCards();
    // Opens the stage picker and places and fades its five visible entries around _stageCursor.
    void layoutStagePicker();
    // The rank picture shows the letter of score element `element`.
    void showRankLetter(std::uint32_t element);
    void renderPlayerPage();
    void renderDummyPage();
    void renderSystemPage();
    void renderMiscPage();
    void renderCharacterPicker();
    void renderHandPicker();
    void renderStageWheel();
    void renderMusicList();
    void renderScorePage();
    // The hand picker's sprite of a card id, or null.
    VornLib::DrawUtils::Sprite* handCardSprite(std::uint16_t id);

    // ---- the frame loop's, recording's and overlay's own members and functions ----
    // The reset: ends a recording and drives its verification, starts and stops previews and score
    // copies, puts out alice's dolls one per frame and puts both characters back at their start.
    void restartPreview();
    // One frame of the recording (the player's recognised action), and its end at the next reset.
    void recordAction();
    void endRecording();
    // One frame of a preview's progress through the moves, when no macro plays.
    void trackComboProgress();
    // Pushes the host's battle pause menu, which then runs through the editor's pause-menu slots.
    void openPauseMenu();
    // Both characters and the camera where an intro starts.
    void resetToIntroLayout();

private:
    // Parts of the frame loop and the reset, each a step of its own (EditorFrame.cpp, EditorRecording.cpp).
    // The editor has no mirror; Alice puts her dolls out from the ground.
    static constexpr ComboBattle::Layout battleLayout{.mirrored = false, .dollsFromTheGround = true};
    void verifyRecording(const VornLib::CharacterManager& player);
    void checkSRank(const VornLib::CharacterManager& player);
    void placePlayer(VornLib::KeyInput& input);
    void placeDummy(VornLib::KeyInput& input);
    // A placement takes A alone, and only from its second frame (the press that opened it from the
    // pause menu does not end it). True when A ends it: `placing` off, back in the pause menu.
    bool placementEnds(VornLib::KeyInput& input, bool& placing, std::size_t placingHint);
    void holdWeather();
    void dollModeFrame(VornLib::CharacterManager& player);
    // The object of the player's doll number `doll`, counting the standing ones; null when there is none.
    static VornLib::ObjectManager* dollObject(VornLib::CharacterManager& player, std::uint32_t doll);
    // A doll of the last attempt is still vanishing: the host has not taken it off the list yet.
    static bool dollsVanishing(VornLib::CharacterManager& player);
    // True when the frame ends here, with `result` as update's answer.
    bool comboModeFrame(bool& result);
    void replayAnimationsOnRequest();
    // The overlay's parts (EditorOverlay.cpp).
    void renderHints() const;
    void renderLists();
    // Whether each mode was on when the last frame ended. The key press that enters a mode from the
    // pause menu still reads as pressed on the frame the menu closes; the mode takes presses only
    // from its second frame on, so that press does not also act in it.
    bool _comboModeLastFrame = false;
    bool _dollModeLastFrame = false;
    bool _placingLastFrame = false;
    // Resets in a row that doll mode's object count asked for (bounded: the host may never match it).
    std::uint32_t _dollCountResets = 0;

private:
    void makePictures();
    void makeTexts();
    void makeLists();
    void makeHints();
    void readTrial(const nlohmann::json& json, VornLib::Character character);
    void installDeckScreenPatch();
    bool checkDeck(VornLib::PlayerInfo& side, bool emptyHand);
};

// The pause menu's action handlers, in the order of EditorMenu::Action (the rows are EditorMenu::rowActions).
extern const std::array<bool (ComboTrialEditor::*)(), EditorMenu::actionCount> editorMenuHandlers;
// The editor's flag behind a per-character option of the Player page.
bool ComboTrialSetup::*characterOptionFlag(EditorMenu::CharacterOption option);

// The creator registered for the trial type "combo".
TrialBase* comboEditorFactory(const char* packFolder, const char* trialFile, VornLib::Character character,
                              const nlohmann::json& json);
// Fills editorFactories (start-up calls it once).
void registerTrialEditors();

// The patched host deck screen calls this when it is left: the running editor's check, or false.
bool deckScreenClosedHook();
