// The editor pause menu in the game: slot 9 of the editor, the rows' actions and what the menu's
// behaviour (EditorPauseMenu.hpp) asks of the game, the battle and the host records.
#include <cstdio>
#include <exception>
#include <optional>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorPauseMenu.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/SideDeck.hpp"
#include "Widgets/AssetPicker.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "Widgets/TextInputBox.hpp"
#include "Trial/ComboTrial/ComboBattle.hpp"

namespace {

using EditorMenu::Action;
using EditorMenu::CharacterOption;

// Null when no battle exists, and the battle's own pointer is passed on as it stands, so callers
// must test the result. setPlayerX and markReload do nothing on null.
VornLib::CharacterManager* playerCharacterObject() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    return battle == nullptr ? nullptr : battle->leftCharacterManager;
}

// What the menu's behaviour reads and changes outside the editor's members.
class EditorMenuGame {
public:
    // One adapter is built for each call of onPauseMenuUpdate and another inside each menu handler
    // made by the macro below. Anything that must last until a later frame therefore goes into the
    // editor (_savedCamera, _editedCharacter) and not into this class.
    explicit EditorMenuGame(ComboTrialEditor& editor) : _e(editor) {}

    const VornLib::KeyInput& keys() const { return VornLib::menuInput.keys; }
    // The host's check is asked once a frame, and only when the frame gets that far.
    bool escapePressed() {
        // The optional tells "not asked yet" from "asked, and the answer was no", so a false
        // answer is remembered too and the host is not asked again through this adapter.
        if (!_escape) {
            _escape = menuEscapePressed();
        }
        return *_escape;
    }
    bool inputBoxOpen() const { return ::inputBoxOpen; }
    void updateInputBox() { ::updateInputBox(); }
    bool assetPickerOpen() const { return ::assetPickerOpen; }
    void updateAssetPicker() { ::updateAssetPicker(); }
    void sound(int id) { VornLib::playSE(id); }

    void legendsOff() {
        for (auto& hint : _e._hints) {
            hint->_active = false;
        }
    }
    // An index past the last hint is ignored, so the menu may name a legend that the editor has
    // not loaded.
    void legend(std::size_t n, bool on) {
        if (n < _e._hints.size()) {
            _e._hints[n]->_active = on;
        }
    }
    void updateLegends() {
        for (auto& hint : _e._hints) {
            hint->update();
        }
    }
    void resetLegends() {
        for (auto& hint : _e._hints) {
            hint->reset();
        }
    }

    void restartPreview() { _e.restartPreview(); }
    // The whole camera is copied into the editor, because this adapter is gone by the time a later
    // frame restores it. Save before restoring: restoreCamera writes back whatever _savedCamera
    // holds.
    void saveCamera() { _e._savedCamera = VornLib::camera; }
    void restoreCamera() { VornLib::camera = _e._savedCamera; }
    void setPlayerX(float x) {
        if (VornLib::CharacterManager* player = playerCharacterObject()) {
            player->position.x = x;
        }
    }
    // The frame loop rebuilds the battle when it sees the player at 1 HP.
    void markReload() {
        if (VornLib::CharacterManager* player = playerCharacterObject()) {
            player->hp = 1;
        }
    }
    void setRestartRequested(bool on) { restartRequested = on; }
    // The enumerator's value is the index into editorMenuHandlers, with no range check. Adding or
    // moving an Action means changing the table at the same place: too many entries do not
    // compile, but one too few leaves a null member pointer at the end, and two swapped entries
    // silently run each other's action. The handler's result is passed back to the menu, where
    // true keeps it open.
    bool runAction(Action action) { return (_e.*editorMenuHandlers[static_cast<std::size_t>(action)])(); }
    std::int32_t playerCharacter() const { return ComboBattle::playerCharacter(); }
    // Returns a reference into the editor's setup, so a write through it changes the trial itself.
    // For example, stones gives the pointer to ComboTrialSetup::stones, and applying it to _setup
    // yields that very flag.
    bool& optionFlag(CharacterOption option) { return _e._setup.*characterOptionFlag(option); }

