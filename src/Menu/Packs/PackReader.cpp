/*
 * Turns a JSON pack description into a PackRead, reaching pictures, ranks and messages only
 * through the callbacks of PackReadSide; a callback that is not set is passed over.
 * readPackDescription checks the outer value and has readMembers fill the pack, which ends with
 * readScenarios and one readPackScenario call per element. Most members of a wrong type fall back
 * to a default, while an exception stops the reading and keeps what was already filled in. The
 * writer's content and origin are completed last, from that result.
 */
#include "Menu/Packs/PackReader.hpp"
#include <algorithm>
#include "Common/JsonValue.hpp"
#include "Common/PathSafety.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/Versions.hpp"

using nlohmann::json;

namespace {

// Null covers both a missing key and a value that is not a string. The pointer leads into object
// and is valid only as long as object is left alone.
const json* stringMember(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

// A missing or non-boolean value leaves flag untouched, so the default is whatever the caller's
// structure was initialised with.
void readFlag(const json& element, const char* key, bool& flag) {
    auto it = element.find(key);
    if (it != element.end() && it->is_boolean()) {
        flag = it->get<bool>();
    }
}

std::optional<PictureSize> loadPicture(const PackReadSide& side, PackPictureSlot slot, const std::string& path,
                                       bool isPath) {
    // A side without the callback looks the same as a picture that did not load.
    return side.loadPicture ? side.loadPicture(slot, path, isPath) : std::nullopt;
}

void warn(const PackReadSide& side, const std::string& text) {
    if (side.warn) {
        side.warn(text);
    }
}

} // namespace

bool isPathMember(const json& object) {
    // The stand's key serves icons as well, since both objects spell it "isPath". Unlike readFlag,
    // get throws on a value of another type, which readPackDescription catches.
    auto it = object.find(PackKeys::Stand::isPath);
    return it != object.end() && it->get<bool>();
}

int saturatedInt(double value) {
    // The negated comparison also lets NaN in, because NaN fails every comparison; value != value
    // then picks it out and gives 0. The bounds are tested before the cast because casting an
    // out-of-range double is undefined. So -3.9 gives -3, and 5e9 gives 2147483647.
    if (!(value > -2147483648.0)) {
        return value != value ? 0 : INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int>(value) : INT32_MAX;
}

unsigned int saturatedUnsigned(double value) {
    // Catches NaN along with zero and negative values, all of which give 0. Above that the
    // fraction is cut off, so 0.7 also gives 0.
    if (!(value > 0)) {
        return 0;
    }
    return value < 4294967295.0 ? static_cast<unsigned int>(value) : UINT32_MAX;
}

std::optional<PackIconRead> readPackIcon(const std::string& folder, const json& icon, const PackReadSide& side) {
    if (!icon.is_object()) {
        return std::nullopt;
    }
    auto path = icon.find(PackKeys::Icon::path);
    if (path == icon.end() || !path->is_string()) {
        return std::nullopt;
    }
    PackIconRead read;
    PackFileIcon& file = read.file;
    auto offset = icon.find(PackKeys::Icon::offset);
    if (offset != icon.end() && offset->is_object()) {
        auto x = offset->find(PackKeys::Icon::x);
        if (x != offset->end() && x->is_number()) {
            file.offsetX = x->get<float>();
        }
        auto y = offset->find(PackKeys::Icon::y);
        if (y != offset->end() && y->is_number()) {
            file.offsetY = y->get<float>();
        }
    }
    auto scale = icon.find(PackKeys::Icon::scale);
    if (scale != icon.end() && scale->is_number()) {
        file.scale = scale->get<float>();
    }
    readFlag(icon, PackKeys::Icon::xMirror, file.xMirror);
    readFlag(icon, PackKeys::Icon::yMirror, file.yMirror);

    std::string p = path->get<std::string>();
    file.isPath = isPathMember(icon);
    // Tested before loadPicture is asked, so a rejected pack path is never opened.
    if (file.isPath && isPathUnsafe(p)) {
        warn(side, "Warning: Trial pack " + folder + " has an invalid icon path \"" + p + "\".");
        return std::nullopt;
    }
    file.path = p;
    // A picture that does not load is no failure here: the result is still returned with loaded
    // false, and readMembers drops such an icon.
    if (std::optional<PictureSize> size = loadPicture(side, PackPictureSlot::icon, p, file.isPath)) {
        read.loaded = true;
        read.sizeX = static_cast<float>(size->x);
        read.sizeY = static_cast<float>(size->y);
    }

    auto rect = icon.find(PackKeys::Icon::rect);
    if (rect != icon.end() && rect->is_object()) {
        // Absent or non-numeric sides are skipped one by one. Values are taken as double so that
        // saturatedInt sees the real number before it is narrowed.
        auto number = [&](const char* key, auto apply) {
            auto it = rect->find(key);
            if (it != rect->end() && it->is_number()) {
                apply(it->get<double>());
            }
        };
        number(PackKeys::Icon::top, [&](double v) { file.top = saturatedInt(v); });
        number(PackKeys::Icon::left, [&](double v) { file.left = saturatedInt(v); });
        number(PackKeys::Icon::width, [&](double v) { read.sizeX = static_cast<float>(v); });
        number(PackKeys::Icon::height, [&](double v) { read.sizeY = static_cast<float>(v); });
    }
    // The 68 x 28 limit is in screen pixels, hence the division. A 100 x 50 picture at scale 2 has
    // limits of 34 x 14, so that part is shown and the sprite is 69 x 29. With a "rect" width of
    // 20, which is below 34, the sprite is 41 wide.
    file.width = saturatedInt(std::min(read.sizeX, 68 / file.scale));
    file.height = saturatedInt(std::min(read.sizeY, 28 / file.scale));
    read.spriteWidth = saturatedUnsigned(file.width * file.scale + 1);
    read.spriteHeight = saturatedUnsigned(file.height * file.scale + 1);
    return read;
}

std::optional<PackScenarioRead> readPackScenario(const std::string& folder, const json& element,
                                                 const PackReadSide& side,
                                                 const std::shared_ptr<const json>& packFile) {
    if (!element.is_object()) {
        return std::nullopt;
    }
    auto file = element.find(PackKeys::Scenario::file);
    // Returns without a warning; readScenarios looks at the element again to choose the message.
    if (file == element.end() || !file->is_string() || isPathUnsafe(file->get<std::string>())) {
        return std::nullopt;
    }
    PackScenarioRead read;
    PackFileEntry& entry = read.entry;
    entry.file = file->get<std::string>();
    read.filePath = folder + "\\" + entry.file;

    auto name = element.find(PackKeys::Scenario::name);
    // Falls back to the file path only when "name" is missing or not a string; an empty string is
    // kept as the name.
    entry.name = name != element.end() && name->is_string() ? name->get<std::string>() : entry.file;
    auto description = element.find(PackKeys::Scenario::description);
    if (description != element.end() && description->is_string()) {
        entry.description = description->get<std::string>();
        read.descriptionGiven = true;
    }

    auto preview = element.find(PackKeys::Scenario::preview);
    if (preview != element.end() && preview->is_string()) {
        std::string path = preview->get<std::string>();
        if (path.empty()) {
            // No picture: the bare folder is not one.
        } else if (isPathUnsafe(path)) {
            // Costs the scenario only its preview; the entry itself is still returned.
            warn(side, "Warning: Trial pack " + folder + " has an invalid preview path \"" + path + "\".");
        } else {
            entry.preview = path;
            read.previewPath = folder + path;
        }
    }
    readFlag(element, PackKeys::Scenario::mayBeLocked, entry.mayBeLocked);
    readFlag(element, PackKeys::Scenario::nameHiddenWhenLocked, entry.nameHiddenWhenLocked);
    readFlag(element, PackKeys::Scenario::extra, entry.extra);
    // With packFile given, this pointer shares ownership of the whole document but points at the
    // element, so element must lie inside *packFile, and the document lives as long as any such
    // origin. Without it the element is copied, since its lifetime is the caller's.
    std::shared_ptr<const json> source = packFile != nullptr ? std::shared_ptr<const json>(packFile, &element)
                                                             : std::make_shared<const json>(element);
    // The capture copies the entry as it is now, so later edits do not reach it. It has to come
    // after the last readFlag, or the copy would lack those flags.
    read.origin = PackFileOrigin{std::move(source), [entry] { return scenarioObject(entry); }};
    return read;
}

namespace {

void readScenarios(PackRead& pack, const std::string& folder, const json& scenarios, const PackReadSide& side,
                   const std::shared_ptr<const json>& file) {
    for (std::size_t i = 0; i < scenarios.size(); i++) {
        const json& element = scenarios[i];
        std::optional<PackScenarioRead> scenario = readPackScenario(folder, element, side, file);
        if (!scenario) {
            // An unsafe path is quoted in the warning. Any other bad element is named by its
            // position counted from zero, so the second one is "#1".
            const json* file = element.is_object() ? stringMember(element, PackKeys::Scenario::file) : nullptr;
            if (file != nullptr && isPathUnsafe(file->get<std::string>())) {
                warn(side, "Warning: Trial pack " + folder + " has an invalid scenario file path \"" +
                                   file->get<std::string>() + "\".");
            } else {
                warn(side,
                     "Warning: Trial pack " + folder + ": scenario file #" + std::to_string(i) + " is invalid.\n");
            }
            continue;
        }
        pack.scenarios.push_back(std::move(*scenario));
        // One rank is added per accepted scenario, which keeps both lists the same length; skipped
        // elements take no place in either.
        pack.ranks.push_back(-1);
    }
    // Regular entries before extra ones, file order kept.
    std::stable_sort(
            pack.scenarios.begin(), pack.scenarios.end(),
            [](const PackScenarioRead& a, const PackScenarioRead& b) { return !a.entry.extra && b.entry.extra; });
    // Ranks are matched by position in the sorted list, so this must follow the sort. With A extra
    // and B and C regular, the order is B, C, A, and the first rank goes to B.
    if (side.readRanks) {
        const std::vector<std::int8_t> ranks = side.readRanks(pack.scorePath, pack.scenarios.size());
        // The smaller count guards both sides: with too few ranks the remaining scenarios keep -1,
        // and surplus ranks are ignored.
        std::copy_n(ranks.begin(), std::min(ranks.size(), pack.ranks.size()), pack.ranks.begin());
    }
}

// Fills pack in place, so members read before an exception stay available to the caller.
// Characters must be read before the compatibility test, which uses what they reveal as missing.
void readMembers(PackRead& pack, const std::string& folder, const std::shared_ptr<const json>& file,
                 const PackReadSide& side) {
    const json& object = *file;
    PackFileContent& content = pack.content;
    content.category = jsonStringOr(object, PackKeys::category, PackKeys::noCategory);
    if (content.category.empty()) { // the writer drops an empty category, so it reads back as none
        content.category = PackKeys::noCategory;
    }
    content.requirement = jsonStringOr(object, PackKeys::requirement, "");
    content.name = jsonStringOr(object, PackKeys::name, folder);

    if (const json* outro = stringMember(object, PackKeys::outro)) {
        std::string path = outro->get<std::string>();
        if (isPathUnsafe(path)) {
            warn(side, "Warning: Trial pack " + folder + " has an invalid outro path \"" + path + "\".");
        } else {
            content.outro = path;
            pack.outroPath = folder + "/" + path;
        }
    }

    if (auto icon = object.find(PackKeys::icon); icon != object.end()) {
        pack.icon = readPackIcon(folder, *icon, side);
        // An icon without a picture is dropped here, so readPackDescription does not copy it into
        // the content either.
        if (pack.icon && !pack.icon->loaded) {
            pack.icon.reset();
        }
    }

    auto stand = object.find(PackKeys::stand);
    const json* standPath =
            stand != object.end() && stand->is_object() ? stringMember(*stand, PackKeys::Stand::path) : nullptr;
    if (standPath != nullptr) {
        std::string path = standPath->get<std::string>();
        // May throw on a value that is not a boolean, in which case nothing from the description
        // onwards is read.
        const bool isPath = isPathMember(*stand);
        if (isPath && isPathUnsafe(path)) {
            warn(side, "Warning: Trial pack " + folder + " has an invalid preview path \"" + path + "\".");
        } else {
            content.standPath = path;
            content.standIsPath = isPath;
            // An accepted path whose picture did not load gives 0 x 0, so a set standSize means
            // that the path was accepted, not that there is a picture.
            pack.standSize = loadPicture(side, PackPictureSlot::stand, path, isPath).value_or(PictureSize{});
        }
    }

    content.description = jsonStringOr(object, PackKeys::description, "No description provided");

    if (auto modes = object.find(PackKeys::modes); modes != object.end() && modes->is_array()) {
        for (const json& mode : *modes) {
            if (mode.is_string()) {
                content.modes.push_back(mode.get<std::string>());
            } else if (side.log) {
                side.log("A mode is not a string in the pack ?");
            }
        }
    }

    if (auto characters = object.find(PackKeys::characters); characters != object.end() && characters->is_array()) {
        for (const json& character : *characters) {
            if (character.is_string()) {
                content.characters.push_back(character.get<std::string>());
                // Adds to swrMissing and missingCharacters, which decide further down whether the
                // pack can be played.
                classifyCharacter(content.characters.back(), side.swrDataMissing, pack.swrMissing,
                                  pack.missingCharacters);
            }
        }
    } else {
        warn(side, "Warning: Trial pack " + folder +
                           " does not define the character list used.\nIf some Vorn2 or SWR characters are used, "
                           "you might encounter some crashes if they are not available.");
    }

    // Kept for the editor whether or not the pack can be played; only a playable pack shows it.
    if (const json* author = stringMember(object, PackKeys::author)) {
        content.author = author->get<std::string>();
    }
    // A pack that names no version is tested against ownVersion, but content.minVersion is set
    // only from the file, so the default is not taken for something the pack said.
    std::string requiredVersion = ownVersion;
    if (const json* minVersion = stringMember(object, PackKeys::minVersion)) {
        requiredVersion = content.minVersion = minVersion->get<std::string>();
    }
    // The version is tested first, and requiredVersion is set only here: a pack that fails on both
    // counts carries the version as the cause, with its missing characters still listed.
    if (!isVersionSupported(requiredVersion)) {
        pack.compatibilityError = true;
        pack.requiredVersion = requiredVersion;
    } else if (!pack.missingCharacters.empty() || pack.swrMissing) {
        pack.compatibilityError = true;
    } else {
        const json* author = stringMember(object, PackKeys::author);
        // The placeholder goes into shownAuthor only. content.author keeps what the file says, so
        // a placeholder does not end up in the writer's content.
        pack.shownAuthor = author != nullptr        ? author->get<std::string>()
                           : side.placeholderAuthor ? side.placeholderAuthor()
                                                    : std::string();
    }

    auto scenarios = object.find(PackKeys::scenarios);
    if (scenarios == object.end() || !scenarios->is_array()) {
        if (side.fail) {
            side.fail("Trial pack " + folder + " is not valid: pack.json doesn't contain a valid scenarios list");
        }
        // scenariosRead stays false, which tells this case from a valid but empty list.
        return;
    }
    readScenarios(pack, folder, *scenarios, side, file);
    pack.scenariosRead = true;
}

} // namespace

PackRead readPackDescription(const std::string& folder, const json& object, const PackReadSide& side) {
    // Copies the object, because the origin built from it may outlive the caller's.
    return readPackDescription(folder, std::make_shared<const json>(object), side);
}

PackRead readPackDescription(const std::string& folder, const std::shared_ptr<const json>& file,
                             const PackReadSide& side) {
    const json& object = *file;
    PackRead pack;
    if (!object.is_object()) {
        if (side.fail) {
            side.fail("Trial pack " + folder + " is not valid: pack.json doesn't contain a pack object");
        }
        // Returned with fileIsObject false and no origin.
        return pack;
    }
    pack.fileIsObject = true;
    pack.scorePath = packFilePaths(folder).score;
    // A value of the wrong type where the format has no default ("isPath") ends the reading here.
    try {
        readMembers(pack, folder, file, side);
    } catch (const std::exception& e) {
        if (side.fail) {
            side.fail("Trial pack " + folder + " is not valid: pack.json: " + e.what());
        }
    }
    // Whatever happened above, what was read is what the editor writes back for untouched members.
    if (pack.icon) {
        pack.content.icon = pack.icon->file;
    }
    // Runs after the scenarios were sorted, so the entries stand in menu order and match
    // pack.scenarios index by index.
    for (const PackScenarioRead& scenario : pack.scenarios) {
        pack.content.entries.push_back(scenario.entry);
    }
    // Takes a copy of the content at this point, so the icon and the entries must be in it
    // already. The document is shared with the caller, not copied.
    pack.origin = PackFileOrigin{file, [content = pack.content] { return packObject(content); }};
    return pack;
}
