// The saved-file writer and reader: on a disk that fails, ends the process or loses its power at any call
// (or right after a save), every start afterwards reads the old or the new content whole and the next
// save goes through; the order of the calls; then the same rules on the real disk of the build.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Common/SavedFile.hpp"
#include "FakeDisk.hpp"

namespace {

namespace fs = std::filesystem;

using TestDisk::Crash;
using TestDisk::FakeDisk;

// The save functions take the backup as a bare name, while the fake disk is keyed by whole paths.
// So backup and temp below must stay equal to what savedFileBackupPath and savedFileTempPath make
// of target; change one and the others must follow.
const std::string target = "pack/score.dat";
const std::string backupName = "score_backup.dat";
const std::string backup = "pack/score_backup.dat";
const std::string temp = "pack/score.dat.tmp";
const FileBytes oldContent{1, 2, 3};
// Holds a zero byte and 255 and differs from oldContent in length too, so a cut, mixed or
// text-mode write cannot pass for either content.
const FileBytes newContent{3, 3, 0, 255};

// What a save may find: earlier saves that ended at any point, stray files of other programs.
struct Start {
    const char* why;
    std::map<std::string, FileBytes> files;
    std::set<std::string> readOnly;
};
// In every row but the first, a reader must get oldContent before the save, from the target or,
// where that is missing or empty, from the backup. The failure test below relies on it, so a new
// row has to keep to it.
const Start starts[] = {
        {"first save", {}, {}},
        {"old file", {{target, oldContent}}, {}},
        {"old file and a stale backup", {{target, oldContent}, {backup, {9, 9}}}, {}},
        {"old file and a stale read-only backup", {{target, oldContent}, {backup, {9, 9}}}, {backup}},
        {"ended between the renames: only the backup", {{backup, oldContent}, {temp, newContent}}, {}},
        {"old file and half a temp file", {{target, oldContent}, {temp, {7}}}, {}},
        {"old file and a read-only temp file", {{target, oldContent}, {temp, {7}}}, {temp}},
        {"torn file of an older writer, backup whole", {{target, {}}, {backup, oldContent}}, {}},
};

// What the next start reads, as the score file does.
std::optional<FileBytes> nextStartReads(FakeDisk& disk) {
    // Uses the same check as the saves do: an empty target is rejected here and the backup is read
    // in its place.
    return readSavedFile(target, backupName, notEmpty, disk);
}

// Each run gets its own disk, so nothing a previous run left, counted or locked can leak into the
// next one.
FakeDisk diskAt(const Start& start) {
    FakeDisk disk;
    disk.files = start.files;
    disk.readOnly = start.readOnly;
    return disk;
}

// Gives the loops below their upper bound by running the save once undisturbed. The number depends
// on the start, since an old file needs more steps than a first save. EXPECT is used because a
// gtest ASSERT cannot stand in a function that returns a value.
int callsOfACleanSave(const Start& start) {
    FakeDisk disk = diskAt(start);
    EXPECT_TRUE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
    return disk.calls;
}

// Once a save went through or failed, the next one must go through and leave only the file.
void nextSaveGoesThrough(FakeDisk& disk) {
    // Calls are numbered from 1, so 0 switches both kinds of trouble off; otherwise the follow-up
    // save could be hit as well.
    disk.crashAt = disk.failAt = 0;
    // Differs from both oldContent and newContent, so reading it back proves that this save
    // arrived and not an earlier one.
    const FileBytes later{0, 0};
    ASSERT_TRUE(writeSavedFile(target, backupName, later, notEmpty, disk));
    EXPECT_EQ(nextStartReads(disk), later);
    EXPECT_EQ(disk.files.size(), 1u) << "leftovers after a good save";
}

// Replays the same save once per disk call and ending, each time on a fresh disk, then looks at it
// as the next start would and saves again on top of whatever was left.
TEST(SavedFile, EndingAtEveryCallLeavesTheOldOrTheNewContent) {
    for (const Start& start : starts) {
        const int calls = callsOfACleanSave(start);
        // Also guards the loop itself: if the disk stopped counting, there would be hardly any
        // call to end at and the test would pass without proving anything.
        ASSERT_GE(calls, 2) << start.why; // at least the temp file and its rename
        // One past the last call: the end comes right after a good save.
        for (int at = 1; at <= calls + 1; at++) {
            for (const bool powerCut : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << start.why << ", " << (powerCut ? "power cut" : "ended") << " at call " << at);
                FakeDisk disk = diskAt(start);
                disk.crashAt = at;
                if (at <= calls) {
                    // The ending has to pass through the writer as an exception. A writer that
                    // caught it and returned false would go on cleaning up, which an ended process
                    // cannot do.
                    EXPECT_THROW(writeSavedFile(target, backupName, newContent, notEmpty, disk), Crash);
                } else {
                    EXPECT_TRUE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
                }
                if (powerCut) {
                    // The cut comes on top of the ending, so every call is tried both with only
                    // the process gone and with the power gone as well.
                    disk.powerCut();
                }
                const std::optional<FileBytes> read = nextStartReads(disk);
                // The old content may sit under either name: in the row that ended between the
                // renames only the backup has it.
                const bool hadOld = start.files.count(target) != 0 || start.files.count(backup) != 0;
                if (hadOld) {
                    ASSERT_TRUE(read.has_value());
                    // Both are allowed because the ending may fall before or after the moment the
                    // new file takes its place. What is ruled out is nothing at all, an empty file
                    // or a mixture.
                    EXPECT_TRUE(*read == oldContent || *read == newContent);
                } else {
                    // Without an earlier file, reading nothing is fine, but anything that is read
                    // must be the whole new content.
                    EXPECT_TRUE(!read || *read == newContent);
                }
                nextSaveGoesThrough(disk);
            }
        }
    }
}

