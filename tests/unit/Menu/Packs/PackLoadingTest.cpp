// Packs read from folders on disk: the sample set, and hostile packs.
#include <algorithm>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include "Menu/Packs/Characters.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/Locks.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "PackTestSupport.hpp"
#include "VornLib/Host.hpp"

namespace {

namespace fs = std::filesystem;
using PackTest::Box;
using PackTest::boxes;

// Gives "category:name" for each pack in the order received, so one comparison checks the order
// and also tells apart packs that share a name, such as "reimu:First steps" and "reimu-hard:First
// steps".
std::vector<std::string> names(const std::vector<std::shared_ptr<Pack>>& packs) {
    std::vector<std::string> result;
    for (const auto& pack : packs) {
        result.push_back(pack->_category + ":" + pack->_name);
    }
    return result;
}

// Keeps the order of _entries, so a comparison with a list also shows which entries were dropped
// and how the later ones moved up.
std::vector<std::string> entryNames(const Pack& pack) {
    std::vector<std::string> result;
    for (const auto& entry : pack._entries) {
        result.push_back(entry->_name);
    }
    return result;
}

// Plain substring search, case included. An empty part is found in every text, so a check needs a
// non-empty one to mean anything.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test starts with its own copy of the sample packs already loaded once, with the console
// text of that load in _console. A test that needs other global settings has to clear the registry
// and load again.
class SamplePacks : public PackTest::PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here; otherwise the copy and the load would still run.
        if (IsSkipped()) {
            return;
        }
        // Each pack is a subfolder, and without the recursive option fs::copy would leave
        // subfolders out.
        fs::copy(fs::path(PackTest::windowsPath(VANTREL_SAMPLE_PACKS)), _packs, fs::copy_options::recursive);
        _console = load();
    }
    std::string _console;
};

TEST_F(SamplePacks, RegistryOrderAndIndexes) {
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes().empty()) << boxes().front().text;
    // Packs that can be played come first, sorted by name and, for equal names, by category: reimu
    // before reimu-hard. The two incompatible ones follow in a sorted group of their own, which is
    // why "Far future" stands after "Tea talk".
    EXPECT_EQ(names(loadedPacks),
              (std::vector<std::string>{"basics:Combo basics", "marisa:Corner carry", "reimu:First steps",
                                        "reimu-hard:First steps", "scripts:Script tour", "basics:Shrine epilogue",
                                        "basics:Tea talk", "reimu:Far future", "namazu:Namazu drills"}));
    // Names are sorted and listed once: nine packs give eight names because two are called "First
    // steps". Incompatible packs are listed in their alphabetical place here, not at the end.
    EXPECT_EQ(packNameList, (std::vector<std::string>{"Combo basics", "Corner carry", "Far future", "First steps",
                                                      "Namazu drills", "Script tour", "Shrine epilogue", "Tea talk"}));
    EXPECT_EQ(packCategoryList,
              (std::vector<std::string>{"basics", "marisa", "namazu", "reimu", "reimu-hard", "scripts"}));
    EXPECT_EQ(packModeList, (std::vector<std::string>{"challenge", "combo", "tutorial"}));
    // Names and modes are keys of the same map, so a lookup needs no hint about which of the two
    // it is given.
    EXPECT_EQ(packsByNameOrMode["First steps"].size(), 2u);
    EXPECT_EQ(packsByNameOrMode["combo"].size(), 5u);
    // The packs under this mode stand in the same order as in loadedPacks, not in an order of
    // their own.
    EXPECT_EQ(names(packsByNameOrMode["tutorial"]),
              (std::vector<std::string>{"basics:Combo basics", "reimu:First steps", "scripts:Script tour",
                                        "basics:Shrine epilogue", "basics:Tea talk"}));
    // The two are "First steps" and "Far future": an incompatible pack still counts in its
    // category.
    EXPECT_EQ(packsByCategory["reimu"].size(), 2u);
    EXPECT_EQ(packsByCategory["reimu-hard"].size(), 1u);

    EXPECT_TRUE(contains(_console, "Loading packs in " + _packs.string() + "\\*\n"));
    EXPECT_TRUE(contains(_console, "Looking for pack.json in " + _packs.string() + "\\first-steps\n"));
    // Plain files in the packs location are looked into like folders.
    EXPECT_TRUE(contains(_console, _packs.string() + "\\README.md\\pack.json -> Not found...\n"));
    EXPECT_TRUE(contains(_console, _packs.string() + "\\make-pictures.py\\pack.json -> Not found...\n"));
}

// What scripts get from getTrialScores: the first pack of that name or mode in the category asked for.
TEST_F(SamplePacks, BestRanksOfThePackOfANameOrModeAndCategory) {
    // operator[] adds an empty list for an unknown key, so the size is asserted before the first
    // element is used.
    std::vector<std::shared_ptr<Pack>>& combo = packsByNameOrMode["Combo basics"];
    ASSERT_EQ(combo.size(), 1u);
    ASSERT_EQ(combo[0]->_entries.size(), 4u);
    // Ranks are written straight into two of the four entries and the others stay at -1, which
    // gives 2, -1, 0, -1. The 0 shows that the lowest rank is kept apart from "no score".
    combo[0]->_entries[0]->_score = 2;
    combo[0]->_entries[2]->_score = 0;
    // The keys must match exactly: "Basics" does not find "basics". A name in the wrong category
    // and an unknown name both give an empty list, while a pack without scores gives one -1 per
    // entry.
    struct Case {
        const char* nameOrMode;
        const char* category;
        std::vector<int> ranks;
    } cases[] = {
            {"Combo basics", "basics", {2, -1, 0, -1}},
            {"combo", "basics", {2, -1, 0, -1}},
            {"tutorial", "scripts", {-1}},
            {"First steps", "reimu-hard", std::vector<int>(packsByCategory["reimu-hard"][0]->_entries.size(), -1)},
            {"Combo basics", "reimu", {}},
            {"Combo basics", "Basics", {}},
            {"No such pack", "basics", {}},
    };
    // The key pair is added to the message because a failure inside the loop would not otherwise
    // tell which row it came from.
    for (const Case& c : cases) {
        EXPECT_EQ(bestRanks(c.nameOrMode, c.category), c.ranks) << c.nameOrMode << " / " << c.category;
    }
}

