/*
 * Turns a combo trial's JSON into a ComboTrialSetup and back. SetupReader makes one pass in one of
 * two modes: strict, where refuse throws at the first bad field, and lenient, where refuse returns
 * and the code after it drops the value or falls back. One table of on/off settings drives the
 * reading, the character checks and the writing, so the three stay in step. The writer leaves out
 * settings at their default and relies on the reader to give the same value for an absent key, so
 * the two sides must change together.
 */
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include <limits>
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Common/JsonValue.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

// A name added here must be lower-case: readWeather lowers the file's text, then looks for an
// exact match. Ids may repeat, so "clear" and "none" both give 21.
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

// Must not equal a real character id: a setting owned by that character would then be open to all.
constexpr std::int32_t anyCharacter = -1;

// An on/off setting: its key, its value when absent or mistyped, and the one character it belongs
// to (the player refuses it for any other; the writer leaves it out for any other).
struct FlagField {
    // A pointer to member lets one loop read, check or write every setting without naming it.
    bool ComboTrialSetup::*member;
    TrialKey key;
    // Also the value the writer leaves out, so changing it changes what existing files without the
    // key mean.
    bool fallback = false;
    std::int32_t owner = anyCharacter;
    // Needs a text wherever `owner` names a character: refuse takes a std::string, which cannot be
    // built from a null pointer.
    const char* refusal = nullptr;
};

// In the order the player checks them.
const FlagField flagFields[] = {
        {&ComboTrialSetup::dummyJump, key::jump},
        {&ComboTrialSetup::dummyCrouch, key::crouch},
        {&ComboTrialSetup::playerAffectedByWeather, key::playerAffectedByWeather, true},
        {&ComboTrialSetup::dummyAffectedByWeather, key::dummyAffectedByWeather, true},
        {&ComboTrialSetup::mpp, key::mpp, false, suika, "Missing Purple Power is only allowed for Suika"},
        {&ComboTrialSetup::stones, key::stones, false, patchouli, "Philosopher's Stones is only allowed for Patchouli"},
        {&ComboTrialSetup::orreries, key::orreries, false, marisa, "Orreries Sun is only allowed for Marisa"},
        {&ComboTrialSetup::privateSquare, key::privateSquare, false, sakuya,
         "Private Square is only allowed for Sakuya"},
        {&ComboTrialSetup::clones, key::clones, false, youmu, "Spirit Clone is only allowed for Youmu"},
        {&ComboTrialSetup::tickTimer, key::tickTimer},
        {&ComboTrialSetup::disableLimit, key::disableLimit},
};

// Accepts any JSON value; one that is not an object simply has no keys. The pointer leads into
// `object`, and a key holding JSON null counts as found, so callers test the type as well.
const json* find(const json& object, const TrialKey& key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key.name);
    return it == object.end() ? nullptr : &*it;
}

// A missing key gives a shared null value, on which find in turn finds nothing. A file with no
// "dummy" object therefore reads as one whose dummy keys are all absent.
const json& objectAt(const json& object, const TrialKey& key) {
    static const json none;
    const json* found = find(object, key);
    return found ? *found : none;
}

// Works on the bytes A to Z only, independent of the locale; the names in the table are plain
// ASCII.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// One reading of a file: the places of its keys and what a bad value does.
class SetupReader {
public:
    // Keeps references to the file and the context, so both must outlive the reader;
    // readComboTrialSetup builds and uses it within one expression.
    SetupReader(const json& file, const ComboTrialReadContext& context, TrialReading reading)
            : _file(file), _player(objectAt(file, key::player)), _dummy(objectAt(file, key::dummy)), _context(context),
              _strict(reading == TrialReading::strict) {}

