/*
 * Turns a trial file's JSON into the editor's EditorTrial and back. Reading is lenient: a key that
 * is absent or of the wrong type falls back to a default, and what can't be used is dropped, in
 * some cases with a warning through the context. Writing starts from an empty object and leaves
 * out several values that equal their defaults, so the defaults on both sides have to agree.
 * Characters, decks, palettes and the stage come from TrialSetup when writing, not from
 * EditorTrial.
 */
#include "TrialEditor/ComboTrialEditor/EditorTrialFile.hpp"
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Common/JsonValue.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"
#include "TrialEditor/ComboTrialEditor/EditorScores.hpp"

namespace {

using nlohmann::json;
namespace key = TrialKeys;

using namespace SetupCharacters;

// Null means that the key is absent or that the parent is no object. A key holding JSON null still
// gives a pointer, so callers test the type as well. The pointer refers into `object` and is valid
// only as long as that value is.
const json* member(const json& object, const TrialKey& name) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(name.name);
    return it == object.end() ? nullptr : &*it;
}

// A missing object is replaced by a shared JSON null, in which member finds nothing, so every read
// below it takes its fallback. The static keeps the returned reference valid after the call.
const json& side(const json& file, const TrialKey& name) {
    static const json none;
    const json* found = member(file, name);
    return found ? *found : none;
}

