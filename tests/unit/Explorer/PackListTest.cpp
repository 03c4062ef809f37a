// The pack list client: the request as bytes, the failure texts by kind, the list's elements, the
// order of the packs and the filter lists, and a pack whose building throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "Network/Http.hpp"

namespace {

using nlohmann::json;

TEST(PackListRequest, BytesAsSent) {
    struct Case {
        PackServer server;
        std::string expected;
    };
    const std::vector<Case> cases = {
            {{"packs.example", 80},
             "GET /packs HTTP/1.1\r\nAccept: application/json\r\nHost: packs.example\r\n"
             "User-Agent: Vantrel alpha 0.6.2\r\n\r\n"},
            // the port goes into Host only when it is not 80
            {{"127.0.0.1", 8000},
             "GET /packs HTTP/1.1\r\nAccept: application/json\r\nHost: 127.0.0.1:8000\r\n"
             "User-Agent: Vantrel alpha 0.6.2\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.host);
        const HttpRequest request = packListRequest(c.server);
        EXPECT_EQ(generateHttpRequest(request), c.expected);
        EXPECT_EQ(request.port, c.server.port);
        EXPECT_EQ(request.host, c.server.host);
    }
}

TEST(PackListRequest, ServerNamesAndFetchingText) {
    EXPECT_EQ(packServerName({"h", 80}), "h");
    EXPECT_EQ(packServerName({"h", 8080}), "h:8080");
    EXPECT_EQ(packServerUrl({"h", 1}), "http://h:1");
    EXPECT_EQ(packListFetchingText({"srv", 80}), "Fetching trial list from<br><color AAAAFF>http://srv</color>");
    EXPECT_EQ(packListFetchingText({"srv", 81}), "Fetching trial list from<br><color AAAAFF>http://srv:81</color>");
}

HttpResponse answer(int code, const std::string& status, const std::string& body) {
    HttpResponse response;
    response.code = code;
    response.statusText = status;
    response.body = body;
    response.httpVer = "HTTP/1.1";
    return response;
}

TEST(PackListRequest, StatusAbove299Throws) {
    const PackServer server{"srv", 8000};
    struct Case {
        int code;
        bool throws;
    };
    for (const Case c : {Case{200, false}, Case{204, false}, Case{299, false}, Case{300, true}, Case{302, true}}) {
        SCOPED_TRACE(c.code);
        HttpRequest sent;
        const HttpFetch fetch = [&](const HttpRequest& request) {
            sent = request;
            HttpResponse response = answer(c.code, "Status", "[]");
            response.request = request;
            return response;
        };
        if (c.throws) {
            try {
                requestPackList(server, fetch);
                ADD_FAILURE() << "no exception";
            } catch (const HTTPErrorException& error) {
                EXPECT_EQ(packListFailureText(server, error),
                          "Pack list download failed: srv:8000 responded with code " + std::to_string(c.code) +
                                  " Status");
            }
        } else {
            EXPECT_EQ(requestPackList(server, fetch), "[]");
        }
        EXPECT_EQ(sent.path, "/packs");
    }
}

// A stand-in for the game's pack: built from the facts read off its description.
struct FakePack {
    std::string link;
    PackFacts facts;
};

PackMaker<FakePack> fakeMaker(std::vector<std::string>* built = nullptr) {
    PackMaker<FakePack> maker;
    maker.build = [built](const std::string& link, const json& element) {
        if (element.contains("throws"))
            throw std::runtime_error(element["throws"].get<std::string>());
        if (built != nullptr)
            built->push_back(link);
        auto pack = std::make_shared<FakePack>(FakePack{link, readPackFacts(link, element)});
        pack->facts.compatibilityError = element.value("broken", false);
        return pack;
    };
    maker.facts = [](const FakePack& pack) { return pack.facts; };
    return maker;
}

std::vector<std::string> namesOf(const PackList<FakePack>& list) {
    std::vector<std::string> names;
    for (const auto& pack : list.packs)
        names.push_back(pack->facts.name);
    return names;
}

std::string failureTextOfBody(const PackServer& server, const std::string& body) {
    try {
        parsePackList(body);
    } catch (const std::exception& error) {
        return packListFailureText(server, error);
    }
    return "";
}

TEST(PackListParse, BodiesThatAreNoList) {
    const PackServer server{"srv", 80};
    const std::string invalid = "Pack list download from srv on port 80 returned an invalid json: ";
    struct Case {
        const char* body;
        const char* reason;
    };
    for (const Case c : {Case{"<html><body>Not a list</body></html>", "an HTML page"}, Case{"", "an empty body"},
                         Case{"[1, 2", "a cut list"}, Case{"[] // comment", "comments are not allowed"},
                         Case{"\"text\"", "a string"}, Case{"12", "a number"}, Case{"[] []", "two lists"}}) {
        SCOPED_TRACE(c.reason);
        const std::string text = failureTextOfBody(server, c.body);
        EXPECT_EQ(text.rfind(invalid, 0), 0u) << text;
        EXPECT_EQ(text.back(), '.');
    }
    EXPECT_TRUE(parsePackList(" [ ] ").empty());
}

TEST(PackListParse, NestingDeeperThanTheLimitIsAnInvalidList) {
    const PackServer server{"srv", 80};
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string body;
        const char* reason;
    };
    for (const Case& c : {Case{"[{\"link\": \"http://srv/a/\", \"name\": " + deep + "}]", "a member of an element"},
                          Case{"[{\"link\": \"http://srv/a/\", \"scenarios\": [" + deep + "]}]", "a scenario"},
                          Case{"{\"a\": {\"link\": \"http://srv/a/\", \"x\": " + deep + "}}", "an object list"},
                          Case{deep, "the list itself"}}) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(failureTextOfBody(server, c.body),
                  "Pack list download from srv on port 80 returned an invalid json: arrays and objects are nested "
                  "more than 64 levels deep.");
    }
    // the deepest a list may be: the list, an element and 62 levels inside it
    EXPECT_EQ(parsePackList("[{\"x\": " + std::string(62, '[') + std::string(62, ']') + "}]").size(), 1u);
}

