// Input: a pack server's list body. Checks that a body fails only with the errors the explorer's box
// texts name, and that a list it accepts comes out ordered, with sorted distinct filter lists holding
// every pack's values, and that every link the installer accepts gives a zip path and one safe folder.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/PathSafety.hpp"
#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "FuzzCheck.hpp"

namespace {

struct Listed {
    std::string link;
    PackFacts facts;
};

bool sortedDistinct(const std::vector<std::string>& list) {
    return std::adjacent_find(list.begin(), list.end(),
                              [](const std::string& a, const std::string& b) { return !(a < b); }) == list.end();
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::binary_search(list.begin(), list.end(), value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const PackServer server{"127.0.0.1", 8000};
    nlohmann::json list;
    try {
        list = parsePackList(body);
    } catch (const std::exception& error) {
        const std::string text = packListFailureText(server, error);
        require(text.rfind("Pack list download from 127.0.0.1 on port 8000 returned an invalid json: ", 0) == 0);
        return 0;
    }
    require(list.is_array() || list.is_object());

    PackMaker<Listed> maker;
    maker.build = [](const std::string& link, const nlohmann::json& element) {
        // A description the game could not build: said and skipped, the rest of the list stays.
        if (element.contains("throw"))
            throw std::runtime_error("refused");
        return std::make_shared<Listed>(Listed{link, readPackFacts(link, element)});
    };
    maker.facts = [](const Listed& pack) { return pack.facts; };
    std::size_t skipped = 0;
    const PackList<Listed> built = buildPackList<Listed>(list, maker, [&](const std::string&) { skipped++; });

    require(built.packs.size() == built.facts.size());
    require(built.packs.size() + skipped <= list.size());
    require(sortedDistinct(built.names) && sortedDistinct(built.modes) && sortedDistinct(built.categories));
    for (std::size_t i = 0; i < built.packs.size(); i++) {
        const PackFacts& facts = built.facts[i];
        require(contains(built.names, facts.name));
        require(contains(built.categories, facts.category));
        for (const std::string& mode : facts.modes)
            require(contains(built.modes, mode));
        if (i > 0)
            require(!packSortOrder(facts, built.facts[i - 1]));

        const std::string& link = built.packs[i]->link;
        if (const std::optional<PackDownloadTarget> target = packDownloadTarget(server, link)) {
            require(link.rfind("http://127.0.0.1:8000/", 0) == 0);
            require(target->zipPath.front() == '/');
            require(target->zipPath.size() > 4 && target->zipPath.compare(target->zipPath.size() - 4, 4, ".zip") == 0);
            require(!target->folderName.empty() && !isPathUnsafe(target->folderName));
            require(target->folderName.find_first_of("/\\") == std::string::npos);
            require(target->zipPath.find_first_of(" \r\n\t?#") == std::string::npos);
        }
    }
    return 0;
}
