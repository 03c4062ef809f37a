#include "Common/SavedFile.hpp"

std::string savedFileBackupPath(const std::string& path, const std::string& backupName) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? backupName : path.substr(0, slash + 1) + backupName;
}

std::string savedFileTempPath(const std::string& path) {
    return path + ".tmp";
}

bool notEmpty(const FileBytes& content) {
    return !content.empty();
}

namespace {

// The rename that follows must never reach the disk before the content does: flushed before closed.
bool writeDurably(FileStore& store, const std::string& path, const FileBytes& data) {
    std::unique_ptr<StoreFile> file = store.create(path);
    if (!file) {
        return false;
    }
    const bool written = file->write(data) && file->flush();
    const bool closed = file->close();
    return written && closed;
}

bool isWholeFile(FileStore& store, const std::string& path, ContentCheck isWhole) {
    const std::optional<FileBytes> content = store.read(path);
    return content && isWhole(*content);
}

} // namespace

bool writeSavedFile(const std::string& path, const std::string& backupName, const FileBytes& data, ContentCheck isWhole,
                    FileStore& store, SavedBackup keep, SaveFailure* failure) {
    auto failed = [&](SaveFailure::Step step, StoreError error) {
        if (failure) {
            *failure = {step, std::move(error)};
        }
        return false;
    };
    if (store.exists(path) && store.isReadOnly(path)) {
        return failed(SaveFailure::Step::readOnly, {});
    }
    const std::string temp = savedFileTempPath(path);
    const std::string backup = savedFileBackupPath(path, backupName);
    // A temp file left by an interrupted save may be half written; it is never read.
    if (store.exists(temp)) {
        store.remove(temp);
    }
    if (!writeDurably(store, temp, data)) {
        StoreError error = store.lastError();
        store.remove(temp);
        return failed(SaveFailure::Step::writeTemp, std::move(error));
    }
    const bool hadFile = store.exists(path);
    const bool hadBackup = store.exists(backup);
    bool movedAside = false;
    // A leftover backup beside a whole target is stale: the reader took the target. Beside a torn one it
    // is the only good old copy, and it stays until the new file is in place.
    if (hadFile && (!hadBackup || isWholeFile(store, path, isWhole))) {
        if (hadBackup) {
            store.remove(backup);
        }
        // When the backup name stays blocked (locked by another program), the replace below is still
        // one atomic rename; only the fallback copy is missing.
        movedAside = store.moveOver(path, backup);
        if (!movedAside && keep == SavedBackup::kept) {
            StoreError error = store.lastError();
            store.remove(temp);
            return failed(SaveFailure::Step::moveAside, std::move(error));
        }
    }
    if (!store.moveOver(temp, path)) {
        StoreError error = store.lastError();
        if (movedAside) {
            store.moveOver(backup, path);
        }
        store.remove(temp);
        return failed(SaveFailure::Step::replace, std::move(error));
    }
    if (keep == SavedBackup::dropped && (movedAside || hadBackup)) {
        store.remove(backup);
    }
    return true;
}

std::optional<FileBytes> readSavedFile(const std::string& path, const std::string& backupName, ContentCheck isWhole,
                                       FileStore& store) {
    std::optional<FileBytes> content = store.read(path);
    if (content && isWhole(*content)) {
        return content;
    }
    std::optional<FileBytes> backup = store.read(savedFileBackupPath(path, backupName));
    if (backup && isWhole(*backup)) {
        return backup;
    }
    return content;
}

std::string savedGroupTempPath(const std::string& path) {
    return path + ".new";
}

namespace {

void dropGroupTemps(const std::vector<std::string>& paths, FileStore& store) {
    for (const std::string& path : paths) {
        if (store.exists(savedGroupTempPath(path))) {
            store.remove(savedGroupTempPath(path));
        }
    }
}

// The committed save's temps moved over their targets; false at the first that will not move.
bool moveGroupIntoPlace(const std::vector<std::string>& paths, FileStore& store) {
    for (const std::string& path : paths) {
        const std::string temp = savedGroupTempPath(path);
        if (store.exists(temp) && !store.moveOver(temp, path)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool finishSavedGroup(const std::string& marker, const std::vector<std::string>& paths, FileStore& store) {
    // A marker that never got its name was not committed.
    const std::string markerTemp = savedFileTempPath(marker);
    if (store.exists(markerTemp)) {
        store.remove(markerTemp);
    }
    if (!store.exists(marker)) {
        dropGroupTemps(paths, store);
        return true;
    }
    // A marker left in place would later commit temps it never saw: it must go.
    return moveGroupIntoPlace(paths, store) && store.remove(marker);
}

bool writeSavedGroup(const std::string& marker, const std::vector<SavedGroupFile>& files, FileStore& store,
                     SaveFailure* failure) {
    auto failed = [&](SaveFailure::Step step, StoreError error) {
        if (failure) {
            *failure = {step, std::move(error)};
        }
        return false;
    };
    std::vector<std::string> paths;
    for (const SavedGroupFile& file : files) {
        if (store.exists(file.path) && store.isReadOnly(file.path)) {
            return failed(SaveFailure::Step::readOnly, {});
        }
        paths.push_back(file.path);
    }
    // An earlier save cut short is completed or dropped first: its temps are about to be reused.
    if (!finishSavedGroup(marker, paths, store)) {
        return failed(SaveFailure::Step::moveAside, store.lastError());
    }
    for (const SavedGroupFile& file : files) {
        if (!writeDurably(store, savedGroupTempPath(file.path), file.data)) {
            StoreError error = store.lastError();
            dropGroupTemps(paths, store);
            return failed(SaveFailure::Step::writeTemp, std::move(error));
        }
    }
    // The marker names its files, for whoever looks into the folder.
    FileBytes names;
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of("\\/");
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        names.insert(names.end(), name.begin(), name.end());
        names.push_back('\n');
    }
    const std::string markerTemp = savedFileTempPath(marker);
    if (!writeDurably(store, markerTemp, names) || !store.moveOver(markerTemp, marker)) {
        StoreError error = store.lastError();
        store.remove(markerTemp);
        dropGroupTemps(paths, store);
        return failed(SaveFailure::Step::writeTemp, std::move(error));
    }
    if (!moveGroupIntoPlace(paths, store)) {
        return failed(SaveFailure::Step::replace, store.lastError());
    }
    // Every file is new; a marker that will not go is dropped by the next finish, or stops the next save.
    store.remove(marker);
    return true;
}
