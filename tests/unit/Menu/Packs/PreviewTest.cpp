// Preview threads: the count of images in flight, the busy claim, and the lifetime of entries and
// images while a load runs.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include "Images/AnimatedImage.hpp"
#include "Images/SimpleImage.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include <nlohmann/json.hpp>
#include "PackTestSupport.hpp"

namespace {

using namespace std::chrono_literals;

// A picture whose loading waits until the test opens the gate.
struct Gate {
    // Guards the fields below while loader threads may be running.
    std::mutex mutex;
    // Signalled when a thread enters the loading and when the gate is set, so both sides wait on
    // the same variable.
    std::condition_variable changed;
    bool open = true;
    // Threads inside gatedImage right now. This can be less than loadingImageCount, which also
    // counts loads still waiting their turn.
    int loading = 0;
    // The highest value loading has reached; 1 proves that loads did not overlap.
    int mostAtOnce = 0;
    // Counts loads that got through the gate, failed ones included.
    int built = 0;
    bool fail = false;
    std::vector<std::string> paths;
};
// Global because the factory is a plain function that gets nothing but the path.
Gate gate;
// Atomic, as images are made on loader threads and may be destroyed on others. Back at zero means
// that no image leaked.
std::atomic<int> liveImages{0};

// Does nothing but count itself while it lives and remember its path.
class FakeImage : public Image {
public:
    explicit FakeImage(std::string path) : _path(std::move(path)) { liveImages++; }
    ~FakeImage() override { liveImages--; }
    void reset() override {}
    void update() override {}
    void render() const override {}
    bool isValid() const override { return true; }
    void setPosition(VornLib::Vector2<int>) override {}
    std::string _path;
};

// Runs on the loader thread in place of the real picture loading.
std::unique_ptr<Image> gatedImage(const std::string& path) {
    std::unique_lock lock(gate.mutex);
    gate.paths.push_back(path);
    gate.loading++;
    gate.mostAtOnce = std::max(gate.mostAtOnce, gate.loading);
    // Wakes waitLoading, which may be waiting for this very thread to arrive.
    gate.changed.notify_all();
    // Waiting releases the mutex, so the test and other loaders can go on. With the gate open it
    // returns at once.
    gate.changed.wait(lock, [] { return gate.open; });
    gate.loading--;
    gate.built++;
    // Thrown only after the counters are back in balance; the lock is released as the exception
    // leaves.
    if (gate.fail) {
        throw std::runtime_error("download failed");
    }
    return std::make_unique<FakeImage>(path);
}

void setGate(bool open) {
    // Changed under the mutex, so that a loader cannot miss the signal between testing the gate
    // and going to sleep.
    std::lock_guard lock(gate.mutex);
    gate.open = open;
    gate.changed.notify_all();
}

// Waits until a thread is inside the picture's loading.
bool waitLoading(int count) {
    std::unique_lock lock(gate.mutex);
    // Gives up after five seconds and returns false, so a load that never starts fails the test
    // and does not hang it.
    return gate.changed.wait_for(lock, 5s, [&] { return gate.loading >= count; });
}

// Polls because the counter is a bare atomic with nothing to wait on: 500 rounds of 10 ms, about
// five seconds.
bool waitCount(std::int32_t count) {
    for (int i = 0; i < 500; i++) {
        if (loadingImageCount.load() == count) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class Previews : public PackTest::PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        // A skip in the base set-up does not stop this function by itself.
        if (IsSkipped()) {
            return;
        }
        {
            std::lock_guard lock(gate.mutex);
            gate.open = true;
            gate.loading = gate.mostAtOnce = gate.built = 0;
            gate.fail = false;
            gate.paths.clear();
        }
        previewImageFactory = gatedImage;
        // Entry 0 is a.json with a still picture, entry 1 is b.json with a GIF; the tests rely on
        // these positions.
        writePack("p", R"({"name": "P", "characters": [], "scenarios": [
                          {"file": "a.json", "preview": "a.png"}, {"file": "b.json", "preview": "b.gif"}]})");
        load();
        ASSERT_EQ(loadedPacks.size(), 1u);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The order matters: the gate has to open first or a held loader would never finish,
            // and the factory goes back only once the loads have ended. The base class then clears
            // the registry, which waits for loads itself.
            setGate(true);
            waitCount(0);
            previewImageFactory = makePreviewImage;
        }
        PackFixture::TearDown();
    }
    // The reference is good only as long as the pack lives.
    TrialEntry& entry(int i) { return *loadedPacks[0]->_entries[static_cast<std::size_t>(i)]; }
};

