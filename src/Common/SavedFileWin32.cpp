// The Win32 disk of the saved-file writer. Only Win32 calls touch the disk here, so that every step of
// a save is a call the host simulation can see (and end the process at).
#include <windows.h>
#include "Common/SavedFile.hpp"

namespace {

// Failures keep the system's error in the store's error slot.
class Win32StoreFile final : public StoreFile {
public:
    // error is the store's own slot, which lets lastError report a failure of the file even after
    // the file object is gone. The store has to outlive it.
    Win32StoreFile(HANDLE file, DWORD& error) : _file(file), _error(error) {}
    ~Win32StoreFile() override {
        if (_file != INVALID_HANDLE_VALUE) {
            CloseHandle(_file);
        }
    }

    bool write(const FileBytes& data) override {
        DWORD written = 0;
        // Empty data succeeds without a system call. The count is compared with the full size, not
        // the cast one, so data too long for a DWORD fails instead of passing as written.
        return data.empty() ||
               (WriteFile(_file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                written == data.size()) ||
               failed();
    }

    // WriteFile may leave the data in the system's cache; this call returns once it has been sent
    // to the disk.
    bool flush() override { return FlushFileBuffers(_file) || failed(); }

    bool close() override {
        // Cleared before the call so that the destructor does not close the same handle a second
        // time, even when CloseHandle fails.
        HANDLE file = _file;
        _file = INVALID_HANDLE_VALUE;
        return CloseHandle(file) || failed();
    }

private:
    bool failed() {
        // Read at once, since a later Win32 call may overwrite the thread's error value.
        _error = GetLastError();
        return false;
    }

    HANDLE _file;
    DWORD& _error;
};

class Win32FileStore final : public FileStore {
public:
    StoreError lastError() const override {
        // Starts empty, so a code for which the system has no text still yields its number with an
        // empty message.
        char text[256] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, _error, 0, text,
                       sizeof(text), nullptr);
        std::string message = text;
        // System messages end in a line break: "Access is denied.\r\n" becomes "Access is
        // denied.", which fits inside a longer line.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
            message.pop_back();
        }
        return {static_cast<int>(_error), message};
    }

    bool exists(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool isReadOnly(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set. Without the first test a missing file would
        // look read-only, and a first save would be refused.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    std::optional<FileBytes> read(const std::string& path) override {
        // Sharing for reading only makes the open fail while another handle holds the file open
        // for writing. A folder fails too, as it needs a flag that is not given here.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        FileBytes content;
        std::uint8_t buffer[4096];
        DWORD got = 0;
        bool ok = true;
        // A successful read of 0 bytes is the end of the file, while a failed read clears ok. The
        // two have to be told apart, or an error midway would return a shortened file as whole.
        while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr) != 0) && got > 0) {
            content.insert(content.end(), buffer, buffer + got);
        }
        CloseHandle(file);
        if (!ok) {
            return std::nullopt;
        }
        return content;
    }

    std::unique_ptr<StoreFile> create(const std::string& path) override {
        // Share mode 0 keeps others out until the handle is closed, and that includes renaming:
        // close has to come before moveOver on the same path.
        HANDLE file =
                CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            failed();
            return nullptr;
        }
        return std::make_unique<Win32StoreFile>(file, _error);
    }

    bool moveOver(const std::string& from, const std::string& to) override {
        // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
        // copy, which could be cut off halfway. Write-through holds the call back until the move
        // is on the disk.
        return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
               failed();
    }

    bool remove(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        // DeleteFileA refuses a read-only file, so that one bit is cleared first and the other
        // attributes are kept.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        }
        return DeleteFileA(path.c_str()) != 0;
    }

private:
    // Keeps the system's error of a call that failed; false, for the call to return.
    bool failed() {
        _error = GetLastError();
        return false;
    }

    DWORD _error = 0;
};

} // namespace

FileStore& systemFileStore() {
    static Win32FileStore store;
    return store;
}