TEST_F(SamplePacks, FirstStepsPack) {
    std::string folder = folderOf("first-steps");
    std::shared_ptr<Pack> p = packIn(folder);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->_folder, folder);
    EXPECT_EQ(p->_scorePath, folder + "/score.dat");
    EXPECT_EQ(p->_author, "Ayame K.");
    EXPECT_EQ(p->_minVersion, "alpha 0.6.0");
    // The outro is held twice: as written in pack.json, and joined with the folder for opening it.
    EXPECT_EQ(p->_outro, "ending.lua");
    EXPECT_EQ(p->_outroPath, folder + "/ending.lua");
    EXPECT_EQ(p->_modes, (std::vector<std::string>{"tutorial", "combo"}));
    EXPECT_EQ(p->_characters, (std::vector<std::string>{"reimu", "marisa"}));
    // The error sprite has a texture only for a pack that cannot be played, so an empty one here
    // means that the pack was found compatible.
    EXPECT_FALSE(p->_errorSprite.texture.hasTexture());
    // Texts are made when the pack is first shown.
    EXPECT_FALSE(p->_authorSprite.texture.hasTexture());
    EXPECT_FALSE(p->_nameSprite.texture.hasTexture());
    // Texture creation is logged on stdout, so the capture has to start before prepareSprites.
    // Each capture must be ended by GetCapturedStdout before another one starts.
    testing::internal::CaptureStdout();
    p->prepareSprites();
    std::string texts = testing::internal::GetCapturedStdout();
    // The title drawn is the category and the name joined by ": ", not the name alone.
    EXPECT_TRUE(contains(texts, "Creating texture for text reimu: First steps (size 256,30)"));
    EXPECT_TRUE(contains(texts, "Creating texture for text By Ayame K. (size 256,14)"));
    EXPECT_TRUE(p->_authorSprite.texture.hasTexture());
    EXPECT_TRUE(p->_nameSprite.texture.hasTexture());
    // Corner 2 is tinted while corner 0 stays white, so the title is drawn with a gradient. An
    // incompatible pack has a reddish corner instead.
    EXPECT_EQ(p->_nameSprite.fillColors[2], VornLib::DrawUtils::DxVornColor(160, 160, 255, 255));
    EXPECT_EQ(p->_nameSprite.fillColors[0], VornLib::DrawUtils::DxVornColor::White);

    // True means that the picture is a file of the pack's own folder; false means a name in the
    // game's data, as in the "Corner carry" pack.
    EXPECT_TRUE(p->_standIsPath);
    EXPECT_EQ(p->_standPath, "stand.png");
    EXPECT_TRUE(p->_standSprite.texture.hasTexture());
    EXPECT_EQ(p->_standSprite.getSize(), (VornLib::Vector2<unsigned>{200, 150}));
    EXPECT_EQ(p->_standSprite.getPosition(), (VornLib::Vector2<int>{398, 128}));
    EXPECT_TRUE(p->_descriptionSprite.texture.hasTexture());
    EXPECT_EQ(p->_descriptionSprite.getPosition(), (VornLib::Vector2<int>{356, 286}));
    EXPECT_EQ(p->_descriptionSprite.getSize(), (VornLib::Vector2<unsigned>{300, 150}));

    ASSERT_NE(p->_icon, nullptr);
    const PackIcon& icon = *p->_icon;
    EXPECT_TRUE(icon._isPath);
    EXPECT_EQ(icon._path, "icon.png");
    EXPECT_EQ(icon._offset, (VornLib::Vector2<float>{4, -2}));
    // The sprite is the cut-out times the scale plus one pixel each way: 80 * 0.5 + 1 = 41 and 30
    // * 0.5 + 1 = 16.
    EXPECT_FLOAT_EQ(icon._scale, 0.5f);
    EXPECT_TRUE(icon._xMirror);
    EXPECT_FALSE(icon._yMirror);
    EXPECT_EQ(icon._size, (VornLib::Vector2<float>{80, 30}));
    EXPECT_EQ(icon._rect.left, 10);
    EXPECT_EQ(icon._rect.top, 5);
    EXPECT_EQ(icon._rect.width, 80);
    EXPECT_EQ(icon._rect.height, 30);
    EXPECT_EQ(icon._sprite.getSize(), (VornLib::Vector2<unsigned>{41, 16}));
    EXPECT_EQ(icon._sprite.getMirroring(), (VornLib::Vector2<bool>{true, false}));
    // Corner 3 is a quarter of white and corner 1 full white, so the icon fades out towards one
    // corner.
    EXPECT_EQ(icon._sprite.fillColors[3], VornLib::DrawUtils::DxVornColor::White * 0.25f);
    EXPECT_EQ(icon._sprite.fillColors[1], VornLib::DrawUtils::DxVornColor::White);

    EXPECT_EQ(entryNames(*p), (std::vector<std::string>{"Opener", "Loop", "Follow-up", "Hidden route"}));
    // A reference to the entry itself, so the checks further down see the sprites that
    // prepareSprites makes through p->_entries.
    const TrialEntry& opener = *p->_entries[0];
    EXPECT_EQ(opener._folder, folder + "\\");
    EXPECT_EQ(opener._filePath, folder + "\\opener.json");
    EXPECT_EQ(opener._previewPath, folder + "opener.png");
    EXPECT_EQ(opener._description, "Two hits and a cancel.");
    EXPECT_FALSE(opener._mayBeLocked);
    const TrialEntry& hidden = *p->_entries[3];
    EXPECT_TRUE(hidden._extra);
    EXPECT_TRUE(hidden._nameHiddenWhenLocked);
    // The entry keeps its empty description; the words "No description provided" are put in only
    // when the text is drawn, as the console check below shows.
    EXPECT_TRUE(hidden._description.empty());
    for (const auto& entry : p->_entries) {
        // -1 stands for an entry without a score, since 0 is already a rank.
        EXPECT_EQ(entry->_score, -1);
        EXPECT_EQ(entry->_nameSprite.tint, VornLib::DrawUtils::DxVornColor::White);
    }
    // Entry texts are made when the entry is first shown.
    EXPECT_FALSE(contains(_console, "Creating texture for text Opener"));
    EXPECT_FALSE(opener._nameSprite.texture.hasTexture());
    testing::internal::CaptureStdout();
    p->_entries[0]->prepareSprites();
    // The entry is prepared twice on purpose, to show that a second call makes no new texture.
    p->_entries[3]->prepareSprites();
    p->_entries[3]->prepareSprites();
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(console, "Creating texture for text Opener (size 256,30)"));
    EXPECT_TRUE(contains(console, "Creating texture for text Two hits and a cancel. (size 300,150)"));
    EXPECT_TRUE(contains(console, "Creating texture for text No description provided (size 300,150)"));
    // The first and the last occurrence are the same place when the name appears at most once, so
    // a text made again by the second call would fail here.
    EXPECT_EQ(console.find("Hidden route"), console.rfind("Hidden route"));
    EXPECT_TRUE(opener._nameSprite.texture.hasTexture());
    EXPECT_EQ(opener._descriptionSprite.getPosition(), (VornLib::Vector2<int>{356, 286}));
}

