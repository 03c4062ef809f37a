#pragma once
// The simulation's script: what the player does, frame by frame.
#include <string>
#include <vector>

namespace Sim {

struct ScriptStep {
    enum Kind {
        Press,
        Release,
        Wait,
        Answer,
        Screenshot,
        KeyDown,
        KeyUp,
        Type,
        FileAnswer,
        Copy,
        Sleep,
        Lock,
        HoldLoads,
        ReleaseLoads
    } kind;
    std::vector<std::string> keys; // Press, Release
    int count = 0;                 // Wait: frames; Answer: the button id; KeyDown, KeyUp: the key code; Sleep: ms
    std::string name;              // Screenshot; Type: the text; FileAnswer: the path (empty: cancel); Copy: source;
                                   // Lock: the file; HoldLoads, ReleaseLoads: the file's path or its end
    int line = 0;
    std::string target = {}; // Copy: destination (both relative to the game folder)
};

// Parses a script; throws std::runtime_error naming the line of the first bad step.
std::vector<ScriptStep> parseScript(const std::string& text);

// Runs a step that needs no frame: keyboard keys, typing, dialog answers, file copies and locks.
void performStep(const ScriptStep& step);

// Presses or releases a named key on the simulated device; false for an unknown name.
bool setKey(const std::string& name, bool down);

} // namespace Sim
