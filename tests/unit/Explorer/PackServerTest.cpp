// The list client and the installer against the loopback pack server of tests/servers: the sample
// packs listed, built and installed from their archives, a large archive through a temporary file,
// and a server that is missing, refuses or hangs, each failing with its box text in bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Explorer/PackInstaller.hpp"
#include "Explorer/PackList.hpp"
#include "Network/Http.hpp"
#include "TestServers.hpp"
#include "ZipWriter.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

PackServer staticServer() {
    return {"127.0.0.1", testServers().staticPort};
}

// A loopback port nothing listens on: bound, then closed again.
std::uint16_t refusedPort() {
    Socket socket;
    socket.listen(0);
    const std::uint16_t port = localPort(socket);
    socket.disconnect();
    return port;
}

using Tree = std::map<std::string, std::string>;

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            tree[name] = "<dir>";
        } else {
            std::ifstream file(entry.path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return tree;
}

struct Listed {
    std::string link;
    PackFacts facts;
};

PackList<Listed> fetchList(const PackServer& server) {
    PackMaker<Listed> maker;
    maker.build = [](const std::string& link, const json& element) {
        return std::make_shared<Listed>(Listed{link, readPackFacts(link, element)});
    };
    maker.facts = [](const Listed& pack) { return pack.facts; };
    return buildPackList<Listed>(parsePackList(requestPackList(server)), maker, [](const std::string&) {});
}

class PackServerTest : public testing::Test {
protected:
    void SetUp() override {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        _root = fs::temp_directory_path() / ("vantrel-pack-server-" + std::to_string(stamp));
        fs::create_directories(_root / "packs");
    }
    void TearDown() override { fs::remove_all(_root); }

    std::string packs() const { return (_root / "packs").generic_string(); }
    fs::path root() const { return _root; }

    InstallOutcome download(const PackServer& server, const PackDownloadTarget& target) {
        InstallEvents events;
        events.advance = [this] { advances++; };
        events.say = [](const std::string&) {};
        return downloadAndInstallPack(server, target, packs(), events);
    }

    int advances = 0;

private:
    fs::path _root;
};

TEST_F(PackServerTest, ListOfTheSamplePacks) {
    const PackList<Listed> list = fetchList(staticServer());
    std::vector<std::string> links;
    for (const auto& pack : list.packs)
        links.push_back(pack->link);
    std::vector<std::string> sorted = links;
    std::sort(sorted.begin(), sorted.end());
    // one pack for every sample pack folder the server holds
    const std::string base = "http://127.0.0.1:" + std::to_string(testServers().staticPort) + "/p/";
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(fs::path(testServers().docroot) / "p"))
        if (entry.is_directory())
            folders.push_back(base + entry.path().filename().string() + "/");
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(sorted, folders);
    for (const char* sample : {"first-steps/", "first-steps-hard/", "far-future/", "marisa-corner/"})
        EXPECT_NE(std::find(links.begin(), links.end(), base + sample), links.end()) << sample;
    for (std::size_t i = 1; i < list.facts.size(); i++)
        EXPECT_FALSE(packSortOrder(list.facts[i], list.facts[i - 1])) << i;
    // two packs share the name First steps, in two categories
    EXPECT_EQ(std::count(list.names.begin(), list.names.end(), "First steps"), 1);
    for (const char* category : {"reimu", "reimu-hard"})
        EXPECT_NE(std::find(list.categories.begin(), list.categories.end(), category), list.categories.end())
                << testing::PrintToString(list.categories);
    EXPECT_NE(std::find(list.modes.begin(), list.modes.end(), "tutorial"), list.modes.end());
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        std::string refusal;
        EXPECT_TRUE(packDownloadTarget(staticServer(), link, &refusal).has_value()) << refusal;
    }
}

TEST_F(PackServerTest, EverySamplePackInstalls) {
    const PackList<Listed> list = fetchList(staticServer());
    ASSERT_FALSE(list.packs.empty());
    for (const auto& pack : list.packs) {
        SCOPED_TRACE(pack->link);
        const std::optional<PackDownloadTarget> target = packDownloadTarget(staticServer(), pack->link);
        ASSERT_TRUE(target.has_value());
        advances = 0;
        const InstallOutcome outcome = download(staticServer(), *target);
        ASSERT_TRUE(outcome.installed) << outcome.failureText;
        EXPECT_EQ(advances, 3);
        EXPECT_EQ(snapshot(root() / "packs" / target->folderName),
                  snapshot(fs::path(testServers().docroot) / "p" / target->folderName));
    }
    EXPECT_FALSE(fs::exists(root() / "packs.install"));
    // a reinstall keeps the player's ranks
    std::ofstream(root() / "packs" / "first-steps" / "score.dat", std::ios::binary) << "ranks";
    ASSERT_TRUE(download(staticServer(), {"/p/first-steps.zip", "first-steps"}).installed);
    EXPECT_EQ(snapshot(root() / "packs" / "first-steps").at("score.dat"), "ranks");
}