TEST_F(SamplePacks, GamePicturesAndPlaceholderAuthor) {
    std::shared_ptr<Pack> p = pack("Corner carry");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->_standIsPath);
    // A name in the game's data is kept as written, without the pack folder in front.
    EXPECT_EQ(p->_standPath, "data/sim/checker.bmp");
    EXPECT_TRUE(p->_standSprite.texture.hasTexture());
    // The part taken from the picture is 64 pixels wide, yet the sprite is 200 x 150: the stand
    // picture is stretched to a fixed size.
    EXPECT_EQ(p->_standSprite.rect.width, 64);
    EXPECT_EQ(p->_standSprite.getSize(), (VornLib::Vector2<unsigned>{200, 150}));
    ASSERT_NE(p->_icon, nullptr);
    // 64 x 32 at scale 2: at most 34 x 14 picture pixels.
    EXPECT_FALSE(p->_icon->_isPath);
    EXPECT_EQ(p->_icon->_rect.width, 34);
    EXPECT_EQ(p->_icon->_rect.height, 14);
    // The cut-out times the scale plus one pixel: 34 * 2 + 1 = 69 and 14 * 2 + 1 = 29.
    EXPECT_EQ(p->_icon->_sprite.getSize(), (VornLib::Vector2<unsigned>{69, 29}));
    EXPECT_EQ(p->_icon->_sprite.getMirroring(), (VornLib::Vector2<bool>{false, true}));
    // _author stays empty even after a placeholder has been drawn, so the made-up name cannot be
    // taken for the pack's own.
    EXPECT_TRUE(p->_author.empty());
    testing::internal::CaptureStdout();
    p->prepareSprites();
    std::string texts = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(p->_authorSprite.texture.hasTexture());
    ASSERT_EQ(placeholderAuthors.size(), 13u);
    // Which placeholder is picked is left open: the drawn line may carry any name of the list.
    bool placeholder = std::any_of(placeholderAuthors.begin(), placeholderAuthors.end(), [&](const std::string& a) {
        return contains(texts, "Creating texture for text By " + a + " (size 256,14)");
    });
    EXPECT_TRUE(placeholder);
}