TEST(PackListParse, AnObjectListsValuesAreItsElements) {
    const json list = parsePackList(R"({"b": {"link": "http://s/b/", "name": "B"}, "a": {"link": "http://s/a/",
            "name": "A"}, "skipped": 3, "c": {"link": "http://s/c/", "name": "C"}})");
    std::vector<std::string> built;
    const PackList<FakePack> result = buildPackList<FakePack>(list, fakeMaker(&built), [](const std::string&) {});
    // in key order, as the library keeps an object's members
    EXPECT_EQ(built, (std::vector<std::string>{"http://s/a/", "http://s/b/", "http://s/c/"}));
    EXPECT_EQ(result.names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(parsePackList("{}").empty());
}

TEST(PackListParse, OtherFailuresSayFailed) {
    const ConnectException refused("Cannot connect to 127.0.0.1: refused");
    EXPECT_EQ(packListFailureText({"srv", 81}, refused),
              "Pack list download from srv on port 81 failed: Cannot connect to 127.0.0.1: refused.");
    const std::runtime_error other("boom");
    EXPECT_EQ(packListFailureText({"srv", 80}, other), "Pack list download from srv on port 80 failed: boom.");
    // The system's error text ends with CR LF: the box does not break the line before its full stop.
    const ConnectException system("Cannot connect to 127.0.0.1: WSAGetLastError 10061: Refused it.\r\n");
    EXPECT_EQ(packListFailureText({"srv", 81}, system),
              "Pack list download from srv on port 81 failed: Cannot connect to 127.0.0.1: WSAGetLastError 10061: "
              "Refused it.");
}

