#pragma once
// What the simulation catches in a loaded mod's imports: dialogs that would block, the console
// that would swallow output, the game's command line, and the calls that change files (counted, logged,
// and the process ended at one of them on request).
#include <windows.h>
#include <deque>
#include <string>

namespace Sim {

struct InterceptSettings {
    std::wstring commandLine; // what GetCommandLineW answers: the game executable and its arguments
    int crashAtFileOp = 0;    // end the process at this file operation of the mod (from 1; 0 never)
};

// The exit code of a process ended at a file operation.
constexpr UINT fileOpCrashExitCode = 3;

void setInterceptSettings(const InterceptSettings& settings);
// Rewrites the module's import table entries of the intercepted functions.
void interceptImports(HMODULE module);

// Answers for the next message boxes (IDOK, IDYES, ...); the default is the box's first button.
void queueMessageBoxAnswer(int answer);

// Answers for the next open-file dialogs: a path, or an empty string for a cancelled dialog (the
// default when none is queued). A chosen file also becomes the working folder's file, as the dialog does.
void queueFileDialogAnswer(const std::string& path);

// Holds the mod's image loads of files whose path ends with `path` (any case, either slash) until they
// are let go; a held load logs "load-held".
void holdImageLoads(const std::string& path, bool held);
// Lets every held load go (the script's end: the game must be able to quit).
void releaseAllImageLoads();

// Console lines: stdout and stderr go into pipes whose lines are logged as they arrive. A drain returns
// once everything written before it is logged; the log drains at every frame's end, so a frame's lines
// carry its number.
void captureConsole();
void drainConsole();

} // namespace Sim