TEST_F(SamplePacks, IncompatiblePacks) {
    std::shared_ptr<Pack> future = pack("Far future");
    ASSERT_NE(future, nullptr);
    // The error text is made while loading, so it is there before prepareSprites, unlike the name
    // and the author.
    EXPECT_TRUE(future->_errorSprite.texture.hasTexture());
    future->prepareSprites();
    EXPECT_TRUE(future->_nameSprite.texture.hasTexture());
    // No author line for a pack that cannot be played, but its author is kept for the editor to write back.
    EXPECT_FALSE(future->_authorSprite.texture.hasTexture());
    EXPECT_EQ(future->_author, "Time traveller");
    EXPECT_EQ(future->_errorSprite.tint, VornLib::DrawUtils::DxVornColor(255, 0, 0, 255));
    // One pixel more each way than the 256 x 30 text texture, as with the icons.
    EXPECT_EQ(future->_errorSprite.getSize(), (VornLib::Vector2<unsigned>{257, 31}));
    EXPECT_EQ(future->_nameSprite.fillColors[3], VornLib::DrawUtils::DxVornColor(255, 160, 160, 255));
    // The entries of an incompatible pack are still read, but their names are tinted red instead
    // of white.
    ASSERT_EQ(future->_entries.size(), 1u);
    EXPECT_EQ(future->_entries[0]->_nameSprite.tint, VornLib::DrawUtils::DxVornColor(255, 0, 0, 255));
    EXPECT_TRUE(contains(_console, "Creating texture for text Mod version >=alpha 0.9.0 required. (size 256,30)"));

    // This pack fails for its characters and not for its version, so the message names what is
    // missing.
    std::shared_ptr<Pack> namazu = pack("Namazu drills");
    ASSERT_NE(namazu, nullptr);
    EXPECT_TRUE(namazu->_errorSprite.texture.hasTexture());
    EXPECT_TRUE(contains(_console, "Creating texture for text Vorn2 is missing (size 256,30)"));
}

TEST_F(SamplePacks, RequirementBetweenPacks) {
    std::shared_ptr<Pack> easy, hard;
    // Both packs have the same name, so the category decides which is which.
    for (const auto& p : packsByNameOrMode["First steps"]) {
        (p->_category == "reimu" ? easy : hard) = p;
    }
    ASSERT_TRUE(easy && hard);
    // 0 means that nothing stands in the way, 1 that the required pack is not finished yet, and -1
    // that the requirement names nothing that can be found.
    EXPECT_EQ(packRequirementState(easy), 0);
    EXPECT_EQ(packRequirementState(hard), 1);
    // The last regular entry counts, not the extra one after it.
    easy->_entries[3]->setScore(3);
    EXPECT_EQ(packRequirementState(hard), 1);
    // Rank 0 on entry 2, the last regular one, is enough: being cleared matters, not how well.
    easy->_entries[2]->setScore(0);
    EXPECT_EQ(packRequirementState(hard), 0);
    // The state is worked out again at each call, so a changed requirement counts without another
    // load.
    hard->_requirement = "nobody";
    EXPECT_EQ(packRequirementState(hard), -1);
}

TEST_F(SamplePacks, ExpansionCharactersMakeAPackCompatible) {
    // SetUp has already loaded the packs under the usual settings; they are removed so that the
    // checks see the second load only.
    clearPackRegistry();
    coreCharacterNames[40] = "namazu";
    vorn2Found = true;
    load();
    // The globals are put back before the first assertion, because a failed ASSERT leaves the test
    // at once and later tests would run with the changed values.
    coreCharacterNames.erase(40);
    vorn2Found = false;
    std::shared_ptr<Pack> namazu = pack("Namazu drills");
    ASSERT_NE(namazu, nullptr);
    EXPECT_FALSE(namazu->_errorSprite.texture.hasTexture());
    // "Namazu drills" would be last if it were still in the incompatible group, as it sorts after
    // "Far future". That it is not last shows that it moved up among the playable packs.
    EXPECT_EQ(names(loadedPacks).back(), "reimu:Far future");
}

TEST_F(SamplePacks, SwrCharactersWithoutSwrData) {
    clearPackRegistry();
    VornLib::swrDataMissing = 1;
    std::string console = load();
    // Reset right after the load and before the assertions, so a failure cannot carry the flag
    // into other tests.
    VornLib::swrDataMissing = 0;
    std::shared_ptr<Pack> corner = pack("Corner carry");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->_errorSprite.texture.hasTexture());
    EXPECT_TRUE(contains(console, "Creating texture for text SWR is missing (size 256,30)"));
}

// Without a SetUp of its own the packs folder starts empty: each test writes the packs it needs
// and then loads them or builds them directly.
class HostilePacks : public PackTest::PackFixture {};

// A pack of the online explorer: the link in place of the folder; its pictures are fetched from the
// link (here a closed port) and it has no score file.
TEST_F(HostilePacks, OnlinePackFromALink) {
    const std::string link = "http://127.0.0.1:1/packs/demo/";
    nlohmann::json element = nlohmann::json::parse(R"({"name": "Online", "characters": ["reimu"],
        "icon": {"path": "icon.png", "isPath": true}, "stand": {"path": "stand.png", "isPath": true},
        "scenarios": [{"file": "a.json", "preview": "a.gif"}, {"file": "b.json", "preview": "../b.png"}]})");
    // Built straight from the parsed element, without the folder scan of load().
    Pack online(link, element);
    EXPECT_EQ(online._folder, link);
    // The icon is left out altogether, while the stand picture keeps its path flag and merely has
    // no texture yet.
    EXPECT_EQ(online._icon, nullptr);
    EXPECT_TRUE(online._standIsPath);
    EXPECT_FALSE(online._standSprite.texture.hasTexture());
    ASSERT_EQ(online._entries.size(), 2u);
    EXPECT_EQ(online._entries[0]->_folder, link + "\\");
    EXPECT_EQ(online._entries[0]->_previewPath, link + "a.gif");
    EXPECT_EQ(online._entries[0]->_score, -1);
    // A preview that leads out of the pack loses its path, but the entry itself stays in the list.
    EXPECT_TRUE(online._entries[1]->_previewPath.empty());
    // The bad preview is the only box: the character list is given, and pictures that were not
    // obtained raise none.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Warning: Trial pack " + link + " has an invalid preview path \"../b.png\".");
}