TEST(PackListBuild, ElementsWithoutStringLinkAreSkippedSilently) {
    const json list = json::parse(R"([
        {"link": "http://s/a/", "name": "A"},
        {"name": "no link"},
        {"link": 5, "name": "number link"},
        {"link": null, "name": "null link"},
        7, "text", null, [1],
        {"link": "http://s/b/", "name": "B"}
    ])");
    std::vector<std::string> built;
    std::vector<std::string> lines;
    const PackList<FakePack> result =
            buildPackList<FakePack>(list, fakeMaker(&built), [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(built, (std::vector<std::string>{"http://s/a/", "http://s/b/"}));
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(lines.empty());
}

TEST(PackListBuild, ThrowingPackIsSkippedAndSaid) {
    const json list = json::parse(R"([
        {"link": "http://s/a/", "name": "A"},
        {"link": "http://s/bad/", "throws": "no scenarios"},
        {"link": "http://s/c/", "name": "C"}
    ])");
    std::vector<std::string> lines;
    const PackList<FakePack> result =
            buildPackList<FakePack>(list, fakeMaker(), [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Skipping the pack at http://s/bad/: no scenarios"}));
}

TEST(PackListBuild, OrderAndFilterLists) {
    const json list = json::parse(R"([
        {"link": "l1", "name": "Zeta", "category": "b", "modes": ["m2", "m1"]},
        {"link": "l2", "name": "Alpha", "category": "z", "broken": true, "modes": ["m1"]},
        {"link": "l3", "name": "Beta", "category": "b", "modes": ["m1", 3, "m3"]},
        {"link": "l4", "name": "Beta", "category": "a"},
        {"link": "l5", "category": "b"}
    ])");
    const PackList<FakePack> result = buildPackList<FakePack>(list, fakeMaker(), [](const std::string&) {});
    // compatible packs first whatever their names, then name, then category; the name defaults to the link
    std::vector<std::string> order;
    for (const auto& pack : result.packs)
        order.push_back(pack->link);
    EXPECT_EQ(order, (std::vector<std::string>{"l4", "l3", "l1", "l5", "l2"}));
    ASSERT_EQ(result.facts.size(), result.packs.size());
    for (std::size_t i = 0; i < result.packs.size(); i++)
        EXPECT_EQ(result.facts[i].name, result.packs[i]->facts.name);
    EXPECT_EQ(result.names, (std::vector<std::string>{"Alpha", "Beta", "Zeta", "l5"}));
    EXPECT_EQ(result.categories, (std::vector<std::string>{"a", "b", "z"}));
    EXPECT_EQ(result.modes, (std::vector<std::string>{"m1", "m2", "m3"}));
}

TEST(PackListBuild, RefusedLinksAreSkippedBeforeAnythingIsBuilt) {
    // The install's own check: only folders on this server; a link naming another host, a local folder
    // or a path with a line break or a backslash never reaches the pack, so nothing is fetched from it.
    const PackServer server{"127.0.0.1", 8000};
    const json list = json::array({
            json{{"link", "http://127.0.0.1:8000/p/good/"}, {"name", "Good"}},
            json{{"link", "http://evil.example/p/x/"}, {"name", "Other host"}},
            json{{"link", "http://127.0.0.1:8000/pwn/i.png HTTP/1.0\r\n\r\nGET /smuggled/"}, {"name", "Split"}},
            json{{"link", "Z:\\home\\player\\"}, {"name", "Local folder"}},
            json{{"link", "\\\\host\\share\\"}, {"name", "Network path"}},
            json{{"link", "http://127.0.0.1:8000/p/q?x=1/"}, {"name", "Query"}},
            json{{"link", "http://127.0.0.1:8000/p\\q/x/"}, {"name", "Backslash"}},
    });
    std::vector<std::string> built;
    std::vector<std::string> lines;
    PackMaker<FakePack> maker = fakeMaker(&built);
    maker.acceptsLink = [&server](const std::string& link, std::string& reason) {
        reason = "refused";
        return packDownloadTarget(server, link).has_value();
    };
    const PackList<FakePack> result =
            buildPackList<FakePack>(list, maker, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(built, (std::vector<std::string>{"http://127.0.0.1:8000/p/good/"}));
    ASSERT_EQ(lines.size(), 6u);
    // The line shows the link's printable excerpt: no line break of the server's reaches the console.
    EXPECT_EQ(lines[1], "Skipping the pack at http://127.0.0.1:8000/pwn/i.png HTTP/1.0....GET /smuggled/: refused");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST(PackListBuild, ALongListIsCutAtTheLimit) {
    json list = json::array();
    for (int i = 0; i < 7; i++) {
        list.push_back(json{{"link", "http://s/p" + std::to_string(i) + "/"}, {"name", "P" + std::to_string(i)}});
        list.push_back(json{{"name", "no link, not counted"}});
    }
    std::vector<std::string> built;
    const PackList<FakePack> result = buildPackList<FakePack>(
            list, fakeMaker(&built), [](const std::string&) {}, 5);
    EXPECT_EQ(built.size(), 5u);
    EXPECT_EQ(result.packs.size(), 5u);
    EXPECT_EQ(result.omitted, 2u);
    const PackList<FakePack> whole = buildPackList<FakePack>(list, fakeMaker(), [](const std::string&) {});
    EXPECT_EQ(whole.packs.size(), 7u);
    EXPECT_EQ(whole.omitted, 0u);
    EXPECT_GE(maxListedPacks, 1000u);
}

TEST(PackListBuild, StoppedBuildingKeepsWhatWasBuilt) {
    const json list = json::parse(R"([{"link": "a", "name": "A"}, {"link": "b", "name": "B"}, {"link": "c"}])");
    std::vector<std::string> built;
    PackMaker<FakePack> maker = fakeMaker(&built);
    maker.stopped = [&built] { return built.size() == 2; };
    const PackList<FakePack> result = buildPackList<FakePack>(list, maker, [](const std::string&) {});
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"A", "B"}));
}

