// A server list of 1,000 packs (each a full description with its scenarios) parsed and built into the
// explorer's ordered list and filter lists, against Python's json module parsing the same body,
// side by side: "pack-list: <Python's time / ours> (<ours> vs <python json>)". Python times itself, so
// its start-up is not counted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "Explorer/PackList.hpp"

namespace {

namespace fs = std::filesystem;

// The smallest pack type the list can be built from: its link and the facts read from its element.
struct Listed {
    std::string link;
    PackFacts facts;
};

// Builds the body from the indices alone, so each run parses the same text. The modulo values make
// names, categories and authors repeat, which gives the filter lists duplicates to merge or sort.
std::string listBody(int packs) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < packs; i++) {
        nlohmann::json scenarios = nlohmann::json::array();
        // Of the eight scenarios, the first is the one that may not be locked and the last the
        // only extra; previews alternate between .png and .gif.
        for (int s = 0; s < 8; s++)
            scenarios.push_back({{"file", "trial" + std::to_string(s) + ".json"},
                                 {"name", "Trial " + std::to_string(s) + " of pack " + std::to_string(i)},
                                 {"description", "Hit the dummy with the route of this trial, then finish."},
                                 {"preview", "preview" + std::to_string(s) + (s % 2 ? ".gif" : ".png")},
                                 {"may_be_locked", s > 0},
                                 {"extra", s == 7}});
        // Pack 0 gets category character0, the tutorial mode and an empty requirement. Pack 301 is
        // named "Pack 1", as pack 1 is, with character1, Author 5, the challenge mode and the
        // requirement "Pack 1".
        list.push_back({{"link", "http://127.0.0.1:8000/p/pack" + std::to_string(i) + "/"},
                        {"name", "Pack " + std::to_string(i % 300)},
                        {"category", "character" + std::to_string(i % 20)},
                        {"author", "Author " + std::to_string(i % 37)},
                        {"description", "A pack of eight trials for the bench."},
                        {"modes", {"combo", i % 3 ? "challenge" : "tutorial"}},
                        {"characters", {"reimu", "marisa"}},
                        {"requirement", i % 10 ? "" : "Pack 1"},
                        {"min_version", "alpha 0.6.0"},
                        {"icon", {{"path", "icon.png"}, {"isPath", true}}},
                        {"scenarios", scenarios}});
    }
    return list.dump();
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const std::string body = listBody(1000);
    const fs::path file = fs::temp_directory_path() / ("vantrel-bench-pack-list-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(file, std::ios::binary) << body;

    PackMaker<Listed> maker;
    // Reads the facts once, when the pack is made; the facts function below only returns the
    // stored ones.
    maker.build = [](const std::string& link, const nlohmann::json& element) {
        return std::make_shared<Listed>(Listed{link, readPackFacts(link, element)});
    };
    maker.facts = [](const Listed& pack) { return pack.facts; };

    double ours = 1e300;
    std::size_t built = 0;
    for (int round = 0; round < 15; round++) {
        const auto start = std::chrono::steady_clock::now();
        // Parsing and building are both inside the timed span. The list is destroyed at the end of
        // the loop body, after the time was taken.
        const PackList<Listed> list = buildPackList<Listed>(parsePackList(body), maker, [](const std::string&) {});
        ours = std::min(ours, since(start));
        built = list.packs.size();
    }

    // Reading and decoding the file happen before Python's clock starts, so json.loads alone is
    // timed, best of 15 as on our side. The script uses only single quotes because the shell gets
    // it inside double quotes. It prints the pack count and the milliseconds.
    const std::string command = "python3 -c \"import json, time\nbody = open('" + file.string() +
                                "', encoding='utf-8').read()\nbest = 1e300\nfor _ in range(15):\n"
                                "    t = time.perf_counter(); data = json.loads(body); "
                                "best = min(best, time.perf_counter() - t)\nprint(len(data), best * 1000)\"";
    FILE* pipe = popen(command.c_str(), "r");
    std::size_t parsed = 0;
    double peer = 0;
    // A pipe that could not be opened counts as 0 fields read and ends in the same message as a
    // Python that printed nothing usable.
    const int read = pipe != nullptr ? std::fscanf(pipe, "%zu %lf", &parsed, &peer) : 0;
    if (pipe != nullptr)
        pclose(pipe);
    fs::remove(file);
    if (read != 2) {
        std::printf("pack-list: 0 (python3 did not run)\n");
        return 0;
    }
    // Both sides must have seen all 1000 packs, or the times would not be for the same work.
    if (built != 1000 || parsed != 1000) {
        std::printf("pack-list: 0 (built %zu and parsed %zu packs of 1000)\n", built, parsed);
        return 1;
    }
    std::printf("pack-list: %.2f (%.1f ms vs %.1f ms)\n", peer / ours, ours, peer);
    return 0;
}