TEST_F(Previews, LoadsOnItsOwnThreadAndIsAdopted) {
    TrialEntry& a = entry(0);
    // Without this the finished image would be thrown away, as EntryLeftBeforeTheImageIsReady
    // shows.
    a._previewWanted = true;
    // Closed before the request, so the load is surely still running when its state is checked.
    setGate(false);
    a.loadPreview(false);
    ASSERT_TRUE(waitLoading(1));
    EXPECT_EQ(loadingImageCount.load(), 1);
    EXPECT_TRUE(a._previewBusy.load());
    // A second request while busy starts nothing.
    a.loadPreview(false);
    EXPECT_EQ(loadingImageCount.load(), 1);
    setGate(true);
    ASSERT_TRUE(waitCount(0));
    EXPECT_FALSE(a._previewBusy.load());
    // The thread is done and the entry free again, but the image is not shown until
    // adoptLoadedPreview is called.
    EXPECT_EQ(a._previewImage, nullptr);
    EXPECT_TRUE(a.adoptLoadedPreview());
    ASSERT_NE(a._previewImage, nullptr);
    EXPECT_EQ(static_cast<FakeImage*>(a._previewImage.get())->_path, folderOf("p") + "a.png");
    // Present: no new load.
    a.loadPreview(false);
    EXPECT_EQ(loadingImageCount.load(), 0);
    // Loading is not repeated for an entry that has its image, so the factory ran once in the
    // whole test.
    EXPECT_EQ(gate.built, 1);
}

TEST_F(Previews, AnEntryWithoutAPreviewAsksForNothing) {
    writePack("q", R"({"name": "Q", "characters": [], "scenarios": [
                      {"file": "a.json"}, {"file": "b.json", "preview": ""}]})");
    load();
    for (const auto& pack : loadedPacks) {
        for (const auto& e : pack->_entries) {
            // The first pack is still on disk and has previews, so its entries are passed over.
            if (!e->_previewPath.empty()) {
                continue;
            }
            e->_previewWanted = true;
            for (bool force : {false, true, false}) {
                e->loadPreview(force);
                // The counter goes up before loadPreview returns, so it can be checked at once
                // without waiting.
                EXPECT_EQ(loadingImageCount.load(), 0) << e->_file << (force ? " forced" : "");
            }
            EXPECT_EQ(e->_previewImage, nullptr);
        }
    }
    EXPECT_TRUE(gate.paths.empty()) << "no picture query, not even for \"\"";
}