// A server pack whose link names a folder on disk (as a hostile list would, were its links not checked
// first): it reads no picture and no score from there, and its problems go to its source's report.
TEST_F(HostilePacks, AServerPackOpensNoFileAndReportsThroughItsSource) {
    const std::string sample = std::string(VANTREL_SAMPLE_PACKS) + "/first-steps/";
    // Two real ranks, one byte per entry. The length is passed because the content is binary and
    // not text.
    PackTest::writeFile(_packs / "local" / "score.dat", std::string("\x03\x03", 2));
    const std::string folder = folderOf("local");
    const nlohmann::json element = nlohmann::json::parse(R"({"name": "Local",
        "icon": {"path": "../../icon.png", "isPath": true}, "stand": {"path": "stand.png", "isPath": true},
        "scenarios": [{"file": "a.json"}, {"file": "b.json"}]})");
    // The picture really exists in the folder, so a stand without a texture shows that the file
    // was not read, not that it was missing.
    std::filesystem::copy_file(PackTest::windowsPath(sample) + "stand.png", _packs / "local" / "stand.png");
    std::vector<Box> reported;
    PackSource source;
    source.server = true;
    // The callback holds a reference to the local list, so that list must outlive the source and
    // the packs built with it.
    source.report = [&reported](const std::string& text, const std::string& caption, std::uint32_t type) {
        reported.push_back({text, caption, type});
    };
    Pack served(folder, element, source);
    EXPECT_FALSE(served._standSprite.texture.hasTexture()) << "a server pack's picture is no file";
    ASSERT_EQ(served._entries.size(), 2u);
    EXPECT_EQ(served._entries[0]->_score, -1) << "nor are its scores";
    EXPECT_TRUE(boxes().empty());
    // The bad icon path is reported first, then the missing character list. Both go to the
    // callback, and the box list above stays empty.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].text, "Warning: Trial pack " + folder + " has an invalid icon path \"../../icon.png\".");
    EXPECT_EQ(reported[0].caption, "Trial pack warning");
    // rfind with position 0 can match only at the very start, so this is a prefix test; the rest
    // of the warning is not compared.
    EXPECT_EQ(reported[1].text.rfind("Warning: Trial pack " + folder + " does not define the character list", 0), 0u);
    // The same pack from the disk reads both.
    Pack local(folder, element);
    EXPECT_TRUE(local._standSprite.texture.hasTexture());
    EXPECT_EQ(local._entries[0]->_score, 3);
    EXPECT_EQ(boxes().size(), 2u);
}

// A picture named in the game's data is a relative name of the game's, for a pack on disk too: the
// game reads loose files, and would wait on a device for good.
TEST_F(HostilePacks, GamePicturesAreNamesInTheGamesData) {
    // No isPath is given, so these are names in the game's data. They show that a device name is
    // refused on its own, in a subfolder, and with a space before the extension. The empty
    // character list keeps the unrelated warning away.
    writePack("devices", R"({"characters": [], "icon": {"path": "COM1"}, "stand": {"path": "sub/con .bmp"},
        "scenarios": []})");
    writePack("climbing", R"({"characters": [], "icon": {"path": "../../icon.bmp"}, "stand": {"path": "C:/s.bmp"},
        "scenarios": []})");
    writePack("named", R"({"characters": [], "icon": {"path": "data/sim/checker.bmp"}, "scenarios": []})");
    const std::string console = load();
    for (const char* refused : {"COM1", "sub/con .bmp", "../../icon.bmp", "C:/s.bmp"})
        EXPECT_EQ(console.find(std::string("Loading texture ") + refused + "\n"), std::string::npos) << refused;
    // The accepted name proves that a load is logged in this very form; without it, the searches
    // above would find nothing even if the wording changed.
    EXPECT_NE(console.find("Loading texture data/sim/checker.bmp\n"), std::string::npos) << console;
}

// ---- hostile packs ----

struct HostileCase {
    // Becomes part of the folder name on disk, so it may hold only characters allowed there.
    const char* label;
    std::string packJson;
    // Boxes expected, in order; "%F" stands for the pack folder.
    std::vector<Box> expected;
    // Whether a pack for the folder is in loadedPacks afterwards. Where it is false, expected
    // stays empty, and the test checks for a single box about the file instead.
    bool registered;
};

// Works on its own copy, so the table keeps its "%F". The folder must not contain "%F" itself, or
// the loop would find a new match after each replacement and never end.
std::string expand(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find("%F")) != std::string::npos;) {
        text.replace(at, 2, folder);
    }
    return text;
}

// In the cases below this caption goes with errorBox and the warning caption with warningBox;
// caption and type are compared separately.
const char* const loadError = "Trial pack loading error";
const char* const warning = "Trial pack warning";

