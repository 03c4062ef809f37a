/*
 * Reads the combo keys of a trial's JSON into a ComboTrialFile and stops with
 * std::invalid_argument at the first value it refuses. readComboTrialFile checks the required
 * fields first, then takes the optional ones through small readers that fill the lists passed to
 * them. Checks that need several values together, such as jump against crouch or height, run once
 * those values are in. Members are filled as the reading goes and the macro, doll and hand lists
 * are appended to, so each file needs a fresh object, and one whose read threw is only partly
 * filled.
 */
#include "Trial/ComboTrial/ComboTrialFile.hpp"
#include "Common/JsonValue.hpp"
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

// Keys stay lower-case because readWeather lowers the file's text before an exact lookup: "Heavy
// Fog" becomes "heavy fog" and gives 6. Several names may share an id, as "mm" and "mountain
// vapor" do with 11.
const std::map<std::string, std::int32_t> weatherNames = {
        {"sunny", 0},       {"drizzle", 1},         {"cloudy", 2},        {"blue sky", 3},    {"hail", 4},
        {"spring haze", 5}, {"heavy fog", 6},       {"snow", 7},          {"sun shower", 8},  {"sprinkle", 9},
        {"tempest", 10},    {"mountain vapor", 11}, {"mm", 11},           {"river mist", 12}, {"rm", 12},
        {"typhoon", 13},    {"calm", 14},           {"diamond dust", 15}, {"dd", 15},         {"dust storm", 16},
        {"ds", 16},         {"scorching sun", 17},  {"ss", 17},           {"monsoon", 18},    {"aurora", 19},
        {"random", 19},     {"twilight", 20},       {"clear", 21},        {"none", 21},
};

namespace {

using nlohmann::json;
namespace key = TrialKeys;

using namespace SetupCharacters;

// Marked noreturn, so the code after a failed check can use the pointer it tested without another
// branch.
[[noreturn]] void fail(const std::string& text) {
    throw std::invalid_argument(text);
}

// Gives a pointer into the document, valid while that document lives unchanged. Null means that
// the key is absent or that `object` is not an object; a key holding JSON null still gives a
// pointer, which the callers' type checks then turn down.
const json* find(const json& object, const TrialKey& key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key.name);
    return it == object.end() ? nullptr : &*it;
}