    ComboTrialSetup read();

private:
    // A strict reader stops at the first bad field with the player's text; a lenient one goes on.
    void refuse(const std::string& text) const {
        // In a lenient reading the caller continues on its next line, so code reached in that mode
        // must skip, clear or default the bad value itself.
        if (_strict) {
            throw std::invalid_argument(text);
        }
    }
    // Not tied to the mode: a lenient reading warns too, as long as the callback is set.
    void warn(const std::string& text, const std::string& caption) const {
        if (_context.warn) {
            _context.warn(text, caption);
        }
    }
    // The key itself says which object it sits in, so the settings table needs no column for it.
    // Any place other than the two sides means the top level of the file.
    const json& placeOf(const TrialKey& key) const {
        switch (key.place) {
            case TrialKeyPlace::playerSide:
                return _player;
            case TrialKeyPlace::dummySide:
                return _dummy;
            default:
                return _file;
        }
    }
    // A mistyped value counts as absent: a "crouch" of 1 gives the fallback, false.
    bool flag(const FlagField& field) const {
        const json* value = find(placeOf(field.key), field.key);
        return value != nullptr && value->is_boolean() ? value->get<bool>() : field.fallback;
    }

    void checkRequiredFields() const;
    void readPositions(ComboTrialSetup& setup) const;
    void readMacro(std::vector<MacroItem>& macro) const;
    void readDolls(std::vector<Doll>& dolls) const;
    void readFailTimer(std::uint32_t& frames) const;
    void readSkills(std::array<std::uint8_t, trialSkillCount>& skills) const;
    void readHand(std::vector<std::uint16_t>& hand) const;
    std::int32_t readWeather() const;
    void readCombo() const;
    void checkDummyStance(const ComboTrialSetup& setup) const;
    std::vector<ScoreElement> readScores() const;

    const json& _file;
    // Both sides refer into the file, or to the shared null value when the side is missing.
    const json& _player;
    const json& _dummy;
    const ComboTrialReadContext& _context;
    bool _strict;
};

// Runs in strict readings only, where refuse throws, so each test may use the pointer checked by
// the one before it. readScores counts on this having run: it uses the score list without testing
// it.
void SetupReader::checkRequiredFields() const {
    if (!_strict) {
        return;
    }
    const json* score = find(_file, key::score);
    if (score == nullptr || !score->is_array()) {
        refuse("The \"score\" field is not present or invalid.");
    }
    if (score->size() != 4) {
        refuse("The \"score\" field doesn't have exactly 4 elements.");
    }
    const json* expected = find(_file, key::expected);
    if (expected == nullptr || !expected->is_string()) {
        refuse("The \"expected\" field is not present or invalid.");
    }
    // An absent hint passes; one that is present has to be an array.
    const json* hint = find(_file, key::hint);
    if (hint != nullptr && !hint->is_array()) {
        refuse("The \"hint\" field is not valid.");
    }
    const json* playerPos = find(_player, key::playerPos);
    if (playerPos == nullptr || !playerPos->is_number()) {
        refuse("The field \"pos\" in the \"player\" field is not present or invalid.");
    }
    const json* dummyPos = find(_dummy, key::dummyPos);
    if (dummyPos == nullptr || !dummyPos->is_object()) {
        refuse("The field \"pos\" in the \"dummy\" field is not present or invalid.");
    }
    const json* dummyX = find(*dummyPos, key::dummyX);
    if (dummyX == nullptr || !dummyX->is_number()) {
        refuse("The field \"x\" of the field \"pos\" in the \"dummy\" field is not present or invalid.");
    }
    const json* dummyY = find(*dummyPos, key::dummyY);
    if (dummyY == nullptr || !dummyY->is_number()) {
        refuse("The field \"y\" of the field \"pos\" in the \"dummy\" field is not present or invalid.");
    }
}

// Each coordinate is taken on its own: a lenient reading of a dummy "pos" with only x sets x and
// keeps the setup's default y. In a strict reading checkRequiredFields has already made sure of
// all three.
void SetupReader::readPositions(ComboTrialSetup& setup) const {
    auto number = [](const json& object, const TrialKey& key, float& value) {
        if (const json* found = find(object, key); found != nullptr && found->is_number()) {
            value = jsonFloatOf(*found);
        }
    };
    const json& dummyPos = objectAt(_dummy, key::dummyPos);
    number(_player, key::playerPos, setup.playerX);
    number(dummyPos, key::dummyX, setup.dummyPos.x);
    number(dummyPos, key::dummyY, setup.dummyPos.y);
}

