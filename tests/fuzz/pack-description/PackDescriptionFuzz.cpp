// Input: one pack description (pack.json, as a list element or a pack folder holds it). Checks that
// the portable part of the pack model reads any description without failing other than by its stated
// exceptions: the list's facts, the version check, the character classification and the
// compatibility text, and the link check of the element's "link".

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/PathSafety.hpp"
#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "Menu/Packs/Versions.hpp"
#include "FuzzCheck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json description;
    try {
        description = nlohmann::json::parse(data, data + size, nullptr, true, false);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    const PackFacts facts = readPackFacts("http://srv/p/x/", description);
    require(!facts.category.empty());
    if (!description.is_object())
        return 0;
    if (!description.contains("name") || !description["name"].is_string())
        require(facts.name == "http://srv/p/x/");

    std::string required = ownVersion;
    if (const auto version = description.find("min_version"); version != description.end() && version->is_string())
        required = version->get<std::string>();
    bool versionError = false;
    try {
        versionError = !isVersionSupported(required);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    bool swrMissing = false;
    std::vector<std::string> missing;
    if (const auto characters = description.find("characters");
        characters != description.end() && characters->is_array())
        for (const nlohmann::json& character : *characters)
            if (character.is_string())
                classifyCharacter(character.get<std::string>(), true, swrMissing, missing);
    const std::string text = compatibilityErrorText(swrMissing, missing, versionError ? &required : nullptr, false);
    (void)text;

    if (const auto link = description.find("link"); link != description.end() && link->is_string()) {
        for (const PackServer& server : {PackServer{"srv", 80}, PackServer{"srv", 8000}}) {
            std::string refusal;
            const std::optional<PackDownloadTarget> target =
                    packDownloadTarget(server, link->get<std::string>(), &refusal);
            require(target.has_value() == refusal.empty());
            if (target)
                require(!isPathUnsafe(target->folderName) && target->folderName.find('/') == std::string::npos);
        }
    }
    return 0;
}