TEST_F(HostilePacks, EachProblemReportedAndLoadingGoesOn) {
    // A fragment without braces, to be set into a larger object: it gives a character list and one
    // valid entry, so a pack using it raises no box for either.
    const std::string scenarios = R"("characters": ["reimu"], "scenarios": [{"file": "a.json"}])";
    // Text that parses as JSON still leaves a registered pack, whatever is wrong inside; text that
    // cannot be read leaves none. Scenario numbers in the warnings are positions counted from 0:
    // in "missing-file" position 0 is good and 1, 2 and 3 are reported. In "wrong-types" only the
    // character list and the scenarios raise a box; the other wrong types pass without one.
    std::vector<HostileCase> cases = {
            {"array",
             "[1, 2]",
             {{"Trial pack %F is not valid: pack.json doesn't contain a pack object", loadError, errorBox}},
             true},
            {"string",
             "\"pack\"",
             {{"Trial pack %F is not valid: pack.json doesn't contain a pack object", loadError, errorBox}},
             true},
            {"wrong-types",
             R"({"name": 1, "category": [], "requirement": {}, "author": 2, "description": false, "outro": 3,
             "icon": "x", "stand": 4, "modes": "combo", "characters": "reimu", "min_version": 7, "scenarios": {}})",
             {{"Warning: Trial pack %F does not define the character list used.\nIf some Vorn2 or SWR characters are "
               "used, "
               "you might encounter some crashes if they are not available.",
               warning, warningBox},
              {"Trial pack %F is not valid: pack.json doesn't contain a valid scenarios list", loadError, errorBox}},
             true},
            {"missing-file",
             R"({"characters": [], "scenarios": [{"file": "a.json"}, {"name": "x"}, 5, {"file": 3}]})",
             {{"Warning: Trial pack %F: scenario file #1 is invalid.\n", warning, warningBox},
              {"Warning: Trial pack %F: scenario file #2 is invalid.\n", warning, warningBox},
              {"Warning: Trial pack %F: scenario file #3 is invalid.\n", warning, warningBox}},
             true},
            {"unsafe-file",
             R"({"characters": [], "scenarios": [{"file": "../../escape.json"}, {"file": "C:\\x.json"}]})",
             {{"Warning: Trial pack %F has an invalid scenario file path \"../../escape.json\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid scenario file path \"C:\\x.json\".", warning, warningBox}},
             true},
            {"unsafe-preview",
             R"({"characters": [], "scenarios": [{"file": "a.json", "preview": "..\\..\\x.png"}]})",
             {{"Warning: Trial pack %F has an invalid preview path \"..\\..\\x.png\".", warning, warningBox}},
             true},
            {"unsafe-paths",
             R"({"characters": [], "outro": "../end.lua", "icon": {"path": "/etc/icon.png", "isPath": true},
             "stand": {"path": "a/../../s.png", "isPath": true}, "scenarios": []})",
             {{"Warning: Trial pack %F has an invalid outro path \"../end.lua\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid icon path \"/etc/icon.png\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid preview path \"a/../../s.png\".", warning, warningBox}},
             true},
            // Devices would be opened as files, and the game would wait on them for good.
            {"device-paths",
             R"({"characters": [], "outro": "COM1.lua", "icon": {"path": "sub/AUX.png", "isPath": true},
             "stand": {"path": "con .png", "isPath": true}, "scenarios": [{"file": "CONOUT$.json"}]})",
             {{"Warning: Trial pack %F has an invalid outro path \"COM1.lua\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid icon path \"sub/AUX.png\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid preview path \"con .png\".", warning, warningBox},
              {"Warning: Trial pack %F has an invalid scenario file path \"CONOUT$.json\".", warning, warningBox}},
             true},
            {"is-path-not-boolean",
             R"({"characters": [], "stand": {"path": "s.png", "isPath": "yes"}, "scenarios": []})",
             {{"Trial pack %F is not valid: pack.json: [json.exception.type_error.302] type must be boolean, but is "
               "string",
               loadError, errorBox}},
             true},
            {"bad-version",
             R"({"characters": [], "min_version": "gamma 1.0.0", "scenarios": [{"file": "a.json"}]})",
             {{"Trial pack %F is not valid: pack.json: Invalid version modifier found at start of version string "
               "(gamma 1.0.0)",
               loadError, errorBox}},
             true},
            {"short-version",
             R"({"characters": [], "min_version": "alpha 0.6", "scenarios": []})",
             {{"Trial pack %F is not valid: pack.json: invalid string position", loadError, errorBox}},
             true},
            {"not-json", "{\"name\": ", {}, false},
            {"not-utf8", "{\"name\": \"caf\xE9\", " + scenarios + "}", {}, false},
            // Nesting past the reader's limit is refused as an invalid file, before anything copies it.
            {"deep", std::string(100000, '[') + std::string(100000, ']'), {}, false},
    };
    for (std::size_t i = 0; i < cases.size(); i++) {
        // The index followed by a dash makes each folder name unique and keeps one from being
        // found inside another: "p1-" does not occur in "p10-".
        writePack(std::string("p") + std::to_string(i) + "-" + cases[i].label, cases[i].packJson);
    }
    // Named to sort after the others, so that in name order the good pack is reached after the
    // broken ones.
    writePack("zz-good", "{\"name\": \"Good\", " + scenarios + "}");
    // A plain file and a folder without pack.json: both should be logged as not found.
    PackTest::writeFile(_packs / "plain-file", "not a folder");
    fs::create_directories(_packs / "no-pack-json");
    std::string console = load();

    for (std::size_t i = 0; i < cases.size(); i++) {
        const HostileCase& c = cases[i];
        std::string folderName = std::string("p") + std::to_string(i) + "-" + c.label;
        std::string folder = folderOf(folderName);
        std::vector<Box> shown;
        // One load produces the boxes of all the cases, so those of this case are picked out by
        // folder. Warnings about a pack carry the path from folderOf, while an unreadable file is
        // named with a backslash before pack.json, so both spellings are searched.
        for (const Box& box : boxes()) {
            if (box.text.find(folder) != std::string::npos ||
                box.text.find(folderName + "\\pack.json") != std::string::npos) {
                shown.push_back(box);
            }
        }
        if (!c.registered) {
            ASSERT_EQ(shown.size(), 1u) << c.label;
            // Only the beginning is compared; what follows is the reader's own account of the
            // problem.
            EXPECT_EQ(shown[0].text.rfind("File " + _packs.string() + "\\" + folderName + "\\pack.json is not valid: ",
                                          0),
                      0u)
                    << shown[0].text;
            EXPECT_EQ(shown[0].caption, loadError);
            EXPECT_EQ(shown[0].type, errorBox);
        } else {
            // The sizes must agree before the loop, which uses the same index for both lists. The
            // message tests for an empty list before it takes the first box.
            ASSERT_EQ(shown.size(), c.expected.size()) << c.label << ": " << (shown.empty() ? "" : shown[0].text);
            for (std::size_t b = 0; b < shown.size(); b++) {
                EXPECT_EQ(shown[b].text, expand(c.expected[b].text, folder)) << c.label;
                EXPECT_EQ(shown[b].caption, c.expected[b].caption) << c.label;
                EXPECT_EQ(shown[b].type, c.expected[b].type) << c.label;
            }
        }
        // Looked up by folder, because several of these packs have no usable name.
        bool found = std::any_of(loadedPacks.begin(), loadedPacks.end(),
                                 [&](const auto& p) { return p->_folder == folder; });
        EXPECT_EQ(found, c.registered) << c.label;
    }
    // A good pack among the broken ones is still loaded.
    EXPECT_NE(pack("Good"), nullptr);
    EXPECT_TRUE(contains(console, "plain-file\\pack.json -> Not found...\n"));
    EXPECT_TRUE(contains(console, "no-pack-json\\pack.json -> Not found...\n"));
}