// Appends one step for each readable item. An item is eight inputs, then a frame count: [0, 1, 0,
// 1, 0, 0, 0, 0, 12] gives vertical 1, b 1 and frames 12. Anything past the ninth element is
// ignored.
void SetupReader::readMacro(std::vector<MacroItem>& macro) const {
    const json* inputs = find(_file, key::inputs);
    if (inputs == nullptr || !inputs->is_array()) {
        return;
    }
    std::size_t number = 1;
    for (const json& item : *inputs) {
        // Dropped items are counted too, so the number in a message is the item's place in the
        // file, starting from 1.
        const std::string name = "Input macro item #" + std::to_string(number++);
        bool valid = item.is_array() && item.size() >= 9;
        if (!item.is_array()) {
            refuse(name + " is not an array");
        } else if (item.size() < 9) {
            refuse(name + " does not contain 9 elements");
        }
        // `valid` guards the indexing: after a lenient refusal the item may not be an array, or
        // may be too short for item[k].
        for (std::size_t k = 0; valid && k < 9; k++) {
            if (!item[k].is_number()) {
                refuse(name + ": Elem #" + std::to_string(k + 1) + " is not a number");
                valid = false;
            }
        }
        // The editor drops a step it cannot read.
        if (!valid) {
            continue;
        }
        MacroItem step{};
        // Same order as the list writeComboTrialFile puts out; changing one side alone would swap
        // inputs in saved trials.
        std::int32_t* fields[] = {&step.input.horizontal, &step.input.vertical, &step.input.a,
                                  &step.input.b,          &step.input.c,        &step.input.d,
                                  &step.input.changeCard, &step.input.spellcard};
        for (std::size_t k = 0; k < 8; k++) {
            *fields[k] = jsonIntegerOf<std::int32_t>(item[k]);
        }
        step.frames = jsonIntegerOf<std::uint32_t>(item[8]);
        macro.push_back(step);
    }
}

void SetupReader::readDolls(std::vector<Doll>& dolls) const {
    const json* list = find(_file, key::dolls);
    if (list == nullptr || !list->is_array()) {
        return;
    }
    // The editor keeps them for any character; it writes them only for Alice.
    if (_context.character != alice) {
        refuse("Can only specify doll placement for alice");
    }
    std::size_t index = 0;
    for (const json& doll : *list) {
        // Unlike macro items, dolls are numbered from 0.
        const std::string name = "Error in doll #" + std::to_string(index++);
        // These lookups can come before the object test because find gives null for a value that
        // is not an object.
        const json* x = find(doll, key::dollX);
        const json* y = find(doll, key::dollY);
        const json* dir = find(doll, key::dollDir);
        // One chain rather than separate tests: a lenient reading must not go on to use a missing
        // coordinate, so any failure skips the push and drops the doll.
        if (!doll.is_object()) {
            refuse(name + ": Value is not an object");
        } else if (x == nullptr || !x->is_number()) {
            refuse(name + ": x is not a number");
        } else if (y == nullptr || !y->is_number()) {
            refuse(name + ": y is not a number");
        } else if (dir == nullptr || !dir->is_number()) {
            refuse(name + ": Direction is not a number");
        } else {
            dolls.push_back({jsonFloatOf(*x), jsonFloatOf(*y), jsonIntegerOf<std::int8_t>(*dir)});
        }
    }
}

void SetupReader::readFailTimer(std::uint32_t& frames) const {
    const json* timer = find(_file, key::failTimer);
    if (timer == nullptr || !timer->is_number()) {
        return;
    }
    // The lenient reading takes the number without the range test below, 0 included.
    if (!_strict) {
        frames = jsonIntegerOf<std::uint32_t>(*timer);
        return;
    }
    // The reset fires once the idle frames reach the timer: 0 would reset every other frame.
    const std::int64_t value = jsonIntegerOf<std::int64_t>(*timer);
    // Tested at 64 bits, so that a negative number or 4294967296 is refused rather than wrapped by
    // the cast.
    if (value <= 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        refuse("The \"fail_timer\" field is not valid: it must be a positive number of frames.");
    }
    frames = static_cast<std::uint32_t>(value);
}

