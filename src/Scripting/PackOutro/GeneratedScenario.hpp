#pragma once
// The host scenario file that "generateGameAnimation" makes from a pack author's text scenario: each
// line, with "{{pack_path}}" replaced, followed by a line feed, every byte under the scenario format's
// rolling exclusive-or (VornLib/ScenarioFormat.hpp). Portable: the disk is the crash-safe writer's store.
#include <cstdint>
#include <string>
#include <vector>
#include "Common/SavedFile.hpp"
#include "VornLib/ScenarioFormat.hpp"

namespace GameScenario {

// The source path without the text from its last "." on, followed by "_generated.cv0".
std::string generatedPath(const std::string& source);

struct EncodedScenario {
    FileBytes bytes;
    std::vector<std::string> lines; // each line as written, after the replacement
};
// The source split at line feeds (a carriage return stays in its line), as the host format encodes it.
EncodedScenario encodeScenario(const std::string& text, const std::string& packPath);

// Reads source and writes the generated file beside it. Both must lie inside packFolder (the folder as
// the pack gives it); packPath is what "{{pack_path}}" becomes. Prints the console lines of a run.
// Throws std::invalid_argument "Cannot open <path>" (with why, for a path outside the pack) when a file
// cannot be read or written; nothing is written then.
void generateScenarioFile(const std::string& source, const std::string& packFolder, const std::string& packPath,
                          FileStore& store = systemFileStore());

} // namespace GameScenario
