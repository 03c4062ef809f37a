#pragma once
// The player's answers about plug-in DLLs, remembered by the SHA-256 of the file: a changed DLL asks
// again. One line per answer: 64 hexadecimal digits, a space, "allow" or "deny"; the last line for a
// digest wins and lines of any other form are ignored.
#include <functional>
#include <optional>
#include <string>

class PluginAnswers {
public:
    explicit PluginAnswers(std::string path) : _path(std::move(path)) {}

    std::optional<bool> find(const std::string& digest) const;
    // Appends the answer; false when the file cannot be written.
    bool remember(const std::string& digest, bool allowed) const;

    // The remembered answer, or ask()'s, which is then remembered.
    bool confirm(const std::string& digest, const std::function<bool()>& ask) const;

private:
    std::string _path;
};
