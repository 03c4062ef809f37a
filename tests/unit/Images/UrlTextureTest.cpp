// Textures from "http://" URLs: the picture on success, the texture left as it was on every failure.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "ImageTestSupport.hpp"
#include "Images/UrlTexture.hpp"
#include "VornLib/DrawUtils/Texture.hpp"

namespace {

using namespace ImageTest;
using VornLib::Vector2;
using VornLib::DrawUtils::Texture;

class UrlTextureTest : public DeviceTest {};

// Uses the steady clock, so a change of the system time during a slow load cannot falsify the
// result.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(UrlTextureTest, PictureFromTheStaticServer) {
    const std::string url = serveFile(
            "url-3x2.png", pngFile(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0x80000000, 0xFF808080}));
    Texture texture;
    testing::internal::CaptureStdout();
    loadTextureFromUrl(texture, url);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(texture.hasTexture()) << out;
    EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{3, 2}));
    EXPECT_TRUE(Sim::isHandleLive(texture.getHandle()));
    EXPECT_NE(Sim::textureOf(texture.getHandle()), nullptr);
    EXPECT_NE(out.find("Loading texture " + url + "\n"), std::string::npos) << out;
    char line[64];
    // The handle is printed in lower-case hexadecimal without a prefix, so the expected line is
    // built with the same %x.
    std::snprintf(line, sizeof(line), "Texture handle: %x, Size: 3x2\n", texture.getHandle());
    EXPECT_NE(out.find(line), std::string::npos) << out;

    // A second load replaces the picture and frees the old handle.
    const std::uint32_t first = texture.getHandle();
    // The old handle is kept in `first` because the texture forgets it on the second load. The two
    // must differ, or the last check would be asking about the new texture instead of the old one.
    testing::internal::CaptureStdout();
    loadTextureFromUrl(texture, url);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(texture.hasTexture());
    EXPECT_NE(texture.getHandle(), first);
    EXPECT_FALSE(Sim::isHandleLive(first));
}

// One URL that must fail. The name only labels the trace, while `printed` is searched for anywhere
// in the standard output.
struct FailureCase {
    const char* name;
    std::string url;
    const char* printed; // expected on the standard output (the client's error text), or empty
};

// Each failure: no exception, the texture keeps its picture, the D3DX line on the error stream.
TEST_F(UrlTextureTest, FailuresLeaveTheTextureUntouched) {
    const std::string garbage = serveFile("url-garbage.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    const std::string empty = serveFile("url-empty.png", Bytes{});
    // The cases break at different stages: finding the host, connecting, the status, the header,
    // the body, and finally decoding. They share one outcome, so a failed download must still end
    // in the D3DX error line and not return silently before it.
    const std::vector<FailureCase> cases = {
            {"unknown host", "http://vantrel-no-such-host.invalid/picture.png", ""},
            {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort()) + "/picture.png", ""},
            {"not found", scenarioUrl("not-found"), "responded with code 404"},
            {"missing file", "http://127.0.0.1:" + std::to_string(servers().staticPort) + "/no-such.png",
             "responded with code 404"},
            {"garbage body", garbage, ""},
            {"empty body", empty, ""},
            {"not an HTTP answer", scenarioUrl("bad-status"), ""},
            {"body shorter than its length", scenarioUrl("short-close"), ""},
            {"header cut", scenarioUrl("head-cut"), ""},
            {"bad port", "http://127.0.0.1:99999/picture.png", ""},
            {"no host", "http://", ""},
    };
    // The texture starts with a real 64 x 32 picture, so that "untouched" can be seen in its
    // handle and size. The same object goes through every case, and damage done by one would also
    // show in those after it.
    Texture texture;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(texture.loadFromGame("data/sim/checker.bmp"));
    testing::internal::GetCapturedStdout();
    const std::uint32_t handle = texture.getHandle();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(loadTextureFromUrl(texture, c.url));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LT(secondsSince(start), 20.0);
        EXPECT_TRUE(texture.hasTexture());
        EXPECT_EQ(texture.getHandle(), handle);
        EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{64, 32}));
        EXPECT_NE(out.find("Loading texture " + c.url + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        // rfind with position 0 matches only at the start, so nothing else may be written to the
        // error stream before this line.
        EXPECT_EQ(err.rfind("D3DXGetImageInfoFromFileInMemory(", 0), 0u) << err;
        EXPECT_NE(err.find(") failed with code "), std::string::npos) << err;
    }
    // An unchanged handle number does not prove that the texture still exists, so its life is
    // checked separately after the last failure.
    EXPECT_TRUE(Sim::isHandleLive(handle));
}

