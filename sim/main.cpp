// vantrel-sim: the host game and its mod loader, for running the mod without the game.
//   vantrel-sim.exe --game GAME [--script FILE] [--frames N] [--out OUT] [--digest HEX32] [--arg WORD]...
//                   [--crash-at-file-op N] [--versus LEFT RIGHT]
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include "host/Display.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "loader/Intercepts.hpp"
#include "loader/ModLoader.hpp"
#include "Script.hpp"
#include "VornLib/SupportedBuild.hpp"

namespace {

// Negative numbers mean "not asked for": frames at -1 adds no frames after the script, and
// versusLeft at -1 skips startVersus. The digest defaults to the supported build, so --digest is
// needed only to present another one to the mods.
struct Options {
    std::string game;
    std::string script;
    std::string out = "out";
    int frames = -1;
    std::array<std::uint8_t, 16> digest = VornLib::supportedBuildDigest;
    std::vector<std::string> gameArguments;
    int crashAtFileOp = 0;
    int versusLeft = -1;
    int versusRight = -1;
};

// Never returns, so callers can go on as if their check had passed. Exit code 2 stays distinct
// from fileOpCrashExitCode, which is 3.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "vantrel-sim: %s\nusage: vantrel-sim.exe --game GAME [--script FILE] [--frames N] "
                 "[--out OUT] [--digest HEX32] [--arg WORD]... [--crash-at-file-op N] [--versus LEFT RIGHT]\n",
                 why.c_str());
    std::exit(2);
}

// Takes two digits per byte in reading order, so a text starting with "1fa0" gives 0x1f in
// digest[0] and 0xa0 in digest[1].
std::array<std::uint8_t, 16> parseDigest(const std::string& hex) {
    if (hex.size() != 32) {
        usage("--digest needs 32 hexadecimal digits");
    }
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 16; i++) {
        digest[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
    }
    return digest;
}

// A character of the game by its short name or its number.
int characterId(const std::string& word) {
    const int id = Sim::characterIdOf(word);
    if (id < 0) {
        usage("no character " + word);
    }
    return id;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        // Moves the loop's own index, captured by reference, so the word taken as a value is not
        // read again as an option. With --frames at index 1, the value is read at 2 and the loop
        // goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage(option + " needs a value");
            }
            return argv[++i];
        };
        if (option == "--game")
            options.game = value();
        else if (option == "--script")
            options.script = value();
        else if (option == "--out")
            options.out = value();
        else if (option == "--frames")
            options.frames = std::stoi(value());
        else if (option == "--digest")
            options.digest = parseDigest(value());
        else if (option == "--arg")
            options.gameArguments.push_back(value());
        else if (option == "--crash-at-file-op")
            options.crashAtFileOp = std::stoi(value());
        else if (option == "--versus") {
            // Separate statements keep the order of the two reads: the first word is the left
            // character, the second the right.
            options.versusLeft = characterId(value());
            options.versusRight = characterId(value());
        } else
            usage("unknown option " + option);
    }
    if (options.game.empty()) {
        usage("--game is required");
    }
    return options;
}

// Uses the ANSI code page because the narrow argv and the A functions used here work in it. The
// size counts the terminator, which the result leaves out.
std::wstring widen(const std::string& text) {
    int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(size > 0 ? size - 1 : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    }
    return result;
}

// GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; either
// way the path comes back unchanged.
std::string fullPath(const std::string& path) {
    char buffer[MAX_PATH * 4];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof(buffer), buffer, nullptr);
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : path;
}

void frame() {
    Sim::runFrame();
}

} // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    std::vector<Sim::ScriptStep> steps;
    // Read before the working folder changes, so a relative script path counts from the caller's
    // folder. A script that cannot be read or parsed ends the run before the output folder and log
    // are created.
    if (!options.script.empty()) {
        std::ifstream file(options.script, std::ios::binary);
        if (!file) {
            usage("cannot read the script " + options.script);
        }
        std::stringstream text;
        text << file.rdbuf();
        try {
            steps = Sim::parseScript(text.str());
        } catch (const std::exception& error) {
            usage(error.what());
        }
    }

    // Made absolute now, because the later SetCurrentDirectoryA would otherwise move a relative
    // output folder into the game's folder.
    std::string out = fullPath(options.out);
    CreateDirectoryA(out.c_str(), nullptr);
    Sim::log().open(out + "\\log.jsonl");
    Sim::captureConsole();

    std::string game = fullPath(options.game);
    SetCurrentDirectoryA(game.c_str());
    // The quotes keep paths and words with spaces whole: game C:\g with --arg "a b" gives
    // "C:\g\game.exe" "a b".
    std::wstring commandLine = L"\"" + widen(game) + L"\\game.exe\"";
    for (auto& word : options.gameArguments) {
        commandLine += L" \"" + widen(word) + L"\"";
    }
    // Has to come before loadMods, since a mod may ask for the command line or change files
    // already in Initialize.
    Sim::setInterceptSettings({commandLine, options.crashAtFileOp});

    Sim::installHost();
    if (!Sim::Display::create()) {
        // Not fatal: the script and its frames still run.
        Sim::log().event("sim-error", {{"text", "no Direct3D device; frames are not drawn"}});
    }
    Sim::loadMods(widen(game), options.digest);
    Sim::startGame();
    if (options.versusLeft >= 0) {
        Sim::startVersus(options.versusLeft, options.versusRight);
    }
    Sim::drainConsole();

    // Counts the frames run by Wait and Screenshot steps as well as the closing loop, and is
    // reported in the end event.
    int framesRun = 0;
    for (const Sim::ScriptStep& step : steps) {
        switch (step.kind) {
            case Sim::ScriptStep::Press:
            case Sim::ScriptStep::Release:
                // Setting keys runs no frame here, so several key steps in a row act together on
                // the next frame.
                for (auto& key : step.keys) {
                    Sim::setKey(key, step.kind == Sim::ScriptStep::Press);
                }
                break;
            case Sim::ScriptStep::Wait:
                // Stops early when the game quits, so framesRun holds the frames really run and
                // not the count asked for.
                for (int i = 0; i < step.count && !Sim::gameQuit(); i++, framesRun++) {
                    frame();
                }
                break;
            case Sim::ScriptStep::Answer:
                Sim::queueMessageBoxAnswer(step.count);
                break;
            case Sim::ScriptStep::Screenshot:
                // The request comes first because the frame after it is the one to be captured;
                // that frame counts like a waited one.
                Sim::Display::requestScreenshot(out + "\\" + step.name + ".png");
                frame();
                framesRun++;
                break;
            default:
                Sim::performStep(step);
                break;
        }
        if (Sim::gameQuit()) {
            break;
        }
    }
    // Done before the remaining frames, so a script that leaves a load held cannot keep the game
    // from quitting in them.
    Sim::releaseAllImageLoads();
    // The frames option is a total, not an addition: after 40 scripted frames, --frames 100 runs
    // 60 more, while 30 or -1 runs none.
    for (; framesRun < options.frames && !Sim::gameQuit(); framesRun++) {
        frame();
    }
    // Drained before the end event, so late console lines still come before it in the log.
    Sim::drainConsole();
    Sim::log().event("end", {{"frames", framesRun}});
    Sim::log().close();
    // TerminateProcess runs no destructors and flushes no C runtime buffers, so the log has to be
    // closed and stdout flushed by now.
    std::fflush(stdout);
    // No window teardown: under Wine, destroying a shown window waits for X and costs seconds.
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
