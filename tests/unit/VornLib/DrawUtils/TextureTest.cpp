// Textures of the game's texture manager: from files, the game archive, resources and text.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "HostTestSupport.hpp"
#include "host/Archive.hpp"
#include "host/Textures.hpp"
#include "VornLib/DrawUtils/Texture.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostRoutines.hpp"
#include "VornLib/SWRFont.hpp"
#include "VornLib/TextureManager.hpp"
#include "TestFiles.hpp"

namespace {

using VornLib::Vector2;
using VornLib::DrawUtils::Texture;

// Wraps each test in a balance of the texture manager's counters: every handle a test makes must
// be freed by the time its body ends, and no call may have come without the lock. A test that
// releases a handle from its Texture therefore has to remove it itself.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HostTest::ensureDevice()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        _before = Sim::textureStats();
    }
    void TearDown() override {
        // TearDown runs for a skipped test as well, and then _before was never filled.
        if (IsSkipped()) {
            return;
        }
        Sim::TextureStats after = Sim::textureStats();
        EXPECT_EQ(after.liveHandles, _before.liveHandles) << "handles leaked";
        EXPECT_EQ(after.unlockedCalls, _before.unlockedCalls);
        EXPECT_EQ(after.leakedTextures, _before.leakedTextures);
    }
    Sim::TextureStats _before{};
};

std::string tempFile(const char* name) {
    char folder[MAX_PATH];
    // The folder comes back with a trailing backslash, so the name can be added directly. Only the
    // path is made here, not the file.
    GetTempPathA(sizeof(folder), folder);
    return std::string(folder) + name;
}

using TestFiles::writeFile;

// The texel at (x, y) of a handle's texture, 0xAARRGGBB.
std::uint32_t texel(std::uint32_t handle, int x, int y) {
    IDirect3DTexture9* texture = Sim::textureOf(handle);
    D3DLOCKED_RECT locked;
    if (texture == nullptr || FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        // Given when the handle has no texture or the lock fails. Its lower 24 bits match none of
        // the colours the tests compare with, so those checks fail instead of crashing.
        return 0xDEADBEEF;
    }
    // Pitch is the length of a row in bytes and may be more than the width times 4, so the row is
    // found on a byte pointer before x counts in whole texels.
    std::uint32_t value = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                 y * locked.Pitch)[x];
    texture->UnlockRect(0);
    return value;
}

VornLib::FontDescription menuDescription() {
    VornLib::FontDescription d;
    // Fields not set below are zero.
    std::memset(&d, 0, sizeof(d));
    std::strcpy(d.faceName, "MonoSpatialModSWR");
    d.r1 = d.g1 = d.b1 = d.r2 = d.g2 = d.b2 = 255;
    d.height = 12;
    d.weight = 400;
    d.shadow = true;
    d.bufferSize = 1000000;
    return d;
}

