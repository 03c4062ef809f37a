/*
 * Turns a pack held in memory into the JSON object and the text of pack.json, and puts ranks in
 * the order the reader will list the entries. packObject and scenarioObject build the full object
 * from the fields. For a pack that came from a file, writePackObject hands that object to
 * keepUnedited, which compares it with the one made right after reading and carries only the
 * differences over to the source. packFileText makes the file text of such an object.
 */
#include "Menu/Packs/PackWriter.hpp"
#include <set>
#include "Common/Version.hpp"
#include "Menu/Packs/PackFileKeys.hpp"

using nlohmann::json;

namespace {

// A skipped empty value leaves the key out, which keepUnedited takes as a removal: an author that
// was read and then cleared disappears from the file instead of staying as an empty string.
void putIfGiven(json& object, const char* key, const std::string& value) {
    if (!value.empty()) {
        object[key] = value;
    }
}

json stringArray(const std::vector<std::string>& values) {
    // Starting from an array matters for an empty list: a default json value would be written as
    // null, not as [].
    json array = json::array();
    for (const std::string& value : values) {
        array.push_back(value);
    }
    return array;
}

// Floats widened to double: the library writes the shortest text that reads back as that double.
json number(float value) {
    // 0.1f comes out as 0.10000000149011612, while 0.5f stays 0.5.
    return json(static_cast<double>(value));
}

json iconObject(const PackFileIcon& icon) {
    // The library makes an object of a braced list only if each element is a pair led by a string;
    // one element of another shape would turn the whole list into an array.
    return {
            {PackKeys::Icon::isPath, icon.isPath},
            {PackKeys::Icon::offset,
             {{PackKeys::Icon::x, number(icon.offsetX)}, {PackKeys::Icon::y, number(icon.offsetY)}}},
            {PackKeys::Icon::path, icon.path},
            {PackKeys::Icon::rect,
             {{PackKeys::Icon::height, icon.height},
              {PackKeys::Icon::left, icon.left},
              {PackKeys::Icon::top, icon.top},
              {PackKeys::Icon::width, icon.width}}},
            {PackKeys::Icon::scale, number(icon.scale)},
            {PackKeys::Icon::xMirror, icon.xMirror},
            {PackKeys::Icon::yMirror, icon.yMirror},
    };
}

const json* memberOf(const json& object, const std::string& key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool sameMember(const json* a, const json* b) {
    // Two absent members are equal, one absent and one present are not; the values are compared
    // only when both exist, so no null pointer is followed.
    return a == nullptr || b == nullptr ? a == b : *a == *b;
}

} // namespace

bool isWholePackFile(const FileBytes& content) {
    // Checks syntax without throwing. An empty file or one cut before its last brace fails, but
    // complete JSON passes even when it is not an object.
    return json::accept(content.begin(), content.end());
}

json scenarioObject(const PackFileEntry& entry) {
    return {
            {PackKeys::Scenario::description, entry.description},
            {PackKeys::Scenario::extra, entry.extra},
            {PackKeys::Scenario::file, entry.file},
            {PackKeys::Scenario::mayBeLocked, entry.mayBeLocked},
            {PackKeys::Scenario::name, entry.name},
            {PackKeys::Scenario::nameHiddenWhenLocked, entry.nameHiddenWhenLocked},
            {PackKeys::Scenario::preview, entry.preview},
    };
}

json packObject(const PackFileContent& pack) {
    json object = json::object();
    putIfGiven(object, PackKeys::author, pack.author);
    putIfGiven(object, PackKeys::category, pack.category);
    object[PackKeys::characters] = stringArray(pack.characters);
    putIfGiven(object, PackKeys::description, pack.description);
    if (pack.icon) {
        object[PackKeys::icon] = iconObject(*pack.icon);
    }
    putIfGiven(object, PackKeys::minVersion, pack.minVersion);
    object[PackKeys::modes] = stringArray(pack.modes);
    putIfGiven(object, PackKeys::name, pack.name);
    putIfGiven(object, PackKeys::outro, pack.outro);
    putIfGiven(object, PackKeys::requirement, pack.requirement);
    json scenarios = json::array();
    for (const PackFileEntry& entry : pack.entries) {
        scenarios.push_back(scenarioObject(entry));
    }
    object[PackKeys::scenarios] = std::move(scenarios);
    if (!pack.standPath.empty()) {
        object[PackKeys::stand] = {{PackKeys::Stand::isPath, pack.standIsPath},
                                   {PackKeys::Stand::path, pack.standPath}};
    }
    return object;
}

// With source {"name":"A","x":1}, asRead {"name":"A"} and now {"name":"B"}, only name is compared,
// and the result is {"name":"B","x":1}. If now had no name, it would be erased and x would remain.
json keepUnedited(const json& source, const json& asRead, const json& now) {
    json result = source.is_object() ? source : json::object();
    std::set<std::string> keys;
    for (const json* object : {&asRead, &now}) {
        if (object->is_object()) {
            for (auto it = object->begin(); it != object->end(); ++it) {
                keys.insert(it.key());
            }
        }
    }
    for (const std::string& key : keys) {
        const json* before = memberOf(asRead, key);
        const json* after = memberOf(now, key);
        // An empty modes array that the file lacked is in both written forms, so it is equal here
        // and stays absent from the file.
        if (sameMember(before, after)) {
            continue;
        }
        if (after != nullptr) {
            result[key] = *after;
        } else {
            result.erase(key);
        }
    }
    return result;
}

json scenarioToWrite(const PackFileEntry& entry, const PackFileOrigin* origin) {
    json object = scenarioObject(entry);
    if (origin == nullptr) {
        return object;
    }
    return keepUnedited(*origin->source, origin->asRead(), object);
}

json writePackObject(const PackFileContent& pack, const PackFileOrigin* origin,
                     const std::vector<const PackFileOrigin*>& entryOrigins) {
    json now = packObject(pack);
    if (origin == nullptr) {
        return now;
    }
    json result = keepUnedited(*origin->source, origin->asRead(), now);
    const json* readScenarios = memberOf(origin->asRead(), PackKeys::scenarios);
    // If the scenarios differ, keepUnedited has put the whole new array into the result, without
    // the members of each element that the writer does not know. Rebuilding it entry by entry,
    // each against its own origin, keeps them.
    if (readScenarios == nullptr || *readScenarios != now[PackKeys::scenarios]) {
        json scenarios = json::array();
        for (std::size_t i = 0; i < pack.entries.size(); i++) {
            // Origins are matched by position, so a caller that moves or deletes an entry must do
            // the same in entryOrigins.
            scenarios.push_back(scenarioToWrite(pack.entries[i], i < entryOrigins.size() ? entryOrigins[i] : nullptr));
        }
        result[PackKeys::scenarios] = std::move(scenarios);
    }
    return result;
}

std::string packFileText(const json& object) {
    const std::string text = object.dump(4, ' ', false, json::error_handler_t::strict);
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // dump escapes line breaks inside strings, so a raw one here is layout only and no text
        // value is altered.
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

json newPackObject(const std::string& author) {
    return {
            {PackKeys::author, author},
            {PackKeys::characters, json::array()},
            {PackKeys::minVersion, ownVersion},
            {PackKeys::scenarios, json::array()},
    };
}

std::string toAsciiName(const char* name) {
    std::string result;
    for (const char* p = name; *p != '\0'; p++) {
        if ((static_cast<unsigned char>(*p) & 0x80) == 0) {
            result += *p;
            continue;
        }
        result += '?';
        // The bytes 41 C3 A9 42 give "A?B". Without this check a lead byte at the end would move p
        // onto the terminator, and the loop would then step past it.
        if (p[1] == '\0') {
            break;
        }
        p++;
    }
    return result;
}

std::vector<std::size_t> readerOrder(const std::vector<bool>& extra) {
    std::vector<std::size_t> order;
    order.reserve(extra.size());
    // Flags {true, false, true, false} give {1, 3, 0, 2}, the same order as a stable sort with
    // compareEntries.
    for (bool wantExtra : {false, true}) {
        for (std::size_t i = 0; i < extra.size(); i++) {
            if (extra[i] == wantExtra) {
                order.push_back(i);
            }
        }
    }
    return order;
}

std::vector<std::int8_t> ranksInReaderOrder(const std::vector<bool>& extra, const std::vector<std::int8_t>& ranks) {
    std::vector<std::int8_t> ordered;
    for (std::size_t i : readerOrder(extra)) {
        // For those flags and ranks {2, 0, 1} the result is {0, -1, 2, 1}: entry 3 has no rank in
        // the list.
        ordered.push_back(i < ranks.size() ? ranks[i] : std::int8_t{-1});
    }
    return ordered;
}
