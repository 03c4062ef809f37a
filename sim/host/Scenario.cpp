/*
 * Answers the scenario player's routines with a small state machine kept in the caller's own
 * record. A record goes through setUp, prepare and load; then advance counts frames and draw shows
 * progress from that count, until stop ends it and tearDown wipes it. The decoded lines live
 * outside the record, in a map keyed by its address that load fills and tearDown erases.
 */
#include "host/Scenario.hpp"
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "host/Archive.hpp"
#include "host/BattleModel.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Routines.hpp"
#include "VornLib/ScenarioFormat.hpp"

namespace Sim {
namespace {

using VornLib::ScenarioPlayer;

// What the sim keeps inside the game's record: a mark that it was set up, and how far it got.
struct PlayerState {
    std::uint32_t mark;
    std::uint32_t stage;
    std::uint32_t frames;
};
static_assert(sizeof(PlayerState) <= sizeof(ScenarioPlayer));
constexpr std::uint32_t setUpMark = 0x5343454E;
enum Stage : std::uint32_t { setUp = 1, prepared, loaded, stopped };
constexpr std::uint32_t framesPerLine = 30;

// The lines of each record's loaded scenario.
std::map<const ScenarioPlayer*, std::vector<std::string>> scenarios;

// Overlays PlayerState on the start of the record. On a record that never went through setUp these
// fields are whatever the memory held, so mark has to be checked before stage means anything.
PlayerState& state(ScenarioPlayer* player) {
    return *reinterpret_cast<PlayerState*>(player);
}

// Logs the call; false (with the error logged) when the record is not in one of the stages allowed.
bool called(ScenarioPlayer* player, const char* call, std::initializer_list<Stage> allowed,
            nlohmann::json fields = nlohmann::json::object()) {
    fields["call"] = call;
    PlayerState& s = state(player);
    const bool ok = s.mark == setUpMark && std::find(allowed.begin(), allowed.end(), s.stage) != allowed.end();
    if (!ok) {
        fields["error"] = s.mark == setUpMark ? "out of order" : "not set up";
    }
    log().event("scenario", fields);
    return ok;
}

// Splits on '\n' and drops '\r', with one coder taking the bytes in file order. Decoded text
// "a\r\nb\n" gives two lines, as the empty piece after the last newline is removed; an empty file
// gives none.
std::vector<std::string> decodeLines(const std::vector<std::uint8_t>& bytes) {
    VornLib::ScenarioCoder coder;
    std::vector<std::string> lines(1);
    for (std::uint8_t byte : bytes) {
        const char c = static_cast<char>(coder.code(byte));
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back().push_back(c);
        }
    }
    if (lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

void __thiscall hostScenarioSetUp(ScenarioPlayer* player) {
    std::memset(player, 0, sizeof(*player));
    state(player) = {setUpMark, setUp, 0};
    log().event("scenario", {{"call", "setUp"}});
}

void __thiscall hostScenarioPrepare(ScenarioPlayer* player) {
    if (called(player, "prepare", {setUp})) {
        state(player).stage = prepared;
    }
}

// Reads and decodes before the order check, so the log shows the path and lines even for a refused
// call. A file that is not found still moves the record to loaded, with no lines.
void __thiscall hostScenarioLoad(ScenarioPlayer* player, const char* path) {
    std::string name = path != nullptr ? path : "";
    std::vector<std::uint8_t> bytes;
    const bool found = readGameFile(name, bytes);
    std::vector<std::string> lines = found ? decodeLines(bytes) : std::vector<std::string>{};
    nlohmann::json fields = {{"path", name}, {"found", found}, {"lines", lines}};
    if (called(player, "load", {prepared}, fields)) {
        state(player).stage = loaded;
        state(player).frames = 0;
        scenarios[player] = std::move(lines);
    }
}

int __thiscall hostScenarioAdvance(ScenarioPlayer* player) {
    PlayerState& s = state(player);
    // A call in order is not logged here, so running once per frame does not fill the log; called
    // is used just to record the error.
    if (s.mark != setUpMark || s.stage != loaded) {
        called(player, "advance", {loaded});
        return 0;
    }
    // The count does not stop at the last line: advance returns 1 until the record leaves the
    // loaded stage.
    s.frames++;
    return 1;
}

// A panel with one bar per line of the scenario, lit one after another.
void __thiscall hostScenarioDraw(ScenarioPlayer* player) {
    PlayerState& s = state(player);
    if (s.mark != setUpMark || s.stage != loaded) {
        called(player, "draw", {loaded});
        return;
    }
    const std::vector<std::string>& lines = scenarios[player];
    BattleModel::fillRect(170, 60, 300, 150, 0xFF202848);
    // Frames 0 to 29 light one bar and frame 30 lights the second; min holds the count at the
    // number of lines.
    const std::size_t shown = std::min<std::size_t>(lines.size(), s.frames / framesPerLine + 1);
    // Twelve bars fit the panel: the last starts at 70 + 11 * 11 = 191 and the panel ends at 210.
    // A line of 10 characters gets a bar 66 wide.
    for (std::size_t k = 0; k < lines.size() && k < 12; k++) {
        const int width = static_cast<int>(std::min<std::size_t>(lines[k].size() * 6 + 6, 280));
        BattleModel::fillRect(180, 70 + 11 * static_cast<int>(k), width, 7, k < shown ? 0xFFE0C060 : 0xFF505070);
    }
}

void __thiscall hostScenarioStop(ScenarioPlayer* player) {
    const std::uint32_t frames = state(player).frames;
    if (called(player, "stop", {prepared, loaded}, {{"frames", frames}})) {
        state(player).stage = stopped;
    }
}

void __thiscall hostScenarioTearDown(ScenarioPlayer* player) {
    // The result is ignored: the cleanup runs even when the call is logged as an error, and the
    // cleared mark makes later calls report "not set up".
    called(player, "tearDown", {setUp, prepared, loaded, stopped});
    scenarios.erase(player);
    std::memset(player, 0, sizeof(*player));
}

} // namespace

void installScenarioPlayer() {
    namespace R = VornLib::Routine;
    installRoutine(R::scenarioSetUp, &hostScenarioSetUp);
    installRoutine(R::scenarioPrepare, &hostScenarioPrepare);
    installRoutine(R::scenarioLoad, &hostScenarioLoad);
    installRoutine(R::scenarioAdvance, &hostScenarioAdvance);
    installRoutine(R::scenarioDraw, &hostScenarioDraw);
    installRoutine(R::scenarioStop, &hostScenarioStop);
    installRoutine(R::scenarioTearDown, &hostScenarioTearDown);
}

} // namespace Sim