TEST_F(HostilePacks, WhatEachPackKeeps) {
    writePack("array", "[]");
    // Nearly every field has the wrong type, to show which value takes its place. Here 0 is a
    // number and not a false.
    writePack("types", R"({"name": 1, "category": 3, "description": false, "modes": ["a", 1, "b"],
                           "characters": ["reimu", 4], "scenarios": [
                           {"file": "x.json", "name": 3, "extra": "yes", "may_be_locked": 0, "preview": 9,
                            "name_hidden_when_locked": "no", "description": []}]})");
    // The three entries differ in what is wrong: the first has a bad preview, the second a bad
    // file, and the third is good.
    writePack("unsafe", R"({"name": "Unsafe", "characters": [], "outro": "a\\..", "scenarios": [
                            {"file": "ok.json", "preview": "x:y.png"}, {"file": "..\\up.json"}, {"file": "b.json"}]})");
    writePack("version", R"({"name": "Version", "author": "A", "characters": [], "min_version": "alpha 0.6.",
                             "scenarios": [{"file": "a.json"}]})");
    std::string console = load();

    std::shared_ptr<Pack> array = packIn(folderOf("array"));
    ASSERT_NE(array, nullptr);
    // The folder is kept, so that nothing later written for it lands outside the pack.
    EXPECT_TRUE(array->_name.empty());
    EXPECT_TRUE(array->_category.empty());
    EXPECT_TRUE(array->_entries.empty());
    // A pack without a name is still listed, under the empty string, and the same goes for its
    // category.
    EXPECT_NE(std::find(packNameList.begin(), packNameList.end(), ""), packNameList.end());
    EXPECT_NE(std::find(packCategoryList.begin(), packCategoryList.end(), ""), packCategoryList.end());

    // "name": 1 is no usable name, so the pack is asked for by its folder path.
    std::shared_ptr<Pack> types = pack(folderOf("types"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->_category, "no category");
    EXPECT_EQ(types->_description, "No description provided");
    // Items of the wrong type are dropped one by one; the good ones around them stay in order.
    EXPECT_EQ(types->_modes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(types->_characters, (std::vector<std::string>{"reimu"}));
    EXPECT_TRUE(contains(console, "A mode is not a string in the pack ?\n"));
    ASSERT_EQ(types->_entries.size(), 1u);
    const TrialEntry& entry = *types->_entries[0];
    // An entry without a usable name is called after its file.
    EXPECT_EQ(entry._name, "x.json");
    EXPECT_FALSE(entry._extra);
    // A wrong type gives the field's default: true for this flag, false for the two around it.
    EXPECT_TRUE(entry._mayBeLocked);
    EXPECT_FALSE(entry._nameHiddenWhenLocked);
    EXPECT_TRUE(entry._previewPath.empty());
    EXPECT_TRUE(entry._description.empty());

    std::shared_ptr<Pack> unsafe = pack("Unsafe");
    ASSERT_NE(unsafe, nullptr);
    // In JSON the outro reads a\.. and is refused, which leaves no path to open.
    EXPECT_TRUE(unsafe->_outroPath.empty());
    // The entry with the bad file is gone, and "b.json", third in pack.json, is now at index 1.
    // The bad preview cost the first entry only its picture.
    EXPECT_EQ(entryNames(*unsafe), (std::vector<std::string>{"ok.json", "b.json"}));
    EXPECT_TRUE(unsafe->_entries[0]->_previewPath.empty());

    std::shared_ptr<Pack> version = pack("Version");
    ASSERT_NE(version, nullptr);
    // The version is refused before the scenarios are read, so the list is empty although
    // pack.json names one entry. _scenariosRead tells this apart from a pack that really has none.
    EXPECT_TRUE(version->_entries.empty());
    version->prepareSprites();
    EXPECT_FALSE(version->_authorSprite.texture.hasTexture());
    EXPECT_EQ(version->_author, "A");
    EXPECT_FALSE(version->_scenariosRead);
    EXPECT_EQ(version->_minVersion, "alpha 0.6.");
    // The text ends in a dot, so the part after it, the build number, is empty; that is the "" in
    // the message. Without the final dot the message is another one, as the "short-version" case
    // shows.
    bool versionBox = std::any_of(boxes().begin(), boxes().end(), [](const Box& box) {
        return contains(box.text, "is not valid: pack.json: alpha 0.6. is not a valid version string (invalid build "
                                  "number \"\")");
    });
    EXPECT_TRUE(versionBox);
}

TEST_F(HostilePacks, ASaveOfPackAndRanksCutShortIsFinishedOrUndoneBeforeReading) {
    // The two versions differ only in the order of the entries. Ranks are stored by position, so
    // pack.json and score.dat have to change together.
    const std::string oldPack = R"({"name": "Cut", "characters": [], "scenarios": [
                                   {"file": "a.json", "name": "A"}, {"file": "b.json", "name": "B"}]})";
    const std::string newPack = R"({"name": "Cut", "characters": [], "scenarios": [
                                   {"file": "b.json", "name": "B"}, {"file": "a.json", "name": "A"}]})";
    // Both rounds use the same folder, so the old files are written again each time before the new
    // ones are put beside them.
    for (bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "not committed");
        writePack("cut", oldPack);
        // The braces build the string from single characters; a literal would end at the leading
        // zero byte.
        PackTest::writeFile(_packs / "cut" / "score.dat", std::string{'\0', '\3'});
        // B moved up: both new files written aside; the marker decides.
        PackTest::writeFile(_packs / "cut" / "pack.json.new", newPack);
        PackTest::writeFile(_packs / "cut" / "score.dat.new", std::string{'\3', '\0'});
        if (committed) {
            PackTest::writeFile(_packs / "cut" / "pack_save.marker", "pack.json\nscore.dat\n");
        }
        // Removes the pack of the round before, so that pack("Cut") finds the one just loaded.
        clearPackRegistry();
        load();
        std::shared_ptr<Pack> cut = pack("Cut");
        ASSERT_NE(cut, nullptr);
        ASSERT_EQ(cut->_entries.size(), 2u);
        std::map<std::string, int> ranks;
        for (const auto& entry : cut->_entries) {
            ranks[entry->_name] = entry->_score;
        }
        // Old order with old ranks gives A 0 and B 3; new order with new ranks gives B 3 and A 0,
        // the same map. A mixture, such as the new order with the old ranks, would give B 0 and A
        // 3.
        EXPECT_EQ(ranks, (std::map<std::string, int>{{"A", 0}, {"B", 3}})) << "each rank stays with its entry";
        // With the marker the new order is taken over, without it the old one stays.
        EXPECT_EQ(cut->_entries[0]->_name, committed ? "B" : "A");
        // Nothing of the interrupted save may remain in either round, so that a later load does
        // not act on it again.
        for (const char* left : {"pack.json.new", "score.dat.new", "pack_save.marker"}) {
            EXPECT_FALSE(std::filesystem::exists(_packs / "cut" / left)) << left;
        }
        EXPECT_TRUE(boxes().empty());
    }
}