TEST_F(TextureTest, FromTheGameArchive) {
    Texture texture;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(texture.loadFromGame("data/sim/checker.bmp"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Loading texture data/sim/checker.bmp\n");
    EXPECT_TRUE(texture.hasTexture());
    EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{64, 32}));
    EXPECT_TRUE(Sim::isHandleLive(texture.getHandle()));
    // Only the colour is compared; the alpha byte is masked off. Texel 8 is the first of the next
    // checker square.
    EXPECT_EQ(texel(texture.getHandle(), 0, 0) & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(texel(texture.getHandle(), 8, 0) & 0xFFFFFF, 0x2040C0u);
    // The number is kept, because after destroy the texture can no longer be asked for it, and the
    // manager must be seen to have freed it.
    std::uint32_t handle = texture.getHandle();
    texture.destroy();
    EXPECT_FALSE(texture.hasTexture());
    EXPECT_FALSE(Sim::isHandleLive(handle));
}

TEST_F(TextureTest, MissingPicturesGiveAnEmptyTexture) {
    Texture texture;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.loadFromGame("data/sim/none.bmp"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading texture data/sim/none.bmp\nCouldn't load texture...\n");
    EXPECT_FALSE(texture.hasTexture());

    std::string missing = tempFile("vantrel-no-such-picture.png");
    // Failures for files and resources are reported on stderr, while the archive's message above
    // goes to stdout.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.loadFromFile(missing.c_str()));
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("D3DXGetImageInfoFromFile(\"" + missing + "\", "), std::string::npos) << error;
    EXPECT_NE(error.find(") failed with code "), std::string::npos) << error;

    testing::internal::CaptureStderr();
    // A null module name gives the test program itself, which has no resource with this number.
    EXPECT_FALSE(texture.loadFromResource(GetModuleHandleA(nullptr), 4242));
    error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.rfind("D3DXGetImageInfoFromResource(", 0), 0u) << error;
    EXPECT_FALSE(texture.hasTexture());

    // A file that is no picture.
    std::string garbage = tempFile("vantrel-garbage.png");
    // The file exists this time, so it is the content that makes the load fail.
    writeFile(garbage, std::string("not a png"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.loadFromFile(garbage.c_str()));
    testing::internal::GetCapturedStderr();
    std::remove(garbage.c_str());
}

TEST_F(TextureTest, FailedCreationGivesTheReservedHandleBack) {
    // A picture that reads, on a device that cannot make textures.
    std::string path = tempFile("vantrel-two-by-two.bmp");
    writeFile(path, Sim::makeBmp(2, 2, std::vector<std::uint32_t>(4, 0x123456)));
    // A reference to the library's own pointer, so setting it to null is what the loaders see.
    IDirect3DDevice9*& device = VornLib::pd3dDev;
    IDirect3DDevice9* saved = device;
    device = nullptr;
    Sim::TextureStats before = Sim::textureStats();
    Texture texture;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool fromFile = texture.loadFromFile(path.c_str());
    bool fromResource = texture.loadFromResource(GetModuleHandleA(nullptr), 101);
    std::string error = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // Put back before the checks, so that everything after this, including the fixture's TearDown,
    // runs with the device again.
    device = saved;
    EXPECT_FALSE(fromFile);
    EXPECT_FALSE(fromResource);
    EXPECT_FALSE(texture.hasTexture());
    // The null device is printed as 00000000, which shows that the failure came at creation and
    // not earlier, while reading the picture.
    EXPECT_NE(error.find("D3DXCreateTextureFromFile(00000000, \"" + path + "\", "), std::string::npos) << error;
    Sim::TextureStats after = Sim::textureStats();
    EXPECT_EQ(after.allocations, before.allocations + 2); // reserved, then given back
    EXPECT_EQ(after.frees, before.frees + 2);
    std::remove(path.c_str());
}

TEST_F(TextureTest, FailedLoadLeavesTheTextureAsItWas) {
    Texture texture;
    ASSERT_TRUE(texture.loadFromGame("data/sim/checker.bmp"));
    std::uint32_t handle = texture.getHandle();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.loadFromGame("data/sim/none.bmp"));
    testing::internal::GetCapturedStdout();
    // The old handle must not be freed until a new picture has loaded, so a failed load changes
    // nothing.
    EXPECT_EQ(texture.getHandle(), handle);
    EXPECT_TRUE(Sim::isHandleLive(handle));
}

TEST_F(TextureTest, FromAFile) {
    std::vector<std::uint32_t> pixels(5 * 3, 0x00FF00);
    // One red pixel among green ones marks the first corner, so a picture read upside down or
    // mirrored would fail the checks below.
    pixels[0] = 0xFF0000;
    std::string path = tempFile("vantrel-five-by-three.bmp");
    writeFile(path, Sim::makeBmp(5, 3, pixels));
    Texture texture;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(texture.loadFromFile(path.c_str()));
    std::string out = testing::internal::GetCapturedStdout();
    char expected[64];
    // The handle is known only after loading, so the expected line is put together here. It is
    // printed in hexadecimal.
    std::snprintf(expected, sizeof(expected), "Texture handle: %x, Size: 5x3\n", texture.getHandle());
    EXPECT_EQ(out, "Loading texture " + path + "\n" + expected);
    EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{5, 3}));
    EXPECT_EQ(texel(texture.getHandle(), 0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texel(texture.getHandle(), 4, 2) & 0xFFFFFF, 0x00FF00u);
    std::remove(path.c_str());
}