TEST(PackListProblems, OneBoxForTheWholeList) {
    EXPECT_EQ(packListProblemsText(0, 2000, {}), "");
    EXPECT_EQ(packListProblemsText(8000, 2000, {}), "The server lists 10000 packs; the explorer shows the first 2000.");
    EXPECT_EQ(packListProblemsText(0, 2000, {"Warning: no characters.\n"}),
              "A pack of the list has a problem:\n- Warning: no characters.");
    // Two thousand packs without a character list: one box, its first lines, the count of the rest.
    const std::vector<std::string> many(2000, "Warning: Trial pack x does not define the character list used.");
    const std::string text = packListProblemsText(3, 2000, many);
    EXPECT_EQ(text.rfind("The server lists 2003 packs; the explorer shows the first 2000.\n\n"
                         "2000 problems in the packs of the list:\n- Warning: Trial pack x",
                         0),
              0u)
            << text;
    EXPECT_NE(text.find("\n... and 1992 more (see the console)."), std::string::npos) << text;
    EXPECT_LT(text.size(), 1500u);
    // A long problem is cut.
    EXPECT_LT(packListProblemsText(0, 2000, {std::string(5000, 'x')}).size(), 400u);
}

TEST(PackListBuild, EmptyList) {
    const PackList<FakePack> result = buildPackList<FakePack>(json::array(), fakeMaker(), [](const std::string&) {});
    EXPECT_TRUE(result.packs.empty());
    EXPECT_TRUE(result.names.empty());
    EXPECT_TRUE(result.modes.empty());
    EXPECT_TRUE(result.categories.empty());
}

TEST(PackFactsRead, DefaultsAsThePackReadsThem) {
    struct Case {
        const char* description;
        PackFacts expected;
    };
    const std::vector<Case> cases = {
            {R"({})", {"folder/", "no category", {}, "", false}},
            {R"({"name": 3, "category": null, "requirement": []})", {"folder/", "no category", {}, "", false}},
            {R"({"name": "N", "category": "C", "requirement": "R", "modes": ["a", 1, "b"]})",
             {"N", "C", {"a", "b"}, "R", false}},
            {R"({"modes": "not a list"})", {"folder/", "no category", {}, "", false}},
            {R"([1, 2])", {"folder/", "no category", {}, "", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        const PackFacts facts = readPackFacts("folder/", json::parse(c.description));
        EXPECT_EQ(facts.name, c.expected.name);
        EXPECT_EQ(facts.category, c.expected.category);
        EXPECT_EQ(facts.modes, c.expected.modes);
        EXPECT_EQ(facts.requirement, c.expected.requirement);
        EXPECT_FALSE(facts.compatibilityError);
    }
}

TEST(PackFactsRead, SortOrderIsStrictWeak) {
    const PackFacts a{"A", "x", {}, "", false};
    const PackFacts aError{"A", "x", {}, "", true};
    const PackFacts b{"B", "a", {}, "", false};
    const PackFacts aOther{"A", "y", {}, "", false};
    EXPECT_TRUE(packSortOrder(b, aError));
    EXPECT_FALSE(packSortOrder(aError, b));
    EXPECT_TRUE(packSortOrder(a, b));
    EXPECT_TRUE(packSortOrder(a, aOther));
    EXPECT_FALSE(packSortOrder(a, a));
}

} // namespace
