#pragma once
// A disk in memory for the crash-safe writers' tests: every call that changes it can end the process
// there or fail without effect.
#include <map>
#include <set>
#include <string>
#include "Common/SavedFile.hpp"

namespace TestDisk {

// The process ending in the middle of a save.
struct Crash {};

// A disk in memory. Calls that change it are counted from 1; one of them can end the process (a write
// then leaves half its bytes, as a torn write does) or fail without effect.
class FakeDisk final : public FileStore {
public:
    std::map<std::string, FileBytes> files;
    std::set<std::string> readOnly;
    std::set<std::string> locked; // held open by another program: no read, write, rename or delete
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
    bool writeDurably(const std::string& path, const FileBytes& data) override {
        const Step step = next();
        if (locked.count(path) != 0 || readOnly.count(path) != 0) {
            return false;
        }
        if (step != Step::go) {
            files[path] = FileBytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
            if (step == Step::crash) {
                throw Crash{};
            }
            return false;
        }
        files[path] = data;
        return true;
    }
    bool moveOver(const std::string& from, const std::string& to) override {
        if (!act() || !exists(from) || locked.count(from) != 0 || locked.count(to) != 0 || readOnly.count(to) != 0) {
            return false;
        }
        files[to] = files[from];
        files.erase(from);
        readOnly.erase(to);
        if (readOnly.erase(from) != 0) {
            readOnly.insert(to);
        }
        return true;
    }
    bool remove(const std::string& path) override {
        if (!act() || !exists(path) || locked.count(path) != 0) {
            return false;
        }
        files.erase(path);
        readOnly.erase(path);
        return true;
    }

private:
    enum class Step { go, fail, crash };
    Step next() {
        calls++;
        return calls == crashAt ? Step::crash : calls == failAt ? Step::fail : Step::go;
    }
    bool act() {
        const Step step = next();
        if (step == Step::crash) {
            throw Crash{};
        }
        return step == Step::go;
    }
};

} // namespace TestDisk
