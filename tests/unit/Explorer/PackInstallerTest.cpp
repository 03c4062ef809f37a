// The installer: the archive path and folder from a link, the step texts, and installs from memory
// into a scratch packs folder. Hostile archives are refused before the disk changes; a disk that
// fails or ends the process at any call leaves the installed pack as it was, or the new one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Explorer/PackInstaller.hpp"
#include "Network/Http.hpp"
#include "ZipWriter.hpp"
#include "TestFiles.hpp"

namespace {

namespace fs = std::filesystem;

// ---- links ----

TEST(PackDownloadTarget, FromLink) {
    // A null zipPath marks a link that must be refused, and its folder is null too. For an
    // accepted link, zipPath is the path to request from the server and folder is the name the
    // pack gets below the packs folder.
    struct Case {
        PackServer server;
        const char* link;
        const char* zipPath; // null: refused
        const char* folder;
    };
    const std::vector<Case> cases = {
            {{"srv", 80}, "http://srv/p/x/", "/p/x.zip", "x"},
            {{"srv", 8000}, "http://srv:8000/p/x/", "/p/x.zip", "x"},
            {{"srv", 80}, "http://srv/x/", "/x.zip", "x"},
            {{"srv", 80}, "http://srv/packs/My%20Pack/", "/packs/My%20Pack.zip", "My%20Pack"},
            // another server, or this one on another port
            {{"srv", 80}, "http://other/p/x/", nullptr, nullptr},
            {{"srv", 80}, "http://srvx/p/x/", nullptr, nullptr},
            {{"srv", 80}, "http://srv:8000/p/x/", nullptr, nullptr},
            {{"srv", 8000}, "http://srv/p/x/", nullptr, nullptr},
            {{"srv", 80}, "https://srv/p/x/", nullptr, nullptr},
            // short or without the closing slash
            {{"srv", 80}, "", nullptr, nullptr},
            {{"srv", 80}, "http", nullptr, nullptr},
            {{"srv", 80}, "http://srv", nullptr, nullptr},
            {{"srv", 80}, "http://srv/", nullptr, nullptr},
            {{"srv", 80}, "http://srv//", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x", nullptr, nullptr},
            // paths that climb or would change the request
            {{"srv", 80}, "http://srv/../", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/../x/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/./x/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/..\\x/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p\\q/x/", nullptr, nullptr}, // no URL path character
            {{"srv", 80}, "http://srv/p//x/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x y/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x\r\nHost: evil/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x?y=1/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x#y/", nullptr, nullptr},
            // folder names Windows would not keep as given
            {{"srv", 80}, "http://srv/p/CON/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/nul.txt/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/com1/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/x./", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/a:b/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/a*b/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/a|b/", nullptr, nullptr},
            {{"srv", 80}, "http://srv/p/a\"b/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Names the link in any failure below, since the cases share the same checks.
        SCOPED_TRACE(c.link);
        std::string refusal;
        const std::optional<PackDownloadTarget> target = packDownloadTarget(c.server, c.link, &refusal);
        if (c.zipPath == nullptr) {
            EXPECT_FALSE(target.has_value());
            // The refusal quotes the link unchanged, even one with line breaks, and names the
            // server it was measured against. packServerUrl ends without a slash, so one is added
            // here.
            EXPECT_EQ(refusal, "Pack download refused: the link " + std::string(c.link) + " is not a pack folder on " +
                                       packServerUrl(c.server) + "/");
        } else {
            // Asserted because the next lines read through the optional, which is undefined when
            // it is empty.
            ASSERT_TRUE(target.has_value());
            EXPECT_EQ(target->zipPath, c.zipPath);
            EXPECT_EQ(target->folderName, c.folder);
            // An accepted link leaves the caller's refusal text untouched.
            EXPECT_TRUE(refusal.empty());
        }
    }
}

// Four step texts and a closing one, all built from the archive path. Only the first four carry a
// step number; the last turns the order round and puts the path on the second line.
TEST(PackDownloadTarget, StepTexts) {
    const std::array<std::string, 5> texts = packDownloadStepTexts("/p/x.zip");
    EXPECT_EQ(texts[0], "<color AAAAFF>/p/x.zip</color><br>Step 1/4: Downloading");
    EXPECT_EQ(texts[1], "<color AAAAFF>/p/x.zip</color><br>Step 2/4: Verifying file integrity");
    EXPECT_EQ(texts[2], "<color AAAAFF>/p/x.zip</color><br>Step 3/4: Extracting files");
    EXPECT_EQ(texts[3], "<color AAAAFF>/p/x.zip</color><br>Step 4/4: Reloading packs");
    EXPECT_EQ(texts[4], "Successfully downloaded<br><color AAAAFF>/p/x.zip</color>");
}

// The folder is the search pattern without its last separator and star, and a path without a star
// comes back as it is. The staging folder has to lie beside the packs, not among them, so a
// closing slash is dropped before the suffix is added: /game/packs/ would otherwise give
// /game/packs/.install.
TEST(PackDownloadTarget, FoldersFromThePackSearchPattern) {
    EXPECT_EQ(packsFolderOf("C:\\game\\Vantrel\\packs\\*"), "C:\\game\\Vantrel\\packs");
    EXPECT_EQ(packsFolderOf("packs/*"), "packs");
    EXPECT_EQ(packsFolderOf("packs"), "packs");
    EXPECT_EQ(installStagingFolder("C:\\game\\packs"), "C:\\game\\packs.install");
    EXPECT_EQ(installStagingFolder("/game/packs/"), "/game/packs.install");
}

// ---- a scratch packs folder ----

using Tree = std::map<std::string, std::string>; // relative path -> content, "<dir>" for folders

// A box text as this build shows it: names in the system's code page (natively as they are).
std::string inCodePage(const std::string& text) {
    // When the code page cannot hold the text there is no converted form and the text is used
    // unchanged. The case of a name beyond the code page relies on that, as its message is
    // expected with the name in UTF-8.
    return systemInstallDisk().systemName(text).value_or(text);
}

// Two snapshots compare equal when the same relative paths hold the same bytes. Folders are
// entries of their own, so a leftover empty folder shows up as a difference. Times and permissions
// are not recorded.
Tree snapshot(const fs::path& root) {
    Tree tree;
    // A missing folder gives an empty tree, the same as an empty one. Tests that need to tell them
    // apart ask fs::exists.
    if (!fs::exists(root))
        return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Forward slashes on every platform, so the expected trees can be written once.
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            tree[name] = "<dir>";
        } else {
            // Binary mode, because a text stream on Windows would turn CR LF into LF and hide a
            // difference in the bytes.
            std::ifstream file(entry.path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return tree;
}

using TestFiles::writeFile;

// GoogleTest builds a new fixture object for each test, so the counters and the folder start
// fresh. Within one test they carry over from install to install, and a test that loops over cases
// clears lines or removes the pack itself.
class Scratch : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The clock value and the test's name together keep parallel test processes out of each
        // other's folders.
        _root = fs::temp_directory_path() /
                ("vantrel-install-" + std::to_string(stamp) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(_root);
        // Only the empty packs folder exists at the start. The pack "x" and the staging folder are
        // absent, so a test that wants a reinstall has to write the old pack first.
        fs::create_directories(_root / "packs");
    }
    void TearDown() override { fs::remove_all(_root); }

    // The folder above the packs: the packs and the staging folder beside them.
    fs::path root() const { return _root; }
    // Given with forward slashes, because the installer puts this text into its messages and the
    // tests compare those character by character.
    std::string packs() const { return (_root / "packs").generic_string(); }
    // The last part must be the same as target.folderName, or the tests would look at a folder the
    // installer does not write.
    fs::path installed() const { return _root / "packs" / "x"; }

    // Runs one install from memory, without any download. The defaults are the real limits and the
    // real disk; a test swaps in small limits to reach them cheaply, or a disk of its own to watch
    // or break the calls.
    InstallOutcome install(const std::string& archive, const PackInstallLimits& limits = {},
                           InstallDisk& disk = systemInstallDisk()) {
        PackArchive bytes;
        bytes.bytes = archive;
        InstallEvents events;
        // Both callbacks write into the fixture, so they are usable only while this object lives;
        // the install is finished before the function returns.
        events.advance = [this] { advances++; };
        events.say = [this](const std::string& line) { lines.push_back(line); };
        return installPackArchive(bytes, target, packs(), events, disk, limits);
    }

    // The archive path is what the failure texts quote, and the folder name is where the pack
    // goes.
    const PackDownloadTarget target{"/p/x.zip", "x"};
    // Counts over all installs of one test, so it is meaningful after a single install only.
    int advances = 0;
    std::vector<std::string> lines;

private:
    fs::path _root;
};

// The folder trials has an entry of its own while trials/one and trials/two have none, so the
// installer must create missing parents as well. The icon begins with the eight bytes of the PNG
// signature, whose CR LF and LF would be changed by writing in text mode on Windows. Five entries,
// numbered 0 to 4: a test that appends one gets number 5.
const std::vector<ZipItem> samplePack = {
        {"pack.json", R"({"name": "X", "scenarios": []})"},
        {"icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'i'), true},
        {"trials/", ""},
        {"trials/one/trial.json", std::string(5000, 't'), true},
        {"trials/two/trial.json", "{}"},
};

// What samplePack must look like on disk, folders without an entry of their own included. Each
// call returns a new tree, so a test can add the scores it expects without touching other tests.
// Keep it in step with samplePack.
Tree sampleTree() {
    return {{"pack.json", R"({"name": "X", "scenarios": []})"},
            {"icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'i')},
            {"trials", "<dir>"},
            {"trials/one", "<dir>"},
            {"trials/one/trial.json", std::string(5000, 't')},
            {"trials/two", "<dir>"},
            {"trials/two/trial.json", "{}"}};
}

TEST_F(Scratch, FirstInstall) {
    const InstallOutcome outcome = install(makeZip(samplePack));
    ASSERT_TRUE(outcome.installed) << outcome.failureText;
    EXPECT_EQ(snapshot(installed()), sampleTree());
    // An install from memory moves the step display on twice; a download adds one more before it,
    // for the finished transfer.
    EXPECT_EQ(advances, 2);
    // the staging folder beside the packs is gone, nothing else changed
    EXPECT_EQ(snapshot(root()).count("packs.install"), 0u);
    // Each entry is named once, in archive order, and a folder entry counts like a file.
    EXPECT_EQ(lines, (std::vector<std::string>{"pack.json", "icon.png", "trials/", "trials/one/trial.json",
                                               "trials/two/trial.json"}));
}

// Each case installs over a pack holding the player's files, or over nothing, with an archive that
// may bring score files. The tree expected is the same in all of them: the new pack plus exactly
// what the player had. On a first install the archive's scores are left out as well, so nobody
// starts with the author's ranks.
TEST_F(Scratch, ReinstallKeepsThePlayersScores) {
    // The loader reads score_backup.dat when score.dat is missing: both are the player's, never the
    // archive's, whatever their case.
    struct Case {
        const char* reason;
        std::vector<std::string> archiveBrings;
        // An empty tree also means that no old pack.json is written, so the pack folder does not
        // exist before the install.
        Tree playerHas; // absent: a first install
    };
    const std::vector<Case> cases = {
            {"archive without scores", {}, {{"score.dat", "player ranks"}}},
            {"archive with its own scores", {"score.dat"}, {{"score.dat", "player ranks"}}},
            {"archive with its own scores in capitals", {"SCORE.DAT"}, {{"score.dat", "player ranks"}}},
            {"no scores anywhere", {"score.dat"}, {}},
            {"first install, archive with a score backup", {"score_backup.dat"}, {}},
            {"first install, archive with both", {"score.dat", "Score_Backup.DAT"}, {}},
            {"the player's backup alone", {"score_backup.dat"}, {{"score_backup.dat", "player backup"}}},
            {"the player's scores and backup",
             {"score.dat", "score_backup.dat"},
             {{"score.dat", "player ranks"}, {"score_backup.dat", "player backup"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove_all(installed());
        if (!c.playerHas.empty()) {
            writeFile(installed() / "pack.json", "old");
            // Not in the archive, so it must be gone afterwards: a reinstall replaces the folder
            // and does not merge into it.
            writeFile(installed() / "gone.txt", "a file of the old version");
        }
        for (const auto& [name, content] : c.playerHas)
            writeFile(installed() / name, content);
        std::vector<ZipItem> items = samplePack;
        // Any content that differs from the player's would do; if these bytes reached the disk,
        // the tree comparison below would fail.
        for (const std::string& name : c.archiveBrings)
            items.push_back({name, std::string("\x03\x03\x03\x03", 4)});
        // The lines of the case before would otherwise satisfy the search for this case's
        // messages.
        lines.clear();
        const InstallOutcome outcome = install(makeZip(items));
        ASSERT_TRUE(outcome.installed) << outcome.failureText;
        // Starts from the new pack and lays the player's files over it. With SCORE.DAT in the
        // archive and score.dat on the disk the result holds score.dat with "player ranks" and no
        // second file in capitals.
        Tree expected = sampleTree();
        for (const auto& [name, content] : c.playerHas)
            expected[name] = content;
        EXPECT_EQ(snapshot(installed()), expected);
        // Leaving a file out is said on the console with the name as the archive spells it, here
        // Score_Backup.DAT and not the lower case form.
        for (const std::string& name : c.archiveBrings)
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "Keeping the player's scores: the archive's " + name + " is not installed"),
                      lines.end());
    }
}

TEST_F(Scratch, AReinstallCarriesTheRanksOfACommittedSave) {
    // The pack editor's save of pack.json and score.dat was committed (its marker is there) but cut
    // short before score.dat was replaced: the newer ranks wait in the group file.
    writeFile(installed() / "pack.json", "old");
    writeFile(installed() / "score.dat", "older ranks");
    writeFile(installed() / "score.dat.new", "newer ranks");
    writeFile(installed() / "pack.json.new", "edited");
    // The marker's presence is what counts here; it is empty.
    writeFile(installed() / "pack_save.marker", "");
    const InstallOutcome outcome = install(makeZip(samplePack));
    ASSERT_TRUE(outcome.installed) << outcome.failureText;
    Tree expected = sampleTree();
    // Only the ranks come over from the interrupted save. The edited pack.json gives way to the
    // archive's, and neither the marker nor the .new files may appear in the new folder, because
    // the whole tree is compared.
    expected["score.dat"] = "newer ranks";
    EXPECT_EQ(snapshot(installed()), expected);

    // Without the marker the group file was never committed: the ranks in place are the player's.
    fs::remove_all(installed());
    writeFile(installed() / "pack.json", "old");
    writeFile(installed() / "score.dat", "ranks");
    // The same kind of leftover as above with the marker missing, so the result must turn round:
    // "ranks" stays and the .new file is dropped.
    writeFile(installed() / "score.dat.new", "an uncommitted save");
    ASSERT_TRUE(install(makeZip(samplePack)).installed);
    expected["score.dat"] = "ranks";
    EXPECT_EQ(snapshot(installed()), expected);
}

// Climbing names, absolute paths, drive letters, network shares and stream names with a colon all
// get the same refusal. Forms such as "a/.. /b" and "... " are in the list because Windows drops
// trailing dots and blanks from a name, which can turn a harmless looking part into another one.
TEST_F(Scratch, HostileNamesAreRefusedBeforeTheDiskChanges) {
    const std::vector<std::string> names = {
            "../x",
            "a/../b",
            "a/..",
            "a\\..\\b",
            "..",
            "../",
            "/x",
            "\\x",
            "C:/x",
            "c:x",
            "\\\\server\\share\\x",
            "x:stream",
            "a/.. /b",
            "a/.../b",
            "... ",
            "a/../../../etc/passwd",
            "//x",
            "..\\",
    };
    writeFile(installed() / "pack.json", "old");
    writeFile(installed() / "score.dat", "ranks");
    // Taken from the folder above the packs, so a staging folder left beside them, or a file that
    // climbed out of the packs, would show as well.
    const Tree before = snapshot(root());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<ZipItem> items = samplePack;
        // Appended after five good entries: the refusal must come even though everything before it
        // could have been written.
        items.push_back({name, "payload"});
        const InstallOutcome outcome = install(makeZip(items));
        EXPECT_FALSE(outcome.installed);
        // The name appears in the message exactly as it stands in the archive, without cleaning up
        // slashes or dots.
        EXPECT_EQ(outcome.failureText, "Pack download /p/x.zip failed: Zip contains a relative path: " + name);
        EXPECT_EQ(snapshot(root()), before);
    }
}

TEST_F(Scratch, NamesWindowsWouldNotKeepAreRefused) {
    writeFile(installed() / "pack.json", "old");
    const Tree before = snapshot(root());
    // Device names count in any case, in any folder and with any extension, also when blanks or
    // dots follow the stem, as in "con .txt". The bytes C2 B9, C2 B2 and C2 B3 are the superscript
    // digits one, two and three in UTF-8, which Windows accepts as port numbers after COM and LPT.
    // The list also has reserved characters, empty parts, a lone dot and trailing dots or blanks.
    const std::vector<std::string> names = {"CON", "a/nul.txt", "com1", "LPT9.log", "aux/x", "a/b<c", "a|b", "x?",
                                            "star*", "q\"uote", "trail./x", "blank /x", "a//b", "a/./b", "end.",
                                            // devices in every form Windows knows
                                            "CONIN$", "sub/conout$.txt", "con .txt", "NUL ..x", "COM\xC2\xB9.txt",
                                            "a/LPT\xC2\xB3", "COM\xC2\xB2/x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<ZipItem> items = samplePack;
        items.push_back({name, "payload"});
        const InstallOutcome outcome = install(makeZip(items));
        EXPECT_FALSE(outcome.installed);
        // Some of these names are not ASCII, so the expected text goes through the same code page
        // conversion as the installer's.
        EXPECT_EQ(outcome.failureText,
                  inCodePage("Pack download /p/x.zip failed: Zip contains an invalid file name: " + name));
        EXPECT_EQ(snapshot(root()), before);
    }
    // names that only look odd are kept
    std::vector<ZipItem> items = samplePack;
    // Near misses that must stay allowed: a longer stem, two digits after COM, the digit zero,
    // CONIN without its dollar sign, and C2 B4, which is an accent and no superscript digit. They
    // go into one archive, so a single refusal fails the check.
    for (const char* name :
         {"console.png", "nul_icon.png", "COM10.txt", ".hidden", "a.b.c", "com0", "CONIN", "COM\xC2\xB4"})
        items.push_back({name, "ok"});
    EXPECT_TRUE(install(makeZip(items)).installed);
}

// ---- archives as authors make them, written by Python's zipfile when the tests run ----

// The folder the author_archives fixture wrote its archives into.
std::string authorArchive(const std::string& name) {
    const char* folder = std::getenv("VANTREL_AUTHOR_ARCHIVES");
    if (folder == nullptr) {
        // The function returns a value, and GoogleTest's fatal assertions need a void function, so
        // the failure is recorded and an empty archive returned. The caller then fails as well, as
        // an empty body is no pack.
        ADD_FAILURE() << "VANTREL_AUTHOR_ARCHIVES is not set: run through ctest";
        return {};
    }
#ifdef _WIN32
    const std::string path = std::string("Z:") + folder + "/" + name + ".zip"; // Wine's Z: is the machine's root
#else
    const std::string path = std::string(folder) + "/" + name + ".zip";
#endif
    std::ifstream file(path, std::ios::binary);
    // Not fatal either: a file that is missing gives an empty string, and the recorded path says
    // which one.
    EXPECT_TRUE(file.good()) << path;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The trees below compare it byte for byte, so it must be the same text that the script writing
// the archives puts into pack.json.
const std::string authorDescription =
        R"({"name": "First steps", "category": "Basics", "scenarios": [{"file": "trials/one.json"}]})";

// The parameter is the name the description has in the archive. A pack that ships Pack.json keeps
// that spelling on the disk, so the expected tree needs the same.
Tree authorTree(const char* description = "pack.json") {
    return {{description, authorDescription},
            {"icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, 'i')},
            {"trials", "<dir>"},
            {"trials/one.json", R"({"type": "combo"})"}};
}

// Each archive is installed over an old pack with ranks. An accepted one must replace everything
// but the ranks, and a refused one must leave the whole scratch folder as it was.
TEST_F(Scratch, ArchivesAsAuthorsMakeThem) {
    struct Case {
        const char* archive;
        const char* why;
        Tree tree; // empty: refused with `failure`, the disk unchanged
        std::string failure;
    };
    // The names are spelled as UTF-8 bytes. A hex escape swallows every hex digit that follows it,
    // so it must be followed by another kind of character, as the dot here and the m of "mega"
    // below are.
    Tree accented = authorTree();
    accented["caf\xC3\xA9.txt"] = "coffee";
    Tree omega = authorTree();
    omega["\xCE\xA9mega.txt"] = "omega";
    const std::string prefix = "Pack download /p/x.zip failed: ";
    // Two entries for one file are refused on every platform, also where the disk could hold both,
    // and the message gives them in archive order in their own spelling. The comparison covers
    // folders, accented letters, and a file that another entry uses as a folder: "extra" beside
    // "EXTRA/b.txt". Only a name beyond the code page depends on the platform, hence the two
    // versions of that case.
    const std::vector<Case> cases = {
            {"root", "the files at the root, with folder entries", authorTree(), ""},
            {"root-stored", "stored, without folder entries", authorTree(), ""},
            {"dot-slash", "./ names the same file as the name without it", authorTree(), ""},
            {"capital-description", "Pack.json found as Windows finds it", authorTree("Pack.json"), ""},
            {"accented", "a name the code page holds, kept as named", accented, ""},
#ifdef _WIN32
            {"beyond-code-page",
             "the game's ANSI calls cannot name it",
             {},
             "Zip contains a file name this system cannot write: \xCE\xA9mega.txt"},
#else
            {"beyond-code-page", "a POSIX disk takes any UTF-8 name", omega, ""},
#endif
            {"top-folder",
             "the pack's folder zipped: the box names the folder",
             {},
             "The archive holds no pack.json at its root: it is in the folder first-steps/. The pack's files must "
             "be at the archive's root: zip the files inside the pack's folder, not the folder itself"},
            {"case-twins",
             "names that differ in case only",
             {},
             "Zip contains two entries for one file: Notes.txt and NOTES.TXT"},
            {"case-twins-accented",
             "accented letters fold too",
             {},
             "Zip contains two entries for one file: \xC3\x89t\xC3\xA9.txt and \xC3\xA9t\xC3\xA9.txt"},
            {"folder-twins",
             "the same file through folders of two cases",
             {},
             "Zip contains two entries for one file: Sub/a.txt and sub/A.txt"},
            {"file-and-folder",
             "a file and a folder of one name",
             {},
             "Zip contains two entries for one file: extra and EXTRA/b.txt"},
            {"repeated", "one name twice", {}, "Zip contains two entries for one file: notes.txt and notes.txt"},
            {"conin", "CONIN$", {}, "Zip contains an invalid file name: CONIN$"},
            {"conout", "conout$ with an extension", {}, "Zip contains an invalid file name: sub/conout$.txt"},
            {"con-blank", "a stem with a trailing blank", {}, "Zip contains an invalid file name: con .txt"},
            {"com-superscript", "COM with a superscript one", {}, "Zip contains an invalid file name: COM\xC2\xB9.txt"},
            {"lpt-superscript",
             "LPT with a superscript three",
             {},
             "Zip contains an invalid file name: trials/LPT\xC2\xB3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + ": " + c.why);
        // Cleared for each case, because an accepted archive before this one would have left its
        // files in place of the old pack.
        fs::remove_all(installed());
        writeFile(installed() / "pack.json", "old");
        writeFile(installed() / "score.dat", "ranks");
        const Tree before = snapshot(root());
        const InstallOutcome outcome = install(authorArchive(c.archive));
        if (c.tree.empty()) {
            EXPECT_FALSE(outcome.installed);
            // Converted as a whole, since the name quoted in the message may hold accented
            // letters.
            EXPECT_EQ(outcome.failureText, inCodePage(prefix + c.failure));
            EXPECT_EQ(snapshot(root()), before);
        } else {
            ASSERT_TRUE(outcome.installed) << outcome.failureText;
            Tree expected = c.tree;
            // The ranks written above are the one thing an accepted archive has to carry over.
            expected["score.dat"] = "ranks";
            EXPECT_EQ(snapshot(installed()), expected);
        }
    }
}

// Counts the calls that would change the disk, and makes none of them.
class WatchedDisk : public InstallDisk {
public:
    std::vector<std::string> changes;
    bool isFolder(const std::string& path) override { return systemInstallDisk().isFolder(path); }
    bool isFile(const std::string& path) override { return systemInstallDisk().isFile(path); }
    bool isLink(const std::string& path) override { return systemInstallDisk().isLink(path); }
    bool makeFolder(const std::string& path) override { return note("makeFolder " + path); }
    std::unique_ptr<InstallFile> create(const std::string& path) override {
        // Recorded like the others; the null file is this call's way of reporting failure.
        note("create " + path);
        return nullptr;
    }
    std::optional<std::string> read(const std::string& path) override { return systemInstallDisk().read(path); }
    bool rename(const std::string& from, const std::string& to) override { return note("rename " + from + " " + to); }
    bool removeTree(const std::string& path) override { return note("removeTree " + path); }
    std::vector<std::string> list(const std::string& folder) override { return systemInstallDisk().list(folder); }
    std::string errorText() override { return "watched"; }
    // A code page of ASCII alone.
    std::optional<std::string> systemName(const std::string& utf8) override {
        // The cast matters where char is signed: the byte CE would be negative there and pass as
        // smaller than 0x80. With it, any byte of a multi-byte UTF-8 character makes the name
        // unwritable.
        for (const char c : utf8)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        return utf8;
    }

private:
    // Returns false so that a changing call can record itself and report failure in one
    // expression.
    bool note(const std::string& call) {
        changes.push_back(call);
        return false;
    }
};

// The name checks and the CRC check refuse before the disk is asked to change anything, whatever else
// would later fail on the same entry.
TEST_F(Scratch, RefusalsComeBeforeAnyChangeOfTheDisk) {
    struct Case {
        const char* why;
        std::vector<ZipItem> items;
        std::string failure;
    };
    // The disk's ASCII code page makes the Omega name fail here on every platform, unlike with the
    // real disk. In the CRC case the five bytes of "hello" have the CRC-32 3610A686 while the
    // archive declares DEADBEEF. The device name "sub/Con .txt" combines a folder, mixed case, a
    // blank and an extension.
    const std::vector<Case> cases = {
            {"a climbing name", {{"pack.json", "{}"}, {"../x", "x"}}, "Zip contains a relative path: ../x"},
            {"a device",
             {{"pack.json", "{}"}, {"sub/Con .txt", "x"}},
             "Zip contains an invalid file name: sub/Con .txt"},
            {"a case twin",
             {{"pack.json", "{}"}, {"a.txt", "1"}, {"A.TXT", "2"}},
             "Zip contains two entries for one file: a.txt and A.TXT"},
            {"a name the code page cannot hold",
             {{"pack.json", "{}"}, {"\xCE\xA9mega.txt", "x"}},
             "Zip contains a file name this system cannot write: \xCE\xA9mega.txt"},
            {"a bad CRC",
             {{"pack.json", "{}"}, {"a.txt", "hello", false, 0xDEADBEEFu}},
             "CRC mismatch for file a.txt: expected DEADBEEF but got 3610A686"},
            {"a description one folder down",
             {{"x/pack.json", "{}"}},
             "The archive holds no pack.json at its root: it is in the folder x/. The pack's files must be at the "
             "archive's root: zip the files inside the pack's folder, not the folder itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WatchedDisk disk;
        const InstallOutcome outcome = install(makeZip(c.items), {}, disk);
        EXPECT_FALSE(outcome.installed);
        EXPECT_EQ(outcome.failureText, "Pack download /p/x.zip failed: " + c.failure);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(disk.changes.empty()) << disk.changes.front();
    }
}

TEST_F(Scratch, BrokenArchivesFailAndChangeNothing) {
    writeFile(installed() / "pack.json", "old");
    const Tree before = snapshot(root());
    std::vector<ZipItem> badCrc = samplePack;
    // Placed last and made large, so the mismatch shows up after all the other entries have been
    // checked and found good.
    badCrc.push_back({"late.bin", std::string(100000, 'q'), true, 0x12345678u});
    std::vector<ZipItem> unnamed = samplePack;
    // The sample has entries 0 to 4, which makes this one the "entry 5" of the message.
    unnamed.push_back({"", "no name"});
    // A zip keeps its directory at the end, so the first half of a good archive has lost it and
    // cannot be opened.
    const std::string good = makeZip(samplePack);
    struct Case {
        const char* reason;
        std::string archive;
        std::string failure;
    };
    // The expected texts are beginnings where the rest comes from a library or depends on computed
    // values. An empty body is reported as an archive without files, not as something that is no
    // zip. The nested description opens 100000 arrays against a limit of 64 levels, so it has to
    // be refused without following them all down.
    const std::vector<Case> cases = {
            {"CRC mismatch", makeZip(badCrc), "CRC mismatch for file late.bin: expected 12345678 but got "},
            {"entry without a name", makeZip(unnamed), "Zip contains an entry without a name (entry 5)"},
            {"not a zip", "<html>404</html>", "Can't open zip from source: "},
            {"empty body", "", "The archive holds no files"},
            {"cut short", good.substr(0, good.size() / 2), "Can't open zip from source: "},
            {"no description", makeZip({{"trial.json", "{}"}, {"sub/pack.json", "{}"}}),
             "The archive holds no pack.json"},
            // the loader would refuse these at every start
            {"description nested too deeply",
             makeZip({{"pack.json",
                       R"({"name": "X", "scenarios": [], "deep": )" + std::string(100000, '[') +
                               std::string(100000, ']') + "}",
                       true}}),
             "File pack.json is not valid: arrays and objects are nested more than 64 levels deep"},
            {"description that is no JSON", makeZip({{"pack.json", "{\"name\": "}}),
             "File pack.json is not valid: [json.exception.parse_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        lines.clear();
        const InstallOutcome outcome = install(c.archive);
        EXPECT_FALSE(outcome.installed);
        // rfind with position 0 looks at the start of the text alone, so a result of 0 means that
        // the text begins with the expected words.
        EXPECT_EQ(outcome.failureText.rfind("Pack download /p/x.zip failed: " + c.failure, 0), 0u)
                << outcome.failureText;
        EXPECT_EQ(snapshot(root()), before);
    }
}

// A name is said once its entry has passed the check, so pack.json appears and a.txt does not; the
// mismatch line stands in its place. This line and the failure text are worded separately: here
// "Expected" has a capital.
TEST_F(Scratch, CrcMismatchIsSaidOnTheConsole) {
    std::vector<ZipItem> items = {{"pack.json", "{}"}, {"a.txt", "hello", false, 0xDEADBEEFu}};
    const InstallOutcome outcome = install(makeZip(items));
    EXPECT_FALSE(outcome.installed);
    EXPECT_EQ(lines, (std::vector<std::string>{"pack.json",
                                               "CRC mismatch for file a.txt: Expected DEADBEEF but got 3610A686"}));
}

TEST_F(Scratch, ZipBombsAreRefused) {
    writeFile(installed() / "pack.json", "old");
    const Tree before = snapshot(root());
    // Small limits keep the test quick: ten entries and 1 << 20, that is 1048576 bytes, in total.
    PackInstallLimits limits;
    limits.maxEntries = 10;
    limits.maxTotalSize = 1 << 20;
    // The description and f0 to f9 make 11 entries, one more than allowed.
    std::vector<ZipItem> many = {{"pack.json", "{}"}};
    for (int i = 0; i < 10; i++)
        many.push_back({"f" + std::to_string(i), "x"});
    // Either large file would fit alone. Together with the two bytes of pack.json they make
    // 1200002, so the limit has to apply to the sum and not to single entries.
    const std::vector<ZipItem> large = {
            {"pack.json", "{}"}, {"a", std::string(600000, 'a'), true}, {"b", std::string(600000, 'b'), true}};
    // the directory understates the size: the bytes read are counted all the same
    const std::vector<ZipItem> lying = {{"pack.json", "{}"}, {"a", std::string(2 << 20, 'a'), true, std::nullopt, 10u}};
    struct Case {
        const char* reason;
        std::vector<ZipItem> items;
        const char* failure;
    };
    // The understated archive declares 10 bytes and holds 2097152. Its expected text is empty
    // because the point is the refusal itself, whatever reason is given after the common
    // beginning.
    for (const Case& c : {Case{"too many entries", many, "The archive holds 11 entries, more than 10"},
                          Case{"too large", large, "The archive unpacks to more than 1048576 bytes"},
                          Case{"understated size", lying, ""}}) {
        SCOPED_TRACE(c.reason);
        const InstallOutcome outcome = install(makeZip(c.items), limits);
        EXPECT_FALSE(outcome.installed);
        EXPECT_EQ(outcome.failureText.rfind(std::string("Pack download /p/x.zip failed: ") + c.failure, 0), 0u)
                << outcome.failureText;
        EXPECT_EQ(snapshot(root()), before);
    }
    // An archive that declares too much is refused from its directory alone: no entry is read, so the
    // first entry's bad CRC is never seen and nothing is said of it.
    lines.clear();
    // The second entry declares 0xFFFFFF00, that is 4294967040 bytes, though it holds five. The
    // first has a wrong CRC on purpose, as a trap: reading it would end the install with a
    // different message.
    const InstallOutcome declared = install(
            makeZip({{"pack.json", "{}", false, 0x1234u}, {"a", "small", true, std::nullopt, 0xFFFFFF00u}}), limits);
    EXPECT_EQ(declared.failureText, "Pack download /p/x.zip failed: The archive unpacks to more than 1048576 bytes");
    // Neither a name nor a mismatch may have been said, which shows that reading never began.
    EXPECT_TRUE(lines.empty()) << lines.front();
    // exactly at the limits goes through
    std::vector<ZipItem> ten(many.begin(), many.begin() + 10);
    // The description and f0 to f8 are ten entries, so the limit itself is still allowed and only
    // more than that is refused.
    EXPECT_TRUE(install(makeZip(ten), limits).installed);
}

// The failure comes in the middle of writing: pack.json and the folder are listed before the long
// name. Files are first written to x.new in the staging folder, so the installed pack is not
// touched, and what was already staged has to be removed again.
TEST_F(Scratch, FileThatCannotBeWrittenLeavesTheOldPack) {
    writeFile(installed() / "pack.json", "old");
    writeFile(installed() / "score.dat", "ranks");
    const Tree before = snapshot(root());
    // a name longer than the file system takes
    const std::string name(300, 'n');
    const InstallOutcome outcome = install(makeZip({{"pack.json", "{}"}, {"a/", ""}, {"a/" + name, "too long"}}));
    EXPECT_FALSE(outcome.installed);
    // Only the beginning is compared, because the system's own error text follows the colon.
    EXPECT_EQ(outcome.failureText.rfind("Pack download /p/x.zip failed: Error opening file " + packs() +
                                                ".install/x.new/a/" + name + " for writing: ",
                                        0),
              0u)
            << outcome.failureText;
    EXPECT_EQ(snapshot(root()), before);
}

// ---- a disk that fails or ends the process at any changing call ----

struct Crash {};

// Wraps a real file and asks the shared counter before each write and before finishing, so the
// calls on a file take their numbers from the same sequence as the calls on the disk. The step
// function belongs to the disk, which must outlive the file.
class FaultyFile : public InstallFile {
public:
    FaultyFile(std::unique_ptr<InstallFile> file, std::function<int()> step) : _file(std::move(file)), _step(step) {}
    bool write(const void* data, std::size_t size) override {
        const int step = _step();
        if (step == 2) {
            _file->write(data, size / 2); // a torn write
            throw Crash{};
        }
        // On a failing step the real write is skipped, so failure here means that no byte of this
        // call reached the disk.
        return step == 0 && _file->write(data, size);
    }
    bool finish(bool durable) override {
        const int step = _step();
        if (step == 2)
            throw Crash{};
        // The real finish comes first, also on a failing step: the file is finished, and failure
        // is reported all the same. Swapping the two sides would skip it.
        return _file->finish(durable) && step == 0;
    }

private:
    std::unique_ptr<InstallFile> _file;
    std::function<int()> _step;
};

// Calls that change the disk are counted from 1; call failAt fails without effect, call crashAt ends
// the process (a Crash that nothing in the installer catches).
class FaultyDisk : public InstallDisk {
public:
    int calls = 0;
    // Zero means no such call, for this field and for crashAt, because the count is already 1 at
    // the first call.
    int failAt = 0;
    int crashAt = 0;

    bool isFolder(const std::string& path) override { return real().isFolder(path); }
    bool isFile(const std::string& path) override { return real().isFile(path); }
    bool isLink(const std::string& path) override { return real().isLink(path); }
    // The step is taken first and the real call is skipped when it is not 0. Crash leaves through
    // the exception before anything is done, and the same holds for create and rename.
    bool makeFolder(const std::string& path) override { return step() == 0 && real().makeFolder(path); }
    std::unique_ptr<InstallFile> create(const std::string& path) override {
        if (step() != 0)
            return nullptr;
        std::unique_ptr<InstallFile> file = real().create(path);
        if (!file)
            return nullptr;
        // Hands over nextStep and not step, because the file must see the value 2 itself to leave
        // half a write behind before it throws.
        return std::make_unique<FaultyFile>(std::move(file), [this] { return nextStep(); });
    }
    std::optional<std::string> read(const std::string& path) override { return real().read(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return step() == 0 && real().rename(from, to);
    }
    bool removeTree(const std::string& path) override {
        // Also nextStep, for the same reason: a crash while removing a tree has to leave it partly
        // removed, which step would prevent by throwing at once.
        const int s = nextStep();
        if (s == 2) {
            // part of the tree goes before the end: the first file found
            for (const std::string& name : real().list(path))
                if (real().isFile(path + "/" + name)) {
                    real().removeTree(path + "/" + name);
                    break;
                }
            throw Crash{};
        }
        return s == 0 && real().removeTree(path);
    }
    std::vector<std::string> list(const std::string& folder) override { return real().list(folder); }
    std::string errorText() override { return "injected failure"; }

private:
    static InstallDisk& real() { return systemInstallDisk(); }
    // 0 go, 1 fail, 2 crash
    int nextStep() {
        // Counted before comparing, so numbers start at 1. Reads and questions about the disk do
        // not come through here and do not shift the numbering.
        calls++;
        return calls == crashAt ? 2 : calls == failAt ? 1 : 0;
    }
    // For calls that either happen or do not; a crash has nothing to leave half done, so it is
    // thrown from here.
    int step() {
        const int s = nextStep();
        if (s == 2)
            throw Crash{};
        return s;
    }
};

// First counts the changing calls of an undisturbed install, then repeats the install once for
// each of them failing and once for each of them ending the process. After a failure the pack on
// the disk must be the one the outcome reports. After a crash, recovery must leave the old or the
// new pack whole. In both cases the neighbouring pack is untouched and the next install succeeds.
TEST_F(Scratch, AnyFailureOrCrashLeavesOneWholePack) {
    std::vector<ZipItem> items = samplePack;
    // The new pack is expected with the player's "ranks", so a run that let this file through
    // would fail the comparison.
    items.push_back({"score.dat", "the author's ranks"});
    const std::string archive = makeZip(items);
    Tree oldPack = {{"pack.json", "old"}, {"old.txt", "old file"}, {"score.dat", "ranks"}};
    Tree newPack = sampleTree();
    newPack["score.dat"] = "ranks";

    // How many changing calls a whole install makes.
    const auto reset = [&] {
        // Everything goes, the staging folder included, so that one run's leftovers do not change
        // how many calls the next one makes. The pack "other" is there to notice damage outside
        // the pack being installed.
        fs::remove_all(root());
        fs::create_directories(root() / "packs");
        for (const auto& [name, content] : oldPack)
            writeFile(installed() / name, content);
        writeFile(root() / "packs" / "other" / "pack.json", "another pack");
    };
    reset();
    // Both trigger numbers are still 0, so nothing is injected and only the count is used.
    FaultyDisk counting;
    ASSERT_TRUE(install(archive, {}, counting).installed);
    const int total = counting.calls;
    // Guards the loops below: with a count near zero they would pass while trying almost nothing.
    ASSERT_GT(total, 10);

    for (int mode = 0; mode < 2; mode++) {
        for (int at = 1; at <= total; at++) {
            SCOPED_TRACE((mode == 0 ? "fail at " : "crash at ") + std::to_string(at));
            // Each run must start from the same disk as the counting run, or call number "at"
            // would be a different call.
            reset();
            FaultyDisk disk;
            (mode == 0 ? disk.failAt : disk.crashAt) = at;
            bool crashed = false;
            InstallOutcome outcome;
            try {
                outcome = install(archive, {}, disk);
            } catch (const Crash&) {
                crashed = true;
            }
            if (crashed) {
                // the next start repairs what the crash cut
                recoverPackInstalls(packs());
            }
            const Tree now = snapshot(installed());
            // After a crash the outcome was never returned, and the cut may lie before or after
            // the new pack went in, so either whole pack is accepted. Without a crash the outcome
            // is known and decides which one must be there: a late call may fail and still leave
            // the install reported as done.
            if (crashed) {
                EXPECT_TRUE(now == oldPack || now == newPack) << "a broken pack is installed";
            } else {
                EXPECT_EQ(now, outcome.installed ? newPack : oldPack) << outcome.failureText;
            }
            EXPECT_EQ(snapshot(root() / "packs" / "other").at("pack.json"), "another pack");
            // nothing but the packs and (until the next install) the staging folder
            for (const auto& entry : fs::directory_iterator(root()))
                EXPECT_TRUE(entry.path().filename() == "packs" || entry.path().filename() == "packs.install")
                        << entry.path();
            for (const auto& entry : fs::directory_iterator(root() / "packs"))
                EXPECT_TRUE(entry.path().filename() == "x" || entry.path().filename() == "other") << entry.path();
            // and the next install goes through
            const InstallOutcome again = install(archive);
            // This install uses the real disk and has to cope with whatever the disturbed run left
            // in the staging folder, which must be gone afterwards.
            EXPECT_TRUE(again.installed) << again.failureText;
            EXPECT_EQ(snapshot(installed()), newPack);
            EXPECT_FALSE(fs::exists(root() / "packs.install"));
        }
    }
}

// An earlier install cut between its renames left the pack aside; when putting it back fails now, the
// install stops rather than swap the new pack in and drop the old one with the player's scores.
TEST_F(Scratch, APackLeftAsideThatCannotBePutBackStopsTheInstall) {
    // The name under which the old pack is kept while the new one is swapped in. There is no
    // packs/x here, which is the state between the two renames.
    const fs::path aside = root() / "packs.install" / "x.old";
    writeFile(aside / "pack.json", "old");
    writeFile(aside / "score.dat", "ranks");
    const Tree leftAside = snapshot(aside);
    FaultyDisk disk;
    disk.failAt = 1; // the rename that puts it back
    const InstallOutcome outcome = install(makeZip(samplePack), {}, disk);
    EXPECT_FALSE(outcome.installed);
    // Looks for a piece of the text only, as the full paths around it depend on the scratch
    // folder.
    EXPECT_NE(outcome.failureText.find("x.old back to"), std::string::npos) << outcome.failureText;
    // the next start puts it back
    recoverPackInstalls(packs());
    // Compares with the snapshot taken before the failed install, so the stopped install must not
    // have lost a file of the pack set aside.
    EXPECT_EQ(snapshot(installed()), leftAside);
    const InstallOutcome again = install(makeZip(samplePack));
    ASSERT_TRUE(again.installed) << again.failureText;
    // The complete chain: set aside, not put back, recovered, reinstalled, and the ranks are still
    // the player's.
    EXPECT_EQ(snapshot(installed()).at("score.dat"), "ranks");
}

#ifndef _WIN32
// Links made here on the POSIX disk; the sim makes them from the Linux side for the Win32 disk.

// Everything under a folder, links listed as links (never followed).
Tree snapshotWithLinks(const fs::path& root) {
    Tree tree;
    // Uses the iterator itself and not a range loop, since the call that stops it from entering a
    // folder is a member of the iterator.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).generic_string();
        // Asked before is_directory, which follows a link and would list a linked folder as an
        // ordinary one.
        if (it->is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_directory()) {
            tree[name] = "<dir>";
        } else {
            std::ifstream file(it->path(), std::ios::binary);
            tree[name] = std::string(std::istreambuf_iterator<char>(file), {});
        }
    }
    return tree;
}

TEST_F(Scratch, RemovingALinkLeavesWhatItPointsTo) {
    // Inside the scratch root, so it is cleaned up with the rest, but outside every tree that is
    // removed below.
    const fs::path outside = root() / "outside";
    writeFile(outside / "keep.txt", "not the pack's");
    writeFile(outside / "sub" / "deep.txt", "not the pack's either");
    const Tree before = snapshot(outside);
    InstallDisk& disk = systemInstallDisk();
    struct Case {
        const char* reason;
        // A function and not a ready path, because the first three cases build the same folder
        // "tree": each layout can be made only after the one before has been removed.
        std::function<fs::path()> make; // the path to remove
    };
    const std::vector<Case> cases = {
            {"a folder link inside a folder",
             [&] {
                 writeFile(root() / "tree" / "own.txt", "x");
                 fs::create_directory_symlink(outside, root() / "tree" / "assets");
                 return root() / "tree";
             }},
            {"a folder link deeper down",
             [&] {
                 fs::create_directories(root() / "tree" / "a" / "b");
                 fs::create_directory_symlink(outside, root() / "tree" / "a" / "b" / "assets");
                 return root() / "tree";
             }},
            {"a file link inside a folder",
             [&] {
                 fs::create_directories(root() / "tree");
                 fs::create_symlink(outside / "keep.txt", root() / "tree" / "keep.txt");
                 return root() / "tree";
             }},
            {"the link itself",
             [&] {
                 fs::create_directory_symlink(outside, root() / "link");
                 return root() / "link";
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const fs::path removed = c.make();
        // True for the last case and false for the others: a folder that merely contains a link is
        // not a link itself.
        EXPECT_TRUE(disk.isLink(removed.generic_string()) == (removed.filename() == "link"));
        EXPECT_TRUE(disk.removeTree(removed.generic_string()));
        // Asks about the link and not its target. Plain exists follows links and would call a link
        // gone as soon as its target was missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(removed)));
        // Both files under the target have to survive, the one in a subfolder too, which a removal
        // that descends through the link would delete.
        EXPECT_EQ(snapshot(outside), before);
    }
}

TEST_F(Scratch, AReinstallRemovesLinksInsideTheOldPackNotTheirTargets) {
    const fs::path outside = root() / "outside";
    writeFile(outside / "picture.png", "the player's own picture");
    writeFile(installed() / "pack.json", "old");
    writeFile(installed() / "score.dat", "ranks");
    // The old pack now reaches into a folder of the player's. The reinstall drops the old pack,
    // and the link has to go without the picture behind it.
    fs::create_directory_symlink(outside, installed() / "assets");
    const InstallOutcome outcome = install(makeZip(samplePack));
    ASSERT_TRUE(outcome.installed) << outcome.failureText;
    Tree expected = sampleTree();
    expected["score.dat"] = "ranks";
    // Compared with links shown as links, so a link carried into the new pack would appear as an
    // extra entry.
    EXPECT_EQ(snapshotWithLinks(installed()), expected);
    EXPECT_EQ(snapshot(outside), (Tree{{"picture.png", "the player's own picture"}}));
    EXPECT_FALSE(fs::exists(root() / "packs.install"));
}

TEST_F(Scratch, APackFolderThatIsALinkIsNotReplaced) {
    const fs::path elsewhere = root() / "elsewhere";
    writeFile(elsewhere / "pack.json", "the player's pack");
    writeFile(elsewhere / "score.dat", "ranks");
    // Here the pack folder itself is the link. Replacing it would separate the player's real
    // folder, ranks included, from the packs, so the install is refused and the message tells how
    // to go on.
    fs::create_directory_symlink(elsewhere, installed());
    // Has to record links: otherwise a link replaced by a plain folder would be listed alike.
    const Tree before = snapshotWithLinks(root());
    const InstallOutcome outcome = install(makeZip(samplePack));
    EXPECT_FALSE(outcome.installed);
    EXPECT_EQ(outcome.failureText, "Pack download /p/x.zip failed: The pack folder " + installed().generic_string() +
                                           " is a link to another folder; remove the link to install the pack there");
    EXPECT_EQ(snapshotWithLinks(root()), before);
}
#endif

// ---- the download ----

TEST_F(Scratch, DownloadFailuresAndProgress) {
    // A port other than 80, so that it has to show up in the failure text and in the Host header.
    const PackServer server{"srv", 8000};
    struct Case {
        const char* reason;
        ArchiveFetch fetch;
        bool installed;
        std::string failure;
        int advances;
    };
    HttpResponse notFound;
    notFound.code = 404;
    notFound.statusText = "Not Found";
    notFound.request = packServerRequest(server, "/p/x.zip");
    const std::string archive = makeZip(samplePack);
    // Filled by the last case's fetch and read after the loop, so the request can be checked as it
    // would be sent.
    HttpRequest asked;
    // The fetch is replaced by functions that throw or return bytes, so no network is used. A
    // failed transfer advances nothing. Bytes that arrive advance once, even when they turn out to
    // be no zip, and the good archive adds the install's two for a total of 3. An HTTP error names
    // the server and its answer, while other failures name the archive path.
    const std::vector<Case> cases = {
            {"404", [&](const HttpRequest&, const std::string&) -> PackArchive { throw HTTPErrorException(notFound); },
             false, "Pack download failed: srv:8000 responded with code 404 Not Found", 0},
            {"refused",
             [](const HttpRequest&, const std::string&) -> PackArchive {
                 throw ConnectException("Cannot connect to 127.0.0.1: refused");
             },
             false, "Pack download /p/x.zip failed: Cannot connect to 127.0.0.1: refused.", 0},
            {"not a zip",
             [](const HttpRequest&, const std::string&) {
                 return PackArchive{"<html></html>", ""};
             },
             false, "Pack download /p/x.zip failed: Can't open zip from source: Not a zip archive", 1},
            {"good",
             [&](const HttpRequest& request, const std::string&) {
                 asked = request;
                 return PackArchive{archive, ""};
             },
             true, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A counter of this case's own; the fixture's is not involved because the events are built
        // here.
        int count = 0;
        InstallEvents events;
        events.advance = [&] { count++; };
        events.say = [](const std::string&) {};
        // Exceptions from the fetch must come back as an outcome with a text; one that escaped
        // would end the test at this call.
        const InstallOutcome outcome = downloadAndInstallPack(server, target, packs(), events, c.fetch);
        EXPECT_EQ(outcome.installed, c.installed);
        EXPECT_EQ(outcome.failureText, c.failure);
        EXPECT_EQ(count, c.advances);
    }
    // The archive path is asked for as it stands in the target, and the Host line carries the port
    // because it is not 80.
    EXPECT_EQ(generateHttpRequest(asked), "GET /p/x.zip HTTP/1.1\r\nAccept: application/json\r\nHost: srv:8000\r\n"
                                          "User-Agent: Vantrel alpha 0.6.2\r\n\r\n");
    // The good case ran last, after three failures in the same folder, so the tree also shows that
    // they left nothing behind in the pack.
    EXPECT_EQ(snapshot(installed()), sampleTree());
}

} // namespace
