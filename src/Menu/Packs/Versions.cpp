/*
 * Turns version strings into numbers that can be compared and words the reason why a pack cannot
 * be played. isVersionSupported compares the stages of ownVersion and the required version first
 * and their packed numbers second. classifyCharacter fills a flag and a list of the kind that
 * compatibilityErrorText turns into a message.
 */
#include "Menu/Packs/Versions.hpp"
#include <algorithm>
#include <stdexcept>
#include "Menu/Packs/Characters.hpp"
#include "Common/StdErrors.hpp"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start of the text.
    return text.rfind(prefix, 0) == 0;
}

// Reads one number at the start of rest and drops it with the separator after it.
std::uint32_t readVersionNumber(const std::string& version, std::string& rest, const char* what, bool dropSeparator) {
    std::size_t read = 0;
    std::uint32_t value;
    try {
        value = stoulChecked(rest, &read);
    } catch (const std::exception&) {
        throw std::invalid_argument(version + " is not a valid version string (invalid " + what + " \"" + rest + "\")");
    }
    if (dropSeparator) {
        // read counts the characters of the number, so read + 1 also drops one separator, whatever
        // character it is: "12.3" leaves "3".
        rest = substrChecked(rest, read + 1);
    }
    return value;
}

} // namespace

std::uint32_t parseVersion(const std::string& version) {
    std::size_t firstDigit = version.find_first_of("0123456789");
    // Skips a prefix such as "beta "; without a digit rest stays empty and reading the major
    // reports the error.
    std::string rest = firstDigit == std::string::npos ? std::string() : version.substr(firstDigit);
    std::uint32_t major = readVersionNumber(version, rest, "major", true);
    std::uint32_t minor = readVersionNumber(version, rest, "minor", true);
    std::uint32_t build = readVersionNumber(version, rest, "build number", false);
    // "alpha 0.6.2" gives (0 << 8 | 6) << 16 | 2 = 393218.
    return (major << 8 | minor) << 16 | build;
}

int versionStage(const std::string& version) {
    if (startsWith(version, "beta ")) {
        return 2;
    }
    if (startsWith(version, "alpha ")) {
        return 1;
    }
    return 3;
}

bool isVersionSupported(const std::string& required) {
    if (required == ownVersion) {
        return true;
    }
    // versionStage takes an unknown prefix for a release, so the prefix has to be checked before
    // the stages are compared.
    if (!startsWith(required, "beta ") && !startsWith(required, "alpha ") &&
        (required.empty() || required[0] < '0' || required[0] > '9')) {
        throw std::invalid_argument("Invalid version modifier found at start of version string (" + required + ")");
    }
    if (versionStage(ownVersion) < versionStage(required)) {
        return false;
    }
    // Reached with an equal or higher stage; an own "beta 0.5.0" still does not satisfy "alpha
    // 0.6.0".
    return parseVersion(ownVersion) >= parseVersion(required);
}

void classifyCharacter(const std::string& name, bool swrDataMissing, bool& swrMissing,
                       std::vector<std::string>& missingCharacters) {
    auto named = [&](const auto& entry) { return entry.second == name; };
    if (std::any_of(swrCharacters.begin(), swrCharacters.end(), named)) {
        swrMissing = swrDataMissing;
    } else if (std::none_of(coreCharacterNames.begin(), coreCharacterNames.end(), named)) {
        if (std::find(missingCharacters.begin(), missingCharacters.end(), name) == missingCharacters.end()) {
            missingCharacters.push_back(name);
        }
    }
}

std::string compatibilityErrorText(bool swrMissing, const std::vector<std::string>& missingCharacters,
                                   const std::string* requiredVersion, bool vorn2Found) {
    // The causes are ranked: a version problem hides missing characters.
    if (requiredVersion != nullptr) {
        return "Mod version >=" + *requiredVersion + " required.";
    }
    // With no missing character vorn2Found plays no part, and an empty text means there is nothing
    // to report.
    if (missingCharacters.empty()) {
        return swrMissing ? "SWR is missing" : "";
    }
    if (swrMissing) {
        return vorn2Found ? "SWR and some characters are missing" : "Vorn2 and SWR are missing";
    }
    if (!vorn2Found) {
        return "Vorn2 is missing";
    }
    std::string text = "Missing characters ";
    for (std::size_t i = 0; i < missingCharacters.size(); i++) {
        if (i != 0) {
            text += ", ";
        }
        text += "\"" + missingCharacters[i] + "\"";
    }
    return text;
}
