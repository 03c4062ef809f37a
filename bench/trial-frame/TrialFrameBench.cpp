// The per-frame cost of a running trial: the simulated battle frame without the mod's trial against
// the same frame with a combo trial running (its update, render and both input-hook calls).
#include <windows.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include "ModInHost.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "host/Display.hpp"
#include "host/DrawRecord.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "VornLib/Host.hpp"

namespace {

constexpr int measuredFrames = 3000;

double timeFrames() {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < measuredFrames; i++) {
        Sim::runFrame();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

nlohmann::json trialFile() {
    return {
        {"type", "combo"},
        {"expected", "5a 2b d236b"},
        {"player", {{"character", "reimu"}, {"deck", nlohmann::json::array()}, {"palette", 0}, {"pos", 440}}},
        {"dummy", {{"character", "marisa"}, {"deck", nlohmann::json::array()}, {"palette", 1},
                   {"pos", {{"x", 540}, {"y", 0}}}}},
        {"score", {{{"min_hits", 1}, {"min_damage", 1}, {"min_limit", 0}}, {{"max_attempts", 5}},
                   {{"max_attempts", 3}}, {{"max_attempts", 1}}}},
    };
}

} // namespace

int main() {
    installModInHost();
    Sim::DrawRecord::setLogging(false);
    std::FILE* quiet = std::freopen("NUL", "w", stdout);
    (void)quiet;

    VornLib::leftPlayerInfo.character = VornLib::CHARACTER_REIMU;
    VornLib::rightPlayerInfo.character = VornLib::CHARACTER_MARISA;

    // The game's own battle.
    VornLib::changeScene(VornLib::Scene::battle);
    framesUntil([] { return VornLib::sceneId == VornLib::Scene::battle; }, 10);
    Sim::runFrame();
    double without = timeFrames();

    // The same battle with a combo trial running (past its opening demo countdown).
    VornLib::changeScene(VornLib::Scene::titleScreen);
    framesUntil([] { return VornLib::sceneId == VornLib::Scene::titleScreen; }, 10);
    Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result));
    currentTrial.reset(new ComboTrial("bench\\", VornLib::CHARACTER_REIMU, trialFile()));
    startTrialRequested = true;
    framesUntil([] { return VornLib::sceneId == VornLib::Scene::battle; }, 10);
    for (int i = 0; i < 300; i++) {
        Sim::runFrame();
    }
    double with = timeFrames();

    std::fprintf(stderr, "trial-frame: %.2f (%.3f ms vs %.3f ms per frame)\n", without / with, with / measuredFrames,
                 without / measuredFrames);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 0);
}