// Slots go by variant, then skill: variant * n + i, with n the character's skill count. For n = 5,
// the pair [1, 4] at position 2 sets slot 7 to 4, while slots 2 and 12 keep 0xFF, the mark of an
// unset slot.
void SetupReader::readSkills(std::array<std::uint8_t, trialSkillCount>& skills) const {
    skills.fill(0xFF);
    const std::size_t n = skillCountOf(_context.character);
    const json* list = find(_file, key::skills);
    // A list of the wrong length cannot be matched to the skills, so all of it is ignored without
    // a warning and each skill gets variant 0, level 0.
    if (list == nullptr || !list->is_array() || list->size() != n) {
        for (std::size_t i = 0; i < n && i < trialSkillCount; i++) {
            skills[i] = 0;
        }
        return;
    }
    for (std::size_t i = 0; i < n; i++) {
        const json& pair = (*list)[i];
        const std::string number = std::to_string(i);
        bool valid = pair.is_array() && pair.size() == 2 && pair[0].is_number() && pair[1].is_number();
        const std::int64_t variant = valid ? jsonIntegerOf<std::int64_t>(pair[0]) : -1;
        valid = valid && variant >= 0 && variant <= 2;
        // A slot past the 15 skill bytes has nowhere to go: the player refuses it, the editor drops it.
        const bool fits = valid ? static_cast<std::size_t>(variant) * n + i < trialSkillCount : i < trialSkillCount;
        // For an invalid pair the question is whether slot i exists, since the replacement 0 goes
        // there. Six skills show the limit for a valid one: variant 2 at i = 3 gives 2 * 6 + 3 =
        // 15, one too far.
        if (!fits) {
            refuse("Element #" + number + " in the skill array is past the 15 skill slots of a trial");
            valid = false;
        }
        if (!valid) {
            warn("Element #" + number + " in the skill array was not valid and will be discarded",
                 caption::invalidSkillArray);
            // A lenient reading can get here with i past 14, where there is no slot to reset.
            if (i < trialSkillCount) {
                skills[i] = 0;
            }
            continue;
        }
        // Dropping the top bit keeps a stored level apart from the 0xFF mark, since skillList
        // takes a set top bit as no skill: 200 is stored as 72.
        skills[static_cast<std::size_t>(variant) * n + i] =
                static_cast<std::uint8_t>(jsonIntegerOf<std::uint64_t>(pair[1]) & 0x7F);
    }
}

void SetupReader::readHand(std::vector<std::uint16_t>& hand) const {
    const json* list = find(_file, key::hand);
    if (list == nullptr || !list->is_array()) {
        return;
    }
    // The editor opens a hand it cannot take as an empty one.
    for (const json& card : *list) {
        // Booleans pass in a strict reading only.
        if (_strict ? !card.is_number() && !card.is_boolean() : !card.is_number()) {
            refuse("Hand contains invalid values");
            // Drops the cards taken from earlier elements too, so the hand does not end up as the
            // first part of a bad list.
            hand.clear();
            return;
        }
        hand.push_back(jsonIntegerOf<std::uint16_t>(card));
    }
    // The limit holds for strict readings alone; a lenient one keeps a longer hand.
    if (_strict && hand.size() > maxHandSize) {
        refuse("Hand contains more than " + std::to_string(maxHandSize) + " cards");
    }
    for (std::uint16_t card : hand) {
        // Ids 0 to 20 are taken without asking the deck. Above that, a missing deckHasCard refuses
        // the card just as a false answer does.
        if (card > 20 && !(_context.deckHasCard && _context.deckHasCard(card))) {
            refuse("Player deck doesn't have card " + std::to_string(card));
            // The return has to follow at once, since the loop is walking the vector cleared here.
            hand.clear();
            return;
        }
    }
}

