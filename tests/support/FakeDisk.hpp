#pragma once
// A disk in memory for the crash-safe writers' tests: every call that changes it can end the process
// there or fail without effect.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "Common/SavedFile.hpp"

namespace TestDisk {

// The process ending in the middle of a save.
struct Crash {};

// A disk in memory. Calls that change it are counted from 1 and logged; one of them can end the process
// (a write then leaves half its bytes, as a torn write does) or fail without effect.
class FakeDisk final : public FileStore {
public:
    std::map<std::string, FileBytes> files;
    std::set<std::string> readOnly;
    std::set<std::string> locked; // held open by another program: no read, write, rename or delete
    std::vector<std::string> log;
    std::set<std::string> unflushed; // written content still in the system's cache
    int calls = 0;
    int crashAt = 0;
    int failAt = 0;

    bool exists(const std::string& path) override { return files.count(path) != 0; }
    bool isReadOnly(const std::string& path) override { return readOnly.count(path) != 0; }
    std::optional<FileBytes> read(const std::string& path) override {
        if (!exists(path) || locked.count(path) != 0) {
            return std::nullopt;
        }
        return files[path];
    }
    std::unique_ptr<StoreFile> create(const std::string& path) override {
        if (!act("create " + path) || locked.count(path) != 0 || readOnly.count(path) != 0) {
            return nullptr;
        }
        files[path] = {};
        return std::make_unique<File>(*this, path);
    }
    bool moveOver(const std::string& from, const std::string& to) override {
        if (!act("move " + from + " over " + to) || !exists(from) || locked.count(from) != 0 || locked.count(to) != 0 ||
            readOnly.count(to) != 0) {
            return false;
        }
        files[to] = files[from];
        files.erase(from);
        // A rename is written through; the content it names reaches the disk only when flushed.
        unflushed.erase(to);
        if (unflushed.erase(from) != 0) {
            unflushed.insert(to);
        }
        readOnly.erase(to);
        if (readOnly.erase(from) != 0) {
            readOnly.insert(to);
        }
        return true;
    }
    bool remove(const std::string& path) override {
        if (!act("remove " + path) || !exists(path) || locked.count(path) != 0) {
            return false;
        }
        files.erase(path);
        readOnly.erase(path);
        unflushed.erase(path);
        return true;
    }
    // The power goes: content that never reached the disk is gone, renames stay.
    void powerCut() {
        for (const std::string& path : unflushed) {
            files[path].clear();
        }
        unflushed.clear();
    }

private:
    class File final : public StoreFile {
    public:
        File(FakeDisk& disk, std::string path) : _disk(disk), _path(std::move(path)) {}
        bool write(const FileBytes& data) override {
            const Step step = _disk.next("write " + _path);
            FileBytes& content = _disk.files[_path];
            const std::size_t kept = step == Step::go ? data.size() : data.size() / 2;
            content.insert(content.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(kept));
            _disk.unflushed.insert(_path);
            if (step == Step::crash) {
                throw Crash{};
            }
            return step == Step::go;
        }
        bool flush() override {
            if (!_disk.act("flush " + _path)) {
                return false;
            }
            _disk.unflushed.erase(_path);
            return true;
        }
        bool close() override { return _disk.act("close " + _path); }

    private:
        FakeDisk& _disk;
        std::string _path;
    };

    enum class Step { go, fail, crash };
    Step next(const std::string& call) {
        calls++;
        log.push_back(call);
        return calls == crashAt ? Step::crash : calls == failAt ? Step::fail : Step::go;
    }
    bool act(const std::string& call) {
        const Step step = next(call);
        if (step == Step::crash) {
            throw Crash{};
        }
        return step == Step::go;
    }
};

} // namespace TestDisk
