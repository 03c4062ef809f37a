#pragma once
// Shared pieces of the image tests: the device, texture bookkeeping, pictures made on the fly
// (PNG and GIF), the loopback servers of tests/servers/serve.py, and a watch on texture creation.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>
#include "host/Textures.hpp"
#include "TestFiles.hpp"

namespace ImageTest {

using Bytes = std::vector<std::uint8_t>;

// Host range and device; false when no device could be made.
bool ensureDevice();

// Fails the test when textures were leaked, freed without release, or touched off the game thread
// without the device lock, since the fixture started.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Sim::TextureStats _before{};
};

std::string tempPath(const std::string& name);
using TestFiles::writeFile;

// An RGBA PNG of the given pixels (0xAARRGGBB, rows top to bottom).
Bytes pngFile(int width, int height, const std::vector<std::uint32_t>& argb);

// A GIF made image by image. Colours are 0xRRGGBB.
struct GifImage {
    int x = 0, y = 0, width = 0, height = 0;
    Bytes indices;  // width * height, in data order
    int delay = -1; // hundredths; -1 for no graphic control extension
    int disposal = 0;
    int transparent = -1;
    bool interlaced = false;
    bool userInput = false;
};
Bytes gifFile(int width, int height, const std::vector<std::uint32_t>& palette, const std::vector<GifImage>& images,
              bool trailer = true, std::uint8_t background = 0);
// A whole-screen image of one colour index.
GifImage solidImage(int width, int height, std::uint8_t index, int delay);

// Texel (x, y) of level 0 of a handle's managed texture, 0xAARRGGBB; 0xDEADBEEF when it cannot be read.
std::uint32_t texel(std::uint32_t handle, int x, int y);

// The loopback servers: the static one serves the files written with serveFile.
struct Servers {
    std::uint16_t staticPort = 0;
    std::uint16_t scriptedPort = 0;
    std::string docroot;
};
const Servers& servers();
// Writes a file that the static server then serves; returns its URL.
std::string serveFile(const std::string& name, const Bytes& data);
std::string scenarioUrl(const std::string& scenario);
// A loopback port on which nothing listens.
std::uint16_t closedPort();

// A loopback server of its own that answers each connection with the same bytes, then closes it;
// it stops after `connections` answers or 10 s without one.
class CannedServer {
public:
    explicit CannedServer(std::string answer, int connections = 1);
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;
    std::string url(const std::string& path) const;

private:
    void run(int connections);
    std::string _answer;
    std::uintptr_t _listener;
    std::uint16_t _port = 0;
    std::thread _thread;
};
// The answer with a chunked body cut in pieces of `piece` bytes.
std::string chunkedAnswer(const Bytes& body, std::size_t piece);

// Records every CreateTexture call made through the game's device.
struct TextureCreation {
    bool gameThread;
    bool deviceLockHeld;
};
void watchTextureCreation();
std::vector<TextureCreation> textureCreations();
void clearTextureCreations();

// Draws with the device inside a scene and returns the back buffer (0xAARRGGBB), optionally saving
// it as a PNG screenshot.
template <typename Draw>
std::vector<std::uint32_t> drawFrame(Draw draw, const std::string& screenshot = {});
std::vector<std::uint32_t> finishFrame(const std::string& screenshot);
void beginFrame(std::uint32_t background);

template <typename Draw>
std::vector<std::uint32_t> drawFrame(Draw draw, const std::string& screenshot) {
    beginFrame(0xFF000000);
    draw();
    return finishFrame(screenshot);
}

inline std::uint32_t pixelAt(const std::vector<std::uint32_t>& pixels, int x, int y) {
    return pixels.empty() ? 0xDEADBEEF : pixels[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFF;
}

} // namespace ImageTest