// Returns early on success, so a value refused in a lenient reading, a missing one and one of
// another type all end at noWeather. "SNOW" is lowered first and gives 7.
std::int32_t SetupReader::readWeather() const {
    const json* value = find(_file, key::weather);
    if (value != nullptr && value->is_number()) {
        const std::int64_t id = jsonIntegerOf<std::int64_t>(*value);
        if (id >= 0 && id < weatherCount) {
            return static_cast<std::int32_t>(id);
        }
        refuse(value->dump() + " is not a valid weather id");
    } else if (value != nullptr && value->is_string()) {
        const std::string name = lowerAscii(value->get<std::string>());
        if (auto found = weatherNames.find(name); found != weatherNames.end()) {
            return found->second;
        }
        refuse(name + " is not a valid weather name");
    }
    return noWeather;
}

// The moves are not part of the setup: their text goes to the context's callback, with which
// ComboTrial fills its own moves. In a lenient reading a missing or mistyped field still calls it,
// with an empty text.
void SetupReader::readCombo() const {
    const json* expected = find(_file, key::expected);
    if (_context.readCombo) {
        _context.readCombo(expected != nullptr && expected->is_string() ? expected->get<std::string>() : std::string());
    }
}

void SetupReader::checkDummyStance(const ComboTrialSetup& setup) const {
    if (!_strict) {
        return;
    }
    // Compares values from two steps, so this must come after both the settings loop and
    // readPositions.
    if (setup.dummyJump && setup.dummyPos.y != 0.0f) {
        refuse("Cannot specify a non zero y if the dummy is jumping");
    }
    if (setup.dummyJump && setup.dummyCrouch) {
        refuse("The dummy cannot crouch and jump at the time!");
    }
}

// The lenient reader gets the whole file because the score list itself may be missing or mistyped
// there.
std::vector<ScoreElement> SetupReader::readScores() const {
    return _strict ? readScoreElements(*find(_file, key::score)) : readLenientScoreElements(_file, _context.warn);
}

// The order of the steps decides which message a file with several bad fields gives: a bad macro
// item is reported before a bad hand, and both before a setting that belongs to another character.
ComboTrialSetup SetupReader::read() {
    ComboTrialSetup setup;
    checkRequiredFields();
    readMacro(setup.macro);
    readDolls(setup.dolls);
    for (const FlagField& field : flagFields) {
        setup.*field.member = flag(field);
    }
    readFailTimer(setup.failTimer);
    readSkills(setup.skills);
    readHand(setup.hand);
    setup.weather = readWeather();
    // Kept apart from the loop that stores the settings, so that refusals from the timer, skills,
    // hand and weather come first. A lenient reading leaves another character's setting on; the
    // writer omits it.
    for (const FlagField& field : flagFields) {
        if (setup.*field.member && field.owner != anyCharacter && field.owner != _context.character) {
            refuse(field.refusal);
        }
    }
    if (const json* cost = find(_file, key::uniformCardCost); cost != nullptr && cost->is_number()) {
        setup.uniformCardCost = jsonIntegerOf<std::uint32_t>(*cost);
    }
    readPositions(setup);
    readCombo();
    checkDummyStance(setup);
    setup.scores = readScores();
    // A warning only: the trial still loads with crouch set. Lenient readings say nothing about
    // it.
    if (_strict && setup.dummyCrouch && setup.dummyPos.y != 0.0f) {
        warn("Warning: The field \"crouch\" from the dummy is set to true but the dummy is airborne so it "
             "cannot crouch.",
             caption::incompatibleParameters);
    }
    return setup;
}

// Starts from an explicit array, so an empty list is written as [] and not as null.
json cardList(const std::vector<std::uint16_t>& cards) {
    json list = json::array();
    for (std::uint16_t card : cards) {
        list.push_back(card);
    }
    return list;
}

} // namespace

ComboTrialSetup readComboTrialSetup(const json& file, const ComboTrialReadContext& context, TrialReading reading) {
    return SetupReader(file, context, reading).read();
}