TEST_F(Previews, HeldLoadKeepsTheMenuOpenAndThePackAlive) {
    TrialEntry& a = entry(0);
    a._previewWanted = true;
    setGate(false);
    a.loadPreview(false);
    ASSERT_TRUE(waitLoading(1));

    // What the menu returns when asked to close: non-zero keeps it open.
    testing::internal::CaptureStdout();
    std::int32_t pending = reportLoadingImages();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Still loading 1 images\n");
    EXPECT_EQ(pending, 1);

    // Neither clearing the registry nor dropping the last reference frees the pack under the thread.
    std::shared_ptr<Pack> held = loadedPacks[0];
    // Run on another thread because it is expected to block; on this one the gate could never be
    // opened.
    auto cleared = std::async(std::launch::async, [] { clearPackRegistry(); });
    // The timeout is the wanted result: clearing waits for the held load, and the registry keeps
    // its pack meanwhile.
    EXPECT_EQ(cleared.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(loadedPacks.size(), 1u);
    auto destroyed = std::async(std::launch::async, [&held] { held.reset(); });
    setGate(true);
    ASSERT_EQ(cleared.wait_for(5s), std::future_status::ready);
    ASSERT_EQ(destroyed.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(loadedPacks.empty());
    EXPECT_EQ(loadingImageCount.load(), 0);
    // The image was loaded but never adopted, and still it went away together with the pack.
    EXPECT_EQ(liveImages.load(), 0);
    EXPECT_EQ(reportLoadingImages(), 0);
}

TEST_F(Previews, DestroyingThePackWaitsForNoThread) {
    // A preview that never comes (a server that drips) must not hold the game thread that drops the
    // pack: the thread keeps what it uses, and drops its image itself.
    TrialEntry& a = entry(1);
    a._previewWanted = true;
    setGate(false);
    a.loadPreview(false);
    ASSERT_TRUE(waitLoading(1));
    std::shared_ptr<Pack> held = loadedPacks[0];
    // Emptied by hand, since clearPackRegistry would wait for the load and this test needs the
    // pack dropped without that.
    loadedPacks.clear();
    packsByNameOrMode.clear();
    packsByCategory.clear();
    auto destroyed = std::async(std::launch::async, [&held] { held.reset(); });
    // The gate is still closed here, so the destructor cannot have waited for the thread.
    EXPECT_EQ(destroyed.wait_for(2s), std::future_status::ready);
    // The load outlives its pack and stays counted until it ends.
    EXPECT_EQ(loadingImageCount.load(), 1);
    setGate(true);
    ASSERT_TRUE(waitCount(0));
    EXPECT_EQ(liveImages.load(), 0);
}

TEST_F(Previews, AServerPacksThreadsAreNotTheRegistrys) {
    // The explorer's packs: the trial menu and the registry's reload never wait for their previews.
    PackSource source;
    // The flag keeps this pack's loads out of loadingImageCount.
    source.server = true;
    auto pack = std::make_shared<Pack>("http://127.0.0.1:1/p/x/",
                                       nlohmann::json::parse(R"({"name": "S", "characters": [], "scenarios": [
                                           {"file": "a.json", "preview": "a.png"}]})"),
                                       source);
    ASSERT_EQ(pack->_entries.size(), 1u);
    TrialEntry& served = *pack->_entries[0];
    served._previewWanted = true;
    setGate(false);
    served.loadPreview(false);
    ASSERT_TRUE(waitLoading(1));
    // One thread is held at the gate, as just checked, yet the shared counter does not see it.
    EXPECT_EQ(loadingImageCount.load(), 0);
    auto cleared = std::async(std::launch::async, [] { clearPackRegistry(); });
    // Ready while the gate is closed, the opposite of what HeldLoadKeepsTheMenuOpenAndThePackAlive
    // expects for a pack on disk.
    EXPECT_EQ(cleared.wait_for(2s), std::future_status::ready);
    // Dropped at once while its thread still loads; the thread ends on its own.
    pack.reset();
    setGate(true);
    // waitCount is no use for these uncounted loads, so the images themselves are watched.
    for (int i = 0; i < 500 && liveImages.load() != 0; i++) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(liveImages.load(), 0);
    EXPECT_EQ(gate.paths, (std::vector<std::string>{"http://127.0.0.1:1/p/x/a.png"}));
}

TEST_F(Previews, ForcedReloadNeverFreesTheShownImage) {
    TrialEntry& a = entry(0);
    a._previewWanted = true;
    a.loadPreview(false);
    ASSERT_TRUE(waitCount(0));
    ASSERT_TRUE(a.adoptLoadedPreview());
    Image* shown = a._previewImage.get();
    // Forcing skips the check for an image already present, which would otherwise end the request.
    a.loadPreview(true);
    ASSERT_TRUE(waitCount(0));
    // The thread is done; the image the renderer may hold is still the same object.
    EXPECT_EQ(a._previewImage.get(), shown);
    // The shown image and the new one waiting to be adopted.
    EXPECT_EQ(liveImages.load(), 2);
    EXPECT_TRUE(a.adoptLoadedPreview());
    // Both were alive at the same time, so a different address does prove a different image.
    // Adoption then frees the old one, leaving one alive.
    EXPECT_NE(a._previewImage.get(), shown);
    EXPECT_EQ(liveImages.load(), 1);
}

