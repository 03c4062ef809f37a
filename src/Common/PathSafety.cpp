#include "Common/PathSafety.hpp"

namespace {

// Windows drops trailing dots and blanks from a component, so "..", "...", ".. " all mean "..".
bool resolvesToParent(const std::string& component) {
    if (component.size() < 2 || component[0] != '.' || component[1] != '.') {
        return false;
    }
    for (std::size_t i = 2; i < component.size(); i++) {
        if (component[i] != '.' && component[i] != ' ') {
            return false;
        }
    }
    return true;
}

} // namespace

bool isPathUnsafe(const std::string& path) {
    if (path.find(':') != std::string::npos) {
        return true;
    }
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        return true;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (resolvesToParent(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char folded(char c) {
    if (isSeparator(c)) {
        return '/';
    }
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::string> pathInsidePack(const std::string& path, const std::string& packFolder) {
    std::size_t folderSize = packFolder.size();
    while (folderSize > 0 && isSeparator(packFolder[folderSize - 1])) {
        folderSize--;
    }
    if (folderSize == 0 || path.size() <= folderSize + 1 || !isSeparator(path[folderSize])) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < folderSize; i++) {
        if (folded(path[i]) != folded(packFolder[i])) {
            return std::nullopt;
        }
    }
    std::string rest = path.substr(folderSize + 1);
    if (isPathUnsafe(rest)) {
        return std::nullopt;
    }
    return rest;
}