// Only true and false count: a 1 or "true" in the file gives the fallback.
bool readBool(const json& object, const TrialKey& name, bool fallback) {
    const json* value = member(object, name);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

float readFloat(const json& object, const TrialKey& name, float fallback) {
    const json* value = member(object, name);
    return value && value->is_number() ? jsonFloatOf(*value) : fallback;
}

std::string readString(const json& object, const TrialKey& name) {
    const json* value = member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Extra elements are allowed; only the first `count` are checked.
bool allNumbers(const json& item, std::size_t count) {
    if (!item.is_array() || item.size() < count) {
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (!item[k].is_number()) {
            return false;
        }
    }
    return true;
}

// A character without an entry in characterMotions has no skills, which makes the loops over
// skills below do nothing.
std::size_t skillCount(std::int32_t character) {
    auto motions = characterMotions.find(character);
    return motions == characterMotions.end() ? 0 : motions->second.size();
}

// A number becomes a track path with at least two digits: 7 gives "data/bgm/st07.ogg" and 12 gives
// "data/bgm/st12.ogg". A string is taken as it stands, and anything else gives the opening track.
std::string musicFileOf(const json& file) {
    const json* music = member(file, key::music);
    if (music && music->is_number()) {
        std::uint32_t track = jsonIntegerOf<std::uint32_t>(*music);
        return std::string(track < 10 ? "data/bgm/st0" : "data/bgm/st") + std::to_string(track) + ".ogg";
    }
    if (music && music->is_string()) {
        return music->get<std::string>();
    }
    return "data/bgm/op.ogg";
}

// A doll lacking any of its three numbers is skipped by itself; the others are still read.
void readDolls(const json& file, std::vector<Doll>& dolls) {
    const json* list = member(file, key::dolls);
    if (!list || !list->is_array()) {
        return;
    }
    for (const json& item : *list) {
        const json* x = member(item, key::dollX);
        const json* y = member(item, key::dollY);
        const json* dir = member(item, key::dollDir);
        if (!x || !y || !dir || !x->is_number() || !y->is_number() || !dir->is_number()) {
            continue;
        }
        dolls.push_back({jsonFloatOf(*x), jsonFloatOf(*y), jsonIntegerOf<std::int8_t>(*dir)});
    }
}

void readMacro(const json& file, std::vector<MacroItem>& macro) {
    const json* list = member(file, key::inputs);
    if (!list || !list->is_array()) {
        return;
    }
    // A step is nine numbers: eight inputs, then the frame count. A malformed step is left out,
    // which brings the steps around it together.
    for (const json& item : *list) {
        if (!allNumbers(item, 9)) {
            continue;
        }
        MacroItem step{};
        // This order is the file's order and has to match the one in which writeTrialJson lists
        // the same fields.
        std::int32_t* fields[] = {&step.input.horizontal, &step.input.vertical, &step.input.a,
                                  &step.input.b,          &step.input.c,        &step.input.d,
                                  &step.input.changeCard, &step.input.spellcard};
        for (std::size_t k = 0; k < 8; ++k) {
            *fields[k] = jsonIntegerOf<std::int32_t>(item[k]);
        }
        step.frames = jsonIntegerOf<std::uint32_t>(item[8]);
        macro.push_back(step);
    }
}

// The bytes are laid out by variant, then by skill: variant v of skill i sits at v * n + i, where
// n is the character's skill count. With n = 5, variant 2 of skill 1 is byte 11. A set high bit
// marks a variant that is not chosen, and skillList reads the same layout back.
void readSkills(const json& file, const ComboTrialReadContext& context,
                std::array<std::uint8_t, trialSkillCount>& skills) {
    // Every variant starts as not chosen; the code below then clears the high bit only in the
    // slots it writes.
    skills.fill(0xFF);
    std::size_t n = skillCount(context.character);
    const json* list = member(file, key::skills);
    // A list of the wrong length can't be matched to this character's skills, so it is dropped
    // whole and each skill gets variant 0 at level 0.
    if (!list || !list->is_array() || list->size() != n) {
        for (std::size_t i = 0; i < n && i < trialSkillCount; ++i) {
            skills[i] = 0;
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const json& item = (*list)[i];
        bool valid = item.is_array() && item.size() == 2 && item[0].is_number() && item[1].is_number();
        // The -1 stands in for a malformed item and is never used as a slot, since `valid` is
        // already false.
        std::int64_t variant = valid ? jsonIntegerOf<std::int64_t>(item[0]) : -1;
        // A variant whose slot lies past the 15 skill bytes has nowhere to go: it counts as invalid.
        valid = valid && variant >= 0 && variant <= 2 && std::size_t(variant) * n + i < trialSkillCount;
        if (!valid) {
            if (context.warn) {
                context.warn("Element #" + std::to_string(i) +
                                     " in the skill array was not valid and will be discarded",
                             caption::invalidSkillArray);
            }
            // An invalid element falls back to variant 0 at level 0, as with a missing list, and
            // the remaining elements are still read.
            if (i < trialSkillCount) {
                skills[i] = 0;
            }
            continue;
        }
        // Masking off the high bit keeps a level from reading as not chosen: 0x83 is stored as
        // 0x03.
        skills[std::size_t(variant) * n + i] = static_cast<std::uint8_t>(jsonIntegerOf<std::uint8_t>(item[1]) & 0x7F);
    }
}

// The hand is taken whole or not at all: one item that is no number, or one card that fails the
// check below, empties it.
void readHand(const json& file, const ComboTrialReadContext& context, std::vector<std::uint16_t>& hand) {
    const json* list = member(file, key::hand);
    if (!list || !list->is_array()) {
        return;
    }
    for (const json& card : *list) {
        if (!card.is_number()) {
            hand.clear();
            return;
        }
        hand.push_back(jsonIntegerOf<std::uint16_t>(card));
    }
    for (std::uint16_t card : hand) {
        // Cards 0 to 20 pass without a look at the deck. Any higher card needs deckHasCard to
        // accept it, and is refused when the context has no such function.
        if (card > 20 && !(context.deckHasCard && context.deckHasCard(card))) {
            hand.clear();
            return;
        }
    }
}

std::int32_t readWeather(const json& file) {
    const json* value = member(file, key::weather);
    if (value && value->is_number()) {
        // The player refuses a weather outside 0-21; the editor opens the trial without it.
        std::int64_t id = jsonIntegerOf<std::int64_t>(*value);
        // The range is tested on the 64-bit value, before the cast to 32 bits could change it.
        return id >= 0 && id < weatherCount ? static_cast<std::int32_t>(id) : noWeather;
    }
    if (value && value->is_string()) {
        std::string name = value->get<std::string>();
        // Only A to Z are lowered, so names match in any case as long as the keys of weatherNames
        // are lower case.
        for (char& c : name) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        auto found = weatherNames.find(name);
        return found == weatherNames.end() ? noWeather : found->second;
    }
    return noWeather;
}

json cardList(const std::vector<std::uint16_t>& cards) {
    json list = json::array();
    for (std::uint16_t card : cards) {
        list.push_back(card);
    }
    return list;
}

} // namespace

// Fields whose key is absent or of the wrong type keep what EditorTrial starts with or take the
// fallback given here. context.character must be the trial's player character, as both the skill
// layout and the combo parsing depend on it.
EditorTrial readEditorTrial(const json& file, const ComboTrialReadContext& context) {
    EditorTrial trial;
    const json& player = side(file, key::player);
    const json& dummy = side(file, key::dummy);
    const json& dummyPos = side(dummy, key::dummyPos);

    trial.introFile = readString(file, key::intro);
    trial.outroFile = readString(file, key::outro);
    trial.musicFile = musicFileOf(file);
    trial.counterHit = readBool(file, key::counterHit, false);
    if (const json* start = member(file, key::musicLoopStart); start && start->is_number()) {
        trial.loopStart = start->get<double>();
    }
    if (const json* end = member(file, key::musicLoopEnd); end && end->is_number()) {
        trial.loopEnd = end->get<double>();
    }

    readDolls(file, trial.dolls);
    readMacro(file, trial.macro);
    trial.dummyJump = readBool(dummy, key::jump, false);
    if (const json* timer = member(file, key::failTimer); timer && timer->is_number()) {
        trial.failTimer = jsonIntegerOf<std::uint32_t>(*timer);
    }
    trial.dummyCrouch = readBool(dummy, key::crouch, false);
    trial.playerAffectedByWeather = readBool(player, key::playerAffectedByWeather, true);
    trial.dummyAffectedByWeather = readBool(dummy, key::dummyAffectedByWeather, true);
    readSkills(file, context, trial.skills);
    readHand(file, context, trial.hand);
    trial.weather = readWeather(file);
    trial.mpp = readBool(player, key::mpp, false);
    trial.stones = readBool(player, key::stones, false);
    trial.clones = readBool(player, key::clones, false);
    trial.orreries = readBool(player, key::orreries, false);
    trial.tickTimer = readBool(player, key::tickTimer, false);
    trial.privateSquare = readBool(player, key::privateSquare, false);
    trial.disableLimit = readBool(file, key::disableLimit, false);
    if (const json* cost = member(file, key::uniformCardCost); cost && cost->is_number()) {
        trial.uniformCardCost = jsonIntegerOf<std::uint32_t>(*cost);
    }
    trial.playerX = readFloat(player, key::playerPos, 480.0f);
    trial.dummyPos = {readFloat(dummyPos, key::dummyX, 800.0f), readFloat(dummyPos, key::dummyY, 0.0f)};

    // A combo that can't be parsed does not stop the load: the error ends here and the scores are
    // still read. No warning is given when all that is left is one entry with empty text, as there
    // is nothing in it to correct.
    try {
        parseCombo(readString(file, key::expected), context.character, trial.moves);
    } catch (const std::exception& error) {
        // The entries from the failing one on keep their text, which a save writes back as it was.
        if (context.warn && !(trial.moves.size() == 1 && trial.moves.front()->source.empty())) {
            context.warn(std::string("Invalid combo string: ") + error.what(), caption::invalidCombo);
        }
    }
    trial.scores = readEditorScores(file, context.warn);
    return trial;
}

// The reverse of readSkills: one {variant, level} pair for each skill. With count = 5, skill 1
// looks at bytes 1, 6 and 11; if only byte 6 has its high bit clear and holds 3, the result is {1,
// 3}.
std::vector<std::pair<int, int>> skillList(const std::array<std::uint8_t, trialSkillCount>& skills, std::size_t count) {
    std::vector<std::pair<int, int>> list;
    for (std::size_t i = 0; i < count; ++i) {
        std::pair<int, int> skill{0, 0};
        for (std::size_t j = 0; j < 3 && j * count + i < trialSkillCount; ++j) {
            std::uint8_t byte = skills[j * count + i];
            // There is no break, so the highest chosen variant wins when several are marked. With
            // none marked the pair stays {0, 0}.
            if ((byte & 0x80) == 0) {
                skill = {int(j), byte & 0x7F};
            }
        }
        list.push_back(skill);
    }
    return list;
}

// `characterName` is called without a check, so it must hold a function. nlohmann::json sorts
// object keys, so the order of the assignments does not affect the file.
json writeTrialJson(const EditorTrial& trial, const TrialSetup& setup,
                    const std::function<std::string(std::int32_t)>& characterName) {
    const std::int32_t character = setup.playerCharacter;
    json file = json::object();
    json player = json::object();
    json dummy = json::object();

    if (trial.counterHit) {
        file[key::counterHit.name] = true;
    }
    if (trial.disableLimit) {
        file[key::disableLimit.name] = true;
    }
    // Dolls and the character-bound flags below are written only for the character they belong to.
    // The trial itself keeps them, so they are written again once that character is back.
    if (character == alice && !trial.dolls.empty()) {
        json dolls = json::array();
        for (const Doll& doll : trial.dolls) {
            dolls.push_back({{key::dollDir.name, doll.dir}, {key::dollX.name, doll.x}, {key::dollY.name, doll.y}});
        }
        file[key::dolls.name] = std::move(dolls);
    }
    file[key::expected.name] = comboToString(trial.moves, character);
    // 60 is stored as an absent key, so it has to stay equal to the timer EditorTrial starts with,
    // or the value would change on the next load.
    if (trial.failTimer != 60) {
        file[key::failTimer.name] = trial.failTimer;
    }
    if (!trial.hand.empty()) {
        file[key::hand.name] = cardList(trial.hand);
    }
    if (!trial.macro.empty()) {
        json inputs = json::array();
        for (const MacroItem& step : trial.macro) {
            const VornLib::KeyInput& in = step.input;
            inputs.push_back(
                    {in.horizontal, in.vertical, in.a, in.b, in.c, in.d, in.changeCard, in.spellcard, step.frames});
        }
        file[key::inputs.name] = std::move(inputs);
    }
    if (!trial.introFile.empty()) {
        file[key::intro.name] = trial.introFile;
    }
    // Music is written as a path even if the file had a track number: 7 comes back as
    // "data/bgm/st07.ogg".
    file[key::music.name] = trial.musicFile;
    if (trial.loopEnd != 0) {
        file[key::musicLoopEnd.name] = trial.loopEnd;
    }
    if (trial.loopStart != 0) {
        file[key::musicLoopStart.name] = trial.loopStart;
    }
    if (!trial.outroFile.empty()) {
        file[key::outro.name] = trial.outroFile;
    }

    // This flag defaults to true in readEditorTrial, so here it is false that has to be written.
    if (!trial.playerAffectedByWeather) {
        player[key::playerAffectedByWeather.name] = false;
    }
    player[key::playerCharacter.name] = characterName(character);
    if (trial.clones && character == youmu) {
        player[key::clones.name] = true;
    }
    player[key::playerDeck.name] = cardList(setup.playerDeck);
    if (trial.mpp && character == suika) {
        player[key::mpp.name] = true;
    }
    if (trial.orreries && character == marisa) {
        player[key::orreries.name] = true;
    }
    player[key::playerPalette.name] = setup.playerPalette;
    player[key::playerPos.name] = trial.playerX;
    if (trial.privateSquare && character == sakuya) {
        player[key::privateSquare.name] = true;
    }
    if (trial.stones && character == patchouli) {
        player[key::stones.name] = true;
    }
    if (trial.tickTimer) {
        player[key::tickTimer.name] = true;
    }
    // The object is moved from here, so every player key has to be set above this line.
    file[key::player.name] = std::move(player);

    if (!trial.dummyAffectedByWeather) {
        dummy[key::dummyAffectedByWeather.name] = false;
    }
    dummy[key::dummyCharacter.name] = characterName(setup.dummyCharacter);
    if (trial.dummyCrouch) {
        dummy[key::crouch.name] = true;
    }
    dummy[key::dummyDeck.name] = cardList(setup.dummyDeck);
    if (trial.dummyJump) {
        dummy[key::jump.name] = true;
    }
    dummy[key::dummyPalette.name] = setup.dummyPalette;
    // A braced list whose items are all pairs led by a string becomes a JSON object, here one with
    // the two coordinates.
    dummy[key::dummyPos.name] = {{key::dummyX.name, trial.dummyPos.x}, {key::dummyY.name, trial.dummyPos.y}};
    file[key::dummy.name] = std::move(dummy);

    file[key::score.name] = writeScoreElements(trial.scores);
    json skills = json::array();
    for (const auto& [variant, level] : skillList(trial.skills, skillCount(character))) {
        // Two numbers in braces make a JSON array, the [variant, level] form that readSkills
        // expects. One is written per skill, so the list passes its length check for the same
        // character.
        skills.push_back({variant, level});
    }
    file[key::skills.name] = std::move(skills);
    file[key::stage.name] = setup.stage;
    file[key::type.name] = "combo";
    if (trial.uniformCardCost != 0) {
        file[key::uniformCardCost.name] = trial.uniformCardCost;
    }
    // Weather is written as its number, even if the file gave it by name.
    if (trial.weather != noWeather) {
        file[key::weather.name] = trial.weather;
    }
    return file;
}

// Indents by four spaces with bare line feeds, which saveTrial turns into CR LF. dump throws on
// text that is not valid UTF-8; saveTrial calls this inside its try block, before it writes.
std::string trialFileText(const json& file) {
    return file.dump(4);
}
