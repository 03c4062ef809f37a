#pragma once
// The simulation's event log: one JSON object per line with the frame, the time and the kind of event.
// Every event of a frame carries the number of frames run before it (the first frame and the start-up
// carry 0), and `ms`, the milliseconds since the log was opened.
#include <chrono>
#include <cstdio>
#include <functional>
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

    // Written and flushed at once, so the file is whole up to the instant the process ends.
    void event(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // Events so far, for tests that link the host directly.
    std::vector<nlohmann::json> events() const;
    void clear();

    unsigned frame() const { return _frame; }
    void setFrame(unsigned frame) { _frame = frame; }
    // The frame's end: what still belongs to it (console lines on their way) is logged first.
    void nextFrame();
    void setFrameEnd(std::function<void()> beforeNextFrame) { _beforeNextFrame = std::move(beforeNextFrame); }

private:
    mutable std::mutex _mutex;
    std::FILE* _file = nullptr;
    unsigned _frame = 0;
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::function<void()> _beforeNextFrame;
    std::vector<nlohmann::json> _events;
};

SimLog& log();

} // namespace Sim