// Unlike an ending, a failed call returns to the writer, which can still undo or finish its work.
// The rules are therefore stricter: the result it returns must match exactly what is on the disk.
TEST(SavedFile, AFailingCallKeepsTheOldFileOrFinishesTheSave) {
    for (const Start& start : starts) {
        const int calls = callsOfACleanSave(start);
        for (int at = 1; at <= calls; at++) {
            SCOPED_TRACE(testing::Message() << start.why << ", call " << at << " fails");
            FakeDisk disk = diskAt(start);
            disk.failAt = at;
            // One failed call need not fail the save, so the expectations below follow the
            // returned value and not the number of the call.
            const bool saved = writeSavedFile(target, backupName, newContent, notEmpty, disk);
            const std::optional<FileBytes> read = nextStartReads(disk);
            if (saved) {
                EXPECT_EQ(read, newContent);
            } else if (start.files.empty()) {
                EXPECT_FALSE(read.has_value());
            } else {
                // A save that reports failure must not show the new content to the next start; the
                // caller would believe the old one is still there.
                EXPECT_EQ(read, oldContent);
            }
            // Holds for both results, and also for the starts that already had a temp file before
            // the save.
            EXPECT_FALSE(disk.exists(temp)) << "the temp file of a finished save";
            nextSaveGoesThrough(disk);
        }
    }
}

TEST(SavedFile, AGoodSaveLeavesOnlyTheFile) {
    for (const Start& start : starts) {
        SCOPED_TRACE(start.why);
        FakeDisk disk = diskAt(start);
        ASSERT_TRUE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
        // Comparing the whole map checks the content and the leftovers at once: a stale backup,
        // even a read-only one, and an old temp file must be gone.
        EXPECT_EQ(disk.files, (std::map<std::string, FileBytes>{{target, newContent}}));
    }
}

