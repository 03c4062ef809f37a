#include "Common/PathSafety.hpp"
#include <cstdint>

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

std::string freeFileName(const std::string& name, const std::function<bool(const std::string&)>& exists) {
    if (!exists(name)) {
        return name;
    }
    std::size_t dot = name.find('.');
    std::string base = name;
    std::string extension;
    if (dot != std::string::npos && name.size() - dot < 40) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    // Counting goes on past 9 with numbers: the next character code after "9" is ":", which names an
    // alternate data stream on NTFS, not a file.
    for (std::uint64_t number = 0;; ++number) {
        std::string candidate = base + "_" + std::to_string(number) + extension;
        if (!exists(candidate)) {
            return candidate;
        }
    }
}

std::optional<std::string> pathInsideFolder(const std::string& file, const std::string& folder) {
    auto fold = [](char c) {
        if (c == '/') {
            return '\\';
        }
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    std::size_t length = folder.size();
    while (length > 0 && isSeparator(folder[length - 1])) {
        --length;
    }
    if (length == 0 || file.size() <= length + 1 || !isSeparator(file[length])) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (fold(file[i]) != fold(folder[i])) {
            return std::nullopt;
        }
    }
    std::size_t rest = length;
    while (rest < file.size() && isSeparator(file[rest])) {
        ++rest;
    }
    if (rest == file.size()) {
        return std::nullopt;
    }
    return file.substr(rest);
}

std::optional<std::string> pathInsidePack(const std::string& path, const std::string& packFolder) {
    // Only one separator after the folder: what follows a second one reads as a rooted path.
    if (!pathInsideFolder(path, packFolder)) {
        return std::nullopt;
    }
    std::size_t folderSize = packFolder.size();
    while (folderSize > 0 && (packFolder[folderSize - 1] == '/' || packFolder[folderSize - 1] == '\\')) {
        folderSize--;
    }
    std::string rest = path.substr(folderSize + 1);
    if (isPathUnsafe(rest)) {
        return std::nullopt;
    }
    return rest;
}
