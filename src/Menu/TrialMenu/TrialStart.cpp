/*
 * Turns a trial file into a trial or an editor: the JSON is read, its fields are checked, both
 * sides, stage and music go into the host's globals, and the new object goes into currentTrial.
 * startTrialFile is the way in and picks one of two paths: play refuses the file over a bad
 * mandatory field, while the editor mostly falls back to defaults so that the file can still be
 * opened. The sides must be set up before the object is created, because creation is given the
 * left side's character. startTrialRequested is raised only when all of this has succeeded.
 */
#include "Menu/TrialMenu/TrialStart.hpp"
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include "Menu/Packs/CardRules.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Common/BoxCaptions.hpp"
#include "Common/JsonReading.hpp"
#include "Common/JsonValue.hpp"
#include "Common/MessageBoxes.hpp"
#include "Common/SavedFile.hpp"
#include "Menu/TrialMenu/TrialHeader.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"
#include "Trial/TrialBase.hpp"
#include "Trial/EditorFactory.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Routines.hpp"
#include "VornLib/SideDeck.hpp"

namespace {

using json = nlohmann::json;
using VornLib::hostRef;
namespace Address = VornLib::Address;
namespace Routine = VornLib::Routine;

// The keys of one side's object, as the key table spells them.
struct SideKeys {
    const char* character;
    const char* palette;
    const char* deck;
};

// The right side is the dummy and the left one the player; both loaders take their keys from here,
// so the same code reads either side.
SideKeys sideKeys(bool isRight) {
    return isRight ? SideKeys{TrialKeys::dummyCharacter.name, TrialKeys::dummyPalette.name, TrialKeys::dummyDeck.name}
                   : SideKeys{TrialKeys::playerCharacter.name, TrialKeys::playerPalette.name,
                              TrialKeys::playerDeck.name};
}

void showError(const std::string& text, const char* caption) {
    showMessageBox(text, caption, errorBox);
}

std::optional<json> readTrialFile(const std::string& path) {
    // The editor keeps the previous trial as "<file>.backup": a save cut short leaves the trial whole
    // under one of the two names, and the reader picks it as for every other saved file.
    const std::size_t slash = path.find_last_of("/\\");
    // The backup is named without its directory: "packs/a.json" gives "a.json.backup". A path with
    // no slash is used whole.
    const std::string backupName = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".backup";
    std::optional<FileBytes> content = readSavedFile(path, backupName);
    if (!content) {
        // Neither can be read: the system says why of the trial's own name.
        std::ifstream stream(path);
        showError("Cannot load file " + path + ": " + std::strerror(errno), caption::trialLoadingError);
        return std::nullopt;
    }
    // Parse errors end here as a message and an empty result, so callers only test the optional.
    try {
        std::istringstream stream(std::string(content->begin(), content->end()));
        return readOutsideJson(stream);
    } catch (const std::exception& error) {
        showError("File " + path + " is not valid: " + error.what() + ".\n", caption::trialLoadingError);
        return std::nullopt;
    }
}

// Connects a side to its input. The right side gets no device and profile -1; the left one gets
// the device whose index the host holds, or none when that index is negative.
void wireSideInput(VornLib::PlayerInfo& info, bool isRight) {
    if (isRight) {
        hostRef<std::uint32_t>(Address::rightInputDevice) = Address::noInputDevice;
        Routine::setInputProfile(reinterpret_cast<void*>(Address::rightInputProfile), static_cast<std::uint32_t>(-1));
        info.inputSource = reinterpret_cast<void*>(Address::rightInputSource);
        return;
    }
    std::int8_t device = hostRef<std::int8_t>(Address::leftDeviceIndex);
    // The index is widened as an unsigned byte, so -1 becomes 255 and not 4294967295. The test for
    // a missing device uses the signed value, and inputDeviceFor is then not called.
    std::uint32_t deviceArgument = static_cast<std::uint8_t>(device);
    hostRef<std::uint32_t>(Address::leftInputDevice) =
            device < 0 ? Address::noInputDevice
                       : Routine::inputDeviceFor(reinterpret_cast<void*>(Address::inputDevices), deviceArgument);
    Routine::setInputProfile(reinterpret_cast<void*>(Address::profileInfo), deviceArgument);
    info.inputSource = reinterpret_cast<void*>(Address::leftInputSource);
}

void writeDeck(VornLib::PlayerInfo& info, const std::vector<int>& cards) {
    VornLib::setDeckCards(info, {cards.begin(), cards.end()});
}

std::string fieldError(const std::string& side) {
    return "Error in field \"" + side + "\": ";
}

// Creates the trial or editor into currentTrial; the old one stays when creation fails.
template <typename Create>
bool replaceCurrentTrial(const std::string& path, Create create) {
    TrialBase* trial;
    // The old trial still exists while create runs; it is destroyed only by the reset below, once
    // there is an object to replace it.
    try {
        trial = create();
    } catch (const std::exception& error) {
        showError("File " + path + " is not valid: " + error.what() + ".\n", caption::trialLoadingError);
        return false;
    }
    // A null result counts as failure too, but no message is shown from here.
    if (trial == nullptr) {
        return false;
    }
    currentTrial.reset(trial);
    return true;
}

} // namespace