TEST_F(PackServerTest, LargeArchiveGoesThroughATemporaryFile) {
    const std::string name = "large-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string big(packArchiveMemoryLimit + 1000, '\0');
    for (std::size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<char>((i * 7919) >> 5);
    const std::string archive = makeZip({{"pack.json", "{}"}, {"big.bin", big}});
    const fs::path served = fs::path(testServers().docroot) / "p" / (name + ".zip");
    std::ofstream(served, std::ios::binary) << archive;

    const std::string spill = (root() / "spill.download").generic_string();
    const PackArchive fetched = fetchArchiveOverSocket(packServerRequest(staticServer(), "/p/" + name + ".zip"), spill);
    EXPECT_TRUE(fetched.bytes.empty());
    EXPECT_EQ(fetched.path, spill);
    EXPECT_EQ(fs::file_size(spill), archive.size());

    const InstallOutcome outcome = download(staticServer(), {"/p/" + name + ".zip", name});
    ASSERT_TRUE(outcome.installed) << outcome.failureText;
    EXPECT_EQ(fs::file_size(root() / "packs" / name / "big.bin"), big.size());
    EXPECT_FALSE(fs::exists(root() / "packs.install")) << "the temporary file is gone";
    fs::remove(served);
}

struct NoServerCase {
    const char* reason;
    PackServer server;
    std::string listFailure; // prefix of the list's box text
    std::string zipPath;
    std::string downloadFailure; // prefix of the download's box text
    double maxSeconds;
};

TEST_F(PackServerTest, MissingRefusingOrHangingServer) {
    const std::string port = std::to_string(testServers().staticPort);
    const std::uint16_t refused = refusedPort();
    const std::vector<NoServerCase> cases = {
            {"archive not found", staticServer(), "", "/p/nothing.zip",
             "Pack download failed: 127.0.0.1:" + port + " responded with code 404 File not found", 5},
            {"refused port",
             {"127.0.0.1", refused},
             "Pack list download from 127.0.0.1 on port " + std::to_string(refused) + " failed: Cannot connect to ",
             "/p/x.zip",
             "Pack download /p/x.zip failed: Cannot connect to 127.0.0.1: ",
             5},
            {"no such host",
             {"no-such-host.invalid", 80},
             "Pack list download from no-such-host.invalid on port 80 failed: Cannot find host 'no-such-host.invalid'",
             "/p/x.zip",
             "Pack download /p/x.zip failed: Cannot find host 'no-such-host.invalid'",
             15},
            // the scripted server's scenario "silence" never answers: the client gives up after its wait
            {"hanging server",
             {"127.0.0.1", testServers().scriptedPort},
             "",
             "/silence",
             "Pack download /silence failed: Invalid HTTP response.",
             15},
    };
    for (const NoServerCase& c : cases) {
        SCOPED_TRACE(c.reason);
        if (!c.listFailure.empty()) {
            const auto start = std::chrono::steady_clock::now();
            try {
                fetchList(c.server);
                ADD_FAILURE() << "no exception";
            } catch (const std::exception& error) {
                const std::string text = packListFailureText(c.server, error);
                EXPECT_EQ(text.rfind(c.listFailure, 0), 0u) << text;
            }
            EXPECT_LE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), c.maxSeconds);
        }
        const auto start = std::chrono::steady_clock::now();
        advances = 0;
        const InstallOutcome outcome = download(c.server, {c.zipPath, "x"});
        EXPECT_FALSE(outcome.installed);
        EXPECT_EQ(outcome.failureText.rfind(c.downloadFailure, 0), 0u) << outcome.failureText;
        EXPECT_EQ(advances, 0);
        EXPECT_LE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), c.maxSeconds);
        EXPECT_TRUE(fs::is_empty(root() / "packs"));
    }
}

TEST_F(PackServerTest, ServerWithoutAListFails) {
    // The scripted server has no "/packs": its 404 fails the list with the HTTP error.
    const PackServer scripted{"127.0.0.1", testServers().scriptedPort};
    try {
        fetchList(scripted);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_EQ(packListFailureText(scripted, error),
                  "Pack list download failed: 127.0.0.1:" + std::to_string(scripted.port) +
                          " responded with code 404 Not Found");
    }
}

} // namespace
