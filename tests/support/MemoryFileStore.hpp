/*
 * Files live in one map that the store and its open handles share, so written bytes are readable
 * at once, without a flush or close. Creating, moving, removing, writing, flushing and closing all
 * advance one call counter, and the call whose number equals the crash point throws; lookups and
 * reads are not counted. A test can therefore stop a save at each call in turn and then read what
 * is left.
 */
#pragma once
// A disk in memory for the crash-safe writer. The calls that change it are counted from 1; at call
// `crashAt` the process "ends": a write leaves half its bytes, as a torn write does, and the call throws
// MemoryFileStore::Crash. Paths are compared as given.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include "Common/SavedFile.hpp"

class MemoryFileStore final : public FileStore {
public:
    struct Crash {};

    std::map<std::string, FileBytes> files;
    int calls = 0;
    // 0 never matches, because the counter is raised before the comparison. The counter is not
    // reset between saves, so a later crash point must count the earlier calls too.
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
    std::unique_ptr<StoreFile> create(const std::string& path) override {
        // Counted before the file is emptied, so a crash here leaves the old content whole.
        step();
        files[path] = {};
        return std::make_unique<File>(*this, path);
    }
    bool moveOver(const std::string& from, const std::string& to) override {
        step();
        const auto it = files.find(from);
        if (it == files.end()) {
            return false;
        }
        // Taken out before the erase, so moving a path onto itself keeps its content. An existing
        // target is replaced.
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
    // Holds a reference to the store, which must outlive it.
    class File final : public StoreFile {
    public:
        File(MemoryFileStore& store, std::string path) : _store(store), _path(std::move(path)) {}
        bool write(const FileBytes& data) override {
            FileBytes& content = _store.files[_path];
            if (++_store.calls == _store.crashAt) {
                // Half is rounded down: a crash while writing 5 bytes appends 2.
                content.insert(content.end(), data.begin(),
                               data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
                throw Crash{};
            }
            content.insert(content.end(), data.begin(), data.end());
            return true;
        }
        bool flush() override {
            _store.step();
            return true;
        }
        bool close() override {
            _store.step();
            return true;
        }

    private:
        MemoryFileStore& _store;
        std::string _path;
    };

    void step() {
        if (++calls == crashAt) {
            throw Crash{};
        }
    }
};