// Builds an answer whose stated length is independent of the body's real one. With a length of
// body.size() + 100, the client waits for 100 bytes that never come before the connection closes.
std::string withLength(const Bytes& body, std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
           std::string(body.begin(), body.end());
}

// Answers of a server of our own: a chunked picture loads; lengths that lie do not.
TEST_F(UrlTextureTest, ChunkedAndLyingAnswers) {
    const Bytes png = pngFile(6, 4, std::vector<std::uint32_t>(24, 0xFF3366CC));
    struct Case {
        const char* name;
        std::string answer;
        bool loads;
    };
    // Pieces of 7 bytes split even the 8-byte PNG signature, so the chunks must be joined before
    // decoding. With 100 bytes too many announced, the whole picture does arrive, yet the load
    // must fail because the transfer is incomplete. With half the length, the transfer is complete
    // but the picture is cut. The last case announces ffffff, or 16777215 bytes, and sends just
    // the PNG.
    const std::vector<Case> cases = {
            {"chunked in small pieces", chunkedAnswer(png, 7), true},
            {"chunked in one piece", chunkedAnswer(png, png.size()), true},
            {"length longer than the body", withLength(png, png.size() + 100), false},
            {"length cutting the picture", withLength(png, png.size() / 2), false},
            {"chunk sizes that lie",
             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffff\r\n" + std::string(png.begin(), png.end()),
             false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, with the default of one connection, which is enough for the
        // single load below. It must stay in scope until that load returns.
        CannedServer server(c.answer);
        Texture texture;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(loadTextureFromUrl(texture, server.url("picture.png")));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(texture.hasTexture(), c.loads);
        if (c.loads) {
            EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{6, 4}));
        }
    }
}

// Servers that stall: each load gives up within the client's time-outs. They run side by side on
// threads of their own, as preview loads do.
TEST_F(UrlTextureTest, StallingServersOnWorkerThreads) {
    const std::vector<std::string> urls = {scenarioUrl("silence"), scenarioUrl("short-silent"),
                                           scenarioUrl("huge-length"), scenarioUrl("endless"),
                                           scenarioUrl("chunked-truncated-silent")};
    // Both vectors get their full size before the threads start. Each thread then writes only its
    // own element, so no lock is needed and no element moves while a thread refers to it.
    std::vector<Texture> textures(urls.size());
    // -1 marks a load that stored no time, and the check for at least 0 below catches it.
    std::vector<double> seconds(urls.size(), -1);
    std::vector<std::thread> threads;
    // The capture redirects the output of the whole process, so it begins before the first thread
    // and ends after the last join.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < urls.size(); i++) {
        // `i` is captured by value because the loop goes on changing it while the threads run; the
        // vectors are captured by reference and outlive the threads.
        threads.emplace_back([&, i] {
            const auto start = std::chrono::steady_clock::now();
            loadTextureFromUrl(textures[i], urls[i]);
            seconds[i] = secondsSince(start);
        });
    }
    // Joining comes before any result is read, as it makes the threads' writes visible here.
    for (std::thread& thread : threads) {
        thread.join();
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    for (std::size_t i = 0; i < urls.size(); i++) {
        SCOPED_TRACE(urls[i]);
        EXPECT_FALSE(textures[i].hasTexture());
        EXPECT_GE(seconds[i], 0.0);
        EXPECT_LT(seconds[i], 40.0) << "the longest time-out is 11 s; the rest is a loaded machine's slack";
    }
}

// Loads off the game thread create their textures while holding the game's device lock.
TEST_F(UrlTextureTest, TexturesMadeOffTheGameThreadHoldTheDeviceLock) {
    watchTextureCreation();
    const std::string url =
            serveFile("url-thread.png", pngFile(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}));
    std::vector<Texture> textures(4);
    std::vector<std::thread> threads;
    // Forgets creations recorded so far, so that the checks below see just those made by the four
    // threads.
    clearTextureCreations();
    testing::internal::CaptureStdout();
    for (Texture& texture : textures) {
        // Capturing the loop's reference binds to the vector's element, not to the loop variable,
        // so each thread fills its own texture although they share one URL.
        threads.emplace_back([&texture, &url] { loadTextureFromUrl(texture, url); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    testing::internal::GetCapturedStdout();
    for (Texture& texture : textures) {
        EXPECT_TRUE(texture.hasTexture());
        EXPECT_EQ(texture.getSize(), (Vector2<unsigned int>{2, 2}));
    }
    const std::vector<TextureCreation> created = textureCreations();
    // At least one creation per texture: a load may make more than one, and each recorded one must
    // pass the checks below.
    EXPECT_GE(created.size(), textures.size());
    for (const TextureCreation& c : created) {
        EXPECT_FALSE(c.gameThread);
        EXPECT_TRUE(c.deviceLockHeld);
    }
}

} // namespace