// Tells whether value is an object holding key with a type that test accepts, and shows an error
// if not. A value that is no object is treated like a missing key, so callers may pass any JSON.
bool checkMandatoryField(const std::string& key, const json& value, JsonTypeTest test) {
    if (value.is_object()) {
        auto it = value.find(key);
        if (it != value.end() && ((*it).*test)()) {
            return true;
        }
    }
    showError("The field \"" + key + "\" is not valid but is mandatory.", caption::loadingError);
    return false;
}

// The strict loader for play: the first bad field shows a message and returns false. Character and
// deck are checked before info is touched, so a refused side leaves info as it was.
bool loadSideSetup(const std::string& side, const json& object, VornLib::PlayerInfo& info, bool isRight) {
    const SideKeys keys = sideKeys(isRight);
    // These checks must come first: object is const, and operator[] on a const JSON object
    // requires the key to exist.
    if (!checkMandatoryField(keys.character, object, &json::is_string) ||
        !checkMandatoryField(keys.palette, object, &json::is_number) ||
        !checkMandatoryField(keys.deck, object, &json::is_array)) {
        return false;
    }
    const std::string& name = object[keys.character].get_ref<const std::string&>();
    int character;
    if (!findCharacterId(name, VornLib::swrDataMissing == 0, character)) {
        showError(fieldError(side) + name + " is not a valid character.", caption::loadingError);
        return false;
    }
    std::vector<int> cards;
    // Reading the cards and validating them share one handler, so either failure is reported as a
    // bad deck of this side.
    try {
        cards = deckCards(object[keys.deck]);
        validateDeck(cards);
    } catch (const std::exception& error) {
        showError(fieldError(side) + "Deck is not valid: " + error.what(), caption::loadingError);
        return false;
    }
    info.character = static_cast<VornLib::Character>(character);
    info.palette = lowByte(object[keys.palette]);
    info.isRight = isRight;
    wireSideInput(info, isRight);
    writeDeck(info, cards);
    return true;
}

// The forgiving loader for the editor: it has no result, because each problem handled here ends in
// a replacement value. An absent character becomes "reimu", an absent palette 0, and a deck that
// fails to read or validate is emptied after the message.
void loadSideSetupForEditor(const std::string& side, const json& trial, VornLib::PlayerInfo& info, bool isRight) {
    const SideKeys keys = sideKeys(isRight);
    std::string name = getJsonValue<std::string>(trial, "reimu", &json::is_string, keys.character, side);
    int character;
    if (!findCharacterId(name, VornLib::swrDataMissing == 0, character)) {
        showError(fieldError(side) + name + " is not a valid character.", caption::loadingError);
        // An unknown name falls back to the first core character, or to id 0 when that list is
        // empty, so character has a value before it is written to info.
        character = coreCharacterNames.empty() ? 0 : coreCharacterNames.begin()->first;
    }
    std::vector<int> cards;
    try {
        cards = deckCards(getJsonValue<json>(trial, json::array(), &json::is_array, keys.deck, side));
        validateDeck(cards);
    } catch (const std::exception& error) {
        showError(fieldError(side) + "Deck is not valid: " + error.what(), caption::loadingError);
        cards.clear();
    }
    info.character = static_cast<VornLib::Character>(character);
    info.palette = lowByte(getJsonValue<json>(trial, 0, &json::is_number, keys.palette, side));
    info.isRight = isRight;
    wireSideInput(info, isRight);
    writeDeck(info, cards);
}

