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
