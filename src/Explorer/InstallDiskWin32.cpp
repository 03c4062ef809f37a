// The installer's disk in the DLL: Win32 calls; renames are written through.
#include "Explorer/PackInstaller.hpp"

#include <windows.h>

#include <string>

namespace {

class Win32File : public InstallFile {
public:
    explicit Win32File(HANDLE handle) : _handle(handle) {}
    ~Win32File() override {
        if (_handle != INVALID_HANDLE_VALUE)
            CloseHandle(_handle);
    }

    bool write(const void* data, std::size_t size) override {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            // WriteFile takes a 32-bit count, so large data goes out in blocks of at most 1 GiB:
            // 2.5 GiB takes three calls of 1, 1 and 0.5 if each is written in full.
            const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
            DWORD written = 0;
            // A successful call that wrote nothing is a failure too, as the loop would otherwise
            // not advance.
            if (!WriteFile(_handle, bytes, wanted, &written, nullptr) || written == 0)
                return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

    bool finish(bool durable) override {
        // Flushing needs the open handle, so it comes before the close, which runs even when the
        // flush failed. Both results decide the return value.
        const bool flushed = !durable || FlushFileBuffers(_handle) != 0;
        const bool closed = CloseHandle(_handle) != 0;
        // Keeps the destructor from closing the handle again.
        _handle = INVALID_HANDLE_VALUE;
        return flushed && closed;
    }

private:
    HANDLE _handle;
};

DWORD attributesOf(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

class Win32Disk : public InstallDisk {
public:
    bool isFolder(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        // The failure value has all bits set, so it has to be ruled out first or a missing path
        // would pass as a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool isFile(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool isLink(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        // The attributes are those of the link, not of its target. A link to a folder carries the
        // directory bit as well and also answers true to isFolder, so callers that must not follow
        // links have to ask here too.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }

    bool makeFolder(const std::string& path) override {
        // CreateDirectoryA fails when the name is taken, which is fine if a folder holds it. It
        // makes one level only, so the parent must exist.
        return CreateDirectoryA(path.c_str(), nullptr) != 0 || isFolder(path);
    }

    std::unique_ptr<InstallFile> create(const std::string& path) override {
        // Share mode 0: until finish or the destructor closes the handle, the file can be neither
        // opened elsewhere nor renamed.
        const HANDLE handle =
                CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::make_unique<Win32File>(handle);
    }

    std::optional<std::string> read(const std::string& path) override {
        const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::string data;
        char block[65536];
        for (;;) {
            DWORD got = 0;
            // The end of the file is a successful read of 0 bytes, handled below. A failed read
            // gives up what was collected, so half a file is not returned as whole.
            if (!ReadFile(handle, block, sizeof(block), &got, nullptr)) {
                CloseHandle(handle);
                return std::nullopt;
            }
            if (got == 0)
                break;
            data.append(block, got);
        }
        CloseHandle(handle);
        return data;
    }

    bool rename(const std::string& from, const std::string& to) override {
        // Without MOVEFILE_REPLACE_EXISTING a taken target name makes the call fail, and without
        // MOVEFILE_COPY_ALLOWED so does a file's move to another volume. Neither file is then
        // changed.
        return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }

    bool removeTree(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        // Nothing at this path, or no parent folder for it, counts as removed. Another error, such
        // as denied access, does not.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
        // A read-only mark would make the delete fail; the whole tree goes.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        // Files, and links to files, end here; DeleteFileA removes such a link and not its target.
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return DeleteFileA(path.c_str()) != 0;
        // A symbolic link to a folder or a junction: removing the link leaves its target alone, listing
        // it would walk into the target.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return RemoveDirectoryA(path.c_str()) != 0;
        // list has closed its search before the first delete; an open one would keep the folder
        // from being removed. Results of the children are not checked, as RemoveDirectoryA fails
        // on a folder that still holds something.
        for (const std::string& name : list(path))
            removeTree(path + "/" + name);
        return RemoveDirectoryA(path.c_str()) != 0;
    }

    std::vector<std::string> list(const std::string& folder) override {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // The search pattern has to name the content: the folder's path alone would find the
        // folder's own entry.
        const HANDLE search = FindFirstFileA((folder + "/*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            // Copied out because FindNextFileA overwrites the same structure. The entries "." and
            // ".." are dropped, since removeTree would otherwise climb into the parent.
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::string errorText() override {
        // Has to be read first, as the calls below may change it.
        const DWORD code = GetLastError();
        char* buffer = nullptr;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
        // through this argument, hence the cast of a pointer to the pointer. The buffer is
        // released with LocalFree.
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                                    FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                            nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
        // A code without a system text still gives something to show, for example "error 5".
        std::string text = buffer != nullptr ? std::string(buffer, length) : "error " + std::to_string(code);
        if (buffer != nullptr)
            LocalFree(buffer);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    // The game opens its files with the ANSI calls: a name goes to the disk in the system's code page,
    // and one that the code page cannot hold exactly (no best-fit stand-ins) is not written at all.
    std::optional<std::string> systemName(const std::string& utf8) override {
        bool ascii = true;
        for (const char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // ASCII bytes stand for the same characters in the ANSI code pages, so no conversion is
        // needed. An empty name also leaves here; the conversion below would reject a length of 0.
        if (ascii)
            return utf8;
        // With no output buffer the call only returns the number of UTF-16 units needed, or 0 for
        // malformed UTF-8. This comes before the code page test, so malformed names are refused
        // under a UTF-8 code page too.
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                              nullptr, 0);
        if (units <= 0)
            return std::nullopt;
        // A UTF-8 code page holds every name as it is (and takes no best-fit flag).
        if (GetACP() == CP_UTF8)
            return utf8;
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            units);
        BOOL lost = FALSE;
        // Measures again, and sets lost when a character has no exact match. Under code page 1252
        // the two bytes of "é" become one, while a Japanese letter sets lost and the name is
        // refused.
        const int size =
                WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &lost);
        if (size <= 0 || lost)
            return std::nullopt;
        // The lengths are passed explicitly, so size counts no terminator and the string holds the
        // name alone.
        std::string name(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, name.data(), size, nullptr, &lost);
        if (lost)
            return std::nullopt;
        return name;
    }
};

} // namespace

InstallDisk& systemInstallDisk() {
    static Win32Disk disk;
    return disk;
}
