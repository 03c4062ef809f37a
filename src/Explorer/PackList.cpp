/*
 * Turns the pack server's answer into an ordered, filterable pack list and words its progress,
 * failure and problem texts. A fetch goes from packListRequest through the transport given to
 * requestPackList, and the body it returns goes to parsePackList. An exception from either step
 * can be handed to packListFailureText, which picks the wording by the error's type. Once the
 * packs are built, orderPackList works on their facts alone and answers with indices, so it needs
 * no pack type. The functions keep no state between calls.
 */
#include "Explorer/PackList.hpp"

#include <algorithm>
#include <numeric>

#include "Common/JsonReading.hpp"
#include "Common/JsonValue.hpp"
#include "Common/Version.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
#include "Menu/Packs/PackOrder.hpp"
#include "Network/Http.hpp"
#include "Network/Socket.hpp"

std::string packServerName(const PackServer& server) {
    if (server.port == 80)
        return server.host;
    return server.host + ":" + std::to_string(server.port);
}

std::string packServerUrl(const PackServer& server) {
    return "http://" + packServerName(server);
}

HttpRequest packServerRequest(const PackServer& server, const std::string& path) {
    HttpRequest request;
    request.httpVer = "HTTP/1.1";
    request.method = "GET";
    request.host = server.host;
    request.port = server.port;
    request.path = path;
    // The server answers JSON for the list; archives are asked for with the same headers.
    request.headers["User-Agent"] = std::string("Vantrel ") + ownVersion;
    request.headers["Accept"] = "application/json";
    return request;
}

HttpRequest packListRequest(const PackServer& server) {
    return packServerRequest(server, "/packs");
}

HttpResponse fetchOverSocket(const HttpRequest& request) {
    Socket socket;
    return makeHttpRequest(socket, request);
}

// The default transport already throws from status 400, so the check here matters for 3xx answers:
// a 304 comes back from the transport as a normal response and is thrown here instead of having
// its body parsed as a list.
std::string requestPackList(const PackServer& server, const HttpFetch& fetch) {
    HttpResponse response = fetch(packListRequest(server));
    if (response.code > 299)
        throw HTTPErrorException(response);
    // The body is a member, not a whole local, so without the explicit move it would be copied.
    return std::move(response.body);
}

// Malformed text throws in the parser before the shape is looked at. A bare 42 parses, then fails
// with "the pack list is number, not an array".
nlohmann::json parsePackList(const std::string& body) {
    nlohmann::json list = parseOutsideJson(body);
    // An object's values are its elements, in key order.
    if (!list.is_array() && !list.is_object())
        throw PackListFormatError(std::string("the pack list is ") + list.type_name() + ", not an array");
    return list;
}

// The error has to arrive by reference with its real type intact, because the casts choose the
// text; a copy sliced to std::exception would always end in the last, general wording.
std::string packListFailureText(const PackServer& server, const std::exception& error) {
    const std::string what = shownErrorText(error.what());
    if (dynamic_cast<const HTTPErrorException*>(&error) != nullptr)
        return "Pack list download failed: " + what;
    const std::string from = "Pack list download from " + server.host + " on port " + std::to_string(server.port);
    if (dynamic_cast<const nlohmann::json::exception*>(&error) != nullptr ||
        dynamic_cast<const JsonNestingError*>(&error) != nullptr ||
        dynamic_cast<const PackListFormatError*>(&error) != nullptr)
        return from + " returned an invalid json: " + shownErrorSentence(error.what());
    return from + " failed: " + shownErrorSentence(error.what());
}

std::string packListFetchingText(const PackServer& server) {
    return "Fetching trial list from<br><color AAAAFF>" + packServerUrl(server) + "</color>";
}

PackFacts readPackFacts(const std::string& folder, const nlohmann::json& description) {
    PackFacts facts;
    if (!description.is_object()) {
        facts.name = folder;
        facts.category = PackKeys::noCategory;
        return facts;
    }
    facts.name = jsonStringOr(description, PackKeys::name, folder);
    facts.category = jsonStringOr(description, PackKeys::category, PackKeys::noCategory);
    if (facts.category.empty()) // the writer drops an empty category, so it reads back as none
        facts.category = PackKeys::noCategory;
    facts.requirement = jsonStringOr(description, PackKeys::requirement, "");
    // Entries that are not strings are dropped one by one: ["a", 3, "b"] gives the modes a and b.
    // A missing or non-array value leaves the modes empty.
    if (const auto modes = description.find(PackKeys::modes); modes != description.end() && modes->is_array())
        for (const nlohmann::json& mode : *modes)
            if (mode.is_string())
                facts.modes.push_back(mode.get<std::string>());
    return facts;
}

bool packSortOrder(const PackFacts& a, const PackFacts& b) {
    return packListedBefore(a.compatibilityError, a.name, a.category, b.compatibilityError, b.name, b.category);
}

std::string skippedPackLine(const std::string& link, const char* what) {
    return "Skipping the pack at " + printableExcerpt(link, 200) + ": " + what;
}

std::string packListProblemsText(std::size_t omitted, std::size_t limit, const std::vector<std::string>& problems) {
    // A box the player can read at once: the first few problems, each cut short.
    constexpr std::size_t shownProblems = 8;
    constexpr std::size_t shownLength = 300;
    std::string text;
    // The total is rebuilt from its two parts: limit 2000 with 5 omitted reads "The server lists
    // 2005 packs".
    if (omitted > 0)
        text = "The server lists " + std::to_string(limit + omitted) + " packs; the explorer shows the first " +
               std::to_string(limit) + ".";
    if (!problems.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += problems.size() == 1 ? std::string("A pack of the list has a problem:")
                                     : std::to_string(problems.size()) + " problems in the packs of the list:";
        for (std::size_t i = 0; i < problems.size() && i < shownProblems; i++) {
            std::string line = problems[i];
            // Trailing line breaks go before the length is measured, so they neither use up the
            // limit nor leave blank lines between the bullets.
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (line.size() > shownLength)
                line = line.substr(0, shownLength) + "...";
            text += "\n- " + line;
        }
        // With 10 problems the heading says 10, eight are listed and this line adds "and 2 more".
        if (problems.size() > shownProblems)
            text += "\n... and " + std::to_string(problems.size() - shownProblems) + " more (see the console).";
    }
    return text;
}

PackListOrder orderPackList(const std::vector<PackFacts>& facts) {
    PackListOrder result;
    result.order.resize(facts.size());
    std::iota(result.order.begin(), result.order.end(), std::size_t{0});
    // Indices are sorted, not facts: names b, a, c, otherwise equal, give 1, 0, 2. Each index must
    // appear exactly once, since buildPackList moves the pack and its facts out of that slot.
    std::stable_sort(result.order.begin(), result.order.end(),
                     [&facts](std::size_t a, std::size_t b) { return packSortOrder(facts[a], facts[b]); });
    // Distinct values by sorting once rather than searching the list for every pack: a list of
    // thousands of packs stays linear-logarithmic.
    for (const PackFacts& pack : facts) {
        result.categories.push_back(pack.category);
        result.names.push_back(pack.name);
        result.modes.insert(result.modes.end(), pack.modes.begin(), pack.modes.end());
    }
    for (std::vector<std::string>* list : {&result.names, &result.modes, &result.categories}) {
        std::sort(list->begin(), list->end());
        // std::unique only drops neighbouring duplicates, hence the sort first: x, y, x becomes x,
        // x, y and then x, y.
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return result;
}
