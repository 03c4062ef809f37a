#pragma once
// A disk in memory for the crash-safe writer. The calls that change it are counted from 1; at call
// `crashAt` the process "ends": a write leaves half its bytes, as a torn write does, and the call throws
// MemoryFileStore::Crash. Paths are compared as given.
#include <map>
#include <string>
#include "Common/SavedFile.hpp"

class MemoryFileStore final : public FileStore {
public:
    struct Crash {};

    std::map<std::string, FileBytes> files;
    int calls = 0;
    int crashAt = 0;

    bool exists(const std::string& path) override { return files.count(path) != 0; }
    bool isReadOnly(const std::string&) override { return false; }
    std::optional<FileBytes> read(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    bool writeDurably(const std::string& path, const FileBytes& data) override {
        if (++calls == crashAt) {
            files[path] = FileBytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
            throw Crash{};
        }
        files[path] = data;
        return true;
    }
    bool moveOver(const std::string& from, const std::string& to) override {
        step();
        const auto it = files.find(from);
        if (it == files.end()) {
            return false;
        }
        FileBytes moved = std::move(it->second);
        files.erase(it);
        files[to] = std::move(moved);
        return true;
    }
    bool remove(const std::string& path) override {
        step();
        return files.erase(path) != 0;
    }

private:
    void step() {
        if (++calls == crashAt) {
            throw Crash{};
        }
    }
};