// A value of another type counts as absent: with a fallback of true, the number 0 still gives
// true.
bool readBool(const json& object, const TrialKey& key, bool fallback) {
    const json* value = find(object, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

// Changes the ASCII letters alone, whatever the locale; the other bytes of a name pass unchanged.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Lays the byte over the record's storage as it stands, so 0xFF or a level keeps its exact bits;
// skillByte reads it back the same way.
VornLib::Skill skillOf(std::uint8_t byte) {
    VornLib::Skill skill;
    std::memcpy(&skill, &byte, 1);
    return skill;
}

// Each item is eight inputs and a frame count: [1, 0, 1, 0, 0, 0, 0, 0, 5] gives horizontal 1, a 1
// and frames 5. Elements past the ninth are ignored, and the messages count items from 1.
void readMacro(const json& inputs, std::vector<MacroItem>& macro) {
    std::size_t number = 1;
    for (const json& item : inputs) {
        std::string name = "Input macro item #" + std::to_string(number);
        if (!item.is_array()) {
            fail(name + " is not an array");
        }
        if (item.size() < 9) {
            fail(name + " does not contain 9 elements");
        }
        for (std::size_t k = 0; k < 9; k++) {
            if (!item[k].is_number()) {
                fail(name + ": Elem #" + std::to_string(k + 1) + " is not a number");
            }
        }
        MacroItem entry{};
        // The order of these addresses is the file format: element k goes to fields[k], so
        // reordering them would change what existing trials play.
        std::int32_t* fields[] = {&entry.input.horizontal, &entry.input.vertical, &entry.input.a,
                                  &entry.input.b,          &entry.input.c,        &entry.input.d,
                                  &entry.input.changeCard, &entry.input.spellcard};
        for (std::size_t k = 0; k < 8; k++) {
            *fields[k] = jsonIntegerOf<std::int32_t>(item[k]);
        }
        entry.frames = jsonIntegerOf<std::uint32_t>(item[8]);
        macro.push_back(entry);
        number++;
    }
}

// The character is checked before the list is looked at, so even an empty array is refused for
// anyone but Alice. The messages count dolls from 0.
void readDolls(const json& dolls, std::int32_t character, std::vector<Doll>& out) {
    if (character != alice) {
        fail("Can only specify doll placement for alice");
    }
    std::size_t index = 0;
    for (const json& doll : dolls) {
        std::string name = "Error in doll #" + std::to_string(index);
        if (!doll.is_object()) {
            fail(name + ": Value is not an object");
        }
        const json* x = find(doll, key::dollX);
        if (x == nullptr || !x->is_number()) {
            fail(name + ": x is not a number");
        }
        const json* y = find(doll, key::dollY);
        if (y == nullptr || !y->is_number()) {
            fail(name + ": y is not a number");
        }
        const json* dir = find(doll, key::dollDir);
        if (dir == nullptr || !dir->is_number()) {
            fail(name + ": Direction is not a number");
        }
        out.push_back({jsonFloatOf(*x), jsonFloatOf(*y), jsonIntegerOf<std::int8_t>(*dir)});
        index++;
    }
}

// The 15 slots are laid out by variant, then by skill, with n the character's number of skills:
// for n = 5, the pair [2, 3] at position 1 puts 3 into slot 2 * 5 + 1 = 11. Slots that nothing is
// written to stay 0xFF.
void readSkills(const json& file, const ComboTrialReadContext& context,
                std::array<VornLib::Skill, trialSkillCount>& skills) {
    skills.fill(skillOf(0xFF));
    auto motions = characterMotions.find(context.character);
    std::size_t n = motions == characterMotions.end() ? 0 : motions->second.size();
    const json* list = find(file, key::skills);
    // Without a list of exactly n elements the first n slots become 0, which is variant 0 of each
    // skill, and no warning is given.
    if (list == nullptr || !list->is_array() || list->size() != n) {
        for (std::size_t i = 0; i < n && i < trialSkillCount; i++) {
            skills[i] = skillOf(0);
        }
        return;
    }
    for (std::size_t i = 0; i < n; i++) {
        const json& pair = (*list)[i];
        bool valid = pair.is_array() && pair.size() == 2 && pair[0].is_number() && pair[1].is_number();
        std::int64_t variant = valid ? jsonIntegerOf<std::int64_t>(pair[0]) : -1;
        valid = valid && variant >= 0 && variant <= 2;
        std::string number = std::to_string(i);
        if (!valid) {
            // A discarded element still needs a slot of its own to hold the 0, so past slot 14 it
            // is an error instead of a warning.
            if (i >= trialSkillCount) {
                fail("Element #" + number + " in the skill array is past the 15 skill slots of a trial");
            }
            if (context.warn) {
                context.warn("Element #" + number + " in the skill array was not valid and will be discarded",
                             caption::invalidSkillArray);
            }
            skills[i] = skillOf(0);
            continue;
        }
        // Only a character with more than five skills can overrun here: with n = 6, variant 2 at i
        // = 3 gives 15, one past the last slot.
        std::size_t index = static_cast<std::size_t>(variant) * n + i;
        if (index >= trialSkillCount) {
            fail("Element #" + number + " in the skill array is past the 15 skill slots of a trial");
        }
        // The mask clears the top bit, so a written level cannot be mistaken for the 0xFF of an
        // unset slot: 255 is stored as 127.
        skills[index] = skillOf(static_cast<std::uint8_t>(jsonIntegerOf<std::uint64_t>(pair[1]) & 0x7F));
    }
}

// A missing hand, or one that is not an array, leaves `hand` as it was; one bad element ends the
// whole reading.
void readHand(const json& file, const ComboTrialReadContext& context, std::vector<std::uint16_t>& hand) {
    const json* list = find(file, key::hand);
    if (list == nullptr || !list->is_array()) {
        return;
    }
    for (const json& card : *list) {
        if (!card.is_number() && !card.is_boolean()) {
            fail("Hand contains invalid values");
        }
        hand.push_back(jsonIntegerOf<std::uint16_t>(card));
    }
    if (hand.size() > maxHandSize) {
        fail("Hand contains more than " + std::to_string(maxHandSize) + " cards");
    }
    for (std::uint16_t card : hand) {
        // Ids up to 20 need no place in the deck. Higher ones do, and with no deckHasCard callback
        // each of them is refused.
        if (card > 20 && !(context.deckHasCard && context.deckHasCard(card))) {
            fail("Player deck doesn't have card " + std::to_string(card));
        }
    }
}

// A wrong id or name is refused, while an absent value or one of another type means noWeather.
std::int32_t readWeather(const json& file) {
    const json* value = find(file, key::weather);
    if (value == nullptr) {
        return noWeather;
    }
    if (value->is_number()) {
        std::int64_t id = jsonIntegerOf<std::int64_t>(*value);
        if (id < 0 || id >= weatherCount) {
            fail(value->dump() + " is not a valid weather id");
        }
        return static_cast<std::int32_t>(id);
    }
    if (value->is_string()) {
        std::string name = lowerAscii(value->get<std::string>());
        auto found = weatherNames.find(name);
        if (found == weatherNames.end()) {
            fail(name + " is not a valid weather name");
        }
        return found->second;
    }
    return noWeather;
}

} // namespace

// at() throws std::out_of_range from index 15 on.
std::uint8_t ComboTrialFile::skillByte(std::size_t index) const {
    std::uint8_t byte;
    std::memcpy(&byte, &_skills.at(index), 1);
    return byte;
}

void ComboTrialFile::readComboTrialFile(const json& file, const ComboTrialReadContext& context) {
    // Takes the place of a side the file lacks: find gives null on it, so a missing side is
    // reported through its missing "pos" field.
    static const json none;
    const json* playerSide = find(file, key::player);
    const json* dummySide = find(file, key::dummy);
    const json& player = playerSide ? *playerSide : none;
    const json& dummy = dummySide ? *dummySide : none;

    // The required fields are checked before anything is stored; the pointers kept here are used
    // again further down.
    const json* score = find(file, key::score);
    if (score == nullptr || !score->is_array()) {
        fail("The \"score\" field is not present or invalid.");
    }
    if (score->size() != 4) {
        fail("The \"score\" field doesn't have exactly 4 elements.");
    }
    const json* expected = find(file, key::expected);
    if (expected == nullptr || !expected->is_string()) {
        fail("The \"expected\" field is not present or invalid.");
    }
    // The hint may be absent. Only its type matters here; this method does not use its content.
    const json* hint = find(file, key::hint);
    if (hint != nullptr && !hint->is_array()) {
        fail("The \"hint\" field is not valid.");
    }
    const json* playerPos = find(player, key::playerPos);
    if (playerPos == nullptr || !playerPos->is_number()) {
        fail("The field \"pos\" in the \"player\" field is not present or invalid.");
    }
    const json* dummyPos = find(dummy, key::dummyPos);
    if (dummyPos == nullptr || !dummyPos->is_object()) {
        fail("The field \"pos\" in the \"dummy\" field is not present or invalid.");
    }
    const json* dummyX = find(*dummyPos, key::dummyX);
    if (dummyX == nullptr || !dummyX->is_number()) {
        fail("The field \"x\" of the field \"pos\" in the \"dummy\" field is not present or invalid.");
    }
    const json* dummyY = find(*dummyPos, key::dummyY);
    if (dummyY == nullptr || !dummyY->is_number()) {
        fail("The field \"y\" of the field \"pos\" in the \"dummy\" field is not present or invalid.");
    }

    if (const json* inputs = find(file, key::inputs); inputs != nullptr && inputs->is_array()) {
        readMacro(*inputs, _setup.macro);
    }
    if (const json* dolls = find(file, key::dolls); dolls != nullptr && dolls->is_array()) {
        readDolls(*dolls, context.character, _setup.dolls);
    }

    _setup.dummyJump = readBool(dummy, key::jump, false);
    if (const json* timer = find(file, key::failTimer); timer != nullptr && timer->is_number()) {
        // The reset fires once the idle frames reach the timer: 0 would reset every other frame.
        std::int64_t frames = jsonIntegerOf<std::int64_t>(*timer);
        // Compared at 64 bits, before the cast: 4294967296 would otherwise wrap to 0.
        if (frames <= 0 || frames > std::numeric_limits<std::uint32_t>::max()) {
            fail("The \"fail_timer\" field is not valid: it must be a positive number of frames.");
        }
        _setup.failTimer = static_cast<std::uint32_t>(frames);
    }
    _setup.dummyCrouch = readBool(dummy, key::crouch, false);
    _setup.playerAffectedByWeather = readBool(player, key::playerAffectedByWeather, true);
    _setup.dummyAffectedByWeather = readBool(dummy, key::dummyAffectedByWeather, true);

    readSkills(file, context, _skills);
    readHand(file, context, _setup.hand);
    _setup.weather = readWeather(file);

    _setup.mpp = readBool(player, key::mpp, false);
    _setup.stones = readBool(player, key::stones, false);
    _setup.clones = readBool(player, key::clones, false);
    _setup.orreries = readBool(player, key::orreries, false);
    _setup.tickTimer = readBool(player, key::tickTimer, false);
    _setup.privateSquare = readBool(player, key::privateSquare, false);
    // These checks see the value as read, so a setting that is false or mistyped passes for any
    // character.
    if (_setup.mpp && context.character != suika) {
        fail("Missing Purple Power is only allowed for Suika");
    }
    if (_setup.stones && context.character != patchouli) {
        fail("Philosopher's Stones is only allowed for Patchouli");
    }
    if (_setup.orreries && context.character != marisa) {
        fail("Orreries Sun is only allowed for Marisa");
    }
    if (_setup.privateSquare && context.character != sakuya) {
        fail("Private Square is only allowed for Sakuya");
    }
    if (_setup.clones && context.character != youmu) {
        fail("Spirit Clone is only allowed for Youmu");
    }

    _setup.disableLimit = readBool(file, key::disableLimit, false);
    if (const json* cost = find(file, key::uniformCardCost); cost != nullptr && cost->is_number()) {
        _setup.uniformCardCost = jsonIntegerOf<std::uint32_t>(*cost);
    }
    _playerPosX = jsonFloatOf(*playerPos);
    _dummyPos = {jsonFloatOf(*dummyX), jsonFloatOf(*dummyY)};

    parseCombo(expected->get<std::string>(), context.character, _moves);

    // The test is for exactly 0, so a negative height is refused as well as a positive one.
    if (_setup.dummyJump && _dummyPos.y != 0.0f) {
        fail("Cannot specify a non zero y if the dummy is jumping");
    }
    if (_setup.dummyJump && _setup.dummyCrouch) {
        fail("The dummy cannot crouch and jump at the time!");
    }

    _setup.scores = readScoreElements(*score);

    // A jumping dummy with a height has already been refused, so this concerns a crouching one
    // alone. The crouch setting stays on, and without a warn callback nothing is said.
    if (_setup.dummyCrouch && _dummyPos.y != 0.0f && context.warn) {
        context.warn("Warning: The field \"crouch\" from the dummy is set to true but the dummy is airborne so it "
                     "cannot crouch.",
                     caption::incompatibleParameters);
    }
}