TEST_F(Previews, TwoForcedLoadsRunOneAfterTheOther) {
    TrialEntry& a = entry(0);
    a._previewWanted = true;
    setGate(false);
    a.loadPreview(true);
    a.loadPreview(true);
    // Both requests are counted straight away, although only one can be loading.
    EXPECT_EQ(loadingImageCount.load(), 2);
    ASSERT_TRUE(waitLoading(1));
    // Gives the second thread time to reach the gate, if nothing held it back.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(gate.loading, 1);
    setGate(true);
    ASSERT_TRUE(waitCount(0));
    EXPECT_EQ(gate.built, 2);
    EXPECT_EQ(gate.mostAtOnce, 1);
    EXPECT_TRUE(a.adoptLoadedPreview());
    // Two images were built and one is left: the second result replaced the first.
    EXPECT_EQ(liveImages.load(), 1);
}

TEST_F(Previews, EntryLeftBeforeTheImageIsReady) {
    TrialEntry& a = entry(0);
    a._previewWanted = true;
    setGate(false);
    a.loadPreview(false);
    ASSERT_TRUE(waitLoading(1));
    // Withdrawn while the load is held, as when the user moves on to another entry.
    a._previewWanted = false;
    setGate(true);
    ASSERT_TRUE(waitCount(0));
    // The load ended normally, but its image is not wanted any more and must not appear later.
    EXPECT_FALSE(a.adoptLoadedPreview());
    EXPECT_EQ(a._previewImage, nullptr);
    EXPECT_EQ(liveImages.load(), 0);
}

TEST_F(Previews, FailedLoadReleasesTheEntry) {
    TrialEntry& a = entry(1);
    a._previewWanted = true;
    // Set while no loader is running, so the mutex is not needed.
    gate.fail = true;
    a.loadPreview(false);
    ASSERT_TRUE(waitCount(0));
    // The exception must neither leave the entry busy nor the counter raised: a busy entry would
    // refuse the next unforced request.
    EXPECT_FALSE(a._previewBusy.load());
    EXPECT_FALSE(a.adoptLoadedPreview());
    EXPECT_EQ(a._previewImage, nullptr);
    // It can be asked again.
    gate.fail = false;
    a.loadPreview(false);
    ASSERT_TRUE(waitCount(0));
    EXPECT_TRUE(a.adoptLoadedPreview());
}

TEST(PreviewKind, AnimatedOnlyForLowerCaseGif) {
    struct Case {
        const char* path;
        // The ending has to be exactly ".gif" with at least one character before it, so ".gif"
        // alone is not animated.
        bool animated;
    } cases[] = {{"shot.gif", true},   {"a.gif", true},     {"SHOT.GIF", false}, {".gif", false},
                 {"shot.gifx", false}, {"shot.png", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isAnimatedPreviewPath(c.path), c.animated) << c.path;
    }
}

// The real picture classes on the sample pack's previews.
TEST_F(Previews, SamplePreviewsWithTheImageClasses) {
    // The images below come from makePreviewImage directly; the factory is set as well, so that no
    // load in this test meets the gate.
    previewImageFactory = makePreviewImage;
    std::string folder = PackTest::windowsPath(VANTREL_SAMPLE_PACKS) + "\\first-steps\\";
    std::unique_ptr<Image> still = makePreviewImage(folder + "opener.png");
    ASSERT_NE(dynamic_cast<SimpleImage*>(still.get()), nullptr);
    EXPECT_TRUE(still->isValid());
    std::unique_ptr<Image> animated = makePreviewImage(folder + "loop.gif");
    auto* gif = dynamic_cast<AnimatedImage*>(animated.get());
    ASSERT_NE(gif, nullptr);
    // Decoding goes on after the constructor has returned, so the frame count is only right once
    // isDecoded says so. Waits two seconds at most.
    for (int i = 0; i < 200 && !gif->isDecoded(); i++) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(gif->frameCount(), 4u);
    std::unique_ptr<Image> missing = makePreviewImage(folder + "missing.png");
    // A file that is not there still gives an image object, one that reports itself as not valid,
    // and not a null pointer.
    EXPECT_FALSE(missing->isValid());
}

} // namespace