    std::size_t handCardCount() const { return _e._handCards.size(); }
    // There is no range check: i must be below handCardCount(). Indices follow the order in which
    // fillHandCards last built the list, so one kept across a refill may name another card.
    std::uint16_t handCardId(std::size_t i) const { return _e._handCards[i].first; }
    void fillHandCards() { _e.fillHandCards(); }

    std::size_t characterCount() const { return TrialMenuSprites::characterFaceNames.size(); }
    // Goes from a place in the picker to a character in two steps: the place gives a face name,
    // and the name is searched among the available characters. Empty both for a place past the
    // last face and for a face whose name belongs to no available character.
    std::optional<std::int32_t> characterIdAt(std::uint32_t i) const {
        const auto& names = TrialMenuSprites::characterFaceNames;
        if (i >= names.size()) {
            return std::nullopt;
        }
        // The table is keyed by id and searched here by name, hence the walk through its entries.
        // The first id with the name wins.
        for (const auto& [id, name] : availableCharacterNames) {
            if (name == names[i]) {
                return id;
            }
        }
        return std::nullopt;
    }
    // Empties the game's effective deck of that side in place. The editor holds no copy of it
    // here, so the cards cannot be brought back from this class.
    void clearDeck(bool player) {
        VornLib::PlayerInfo& side = player ? VornLib::leftPlayerInfo : VornLib::rightPlayerInfo;
        VornLib::GameDeque<std::uint16_t>::of(side.effectiveDeck).clear();
    }
    // Stores the address of the game's own character variable, which setEditedCharacter later
    // writes through. Call this when the picker opens for a side; otherwise the choice goes to the
    // side edited last, or nowhere if there was none.
    void editCharacterOf(bool player) {
        _e._editedCharacter = player ? &VornLib::leftPlayerCharacter : &VornLib::rightPlayerCharacter;
    }
    // A character the picker does not offer starts it on its first face.
    std::uint32_t characterCursorOf(bool player) const {
        const auto id = static_cast<int>(player ? VornLib::leftPlayerCharacter : VornLib::rightPlayerCharacter);
        auto name = availableCharacterNames.find(id);
        const auto& names = TrialMenuSprites::characterFaceNames;
        // The end test comes first in the condition, so name->second is not read when the id is
        // unknown. The loop then runs zero times and the function falls through to face 0.
        for (std::uint32_t i = 0; name != availableCharacterNames.end() && i < names.size(); i++) {
            if (names[i] == name->second) {
                return i;
            }
        }
        return 0;
    }
    void setEditedCharacter(std::int32_t id) {
        // With no side chosen yet the pick is dropped.
        if (_e._editedCharacter != nullptr) {
            *_e._editedCharacter = static_cast<VornLib::Character>(id);
        }
    }

    // The game keeps the stage as an unsigned byte and the menu works with a signed one. The two
    // casts undo each other: 255 is read as -1, and setStage(-1) stores 255 again.
    std::int8_t stageId() const { return static_cast<std::int8_t>(VornLib::stageId); }
    void setStage(std::int8_t id) { VornLib::stageId = static_cast<std::uint8_t>(id); }
    void openStageIdPrompt() { _e.promptStageId(); }
    void layoutStagePicker() { _e.layoutStagePicker(); }

    std::size_t musicCount() const { return _e._musicList.size(); }
    // Hands out a copy of the path, so it stays valid if the list changes. The index is not
    // checked and must be below musicCount().
    std::string musicEntryPath(std::size_t i) const { return _e._musicList[i].path; }
    void openMusicAssetPicker() { _e.exploreGameMusic(); }
    void openMusicFileDialog() { _e.chooseCustomMusic(); }
    void startMusic() { _e.startMusic(); }

    void showRank(std::uint32_t element) { _e.showRankLetter(element); }
    bool editScoreElement() { return _e.editScoreElement(); }
    void applyCounterHit(bool on) { _e.setCounterHit(on); }