TEST_F(TextureTest, FromAResource) {
    Texture texture;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(texture.loadFromResource(GetModuleHandleA(nullptr), 101));
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 asks whether the output starts with this text; the rest of the line is
    // left open.
    EXPECT_EQ(out.rfind("Loading resource ", 0), 0u) << out;
    EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{16, 8}));
    // Resource 101 of the test program is a 16 x 8 picture with different colours at its first,
    // second and last pixel, which pins down its direction as well as its size.
    EXPECT_EQ(texel(texture.getHandle(), 0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(texel(texture.getHandle(), 1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(texel(texture.getHandle(), 15, 7) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(TextureTest, FromText) {
    VornLib::SWRFont font;
    // The description has to be set before create, which makes the font from it.
    font.setDescription(menuDescription());
    font.create();
    {
        // The block ends the textures before the font is released.
        Texture texture;
        // Starts at -1, so the checks for more than 0 below show that the call wrote both values.
        Vector2<int> textSize{-1, -1};
        testing::internal::CaptureStdout();
        ASSERT_TRUE(texture.createFromText("Trial<br>mode", font, Vector2<unsigned int>{292, 32}, &textSize));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Creating texture for text Trial<br>mode (size 292,32)\n", 0), 0u) << out;
        EXPECT_NE(out.find(", Size: 292x32\n"), std::string::npos) << out;
        // The box is the texture's size, whatever the text's.
        EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{292, 32}));
        EXPECT_GT(textSize.x, 0);
        EXPECT_LT(textSize.x, 292);
        EXPECT_GT(textSize.y, 0);
        EXPECT_EQ(Sim::lastTextureText(), "Trial<br>mode");
        // Some pixels of the text are drawn, in the font's colour.
        bool inked = false;
        for (int y = 0; y < 32 && !inked; y++) {
            // Any alpha above zero counts as drawn, and both loops stop at the first such texel.
            // Only the first 60 columns are searched, so the text must start near the left edge.
            for (int x = 0; x < 60 && !inked; x++) {
                inked = (texel(texture.getHandle(), x, y) >> 24) != 0;
            }
        }
        EXPECT_TRUE(inked);
        // The text size is optional and is left out here.
        Texture noSize;
        EXPECT_TRUE(noSize.createFromText("x", font, Vector2<unsigned int>{16, 16}));
    }
    font.release();
}

TEST_F(TextureTest, EmptyTagsAreEscapedForTheGame) {
    struct Case {
        const char* text;
        const char* handed;
    };
    // A backslash goes into each < directly followed by >. In <<>> that is the inner pair only,
    // and a pair with a space between or a real tag passes unchanged.
    const Case cases[] = {
            {"a <> b <> c", "a <\\> b <\\> c"},
            {"<><>", "<\\><\\>"},
            {"<<>>", "<<\\>>"},
            {"no pair < > here", "no pair < > here"},
            {"<color FF0000>red</color>", "<color FF0000>red</color>"},
    };
    VornLib::SWRFont font;
    font.setDescription(menuDescription());
    font.create();
    for (const Case& c : cases) {
        Texture texture;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(texture.createFromText(c.text, font, Vector2<unsigned int>{200, 20}));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Sim::lastTextureText(), c.handed) << c.text;
        // The log shows the text as the caller gave it, not the escaped form handed to the game.
        EXPECT_NE(out.find(std::string("for text ") + c.text + " ("), std::string::npos) << out;
    }
    font.release();
}

TEST_F(TextureTest, TextWithoutAFontFails) {
    VornLib::SWRFont font; // never described
    Texture texture;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture.createFromText("x", font, Vector2<unsigned int>{10, 10}));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed\n"), std::string::npos);
    EXPECT_FALSE(texture.hasTexture());
}

TEST_F(TextureTest, MovingIntoAnOwnerReleasesItsHandle) {
    Texture first;
    Texture second;
    ASSERT_TRUE(first.loadFromGame("data/sim/checker.bmp"));
    // A picture of another size than the checker, so the size check below shows that the size
    // moved along with the handle.
    ASSERT_TRUE(second.loadFromGame("data/infoeffect/result/rankFont.bmp"));
    std::uint32_t old = first.getHandle();
    std::uint32_t moved = second.getHandle();
    first = std::move(second);
    // The handle that first held is freed by the assignment. Without that nothing would own it any
    // more, and TearDown would count it as leaked.
    EXPECT_FALSE(Sim::isHandleLive(old));
    EXPECT_EQ(first.getHandle(), moved);
    EXPECT_EQ(first.getSize(), (Vector2<unsigned int>{128, 32}));
    EXPECT_FALSE(second.hasTexture());
    Texture third(std::move(first));
    EXPECT_EQ(third.getHandle(), moved);
    // A moved-from texture owns nothing, so the handle is freed once, by third.
    EXPECT_FALSE(first.hasTexture());
}

TEST_F(TextureTest, OwnershipAndHandles) {
    Texture texture;
    EXPECT_FALSE(texture.hasTexture());
    ASSERT_TRUE(texture.loadFromGame("data/sim/checker.bmp"));
    std::uint32_t first = texture.getHandle();
    // setHandle frees the handle it replaces.
    Texture other;
    ASSERT_TRUE(other.loadFromGame("data/sim/checker.bmp"));
    // From here the test owns the handle, and destroy on the emptied texture must leave it alone.
    std::uint32_t second = other.releaseHandle();
    EXPECT_FALSE(other.hasTexture());
    other.destroy();
    EXPECT_TRUE(Sim::isHandleLive(second)); // released, not freed
    // Takes ownership of second as well as freeing first, so the texture would free it later if it
    // were not swapped away below.
    texture.setHandle(second, Vector2<unsigned int>{64, 32});
    EXPECT_FALSE(Sim::isHandleLive(first));
    EXPECT_TRUE(Sim::isHandleLive(second));
    // swap exchanges everything.
    Texture empty;
    empty.swap(texture);
    EXPECT_TRUE(empty.hasTexture());
    EXPECT_FALSE(texture.hasTexture());
    EXPECT_EQ(empty.getHandle(), second);
    // Without the game's device a texture only drops its ownership.
    IDirect3DDevice9*& device = VornLib::pd3dDev;
    IDirect3DDevice9* saved = device;
    device = nullptr;
    // With no device the manager is not called, so the handle stays live although no texture owns
    // it.
    empty.destroy();
    device = saved;
    EXPECT_FALSE(empty.hasTexture());
    EXPECT_TRUE(Sim::isHandleLive(second));
    // Nothing owns this handle now, so it is removed by hand; otherwise TearDown would report a
    // leak. The device is back by then.
    VornLib::textureMgr.remove(second);
}

// One worker's share: 20 rounds, each with a texture loaded and freed through Texture and a bare
// handle taken and given back. Gtest checks are left to the main thread.
DWORD WINAPI loadAndFree(LPVOID) {
    for (int i = 0; i < 20; i++) {
        Texture archive;
        archive.loadFromGame("data/sim/checker.bmp");
        std::uint32_t handle = 0;
        // The slot is where the handle's texture pointer lives. It is set to null because no
        // texture is made for it before the handle goes back.
        IDirect3DTexture9** slot = VornLib::textureMgr.allocate(&handle);
        *slot = nullptr;
        VornLib::textureMgr.deallocate(handle);
    }
    return 0;
}

TEST_F(TextureTest, WorkerThreadsHoldTheDeviceLock) {
    // The simulation counts every call into the manager from another thread without the lock.
    HANDLE threads[4];
    // The workers print while loading, so the capture begins before the first thread and ends
    // after the last has finished.
    testing::internal::CaptureStdout();
    for (HANDLE& thread : threads) {
        thread = CreateThread(nullptr, 0, &loadAndFree, nullptr, 0, nullptr);
    }
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    testing::internal::GetCapturedStdout();
    for (HANDLE thread : threads) {
        CloseHandle(thread);
    }
    Sim::TextureStats stats = Sim::textureStats();
    EXPECT_EQ(stats.unlockedCalls, _before.unlockedCalls);
    // 4 threads times 20 rounds times 2 allocations, one by the load and one bare, make 160.
    EXPECT_GE(stats.allocations, _before.allocations + 160);
}

// Calls the game's routine at its address instead of going through textureMgr's own methods, so
// nothing on this path takes the device lock. The manager is passed explicitly as the object the
// __thiscall routine works on.
DWORD WINAPI removeWithoutLock(LPVOID parameter) {
    auto remove = VornLib::hostFunction<void(__thiscall*)(void*, std::uint32_t)>(VornLib::Address::textureRemove);
    remove(&VornLib::textureMgr, *static_cast<std::uint32_t*>(parameter));
    return 0;
}

// Shows that the counter the other tests rely on does count. It uses TEST and not the fixture,
// whose TearDown would fail on the one unlocked call made here on purpose.
TEST(TextureManagerCheck, CountsAnUnlockedCallFromAnotherThread) {
    if (!HostTest::ensureDevice()) {
        GTEST_SKIP() << "no Direct3D device";
    }
    Texture texture;
    ASSERT_TRUE(texture.loadFromGame("data/sim/checker.bmp"));
    // The worker removes the handle, so the texture must give it up first or it would be freed
    // twice.
    std::uint32_t handle = texture.releaseHandle();
    std::size_t before = Sim::textureStats().unlockedCalls;
    HANDLE thread = CreateThread(nullptr, 0, &removeWithoutLock, &handle, 0, nullptr);
    // The thread reads the handle through a pointer to a local variable, so the test has to wait
    // for it before going on.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(Sim::textureStats().unlockedCalls, before + 1);
}

} // namespace
