// Input: one byte choosing a digest and an answer, then the answers file as the player's disk holds it.
// Checks that the answer found is the last line's for that digest, that an answer remembered is the one
// found from then on whatever the file held before, and that lines for other digests keep their answers.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "Scripting/PluginAnswers.hpp"
#include "FuzzCheck.hpp"

namespace {

bool isDigest(const std::string& text) {
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The file's rule, written out plainly: whole lines, a CR before the LF dropped, the last one wins.
std::optional<bool> expected(const std::string& file, const std::string& digest) {
    std::optional<bool> answer;
    std::istringstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == digest + " allow")
            answer = true;
        else if (line == digest + " deny")
            answer = false;
    }
    return answer;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
            (std::filesystem::temp_directory_path() / ("vantrel-fuzz-answers-" + std::to_string(::getpid()))).string();
    if (size < 1)
        return 0;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    // The digests the file names, and two it may not.
    std::vector<std::string> digests = {std::string(64, 'a'),
                                        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"};
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);)
        if (line.size() >= 64 && isDigest(line.substr(0, 64)))
            digests.push_back(line.substr(0, 64));

    const PluginAnswers answers(path);
    for (const std::string& digest : digests)
        require(answers.find(digest) == expected(file, digest));

    const std::string& chosen = digests[data[0] % digests.size()];
    const bool allow = (data[0] & 0x80) != 0;
    require(answers.remember(chosen, allow));
    require(answers.find(chosen) == allow);
    // The one asked once and remembered is not asked again.
    require(answers.confirm(chosen, [] {
        std::abort();
        return false;
    }) == allow);
    // Every other digest keeps the answer it had, as far as the file's old lines gave one.
    const std::string now = readAll(path);
    require(now.compare(0, file.size(), file) == 0);
    for (const std::string& digest : digests)
        if (digest != chosen)
            require(answers.find(digest) == expected(file, digest));
    std::filesystem::remove(path);
    return 0;
}