    // A trial that cannot even be written out counts as changed, so leaving it always asks.
    bool trialChanged() const {
        try {
            return _e.hasUnsavedChanges();
        } catch (const std::exception& error) {
            logError("Cannot compare the trial with its file: %s\n", error.what());
            return true;
        }
    }
    bool askQuitWithoutSaving(const char* text) {
        // Just the Yes button counts as consent; any other result of the box means stay in the
        // editor.
        return showMessageBox(text, caption::unsavedChanges, yesNoQuestionBox) == idYes;
    }
    bool saveTrial() { return _e.saveTrial(); }

private:
    ComboTrialEditor& _e;
    // Empty until escapePressed() is first called on this adapter. A handler started by runAction
    // has its own adapter, and so its own empty answer.
    std::optional<bool> _escape;
};

} // namespace

// Returns a pointer to the member rather than to a flag, so the same mapping works on whichever
// setup the caller applies it to.
bool ComboTrialSetup::*characterOptionFlag(EditorMenu::CharacterOption option) {
    switch (option) {
        case CharacterOption::orreries:
            return &ComboTrialSetup::orreries;
        case CharacterOption::privateSquare:
            return &ComboTrialSetup::privateSquare;
        case CharacterOption::stones:
            return &ComboTrialSetup::stones;
        case CharacterOption::clones:
            return &ComboTrialSetup::clones;
        case CharacterOption::mpp:
            // mpp leaves the switch and shares the return below it, which gives the function a
            // result on every path. There is no default label, so a compiler that checks switches
            // over enums can report an option added without a case; at run time such an option
            // would get the mpp flag.
            break;
    }
    return &ComboTrialSetup::mpp;
}

// The member function behind each action, in the order of EditorMenu::Action.
const std::array<bool (ComboTrialEditor::*)(), EditorMenu::actionCount> editorMenuHandlers = {
        &ComboTrialEditor::menuReturnToGame,
        &ComboTrialEditor::menuSetPlayerCharacter,
        &ComboTrialEditor::menuSetPlayerPosition,
        &ComboTrialEditor::menuSetPlayerDeck,
        &ComboTrialEditor::menuSetPlayerSkills,
        &ComboTrialEditor::menuSetPlayerHand,
        &ComboTrialEditor::menuTogglePlayerWeather,
        &ComboTrialEditor::menuManageDolls,
        &ComboTrialEditor::menuSetDummyCharacter,
        &ComboTrialEditor::menuSetDummyPosition,
        &ComboTrialEditor::menuSetDummyDeck,
        &ComboTrialEditor::menuToggleDummyCrouch,
        &ComboTrialEditor::menuToggleDummyJump,
        &ComboTrialEditor::menuToggleDummyWeather,
        &ComboTrialEditor::menuEditRankC,
        &ComboTrialEditor::menuEditRankB,
        &ComboTrialEditor::menuEditRankA,
        &ComboTrialEditor::menuEditRankS,
        &ComboTrialEditor::menuToggleCounterHit,
        &ComboTrialEditor::menuToggleLimit,
        &ComboTrialEditor::menuNoAction,
        &ComboTrialEditor::menuCombo,
        &ComboTrialEditor::menuSetStage,
        &ComboTrialEditor::menuSetMusic,
        &ComboTrialEditor::menuSetIntro,
        &ComboTrialEditor::menuSetOutro,
        &ComboTrialEditor::menuReplayIntro,
        &ComboTrialEditor::menuReplayOutro,
        &ComboTrialEditor::menuWatchPreview,
        &ComboTrialEditor::menuSave,
        &ComboTrialEditor::menuSaveAndLeave,
        &ComboTrialEditor::menuReturnToTrialSelect,
        &ComboTrialEditor::menuReturnToTitle,
};

int ComboTrialEditor::onPauseMenuUpdate() {
    EditorMenuGame game(*this);
    // The host calls this slot from its own code, which no exception may cross: a failing step is
    // reported and the menu stays as it is.
    try {
        // The result is 1 while the menu stays open and 0 when it closes.
        return EditorMenu::pauseMenuFrame(*this, game) ? 1 : 0;
    } catch (const std::exception& error) {
        logError("Editor pause menu: %s\n", error.what());
        VornLib::playSE(EditorMenu::Sound::refuse);
        // Keeps the menu open after a failure. What the step changed before it threw is not rolled
        // back.
        return 1;
    }
}

