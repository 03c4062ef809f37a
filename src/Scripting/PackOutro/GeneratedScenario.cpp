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

std::string outsidePack(const std::string& path) {
    return "Cannot open " + path + ": it is not inside the pack folder";
}

} // namespace

std::string generatedPath(const std::string& source) {
    const std::size_t dot = source.rfind('.');
    return (dot == std::string::npos ? source : source.substr(0, dot)) + "_generated.cv0";
}

EncodedScenario encodeScenario(const std::string& text, const std::string& packPath) {
    EncodedScenario result;
    VornLib::ScenarioCoder coder;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = OutroText::replacePackPath(text.substr(start, end - start), packPath);
        for (char c : line) {
            result.bytes.push_back(coder.code(static_cast<std::uint8_t>(c)));
        }
        result.bytes.push_back(coder.code('\n'));
        result.lines.push_back(std::move(line));
        start = end + 1;
    }
    return result;
}

void generateScenarioFile(const std::string& source, const std::string& packFolder, const std::string& packPath,
                          FileStore& store) {
    // A downloaded script names these files: neither may leave its pack.
    if (!pathInsidePack(source, packFolder)) {
        throw std::invalid_argument(outsidePack(source));
    }
    logLine("Opening animation %s", source.c_str());
    std::optional<FileBytes> content = store.read(source);
    if (!content) {
        throw std::invalid_argument("Cannot open " + source);
    }
    const std::string out = generatedPath(source);
    logLine("Opening result file %s", out.c_str());
    if (!pathInsidePack(out, packFolder)) {
        throw std::invalid_argument(outsidePack(out));
    }
    EncodedScenario encoded = encodeScenario(std::string(content->begin(), content->end()), packPath);
    for (const std::string& line : encoded.lines) {
        logLine("%s", line.c_str());
    }
    if (!writeSavedFile(out, backupName, encoded.bytes, anyContent, store)) {
        throw std::invalid_argument("Cannot open " + out);
    }
    logLine("Closing files");
}

} // namespace GameScenario
