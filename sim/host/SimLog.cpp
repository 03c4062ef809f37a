/*
 * Builds one JSON record per event, writes it to the file if one is open and keeps it in memory
 * either way. One mutex guards the file and the records, so several threads can log. Opening a
 * file restarts the clock but keeps earlier records and the frame number.
 */
#include "host/SimLog.hpp"

namespace Sim {

SimLog& log() {
    // Never destroyed, so that events at process exit still find it.
    static SimLog* instance = new SimLog;
    return *instance;
}

void SimLog::open(const std::string& path) {
    std::lock_guard lock(_mutex);
    if (_file != nullptr) {
        std::fclose(_file);
        _file = nullptr;
    }
    if (!path.empty()) {
        _file = std::fopen(path.c_str(), "wb");
    }
    _start = std::chrono::steady_clock::now();
}

void SimLog::close() {
    std::lock_guard lock(_mutex);
    if (_file != nullptr) {
        std::fclose(_file);
        _file = nullptr;
    }
}

void SimLog::event(const std::string& kind, nlohmann::json fields) {
    std::lock_guard lock(_mutex);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _start);
    nlohmann::json record = {{"frame", _frame}, {"ms", ms.count()}, {"kind", kind}};
    // Copied last, so a field named frame, ms or kind replaces the standard value.
    for (auto& [key, value] : fields.items()) {
        record[key] = value;
    }
    if (_file != nullptr) {
        // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
        std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::fwrite(line.data(), 1, line.size(), _file);
        std::fflush(_file);
    }
    _events.push_back(std::move(record));
}

void SimLog::nextFrame() {
    // Runs without the mutex, because events logged meanwhile need it, and before the increment,
    // so they keep the old frame number.
    if (_beforeNextFrame) {
        _beforeNextFrame();
    }
    std::lock_guard lock(_mutex);
    _frame++;
}

std::vector<nlohmann::json> SimLog::events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

void SimLog::clear() {
    std::lock_guard lock(_mutex);
    _events.clear();
}

} // namespace Sim
