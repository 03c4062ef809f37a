#pragma once
// The pack server's list: the request, the answer's format, the packs built from it, their order and
// the explorer's filter lists, and the box text of every failure. No I/O here apart from the one
// request, which goes through a transport that tests may replace; the game side (building a `Pack`)
// is handed in.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Network/HttpMessage.hpp"

// Where the packs are served: the `Server` and `ServerPort` settings.
struct PackServer {
    std::string host;
    std::uint16_t port = 80;
};

// "host", or "host:port" when the port is not 80: how links and texts name the server.
std::string packServerName(const PackServer& server);
// "http://" + packServerName: what every link of the list begins with.
std::string packServerUrl(const PackServer& server);

// The GET every exchange with the pack server uses, for the path given.
HttpRequest packServerRequest(const PackServer& server, const std::string& path);
// The list's request: packServerRequest for "/packs".
HttpRequest packListRequest(const PackServer& server);

// One exchange with the server: sends the request, returns the answer. Throws what makeHttpRequest
// throws (HTTPErrorException from status 400).
using HttpFetch = std::function<HttpResponse(const HttpRequest& request)>;
// makeHttpRequest on a new Socket.
HttpResponse fetchOverSocket(const HttpRequest& request);

// The list's body; a status above 299 throws HTTPErrorException.
std::string requestPackList(const PackServer& server, const HttpFetch& fetch = fetchOverSocket);

// A body that is valid JSON but neither an array nor an object.
class PackListFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body as JSON (no comments): an array of elements, or an object whose values are the elements.
// Throws the JSON library's exceptions, JsonNestingError (nested too deeply) or PackListFormatError.
nlohmann::json parsePackList(const std::string& body);

// The message box text of a failed fetch or parse, by the kind of error: an HTTP status, a body that
// is no JSON list, anything else (connection, socket, protocol).
std::string packListFailureText(const PackServer& server, const std::exception& error);

// The first progress text while the list loads (the explorer's step 0 before any download).
std::string packListFetchingText(const PackServer& server);

// What the list orders and filters a pack by.
struct PackFacts {
    std::string name;
    std::string category;
    std::vector<std::string> modes;
    std::string requirement;
    bool compatibilityError = false;
};

// The facts as the pack constructor reads them from a description (same defaults: the name is the
// folder, the category "no category"); for a pack with no game side behind it. The compatibility
// error is left false.
PackFacts readPackFacts(const std::string& folder, const nlohmann::json& description);

// Packs without a compatibility error first, then by name, then by category.
bool packSortOrder(const PackFacts& a, const PackFacts& b);

// The order of the packs and the filter lists, from the facts of each built pack in list order.
struct PackListOrder {
    std::vector<std::size_t> order; // indices into the facts, sorted by packSortOrder (stable)
    std::vector<std::string> names;
    std::vector<std::string> modes;
    std::vector<std::string> categories;
};
PackListOrder orderPackList(const std::vector<PackFacts>& facts);

// The packs of a list, ordered, with their facts and the explorer's three filter lists (each distinct
// and sorted by bytes).
template <class P>
struct PackList {
    std::vector<std::shared_ptr<P>> packs;
    std::vector<PackFacts> facts; // parallel to packs
    std::vector<std::string> names;
    std::vector<std::string> modes;
    std::vector<std::string> categories;
    // Elements describing a pack beyond the limit, left unbuilt.
    std::size_t omitted = 0;
};

// The most packs the explorer lists. Each pack costs the 32-bit game memory and the worker time (its
// pictures); a longer list shows its first packs, and its box says so.
inline constexpr std::size_t maxListedPacks = 2000;

// The game side of building a list: a pack from (link, whole element), and its facts.
template <class P>
struct PackMaker {
    std::function<std::shared_ptr<P>(const std::string& link, const nlohmann::json& element)> build;
    std::function<PackFacts(const P& pack)> facts;
    // When set, checks a link before anything is built from it: false (with the reason) skips it.
    std::function<bool(const std::string& link, std::string& reason)> acceptsLink;
    // When set, asked between two packs: true ends the building with what was built.
    std::function<bool()> stopped;
};

// Console line for an element whose pack could not be built. The link is the server's text: only a
// printable excerpt of it is shown.
std::string skippedPackLine(const std::string& link, const char* what);

// The one box of a list's problems: the packs left out beyond the limit, then the first of the
// problems of its packs (every one of them goes to the console). Empty when there is nothing to say.
std::string packListProblemsText(std::size_t omitted, std::size_t limit, const std::vector<std::string>& problems);

// One pack per element that is an object with a string `link`, in list order (an object list's values
// in key order), up to `limit` of them; other elements are skipped silently. An element whose link is
// refused, or whose build throws, is skipped and said (`say`): one bad pack must not cost the player the
// whole list.
template <class P>
PackList<P> buildPackList(const nlohmann::json& list, const PackMaker<P>& maker,
                          const std::function<void(const std::string& line)>& say, std::size_t limit = maxListedPacks) {
    std::vector<std::shared_ptr<P>> built;
    std::vector<PackFacts> facts;
    std::size_t described = 0;
    std::size_t omitted = 0;
    for (const nlohmann::json& element : list) {
        if (!element.is_object())
            continue;
        const auto link = element.find("link");
        if (link == element.end() || !link->is_string())
            continue;
        if (described == limit) {
            omitted++;
            continue;
        }
        described++;
        if (maker.stopped && maker.stopped())
            break;
        const std::string& text = link->template get_ref<const std::string&>();
        if (std::string reason; maker.acceptsLink && !maker.acceptsLink(text, reason)) {
            say(skippedPackLine(text, reason.c_str()));
            continue;
        }
        try {
            std::shared_ptr<P> pack = maker.build(text, element);
            if (!pack)
                continue;
            facts.push_back(maker.facts(*pack));
            built.push_back(std::move(pack));
        } catch (const std::exception& error) {
            say(skippedPackLine(text, error.what()));
        }
    }
    PackListOrder order = orderPackList(facts);
    PackList<P> result;
    result.packs.reserve(built.size());
    result.facts.reserve(built.size());
    for (std::size_t index : order.order) {
        result.packs.push_back(std::move(built[index]));
        result.facts.push_back(std::move(facts[index]));
    }
    result.names = std::move(order.names);
    result.modes = std::move(order.modes);
    result.categories = std::move(order.categories);
    result.omitted = omitted;
    return result;
}
