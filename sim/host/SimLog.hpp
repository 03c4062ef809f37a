#pragma once
// The simulation's event log: one JSON object per line with the frame and the kind of event.
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

namespace Sim {

class SimLog {
public:
    // Writes to the file at path (truncated); an empty path keeps events in memory only.
    void open(const std::string& path);
    void close();

    void event(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // Events so far, for tests that link the host directly.
    std::vector<nlohmann::json> events() const;
    void clear();

    unsigned frame() const { return _frame; }
    void setFrame(unsigned frame) { _frame = frame; }

private:
    mutable std::mutex _mutex;
    std::FILE* _file = nullptr;
    unsigned _frame = 0;
    std::vector<nlohmann::json> _events;
};

SimLog& log();

} // namespace Sim
