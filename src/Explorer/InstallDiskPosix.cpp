// The installer's disk natively: POSIX calls, each rename written through by syncing both folders.
#include "Explorer/PackInstaller.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "/packs/new" gives "/packs", "/new" gives "/" and a bare "new" gives ".".
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Takes the folder itself. Failures are ignored: the rename it follows has already happened and is
// reported as done.
void syncFolder(const std::string& folder) {
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

class PosixFile : public InstallFile {
public:
    explicit PosixFile(int handle) : _handle(handle) {}
    ~PosixFile() override {
        if (_handle >= 0)
            ::close(_handle);
    }

    bool write(const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        // write may accept fewer bytes than asked, so the pointer and the remaining size move on
        // by what was taken. A size of 0 succeeds without a call.
        while (size > 0) {
            const ssize_t written = ::write(_handle, bytes, size);
            // Interrupted by a signal before any byte was written: the same block is tried again.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool finish(bool durable) override {
        // The sync needs the open descriptor, so it comes before the close. The close runs even
        // after a failed sync, and both results count. Without durable the data may still be in
        // the system's cache when this returns.
        const bool synced = !durable || ::fsync(_handle) == 0;
        const bool closed = ::close(_handle) == 0;
        // Tells the destructor that there is nothing left to close; finish must be called once at
        // most, and write not after it.
        _handle = -1;
        return synced && closed;
    }

private:
    int _handle;
};

class PosixDisk : public InstallDisk {
public:
    bool isFolder(const std::string& path) override {
        struct stat info;
        // lstat looks at the link itself, so a link to a folder is not a folder here. removeTree
        // relies on the same distinction to stay inside its tree.
        return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool isFile(const std::string& path) override {
        struct stat info;
        // Whatever exists and is no folder counts, including a link, even one that points to a
        // folder.
        return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    }

    bool isLink(const std::string& path) override {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    // A folder that is already there counts as made, but a file or a link under that name does
    // not. Missing parents are not created, so they have to be made first, from the top down.
    bool makeFolder(const std::string& path) override { return ::mkdir(path.c_str(), 0777) == 0 || isFolder(path); }

    std::unique_ptr<InstallFile> create(const std::string& path) override {
        // O_CLOEXEC keeps the descriptor out of programs started while the file is open.
        const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (handle < 0)
            return nullptr;
        return std::make_unique<PosixFile>(handle);
    }

    std::optional<std::string> read(const std::string& path) override {
        const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return std::nullopt;
        std::string data;
        char block[65536];
        for (;;) {
            const ssize_t got = ::read(handle, block, sizeof(block));
            if (got < 0 && errno == EINTR)
                continue;
            // What was read before the error is discarded, so the result is the whole content or
            // nothing.
            if (got < 0) {
                ::close(handle);
                return std::nullopt;
            }
            if (got == 0)
                break;
            data.append(block, static_cast<std::size_t>(got));
        }
        ::close(handle);
        return data;
    }

    bool rename(const std::string& from, const std::string& to) override {
        struct stat info;
        // POSIX rename would replace an existing file without a word, so a taken name is refused
        // first. lstat also finds a link whose target is missing. errno is set by hand because no
        // system call failed here, and errorText reads it.
        if (::lstat(to.c_str(), &info) == 0) {
            errno = EEXIST;
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) != 0)
            return false;
        // The two names may lie in different folders: one gains an entry and the other loses one,
        // and each change has to reach the disk.
        syncFolder(parentOf(to));
        syncFolder(parentOf(from));
        return true;
    }

    bool removeTree(const std::string& path) override {
        struct stat info;
        // A path that is already gone counts as removed, so a removal can be repeated.
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT;
        // A link is no folder here: unlink removes the link itself.
        if (!S_ISDIR(info.st_mode))
            return ::unlink(path.c_str()) == 0;
        // list returns the names with the folder closed again, so nothing is deleted during the
        // scan and no handle stays open per level. The children's results are not checked: one
        // that stays behind makes the rmdir below fail.
        for (const std::string& name : list(path))
            removeTree(path + "/" + name);
        return ::rmdir(path.c_str()) == 0;
    }

    std::vector<std::string> list(const std::string& folder) override {
        std::vector<std::string> names;
        DIR* dir = ::opendir(folder.c_str());
        // A folder that cannot be opened gives the same empty list as an empty one.
        if (dir == nullptr)
            return names;
        // "." and ".." have to be left out, or removeTree would walk into the folder itself and
        // its parent.
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
        return names;
    }

    // errno holds the last failure of the thread, so this has to be asked before another call
    // changes it.
    std::string errorText() override { return std::strerror(errno); }
};

} // namespace

InstallDisk& systemInstallDisk() {
    static PosixDisk disk;
    return disk;
}