// `music` must hold a number. Track 7 gives "data/bgm/st07.ogg" and 12 gives "data/bgm/st12.ogg";
// a fraction is cut off, so 3.9 gives track 3.
std::string gameTrackPath(const json& music) {
    std::uint64_t track;
    if (music.is_number_float()) {
        const double value = music.get<double>();
        // Casting a double that does not fit the integer type is undefined in C++, hence the
        // bounds: zero, negatives and NaN (the one value unequal to itself) become 0, and values
        // too large become the highest 32-bit number.
        track = value <= 0 || value != value ? 0
                : value >= 4294967295.0      ? 4294967295u
                                             : static_cast<std::uint32_t>(value);
    } else {
        // Integers wrap instead of being bounded: -1 becomes 4294967295.
        track = static_cast<std::uint32_t>(music.get<std::int64_t>());
    }
    return std::string(track < 10 ? "data/bgm/st0" : "data/bgm/st") + std::to_string(track) + ".ogg";
}

// Refuses nothing: a missing or mistyped text becomes empty, a loop point 0 and counterHit false.
SharedTrialFields readSharedTrialFields(const json& file) {
    SharedTrialFields shared;
    auto text = [&](const TrialKey& key) {
        const json* value = find(file, key);
        return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
    };
    auto number = [&](const TrialKey& key) {
        const json* value = find(file, key);
        return value != nullptr && value->is_number() ? value->get<double>() : 0.0;
    };
    shared.introFile = text(key::intro);
    shared.outroFile = text(key::outro);
    // A track number is turned into its path here, so saving these fields again writes the path
    // and not the number.
    if (const json* music = find(file, key::music); music != nullptr && music->is_number()) {
        shared.musicFile = gameTrackPath(*music);
    } else if (music != nullptr && music->is_string()) {
        shared.musicFile = music->get<std::string>();
    }
    const json* counterHit = find(file, key::counterHit);
    shared.counterHit = counterHit != nullptr && counterHit->is_boolean() && counterHit->get<bool>();
    shared.loopStart = number(key::musicLoopStart);
    shared.loopEnd = number(key::musicLoopEnd);
    return shared;
}

// Gives 0 for a character without an entry; readSkills then leaves all slots at 0xFF, whatever the
// list holds.
std::size_t skillCountOf(std::int32_t character) {
    auto motions = characterMotions.find(character);
    return motions == characterMotions.end() ? 0 : motions->second.size();
}

// The inverse of readSkills: one pair of variant and level for each skill. With a count of 4,
// skill 1 owns slots 1, 5 and 9; if slot 5 holds 2 and the others 0xFF, its pair is (1, 2). With
// no slot set it stays (0, 0).
std::vector<std::pair<int, int>> skillList(const std::array<std::uint8_t, trialSkillCount>& skills, std::size_t count) {
    std::vector<std::pair<int, int>> list;
    for (std::size_t i = 0; i < count; ++i) {
        std::pair<int, int> skill{0, 0};
        // The bound on the slot matters for counts above five: with 6, skill 3 has no slot for
        // variant 2.
        for (std::size_t j = 0; j < 3 && j * count + i < trialSkillCount; ++j) {
            const std::uint8_t byte = skills[j * count + i];
            // The loop does not stop at the first hit, so when several variants are set the
            // highest one is kept; a file holds one pair for each skill.
            if ((byte & 0x80) == 0) {
                skill = {int(j), byte & 0x7F};
            }
        }
        list.push_back(skill);
    }
    return list;
}

