/*
 * Looks up and appends allow or deny answers in a text file keyed by digest. confirm joins the two
 * halves: it calls ask only when find yields nothing, then hands the result to remember. Each
 * lookup reads the file anew; nothing is cached.
 */
#include "Scripting/PluginAnswers.hpp"
#include <cctype>
#include <fstream>

namespace {

bool isDigest(const std::string& text) {
    if (text.size() != 64) {
        return false;
    }
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<bool> PluginAnswers::find(const std::string& digest) const {
    std::ifstream file(_path);
    std::optional<bool> answer;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // 66 is the shortest line that still has a word after the digest and the space: 64 + 1 +
        // 1.
        if (line.size() < 66 || line[64] != ' ' || line.compare(0, 64, digest) != 0) {
            continue;
        }
        std::string word = line.substr(65);
        if (word == "allow") {
            answer = true;
        } else if (word == "deny") {
            answer = false;
        }
    }
    return answer;
}

bool PluginAnswers::remember(const std::string& digest, bool allowed) const {
    // Only lower-case digits pass, since find compares the digest byte for byte.
    if (!isDigest(digest)) {
        return false;
    }
    // A last line the player left without its line feed would swallow the answer appended to it.
    bool endsOpen = false;
    {
        std::ifstream old(_path, std::ios::binary | std::ios::ate);
        // A missing or empty file has no open last line.
        if (old && old.tellg() > 0) {
            old.seekg(-1, std::ios::end);
            endsOpen = old.get() != '\n';
        }
    }
    std::ofstream file(_path, std::ios::app);
    file << (endsOpen ? "\n" : "") << digest << (allowed ? " allow\n" : " deny\n");
    file.flush();
    return static_cast<bool>(file);
}

bool PluginAnswers::confirm(const std::string& digest, const std::function<bool()>& ask) const {
    if (std::optional<bool> known = find(digest)) {
        return *known;
    }
    bool allowed = ask();
    // The result is ignored: the answer holds for this call even if it could not be stored.
    remember(digest, allowed);
    return allowed;
}