TEST_F(HostilePacks, PacksLocation) {
    // An existing but empty folder is no error: there is no box and no pack.
    load();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(loadedPacks.empty());

    // Here the folder in front of the wildcard does not exist, which is reported once, with the
    // whole pattern in the text.
    usePattern(_packs.string() + "\\missing\\*");
    load();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Trial packs location " + _packs.string() + "\\missing\\* is not valid.\n");
    EXPECT_EQ(boxes()[0].caption, loadError);
    EXPECT_EQ(boxes()[0].type, errorBox);
}

TEST_F(HostilePacks, SortOrderOfOneName) {
    writePack("a", R"({"name": "N", "category": "reimu", "characters": [], "scenarios": []})");
    writePack("b", R"({"name": "N", "category": "marisa", "characters": [], "scenarios": []})");
    // Requires a newer version, so this pack is incompatible and comes last although its name
    // sorts first.
    writePack("c",
              R"({"name": "A", "category": "x", "characters": [], "min_version": "alpha 1.0.0", "scenarios": []})");
    // Has the mode "N", which is also the name of the first two packs, so all three share one key.
    writePack("d", R"({"name": "M", "category": "y", "modes": ["N"], "characters": [], "scenarios": []})");
    load();
    EXPECT_EQ(names(loadedPacks), (std::vector<std::string>{"y:M", "marisa:N", "reimu:N", "x:A"}));
    EXPECT_EQ(packNameList, (std::vector<std::string>{"A", "M", "N"}));
    std::vector<std::string> underN = names(packsByNameOrMode["N"]);
    // The order under one key is not checked here. A multiset still counts repeats, so a pack
    // listed twice would fail.
    std::multiset<std::string> got(underN.begin(), underN.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"marisa:N", "reimu:N", "y:M"}));
}

} // namespace
