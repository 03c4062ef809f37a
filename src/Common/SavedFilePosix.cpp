// The POSIX disk of the saved-file writer, for the native build and its tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "Common/SavedFile.hpp"

namespace {

// The folder holding path, for flushing a rename to the disk.
std::string folderOf(const std::string& path) {
    // "/a/b.txt" gives "/a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can be
    // opened as a folder in each case.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Takes the path of the file, not of its folder. A rename changes folder entries, which an fsync
// of the file does not cover. A folder that cannot be opened or synced is passed over: the rename
// has been made by then, and moveOver still returns true.
void syncFolder(const std::string& path) {
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Failures keep errno in the store's error slot.
class PosixStoreFile final : public StoreFile {
public:
    // error refers to the slot of the store that created the file, so the store has to outlive the
    // file.
    PosixStoreFile(int file, int& error) : _file(file), _error(error) {}
    ~PosixStoreFile() override {
        if (_file >= 0) {
            ::close(_file);
        }
    }

    bool write(const FileBytes& data) override {
        std::size_t done = 0;
        while (done < data.size()) {
            // One call may take only part of the data: if 4096 of 10000 bytes go out, the next
            // call starts at offset 4096 with 5904 left.
            const ssize_t wrote = ::write(_file, data.data() + done, data.size() - done);
            // A signal cut the call short before anything was written, so the same bytes are tried
            // again.
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return failed();
            }
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    bool flush() override { return ::fsync(_file) == 0 || failed(); }

    bool close() override {
        // The descriptor is forgotten before the call, whatever its result: the destructor must
        // not close the number again, as the system may have given it to another file by then.
        const int file = _file;
        _file = -1;
        return ::close(file) == 0 || failed();
    }

private:
    bool failed() {
        _error = errno;
        return false;
    }

    int _file;
    int& _error;
};

class PosixFileStore final : public FileStore {
public:
    StoreError lastError() const override { return {_error, std::strerror(_error)}; }

    bool exists(const std::string& path) override {
        // A folder does not count as existing, nor does a path that stat cannot reach.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    }

    // The owner's write bit, as the Win32 read-only flag maps to it (root may write anyway).
    bool isReadOnly(const std::string& path) override {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
    }

    std::optional<FileBytes> read(const std::string& path) override {
        const int file = ::open(path.c_str(), O_RDONLY);
        if (file < 0) {
            return std::nullopt;
        }
        FileBytes content;
        std::uint8_t buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(file, buffer, sizeof(buffer))) > 0) {
            content.insert(content.end(), buffer, buffer + got);
        }
        ::close(file);
        // The loop ends on 0 at the end of the file or on a negative value after an error. Bytes
        // read before an error are dropped, so a caller does not take half a file for the whole.
        if (got < 0) {
            return std::nullopt;
        }
        return content;
    }

    std::unique_ptr<StoreFile> create(const std::string& path) override {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) {
            failed();
            return nullptr;
        }
        return std::make_unique<PosixStoreFile>(file, _error);
    }

    bool moveOver(const std::string& from, const std::string& to) override {
        // POSIX rename replaces an existing target in one step, so the name refers to the old file
        // or the new one at each moment.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return failed();
        }
        // One folder is enough for a save: the temp and backup files lie in the target's folder,
        // so both names are entries of it.
        syncFolder(to);
        return true;
    }

    // unlink needs write permission on the folder, not on the file, so a read-only file goes
    // without a change of mode.
    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

private:
    // Keeps errno of a call that failed; false, for the call to return.
    bool failed() {
        _error = errno;
        return false;
    }

    int _error = 0;
};

} // namespace

FileStore& systemFileStore() {
    static PosixFileStore store;
    return store;
}
