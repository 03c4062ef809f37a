/*
 * Turns a pack's text scenario into an encoded file beside it. generateScenarioFile() checks and
 * reads the source, derives and checks the output path, has encodeScenario() build all the bytes
 * in memory, and only then hands them to the crash-safe writer. An error in any earlier step
 * therefore leaves the disk untouched.
 */
#include "Scripting/PackOutro/GeneratedScenario.hpp"
#include <stdexcept>
#include "Common/Log.hpp"
#include "Common/PathSafety.hpp"
#include "Scripting/PackOutro/OutroCommandText.hpp"

namespace GameScenario {

namespace {

// Written next to the generated file while it is replaced; gone once the write has ended.
constexpr const char* backupName = "scenario.bck";

// An empty source makes an empty file, which is whole.
bool anyContent(const FileBytes&) {
    return true;
}

} // namespace

// "data/intro.txt" gives "data/intro_generated.cv0"; a path without a dot just gets the ending
// appended.
std::string generatedPath(const std::string& source) {
    const std::size_t dot = source.rfind('.');
    return (dot == std::string::npos ? source : source.substr(0, dot)) + "_generated.cv0";
}

EncodedScenario encodeScenario(const std::string& text, const std::string& packPath) {
    EncodedScenario result;
    // One coder serves the whole text, since its key rolls on from byte to byte: each output byte
    // must pass through it exactly once and in file order.
    VornLib::ScenarioCoder coder;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a line feed still gets one in the output: "a\nb" and "a\nb\n"
            // both encode as two ended lines. An empty text gives no bytes at all.
            end = text.size();
        }
        std::string line = OutroText::replacePackPath(text.substr(start, end - start), packPath);
        for (char c : line) {
            result.bytes.push_back(coder.code(static_cast<std::uint8_t>(c)));
        }
        result.bytes.push_back(coder.code('\n'));
        // Moved only after the loop above has encoded it; line is empty or unspecified from here
        // on.
        result.lines.push_back(std::move(line));
        start = end + 1;
    }
    return result;
}

void generateScenarioFile(const std::string& source, const std::string& packFolder, const std::string& packPath,
                          FileStore& store) {
    // A downloaded script names these files: neither may leave its pack. What was checked is what opens.
    const std::optional<std::string> sourceFile = fileInsidePack(source, packFolder);
    if (!sourceFile) {
        throw std::invalid_argument(outsidePackText(source));
    }
    logLine("Opening animation %s", source.c_str());
    std::optional<FileBytes> content = store.read(*sourceFile);
    if (!content) {
        throw std::invalid_argument("Cannot open " + source);
    }
    const std::string out = generatedPath(source);
    logLine("Opening result file %s", out.c_str());
    const std::optional<std::string> outFile = fileInsidePack(out, packFolder);
    if (!outFile) {
        throw std::invalid_argument(outsidePackText(out));
    }
    EncodedScenario encoded = encodeScenario(std::string(content->begin(), content->end()), packPath);
    for (const std::string& line : encoded.lines) {
        logLine("%s", line.c_str());
    }
    if (!writeSavedFile(*outFile, backupName, encoded.bytes, anyContent, store)) {
        throw std::invalid_argument("Cannot open " + out);
    }
    logLine("Closing files");
}

} // namespace GameScenario
