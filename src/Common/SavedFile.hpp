#pragma once
// Every file the mod writes goes through writeSavedFile, and is read back through readSavedFile.
//
// The new content goes to "<target>.tmp" in the target's folder and is flushed to the disk (written,
// flushed, closed: a rename that reached the disk before the content would leave an empty file); the old
// file is then moved to the backup name and the new one moved over the target, both renames written
// through; the backup is dropped last. Whenever the process ends, the target or (between the two
// renames) the backup holds the old or the new content whole, and readSavedFile picks it. A failed save
// puts the old file back. Leftover temp and backup files of an interrupted save never block the next.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using FileBytes = std::vector<std::uint8_t>;

// The system's report of a failed disk call: its error number and text.
struct StoreError {
    int code = 0;
    std::string text;
};

// A file open for writing. Closed when it ends, if close was not called.
class StoreFile {
public:
    virtual ~StoreFile() = default;
    // Writes all of data after what was written before. A failure may leave part of it.
    virtual bool write(const FileBytes& data) = 0;
    // Makes what was written reach the disk, not only the system's cache.
    virtual bool flush() = 0;
    virtual bool close() = 0;
};

// The disk, as the writer needs it: a Win32 edge in the DLL, a POSIX one natively, fakes in tests.
// Each call is one system call or two, so that a fake sees every step of a save in its order.
class FileStore {
public:
    virtual ~FileStore() = default;
    // Why the last call that failed did (nothing known by default).
    virtual StoreError lastError() const { return {}; }
    virtual bool exists(const std::string& path) = 0;
    // Marked read-only by the player or the system: the writer leaves such a target alone.
    virtual bool isReadOnly(const std::string& path) = 0;
    // The whole file, or nothing when it is missing or cannot be opened (locked, a folder).
    virtual std::optional<FileBytes> read(const std::string& path) = 0;
    // Creates or truncates the file for writing; null when it cannot.
    virtual std::unique_ptr<StoreFile> create(const std::string& path) = 0;
    // Renames from over to, replacing any file there, as one step written through to the disk.
    virtual bool moveOver(const std::string& from, const std::string& to) = 0;
    // Deletes the file, a read-only one too.
    virtual bool remove(const std::string& path) = 0;
};

// The real disk of this build.
FileStore& systemFileStore();

// The backup's path: backupName in the target's folder (renames stay on one volume).
std::string savedFileBackupPath(const std::string& path, const std::string& backupName);
// The temporary file the new content is written to first.
std::string savedFileTempPath(const std::string& path);

// Whether a file's content is whole; by default anything but an empty file (what a torn write leaves).
using ContentCheck = bool (*)(const FileBytes& content);
bool notEmpty(const FileBytes& content);

// Whether a good save leaves the previous content under the backup name (a copy the user may go back
// to) or drops it once the new file is in place.
enum class SavedBackup { dropped, kept };

// The step at which a save failed, with the system's report of it.
struct SaveFailure {
    enum class Step { none, readOnly, writeTemp, moveAside, replace };
    Step step = Step::none;
    StoreError error;
};

// True when the new content is in place. False when it could not be written or the target is
// read-only; the previous file is then kept as it was, and `failure` (when given) says why. isWhole
// tells a torn target from a good one. With a kept backup, a previous file that cannot be moved to the
// backup name fails the save rather than lose its copy.
bool writeSavedFile(const std::string& path, const std::string& backupName, const FileBytes& data,
                    ContentCheck isWhole = notEmpty, FileStore& store = systemFileStore(),
                    SavedBackup backup = SavedBackup::dropped, SaveFailure* failure = nullptr);

// Files that change together or not at all (pack.json and the ranks that score.dat lists in its
// order). Each new content goes to its group temp file and is flushed; then the marker is put in place (its
// own temp, then a rename: it is there whole or not at all), and from then on the save counts as made.
// Each temp is then moved over its target; the marker goes last. finishSavedGroup, run before any of the
// files is read, completes a save whose marker is there and drops the temps of one whose marker is not,
// so that whenever the process ends, the next start reads every file old or every file new.
struct SavedGroupFile {
    std::string path;
    FileBytes data;
};
// True when every file holds its new content. False when the save could not be made: every file is
// then as it was (a read-only target refuses it; Step::moveAside: an earlier save cut short could not be
// finished); or, with Step::replace, a committed save could not be moved into place yet: its marker
// stays, and the next finishSavedGroup completes it.
bool writeSavedGroup(const std::string& marker, const std::vector<SavedGroupFile>& files,
                     FileStore& store = systemFileStore(), SaveFailure* failure = nullptr);
// Completes or drops what an interrupted group save left beside `paths`. False when a committed save
// could still not be moved into place (the files may then be a mix; the next call tries again).
bool finishSavedGroup(const std::string& marker, const std::vector<std::string>& paths,
                      FileStore& store = systemFileStore());
// A group file's new content before the marker commits it (apart from the single writer's temp file,
// which may be torn and is never moved into place by a group).
std::string savedGroupTempPath(const std::string& path);

// The target's content; the backup's when the target is missing, unreadable or fails the check while the
// backup passes it. Nothing when neither can be read.
std::optional<FileBytes> readSavedFile(const std::string& path, const std::string& backupName,
                                       ContentCheck isWhole = notEmpty, FileStore& store = systemFileStore());