// Compares the complete log of the disk, so a missing, added or swapped step fails, even if the
// final files would be the same.
TEST(SavedFile, TheTempFileIsFlushedBeforeItIsRenamed) {
    // Without the flush, a power cut after the renames could leave an empty file and no backup.
    struct Case {
        const char* why;
        std::map<std::string, FileBytes> files;
        std::vector<std::string> calls;
    };
    // A first save has nothing to move aside and needs five steps; an old file adds two. Between
    // the two moves only the backup holds the old content under a name the reader looks at, so the
    // backup may be removed only after the temp file has become the target.
    const std::vector<Case> cases = {
            {"first save",
             {},
             {"create " + temp, "write " + temp, "flush " + temp, "close " + temp, "move " + temp + " over " + target}},
            {"old file",
             {{target, oldContent}},
             {"create " + temp, "write " + temp, "flush " + temp, "close " + temp, "move " + target + " over " + backup,
              "move " + temp + " over " + target, "remove " + backup}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisk disk;
        disk.files = c.files;
        ASSERT_TRUE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
        EXPECT_EQ(disk.log, c.calls);
    }
}

// A save that is refused must leave the disk exactly as it was, with neither a temp file nor a
// backup beside the target.
TEST(SavedFile, ReadOnlyOrLockedTargetsKeepTheirContent) {
    struct Case {
        const char* why;
        bool readOnly;
        bool locked;
    };
    const Case cases[] = {{"read-only", true, false}, {"locked", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisk disk;
        disk.files = {{target, oldContent}};
        if (c.readOnly) {
            disk.readOnly.insert(target);
        }
        if (c.locked) {
            disk.locked.insert(target);
        }
        EXPECT_FALSE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
        EXPECT_EQ(disk.files, (std::map<std::string, FileBytes>{{target, oldContent}}));
        // Once the other program lets go, saving works again.
        disk.locked.clear();
        // Clearing the locks does not lift the read-only mark, so only the row that is locked and
        // nothing else can save again here.
        if (!c.readOnly) {
            nextSaveGoesThrough(disk);
        }
    }
}

// When the backup is not to be kept, it is only a help during the save, so failing to replace it
// must not cost the user the new content. With a kept backup the same lock fails the save, as the
// moveAside row further down shows. What becomes of the locked file itself is not checked.
TEST(SavedFile, ALockedBackupNameDoesNotBlockTheSave) {
    FakeDisk disk;
    disk.files = {{target, oldContent}, {backup, {9}}};
    disk.locked.insert(backup);
    ASSERT_TRUE(writeSavedFile(target, backupName, newContent, notEmpty, disk));
    EXPECT_EQ(disk.files[target], newContent);
    EXPECT_FALSE(disk.exists(temp));
}

// A kept backup: the trial files the editor writes keep the previous file under the backup name.
bool saveKeepingBackup(FakeDisk& disk, const FileBytes& data, SaveFailure* failure = nullptr) {
    // Differs from the saves above only in SavedBackup::kept. The failure pointer may be left out
    // by tests that need only the result.
    return writeSavedFile(target, backupName, data, notEmpty, disk, SavedBackup::kept, failure);
}

TEST(SavedFileKeepingBackup, AGoodSaveLeavesTheFileAndThePreviousOne) {
    struct Case {
        const char* why;
        std::map<std::string, FileBytes> files;
        std::set<std::string> readOnly;
        std::map<std::string, FileBytes> after;
    };
    // The backup must end up with the last good content. A stale {9, 9} gives way to oldContent,
    // but in the last row the target is empty, and moving it aside would overwrite the whole
    // backup with nothing, so the backup stays. A first save makes no backup.
    const Case cases[] = {
            {"first save", {}, {}, {{target, newContent}}},
            {"old file", {{target, oldContent}}, {}, {{target, newContent}, {backup, oldContent}}},
            {"old file and a stale backup",
             {{target, oldContent}, {backup, {9, 9}}},
             {},
             {{target, newContent}, {backup, oldContent}}},
            {"old file and a stale read-only backup",
             {{target, oldContent}, {backup, {9, 9}}},
             {backup},
             {{target, newContent}, {backup, oldContent}}},
            {"ended between the renames: only the backup",
             {{backup, oldContent}, {temp, newContent}},
             {},
             {{target, newContent}, {backup, oldContent}}},
            {"torn file of an older writer, backup whole",
             {{target, {}}, {backup, oldContent}},
             {},
             {{target, newContent}, {backup, oldContent}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisk disk;
        disk.files = c.files;
        disk.readOnly = c.readOnly;
        ASSERT_TRUE(saveKeepingBackup(disk, newContent));
        EXPECT_EQ(disk.files, c.after);
    }
}

// Only one step back is kept: after the first save the backup holds oldContent, after the second
// it holds newContent, and oldContent is gone.
TEST(SavedFileKeepingBackup, SavingTwiceKeepsTheFirstInTheBackup) {
    FakeDisk disk;
    disk.files = {{target, oldContent}};
    ASSERT_TRUE(saveKeepingBackup(disk, newContent));
    const FileBytes third{4, 4};
    ASSERT_TRUE(saveKeepingBackup(disk, third));
    EXPECT_EQ(disk.files, (std::map<std::string, FileBytes>{{target, third}, {backup, newContent}}));
}

// The crash and failure sweeps from above in one loop, for the mode that keeps the backup.
TEST(SavedFileKeepingBackup, EndingOrFailingAtEveryCallLosesNeitherFile) {
    for (const Start& start : starts) {
        FakeDisk clean = diskAt(start);
        ASSERT_TRUE(saveKeepingBackup(clean, newContent)) << start.why;
        // Either name counts, as the old content may have survived only in the backup.
        const bool hadOld = start.files.count(target) != 0 || start.files.count(backup) != 0;
        for (int at = 1; at <= clean.calls; at++) {
            for (bool crash : {true, false}) {
                SCOPED_TRACE(testing::Message() << start.why << (crash ? ", ended at call " : ", failed call ") << at);
                FakeDisk disk = diskAt(start);
                (crash ? disk.crashAt : disk.failAt) = at;
                // Made anew for each run, so a step reported by an earlier run cannot be taken for
                // this one's.
                SaveFailure failure;
                bool saved = false;
                if (crash) {
                    EXPECT_THROW(saveKeepingBackup(disk, newContent), Crash);
                } else {
                    saved = saveKeepingBackup(disk, newContent, &failure);
                    // The two ways of reporting must agree: true goes with the step none, and
                    // false must name a step.
                    EXPECT_EQ(saved, failure.step == SaveFailure::Step::none);
                }
                const std::optional<FileBytes> read = nextStartReads(disk);
                // saved is also false after a crash, so those runs are judged by the next branch.
                // An unfinished first save has nothing to lose and is not checked here.
                if (saved) {
                    EXPECT_EQ(read, newContent);
                } else if (hadOld) {
                    ASSERT_TRUE(read.has_value());
                    // New content is accepted only after a crash, which may come once the file is
                    // already in place. A save that returned false must have left oldContent.
                    EXPECT_TRUE(*read == oldContent || (crash && *read == newContent));
                }
                disk.crashAt = disk.failAt = 0;
                ASSERT_TRUE(saveKeepingBackup(disk, {0, 0}));
                // The number of files is not checked as it is for plain saves, because a backup
                // may rightly remain here.
                EXPECT_EQ(nextStartReads(disk), (FileBytes{0, 0}));
            }
        }
    }
}

TEST(SavedFileKeepingBackup, FailuresSayWhichStepFailed) {
    struct Case {
        const char* why;
        std::function<void(FakeDisk&)> set;
        SaveFailure::Step step;
    };
    // Each row blocks a different name and so stops the save at a different step: the target
    // itself, the temp file, or the backup that the old file has to be moved over.
    const Case cases[] = {
            {"read-only target", [](FakeDisk& d) { d.readOnly.insert(target); }, SaveFailure::Step::readOnly},
            {"temp cannot be written", [](FakeDisk& d) { d.locked.insert(temp); }, SaveFailure::Step::writeTemp},
            {"old file cannot be moved aside", [](FakeDisk& d) { d.locked.insert(backup); },
             SaveFailure::Step::moveAside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisk disk;
        disk.files = {{target, oldContent}};
        c.set(disk);
        SaveFailure failure;
        EXPECT_FALSE(saveKeepingBackup(disk, newContent, &failure));
        EXPECT_EQ(failure.step, c.step);
        // Uses at() because [] would add an empty entry for a missing target, while at() throws.
        EXPECT_EQ(disk.files.at(target), oldContent);
        EXPECT_FALSE(disk.exists(temp));
    }
}

// A second check, to show that the reader obeys the caller's rule: {'{', '}'} passes and {'{'}
// does not. Emptiness is tested first, since back() needs at least one byte.
bool endsWithBrace(const FileBytes& content) {
    return !content.empty() && content.back() == '}';
}

// ---- a group of files saved together ----

const std::string marker = "pack/pack_save.marker";
const std::string first = "pack/pack.json";
const std::string second = "pack/score.dat";
// All four contents differ, so a file saved under the other one's name is noticed as well as an
// old one left in place.
const FileBytes oldFirst{'o', '1'};
const FileBytes oldSecond{0, 1};
const FileBytes newFirst{'n', '1', '!'};
const FileBytes newSecond{1, 0, 255};

bool saveGroup(FakeDisk& disk, SaveFailure* failure = nullptr) {
    return writeSavedGroup(marker, {{first, newFirst}, {second, newSecond}}, disk, failure);
}

// Gets only the paths, no contents, so whatever it completes must come from what the save left on
// the disk. The paths must be the ones saveGroup writes.
bool finishGroup(FakeDisk& disk) {
    return finishSavedGroup(marker, {first, second}, disk);
}

// Both old or both new: never one of each.
void expectOnePair(FakeDisk& disk, const std::string& why) {
    // Read straight from the disk, because this group has no backups to fall back on. A missing
    // file gives an empty optional, which equals neither content and fails the check.
    std::optional<FileBytes> a = disk.read(first);
    std::optional<FileBytes> b = disk.read(second);
    const bool old = a == oldFirst && b == oldSecond;
    const bool fresh = a == newFirst && b == newSecond;
    EXPECT_TRUE(old || fresh) << why;
}

struct GroupStart {
    const char* why;
    std::map<std::string, FileBytes> files;
};
// Both files hold their old content in every row, which expectOnePair and the failure test depend
// on. The rows differ only in what lies beside them: new files without a marker, a marker still
// under its temp name, or a marker with no new files left to place.
const GroupStart groupStarts[] = {
        {"both files", {{first, oldFirst}, {second, oldSecond}}},
        {"temps of a save that never committed",
         {{first, oldFirst}, {second, oldSecond}, {first + ".new", {7}}, {second + ".new", newSecond}}},
        {"an uncommitted marker", {{first, oldFirst}, {second, oldSecond}, {marker + ".tmp", {'x'}}}},
        {"a marker whose files are all in place", {{first, oldFirst}, {second, oldSecond}, {marker, {'x'}}}},
        {"a torn temp of the single writer beside them",
         {{first, oldFirst}, {second, oldSecond}, {second + ".tmp", {9}}}},
};

// Two nested sweeps: the save ends at each of its calls, and from each state so left the finishing
// is ended at each of its own calls. Then finishing again must give one whole pair and a clean
// folder.
TEST(SavedGroup, EndingAtEveryCallLeavesEveryFileOldOrEveryFileNew) {
    for (const GroupStart& start : groupStarts) {
        FakeDisk clean;
        clean.files = start.files;
        ASSERT_TRUE(saveGroup(clean)) << start.why;
        // Works on a copy: what is expected to stay is erased from it, and anything that remains,
        // such as a marker or a .new file, is a leftover.
        std::map<std::string, FileBytes> left = clean.files;
        left.erase(first);
        left.erase(second);
        left.erase(second + ".tmp"); // the single writer's, never the group's
        EXPECT_TRUE(left.empty()) << start.why << ": leftovers after a good save";
        // The power going right after a good save loses nothing of it.
        clean.powerCut();
        expectOnePair(clean, std::string(start.why) + ", power cut after the save");
        EXPECT_EQ(clean.read(first), newFirst) << start.why;
        // Stops at the last call, since a power cut after a completed save was checked just above.
        for (int at = 1; at <= clean.calls; at++) {
            for (const bool powerCut : {false, true}) {
                FakeDisk disk;
                disk.files = start.files;
                disk.crashAt = at;
                EXPECT_THROW(saveGroup(disk), Crash) << start.why << ", call " << at;
                if (powerCut) {
                    disk.powerCut();
                }
                // The next start finishes or undoes the save; it may itself be cut short at any call.
                const FakeDisk ended = disk;
                // How many calls finishing needs depends on where the save ended, so the loop has
                // no fixed bound. If it takes three calls, finishAt 1 to 3 crash, 4 runs through,
                // and the loop ends after checking that run too.
                for (int finishAt = 1;; finishAt++) {
                    FakeDisk again = ended;
                    // The copy brings along the count of the save. Without the reset, finishAt
                    // would be compared with a count that already stands past it.
                    again.calls = 0;
                    again.crashAt = finishAt;
                    bool crashed = false;
                    try {
                        // The returned value is not looked at, as this attempt may be cut short;
                        // the second one below has to succeed.
                        finishGroup(again);
                    } catch (const Crash&) {
                        crashed = true;
                    }
                    again.crashAt = 0;
                    // Must also hold when the first attempt ran to its end: finishing with nothing
                    // left to do counts as success.
                    EXPECT_TRUE(finishGroup(again));
                    expectOnePair(again, std::string(start.why) + ", call " + std::to_string(at) +
                                                 (powerCut ? ", power cut" : "") + ", finish call " +
                                                 std::to_string(finishAt));
                    EXPECT_FALSE(again.exists(marker));
                    EXPECT_FALSE(again.exists(first + ".new"));
                    EXPECT_FALSE(again.exists(second + ".new"));
                    again.calls = 0;
                    ASSERT_TRUE(saveGroup(again)) << "the next save goes through";
                    EXPECT_EQ(again.read(first), newFirst);
                    EXPECT_EQ(again.read(second), newSecond);
                    if (!crashed) {
                        break;
                    }
                }
            }
        }
    }
}

// Which rule applies depends on the result: success needs both files new, a failure at the replace
// step needs a marker to finish from, and any other failure needs both files old.
TEST(SavedGroup, AFailingCallKeepsBothOldOrFinishesBoth) {
    for (const GroupStart& start : groupStarts) {
        FakeDisk clean;
        clean.files = start.files;
        ASSERT_TRUE(saveGroup(clean));
        for (int at = 1; at <= clean.calls; at++) {
            FakeDisk disk;
            disk.files = start.files;
            disk.failAt = at;
            SaveFailure failure;
            const bool saved = saveGroup(disk, &failure);
            const std::string why = std::string(start.why) + ", call " + std::to_string(at);
            if (saved) {
                EXPECT_EQ(disk.read(first), newFirst) << why;
                EXPECT_EQ(disk.read(second), newSecond) << why;
            } else if (failure.step == SaveFailure::Step::replace) {
                // Committed but not in place: the next finish completes it.
                EXPECT_TRUE(disk.exists(marker)) << why;
                disk.failAt = 0;
                EXPECT_TRUE(finishGroup(disk)) << why;
                EXPECT_EQ(disk.read(first), newFirst) << why;
                EXPECT_EQ(disk.read(second), newSecond) << why;
            } else {
                // Every other step must come before the commit, so the old pair is untouched and
                // the .new files have been cleared away.
                EXPECT_EQ(disk.read(first), oldFirst) << why;
                EXPECT_EQ(disk.read(second), oldSecond) << why;
                EXPECT_FALSE(disk.exists(first + ".new")) << why;
                EXPECT_FALSE(disk.exists(second + ".new")) << why;
            }
        }
    }
}

TEST(SavedGroup, AReadOnlyOrLockedFileKeepsBothAsTheyWere) {
    struct Row {
        const char* why;
        std::function<void(FakeDisk&)> set;
        SaveFailure::Step step;
    };
    // With the second file read-only, the refusal must come before the first is replaced, or the
    // pair would be split. In the rows with a locked temp name, files already written for the
    // group have to be removed again.
    const Row rows[] = {
            {"the second file is read-only", [](FakeDisk& d) { d.readOnly.insert(second); },
             SaveFailure::Step::readOnly},
            {"the first file is read-only", [](FakeDisk& d) { d.readOnly.insert(first); }, SaveFailure::Step::readOnly},
            {"the second temp cannot be written", [](FakeDisk& d) { d.locked.insert(second + ".new"); },
             SaveFailure::Step::writeTemp},
            {"the marker cannot be written", [](FakeDisk& d) { d.locked.insert(marker + ".tmp"); },
             SaveFailure::Step::writeTemp},
    };
    for (const Row& row : rows) {
        FakeDisk disk;
        disk.files = {{first, oldFirst}, {second, oldSecond}};
        row.set(disk);
        SaveFailure failure;
        EXPECT_FALSE(saveGroup(disk, &failure)) << row.why;
        EXPECT_EQ(failure.step, row.step) << row.why;
        EXPECT_EQ(disk.read(first), oldFirst) << row.why;
        EXPECT_EQ(disk.read(second), oldSecond) << row.why;
        EXPECT_EQ(disk.files.size(), 2u) << row.why << ": nothing left behind";
    }
}

TEST(SavedFile, ReaderFallsBackToTheBackup) {
    const FileBytes json{'{', '}'};
    const FileBytes torn{'{'};
    struct Case {
        const char* why;
        std::map<std::string, FileBytes> files;
        std::set<std::string> locked;
        ContentCheck check;
        std::optional<FileBytes> read;
    };
    // Nothing on the disk gives nullopt, while an empty file gives empty bytes. If neither file
    // passes the check, content is still returned and the caller has to judge it, as with torn in
    // the last row. A locked target counts as unreadable, and a temp file is not read even when it
    // is the only one.
    const Case cases[] = {
            {"the file", {{target, oldContent}, {backup, newContent}}, {}, notEmpty, oldContent},
            {"no file", {{backup, oldContent}}, {}, notEmpty, oldContent},
            {"an empty file", {{target, {}}, {backup, oldContent}}, {}, notEmpty, oldContent},
            {"an empty file alone", {{target, {}}}, {}, notEmpty, FileBytes{}},
            {"an empty file, an empty backup", {{target, {}}, {backup, {}}}, {}, notEmpty, FileBytes{}},
            {"a locked file", {{target, oldContent}, {backup, newContent}}, {target}, notEmpty, newContent},
            {"nothing", {}, {}, notEmpty, std::nullopt},
            {"only a temp file", {{temp, newContent}}, {}, notEmpty, std::nullopt},
            {"the caller's check", {{target, torn}, {backup, json}}, {}, endsWithBrace, json},
            {"the caller's check fails both", {{target, torn}, {backup, torn}}, {}, endsWithBrace, torn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeDisk disk;
        disk.files = c.files;
        disk.locked = c.locked;
        EXPECT_EQ(readSavedFile(target, backupName, c.check, disk), c.read);
    }
}

// A rename cannot move a file to another volume, so both names must lie in the target's own
// folder. Either slash ends the folder part, a path without one gives the bare backup name, and
// .tmp is added after the extension.
TEST(SavedFile, BackupAndTempSitBesideTheTarget) {
    EXPECT_EQ(savedFileBackupPath("packs/a/score.dat", "score_backup.dat"), "packs/a/score_backup.dat");
    EXPECT_EQ(savedFileBackupPath("packs\\a\\t.json", "t.json.backup"), "packs\\a\\t.json.backup");
    EXPECT_EQ(savedFileBackupPath("pack.json", "pack_backup.json"), "pack_backup.json");
    EXPECT_EQ(savedFileTempPath("packs/a/score.dat"), "packs/a/score.dat.tmp");
}

// The same rules on the real disk of the build.
class SavedFileOnDisk : public ::testing::Test {
protected:
    // The folder carries the name of the test, so different tests do not share one. It is emptied
    // first, because a run that was ended before TearDown leaves its files behind.
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("vantrel-saved-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        std::error_code ignored;
        // Write rights are given back first, since Windows may refuse to delete a read-only file.
        // Errors are collected and ignored here: cleaning up should not decide the result of a
        // test.
        for (const auto& entry : fs::directory_iterator(_dir, ignored)) {
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        }
        fs::remove_all(_dir, ignored);
    }
    std::string path(const std::string& name) const { return (_dir / name).string(); }
    // Writes with plain stdio, so the starting files do not depend on the writer under test.
    // Binary mode keeps Windows from changing line-end bytes. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void put(const std::string& name, const FileBytes& bytes) {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Lists whatever lies in the folder, directories too, so comparing the set reveals a forgotten
    // temp or backup.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    fs::path _dir;
};

TEST_F(SavedFileOnDisk, LeftoversOfAnInterruptedSaveDoNotBlock) {
    struct Case {
        const char* why;
        std::map<std::string, FileBytes> before;
        bool readOnlyBackup;
    };
    const Case cases[] = {
            {"no file", {}, false},
            {"an old file", {{"score.dat", oldContent}}, false},
            {"a stale backup", {{"score.dat", oldContent}, {"score_backup.dat", {9}}}, false},
            {"a stale read-only backup", {{"score.dat", oldContent}, {"score_backup.dat", {9}}}, true},
            {"only the backup", {{"score_backup.dat", oldContent}, {"score.dat.tmp", newContent}}, false},
            {"half a temp file", {{"score.dat", oldContent}, {"score.dat.tmp", {7}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // SetUp runs once per test, not per row, so the folder is reset by hand, read-only files
        // included.
        for (const auto& entry : fs::directory_iterator(_dir)) {
            fs::permissions(entry.path(), fs::perms::owner_all);
        }
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        for (const auto& [name, bytes] : c.before) {
            put(name, bytes);
        }
        // Comes after put, which could not open a file for writing that is already read-only.
        if (c.readOnlyBackup) {
            fs::permissions(path("score_backup.dat"),
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        if (!c.before.empty()) {
            // Every row with files must read as oldContent before the save. In the row with only
            // the backup, the temp file holds newContent and has to be ignored.
            EXPECT_EQ(readSavedFile(path("score.dat"), backupName), oldContent);
        }
        ASSERT_TRUE(writeSavedFile(path("score.dat"), backupName, newContent));
        EXPECT_EQ(readSavedFile(path("score.dat"), backupName), newContent);
        EXPECT_EQ(names(), (std::set<std::string>{"score.dat"}));
    }
}

TEST_F(SavedFileOnDisk, ReadOnlyTargetIsKept) {
    put("score.dat", oldContent);
    // On POSIX a rename needs rights on the folder, not on the file it replaces, so the writer has
    // to look at the file itself to refuse.
    fs::permissions(path("score.dat"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(writeSavedFile(path("score.dat"), backupName, newContent));
    EXPECT_EQ(readSavedFile(path("score.dat"), backupName), oldContent);
    EXPECT_EQ(names(), (std::set<std::string>{"score.dat"}));
}

TEST_F(SavedFileOnDisk, MissingFolderFails) {
    // The writer does not create folders; the empty listing below shows that it left nothing
    // behind either.
    EXPECT_FALSE(writeSavedFile(path("gone/score.dat"), backupName, newContent));
    EXPECT_FALSE(readSavedFile(path("gone/score.dat"), backupName).has_value());
    EXPECT_TRUE(names().empty());
    // A folder where the file should be is neither read nor replaced.
    fs::create_directories(_dir / "score.dat");
    EXPECT_FALSE(writeSavedFile(path("score.dat"), backupName, newContent));
    // A folder could be renamed just like a file, so this makes sure it was not moved aside to the
    // backup name.
    EXPECT_TRUE(fs::is_directory(_dir / "score.dat"));
    EXPECT_EQ(names(), (std::set<std::string>{"score.dat"}));
}

TEST_F(SavedFileOnDisk, EmptyContentIsSaved) {
    put("score.dat", oldContent);
    // Having no bytes to write is not a failure. The size is taken from the disk directly, so the
    // reader's treatment of empty files plays no part.
    ASSERT_TRUE(writeSavedFile(path("score.dat"), backupName, {}));
    EXPECT_EQ(fs::file_size(_dir / "score.dat"), 0u);
    EXPECT_EQ(names(), (std::set<std::string>{"score.dat"}));
}

} // namespace