// Defines one handler per use. menuEditRankB, for instance, becomes a member function that builds
// an adapter and returns EditorMenu::editRank(*this, game, 1). The EditorMenu:: prefix reaches
// just the called function, so arguments such as exitToTitle must carry their own. The call is
// expanded inside a member function, which is why it can name _setup and *this.
#define EDITOR_MENU_ACTION(name, ...)   \
    bool ComboTrialEditor::name() {     \
        EditorMenuGame game(*this);     \
        return EditorMenu::__VA_ARGS__; \
    }

// The constant at the end of a call picks the variant: for the character picker true is the player
// and false the dummy, for the stance true is crouch and false jump, for replay true is the intro,
// and the ranks C, B, A, S are elements 0 to 3. Each handler must also stand in editorMenuHandlers
// at its action's place.
EDITOR_MENU_ACTION(menuReturnToGame, returnToGame(game))
EDITOR_MENU_ACTION(menuReturnToTrialSelect, leaveEditor(*this, game, EditorMenu::exitToTrialSelect))
EDITOR_MENU_ACTION(menuReturnToTitle, leaveEditor(*this, game, EditorMenu::exitToTitle))
EDITOR_MENU_ACTION(menuSetPlayerCharacter, openCharacterPicker(*this, game, true))
EDITOR_MENU_ACTION(menuSetDummyCharacter, openCharacterPicker(*this, game, false))
EDITOR_MENU_ACTION(menuSetPlayerPosition, placePlayer(*this, game))
EDITOR_MENU_ACTION(menuSetDummyPosition, placeDummy(*this, game))
EDITOR_MENU_ACTION(menuSetPlayerHand, openHandPicker(*this, game))
EDITOR_MENU_ACTION(menuTogglePlayerWeather, toggle(game, _setup.playerAffectedByWeather))
EDITOR_MENU_ACTION(menuToggleDummyWeather, toggle(game, _setup.dummyAffectedByWeather))
EDITOR_MENU_ACTION(menuToggleDummyCrouch, toggleDummyStance(*this, game, true))
EDITOR_MENU_ACTION(menuToggleDummyJump, toggleDummyStance(*this, game, false))
EDITOR_MENU_ACTION(menuManageDolls, manageDolls(*this, game))
EDITOR_MENU_ACTION(menuEditRankC, editRank(*this, game, 0))
EDITOR_MENU_ACTION(menuEditRankB, editRank(*this, game, 1))
EDITOR_MENU_ACTION(menuEditRankA, editRank(*this, game, 2))
EDITOR_MENU_ACTION(menuEditRankS, editRank(*this, game, 3))
EDITOR_MENU_ACTION(menuToggleCounterHit, toggleCounterHit(*this, game))
EDITOR_MENU_ACTION(menuToggleLimit, toggle(game, _setup.disableLimit))
EDITOR_MENU_ACTION(menuCombo, startCombo(*this, game))
EDITOR_MENU_ACTION(menuSetStage, openStagePicker(*this, game))
EDITOR_MENU_ACTION(menuSetMusic, openMusicPicker(*this, game))
EDITOR_MENU_ACTION(menuReplayIntro, replay(*this, game, true))
EDITOR_MENU_ACTION(menuReplayOutro, replay(*this, game, false))
EDITOR_MENU_ACTION(menuWatchPreview, watchPreview(*this, game))
EDITOR_MENU_ACTION(menuSave, save(game))
EDITOR_MENU_ACTION(menuSaveAndLeave, saveAndLeave(*this, game))

#undef EDITOR_MENU_ACTION

// The card cost, weather and fail-timer rows change sideways; A does nothing on them.
bool ComboTrialEditor::menuNoAction() {
    // True keeps the menu open.
    return true;
}

