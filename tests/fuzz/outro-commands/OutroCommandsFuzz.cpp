// Input: a pack outro's command lines, one a line, then a NUL and the text of the scenario files the
// pack holds. Each line is split and its arguments read as the outro does; "generateGameAnimation"
// writes its scenario on a disk in memory. Checks that the readers fail only with the text shown to
// the player, that numbers read as the game's C library reads them, and that a generated file decodes
// to its source with the pack path put in, lies inside the pack, and is the only file written.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "Common/PathSafety.hpp"
#include "MemoryFileStore.hpp"
#include "Scripting/PackOutro/GeneratedScenario.hpp"
#include "Scripting/PackOutro/OutroCommandText.hpp"
#include "FuzzCheck.hpp"

namespace {

const std::string packFolder = "C:\\game\\packs\\outro\\";
const std::string packPath = "C:/game/packs/outro/";

// The 32-bit unsigned long of the game's C library, from this one's 64-bit reading.
std::optional<std::uint32_t> strtoul32(const std::string& text, int base) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, base);
    if (end == begin || errno == ERANGE)
        return std::nullopt;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        at++;
    const bool negative = at < text.size() && text[at] == '-';
    const unsigned long long magnitude = negative ? 0 - value : value;
    if (magnitude > 0xFFFFFFFFull)
        return std::nullopt;
    const auto result = static_cast<std::uint32_t>(magnitude);
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

std::string expectedScenario(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out += OutroText::replacePackPath(text.substr(start, end - start), packPath) + "\n";
        start = end + 1;
    }
    return out;
}

void generate(const std::string& file, const std::string& scenario) {
    MemoryFileStore store;
    // The generator opens what it resolved and checked: the source is there under that name.
    const std::optional<std::string> source = fileInsidePack(file, packFolder);
    store.files[source.value_or(file)] = FileBytes(scenario.begin(), scenario.end());
    const auto before = store.files;
    try {
        GameScenario::generateScenarioFile(file, packFolder, packPath, store);
    } catch (const std::invalid_argument&) {
        require(store.files == before);
        return;
    }
    const std::optional<std::string> out = fileInsidePack(GameScenario::generatedPath(file), packFolder);
    require(source.has_value() && out.has_value());
    require(store.files.size() == (*out == *source ? 1 : 2));
    const FileBytes& written = store.files.at(*out);
    VornLib::ScenarioCoder coder;
    std::string decoded;
    for (const std::uint8_t byte : written)
        decoded += static_cast<char>(coder.code(byte));
    require(decoded == expectedScenario(scenario));
}

void run(const std::string& line, const std::string& scenario) {
    const OutroText::CommandLine command = OutroText::splitCommand(line);
    require(command.name.find(' ') == std::string::npos);
    require(command.name == line || command.name + " " + command.args == line);
    const std::string& args = command.args;
    try {
        if (command.name == "color") {
            OutroText::TextColors colors;
            OutroText::readColors(args, colors);
        } else if (command.name == "playBGM") {
            const OutroText::MusicRequest request = OutroText::readMusicRequest(args);
            require(request.path.size() <= args.size());
        } else if (command.name == "background") {
            require(OutroText::readBackgroundIndex(args) == strtoul32(args, 10));
        } else if (command.name == "generateGameAnimation") {
            generate(args, scenario);
        }
    } catch (const std::invalid_argument& error) {
        require(std::string(error.what()).size() <= args.size() + 64);
        if (command.name == "background")
            require(!strtoul32(args, 10));
    }
    for (const int base : {10, 16})
        require(OutroText::readUnsigned32(args, base) == strtoul32(args, base));
    require(OutroText::replacePackPath(args, "{{pack_path}}").size() == args.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string commands = input.substr(0, nul);
    const std::string scenario = nul == std::string::npos ? std::string() : input.substr(nul + 1);

    const GameScenario::EncodedScenario encoded = GameScenario::encodeScenario(scenario, packPath);
    std::string joined;
    for (const std::string& line : encoded.lines)
        joined += line + "\n";
    require(joined == expectedScenario(scenario) && encoded.bytes.size() == joined.size());

    std::size_t start = 0;
    while (start <= commands.size()) {
        std::size_t end = commands.find('\n', start);
        if (end == std::string::npos)
            end = commands.size();
        run(commands.substr(start, end - start), scenario);
        start = end + 1;
    }
    return 0;
}