// Writes what readComboTrialSetup and readSharedTrialFields read back, plus the two sides and the
// stage. `characterName` is called for both characters and must be set, since calling an empty
// std::function throws.
json writeComboTrialFile(const ComboTrialSetup& setup, const std::string& expected, const SharedTrialFields& shared,
                         const BattleSides& sides, const std::function<std::string(std::int32_t)>& characterName) {
    const std::int32_t character = sides.playerCharacter;
    json file = json::object();
    json player = json::object();
    json dummy = json::object();
    // Returns references to the side objects themselves, so settings have to be written before
    // those are moved into `file` further down.
    auto placeOf = [&](const TrialKey& key) -> json& {
        return key.place == TrialKeyPlace::playerSide ? player : key.place == TrialKeyPlace::dummySide ? dummy : file;
    };
    for (const FlagField& field : flagFields) {
        const bool value = setup.*field.member;
        // A setting goes in only when it differs from its fallback, so playerAffectedByWeather
        // appears only as false. One that belongs to another character is left out even when set.
        if (value != field.fallback && (field.owner == anyCharacter || field.owner == character)) {
            placeOf(field.key)[field.key.name] = value;
        }
    }

    if (shared.counterHit) {
        file[key::counterHit.name] = true;
    }
    if (character == alice && !setup.dolls.empty()) {
        json dolls = json::array();
        for (const Doll& doll : setup.dolls) {
            // Each inner pair starts with a string, which makes the JSON library build an object
            // here rather than an array.
            dolls.push_back({{key::dollDir.name, doll.dir}, {key::dollX.name, doll.x}, {key::dollY.name, doll.y}});
        }
        file[key::dolls.name] = std::move(dolls);
    }
    file[key::expected.name] = expected;
    // The reader leaves the timer untouched when the key is absent, so 60 has to match the setup's
    // own default.
    if (setup.failTimer != 60) {
        file[key::failTimer.name] = setup.failTimer;
    }
    if (!setup.hand.empty()) {
        file[key::hand.name] = cardList(setup.hand);
    }
    if (!setup.macro.empty()) {
        json inputs = json::array();
        for (const MacroItem& step : setup.macro) {
            const VornLib::KeyInput& in = step.input;
            // Nine plain numbers become an array, in the order in which SetupReader::readMacro
            // takes them.
            inputs.push_back(
                    {in.horizontal, in.vertical, in.a, in.b, in.c, in.d, in.changeCard, in.spellcard, step.frames});
        }
        file[key::inputs.name] = std::move(inputs);
    }
    if (!shared.introFile.empty()) {
        file[key::intro.name] = shared.introFile;
    }
    // Written even when empty, unlike the intro and outro.
    file[key::music.name] = shared.musicFile;
    // An absent loop point reads back as 0, so 0 need not be written.
    if (shared.loopEnd != 0) {
        file[key::musicLoopEnd.name] = shared.loopEnd;
    }
    if (shared.loopStart != 0) {
        file[key::musicLoopStart.name] = shared.loopStart;
    }
    if (!shared.outroFile.empty()) {
        file[key::outro.name] = shared.outroFile;
    }

    player[key::playerCharacter.name] = characterName(character);
    player[key::playerDeck.name] = cardList(sides.playerDeck);
    player[key::playerPalette.name] = sides.playerPalette;
    player[key::playerPos.name] = setup.playerX;
    // `player` is moved from here, so anything for that side has to be added above.
    file[key::player.name] = std::move(player);

    dummy[key::dummyCharacter.name] = characterName(sides.dummyCharacter);
    dummy[key::dummyDeck.name] = cardList(sides.dummyDeck);
    dummy[key::dummyPalette.name] = sides.dummyPalette;
    dummy[key::dummyPos.name] = {{key::dummyX.name, setup.dummyPos.x}, {key::dummyY.name, setup.dummyPos.y}};
    file[key::dummy.name] = std::move(dummy);

    file[key::score.name] = writeScoreElements(setup.scores);
    json skills = json::array();
    // The 15 slots shrink to one pair for each skill, in skill order; a character with no known
    // skills gets an empty array.
    for (const auto& [variant, level] : skillList(setup.skills, skillCountOf(character))) {
        skills.push_back({variant, level});
    }
    file[key::skills.name] = std::move(skills);
    file[key::stage.name] = sides.stage;
    file[key::type.name] = "combo";
    // An absent cost keeps the setup's default, which 0 has to match.
    if (setup.uniformCardCost != 0) {
        file[key::uniformCardCost.name] = setup.uniformCardCost;
    }
    // readWeather gives noWeather for an absent key, so leaving it out loses nothing. Other
    // weathers are written as ids, so a name in the file that was opened comes back as a number.
    if (setup.weather != noWeather) {
        file[key::weather.name] = setup.weather;
    }
    return file;
}

// Indents by four spaces. Keys come out sorted by name, whatever order they were set in, and dump
// throws on text that is not valid UTF-8.
std::string trialFileText(const json& file) {
    return file.dump(4);
}