bool ComboTrialEditor::menuSetPlayerDeck() {
    // The answer of openDeckScreen goes straight back to the menu as its stay-open result.
    return openDeckScreen(DeckScreen::playerDeck);
}

bool ComboTrialEditor::menuSetDummyDeck() {
    return openDeckScreen(DeckScreen::dummyDeck);
}

bool ComboTrialEditor::menuSetPlayerSkills() {
    return openDeckScreen(DeckScreen::playerSkills);
}

// The prompt opens over the menu, which stays.
bool ComboTrialEditor::menuSetIntro() {
    promptIntroPath();
    return true;
}

bool ComboTrialEditor::menuSetOutro() {
    promptOutroPath();
    return true;
}

// Rebuilds the hand picker's list from the deck the player has now. The list is cleared first, so
// opening the picker again does not add the cards twice. Each entry pairs an id with the sprite it
// owns.
void ComboTrialEditor::fillHandCards() {
    _handCards.clear();
    const std::vector<std::uint16_t> playerDeck = VornLib::deckCards(VornLib::leftPlayerInfo);
    // May be null; the path for a character's card is then built with an empty folder name instead
    // of passing null to %s.
    const char* shortName = VornLib::getCharacterShortName(VornLib::leftPlayerCharacter);
    char path[256];
    for (std::uint16_t id : EditorMenu::handPickerCards(playerDeck)) {
        // Ids below systemCardCount lie in the common folder, the others in the character's. The
        // number is padded to three digits: id 7 gives card007.bmp and id 112 gives card112.bmp.
        if (id < EditorMenu::systemCardCount) {
            std::snprintf(path, sizeof(path), "data/card/common/card%03i.bmp", id);
        } else {
            std::snprintf(path, sizeof(path), "data/card/%s/card%03i.bmp", shortName ? shortName : "", id);
        }
        auto sprite = std::make_unique<VornLib::DrawUtils::Sprite>();
        sprite->texture.loadFromGame(path);
        // The size can be read only once the texture is loaded. The rectangle then covers the full
        // image.
        const auto size = sprite->texture.getSize();
        sprite->rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
        _handCards.emplace_back(id, std::move(sprite));
    }
}

// Also marks the picker open, so a call both opens it and redraws the wheel around _stageCursor.
// Stages outside the wheel's slots are not touched and keep the position and alpha they had.
void ComboTrialEditor::layoutStagePicker() {
    _stagePickerOpen = true;
    const auto shown = EditorMenu::stageWheel(_stageCursor);
    for (std::size_t slot = 0; slot < shown.size(); slot++) {
        // Two lookups: the wheel gives an index into stageIds, and the id found there is the key
        // of the sprites. A stage without sprites leaves its slot as it is and the other slots are
        // still laid out.
        auto it = _stageSprites.find(::stageIds[shown[slot]]);
        if (it == _stageSprites.end()) {
            continue;
        }
        const auto alphas = EditorMenu::stageWheelAlphas(slot);
        // A stage has up to two sprites, placed on the same spot with the same fade. Either may be
        // missing.
        for (auto* sprite : {it->second.first.get(), it->second.second.get()}) {
            if (sprite == nullptr) {
                continue;
            }
            sprite->setPosition({EditorMenu::stageWheelX, EditorMenu::stageWheelY(slot)});
            // Corners 0 and 1 get the top alpha, 2 and 3 the bottom one, so a slot can fade
            // vertically. The colour itself is left alone.
            sprite->fillColors[0].a = alphas.top;
            sprite->fillColors[1].a = alphas.top;
            sprite->fillColors[2].a = alphas.bottom;
            sprite->fillColors[3].a = alphas.bottom;
        }
    }
}

void ComboTrialEditor::showRankLetter(std::uint32_t element) {
    // The texture holds four letters side by side and the rectangle's left edge selects one. With
    // a texture 256 wide, elements 0 to 3 start at 0, 64, 128 and 192. The width of the rectangle
    // is not set here.
    _rankSprite.rect.left = static_cast<int>(element * _rankSprite.texture.getSize().x / 4);
}
