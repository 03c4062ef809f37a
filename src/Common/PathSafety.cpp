#include "Common/PathSafety.hpp"
#include <cstdint>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The digit of COM and LPT devices: 1-9, or a superscript 1-3 as UTF-8 (C2 B9, C2 B2, C2 B3) or as
// the one byte the Western code page gives it (B9, B2, B3).
bool isDeviceDigit(const std::string& rest) {
    auto superscript = [](unsigned char c) { return c == 0xB9 || c == 0xB2 || c == 0xB3; };
    if (rest.size() == 1) {
        const auto c = static_cast<unsigned char>(rest[0]);
        return (c >= '1' && c <= '9') || superscript(c);
    }
    return rest.size() == 2 && static_cast<unsigned char>(rest[0]) == 0xC2 &&
           superscript(static_cast<unsigned char>(rest[1]));
}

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

// Calls f on every component of a path, both separators counting; stops at the first true.
template <typename F>
bool anyComponent(const std::string& path, F f) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (f(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool isDriveRoot(const std::string& path) {
    const char c = upper(path.size() >= 2 ? path[0] : '\0');
    return c >= 'A' && c <= 'Z' && path[1] == ':';
}

// The root of a full path ("C:", "//server/share", "" for a POSIX one) and where its rest starts;
// nothing when the path is not full.
std::optional<std::size_t> rootLength(const std::string& path, std::string& root) {
    if (isDriveRoot(path)) {
        if (path.size() > 2 && !isSeparator(path[2])) {
            return std::nullopt; // "C:x" is relative to that drive's own current folder
        }
        root = path.substr(0, 2);
        return 2;
    }
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // "\\?\" and "\\.\" reach devices and skip every rule; a share is "\\server\share".
        if (path.size() >= 3 && (path[2] == '?' || path[2] == '.')) {
            return std::nullopt;
        }
        std::size_t server = path.find_first_of("/\\", 2);
        if (server == std::string::npos || server == 2) {
            return std::nullopt;
        }
        std::size_t share = path.find_first_of("/\\", server + 1);
        if (share == std::string::npos) {
            share = path.size();
        }
        if (share == server + 1) {
            return std::nullopt;
        }
        root = "//" + path.substr(2, server - 2) + "/" + path.substr(server + 1, share - server - 1);
        return share;
    }
    if (!path.empty() && isSeparator(path[0])) {
        root.clear();
        return 0;
    }
    return std::nullopt;
}

// Adds the components of `rest` to `parts` as Windows reads them; false on a ".." above the root.
bool addComponents(const std::string& rest, std::vector<std::string>& parts) {
    return !anyComponent(rest, [&](std::string part) {
        if (part.empty() || part == ".") {
            return false;
        }
        if (resolvesToParent(part)) {
            if (parts.empty()) {
                return true;
            }
            parts.pop_back();
            return false;
        }
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) {
            part.pop_back();
        }
        if (part.empty()) {
            return true; // "." with blanks: no name Windows keeps
        }
        parts.push_back(std::move(part));
        return false;
    });
}

} // namespace

bool isDeviceName(const std::string& component) {
    std::string stem = component.substr(0, component.find('.'));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) {
        stem.pop_back();
    }
    for (char& c : stem) {
        c = upper(c);
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$") {
        return true;
    }
    return stem.size() >= 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           isDeviceDigit(stem.substr(3));
}

bool leadsOutOfFolder(const std::string& path) {
    if (path.find(':') != std::string::npos) {
        return true;
    }
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        return true;
    }
    return anyComponent(path, [](const std::string& part) { return resolvesToParent(part); });
}

bool isPathUnsafe(const std::string& path) {
    return leadsOutOfFolder(path) || anyComponent(path, [](const std::string& part) { return isDeviceName(part); });
}

bool isGameDataPath(const std::string& path) {
    return !path.empty() && !isPathUnsafe(path);
}

std::optional<std::string> resolvePath(const std::string& path, const std::string& workingFolder) {
    std::string root;
    std::optional<std::size_t> start = rootLength(path, root);
    std::vector<std::string> parts;
    if (!start) {
        if (isDriveRoot(path) || (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))) {
            return std::nullopt;
        }
        // Relative: taken from the working folder.
        std::optional<std::size_t> folderStart = rootLength(workingFolder, root);
        if (!folderStart) {
            return std::nullopt;
        }
        if (!addComponents(workingFolder.substr(*folderStart), parts)) {
            return std::nullopt;
        }
        start = 0;
    } else if (root.empty() && !path.empty() && isSeparator(path[0])) {
        // Rooted without a drive: on the working folder's drive (nothing to add on POSIX).
        std::string folderRoot;
        if (rootLength(workingFolder, folderRoot)) {
            root = folderRoot;
        }
    }
    if (!addComponents(path.substr(*start), parts)) {
        return std::nullopt;
    }
    std::string full = root;
    for (const std::string& part : parts) {
        full += "/" + part;
    }
    if (full.empty()) {
        full = "/";
    }
    return full;
}

namespace {

char32_t lowerLetter(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    // Latin Extended-A pairs its letters upper, lower; from U+0139 to U+0148 and U+0179 to U+017E the
    // upper one is odd. U+0130, U+0131, U+0138 and U+0149 have no partner here.
    if (c >= 0x100 && c <= 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) {
            return c;
        }
        if (c == 0x178) {
            return 0xFF;
        }
        return (c % 2 == 1) == oddUpper ? c + 1 : c;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string foldCase(const std::string& name) {
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Two-byte sequences hold every letter folded here; anything else is copied as it is.
        if (byte >= 0xC2 && byte <= 0xDF && i + 1 < name.size() &&
            (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            const char32_t c =
                    (static_cast<char32_t>(byte & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
            appendUtf8(folded, lowerLetter(c));
            i += 2;
            continue;
        }
        if (byte == '\\') {
            folded += '/';
        } else if (byte < 0x80) {
            folded += static_cast<char>(lowerLetter(byte));
        } else {
            folded += name[i];
        }
        i++;
    }
    return folded;
}

std::string workingFolder() {
#ifdef _WIN32
    char folder[MAX_PATH * 2];
    const DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
    return length > 0 && length < sizeof(folder) ? std::string(folder, length) : std::string();
#else
    std::vector<char> folder(4096);
    return getcwd(folder.data(), folder.size()) != nullptr ? std::string(folder.data()) : std::string();
#endif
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

std::optional<std::string> fileInsidePack(const std::string& path, const std::string& packFolder,
                                          const std::string& workingFolder) {
    const std::optional<std::string> file = resolvePath(path, workingFolder);
    const std::optional<std::string> folder = resolvePath(packFolder, workingFolder);
    if (!file || !folder) {
        return std::nullopt;
    }
    const std::optional<std::string> rest = pathInsideFolder(*file, *folder);
    if (!rest || isPathUnsafe(*rest)) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> packOrGameFile(const std::string& path, const std::string& packFolder,
                                          const std::string& workingFolder) {
    if (isGameDataPath(path)) {
        return path;
    }
    return fileInsidePack(path, packFolder, workingFolder);
}

std::string outsidePackText(const std::string& path, bool orGameData) {
    return "Cannot open " + path + ": it is not inside the pack folder" + (orGameData ? " or the game's data" : "");
}