// Returns true only when a new trial is in currentTrial. The steps run from reading to checking to
// writing the host's globals, and the first failure ends them.
bool loadTrialForPlay(const std::string& path, const char* folder) {
    std::optional<json> trial = readTrialFile(path);
    if (!trial) {
        return false;
    }
    if (!checkMandatoryField(TrialKeys::player.name, *trial, &json::is_object) ||
        !checkMandatoryField(TrialKeys::dummy.name, *trial, &json::is_object) ||
        !checkMandatoryField(TrialKeys::stage.name, *trial, &json::is_number)) {
        return false;
    }
    // Music may be a number or a string, which checkMandatoryField cannot express with its single
    // type test, so the check is written out here with the same message.
    auto music = trial->find(TrialKeys::music.name);
    if (music == trial->end() || !(music->is_number() || music->is_string())) {
        showError("The field \"" + std::string(TrialKeys::music.name) + "\" is not valid but is mandatory.",
                  caption::loadingError);
        return false;
    }
    // The type is checked before the sides because loadSideSetup writes to the host's player
    // infos; the short-circuit keeps them untouched when the type is wrong.
    if (!checkMandatoryField(TrialKeys::type.name, *trial, &json::is_string) ||
        !loadSideSetup(TrialKeys::player.name, (*trial)[TrialKeys::player.name], VornLib::leftPlayerInfo, false) ||
        !loadSideSetup(TrialKeys::dummy.name, (*trial)[TrialKeys::dummy.name], VornLib::rightPlayerInfo, true)) {
        return false;
    }
    // Stage and music are set only after both sides were accepted.
    VornLib::stageId = lowByte((*trial)[TrialKeys::stage.name]);
    VornLib::musicId = musicByte(*music);
    // The lambda may capture by reference because replaceCurrentTrial calls it before returning.
    // It reads the character that the left side's setup has just stored.
    return replaceCurrentTrial(path, [&] { return createTrial(folder, VornLib::leftPlayerInfo.character, *trial); });
}

// Only an unreadable file, a missing type or a failed creation stops the editor from opening;
// sides, stage and music have fallbacks. Unlike createTrial, createEditor is also given the file's
// path.
bool loadTrialForEditor(const std::string& path, const char* folder) {
    std::optional<json> trial = readTrialFile(path);
    if (!trial) {
        return false;
    }
    if (!checkMandatoryField(TrialKeys::type.name, *trial, &json::is_string)) {
        return false;
    }
    loadSideSetupForEditor(TrialKeys::player.name, *trial, VornLib::leftPlayerInfo, false);
    loadSideSetupForEditor(TrialKeys::dummy.name, *trial, VornLib::rightPlayerInfo, true);
    // An absent stage becomes 6, and so does an absent music below.
    VornLib::stageId = lowByte(getJsonValue<json>(*trial, 6, &json::is_number, TrialKeys::stage.name));
    // A music value of another type is taken as absent, like the loader's other fields.
    auto music = trial->find(TrialKeys::music.name);
    VornLib::musicId = music != trial->end() && (music->is_number() || music->is_string()) ? musicByte(*music) : 6;
    return replaceCurrentTrial(
            path, [&] { return createEditor(folder, path.c_str(), VornLib::leftPlayerInfo.character, *trial); });
}

// Loads the file in the way editorMode asks for and requests the start on success. On failure the
// flag is left as it was, not cleared, and the loaders have reported what they refused;
// updateTrialMenu reads the flag right after this call to decide whether its frame ends.
void startTrialFile(const char* folder, const std::string& path) {
    Routine::prepareBattleSetup(3, 0);
    if (editorMode ? loadTrialForEditor(path, folder) : loadTrialForPlay(path, folder)) {
        startTrialRequested = true;
    }
}
