// The music loop-point call's one owner: requests of several clients on one redirect, withdrawn in
// either order, against the sim's music loading.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "HostTestSupport.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/MusicLoopPoints.hpp"
#include "host/TrialSupport.hpp"

namespace {

namespace Loop = VornLib::MusicLoopPoints;

std::vector<std::uint8_t> callBytes() {
    auto* at = reinterpret_cast<const std::uint8_t*>(VornLib::Address::musicLoopPointCall);
    return std::vector<std::uint8_t>(at, at + 5);
}

DWORD protectionAt(VornLib::HostAddress address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info));
    return info.Protect;
}

class MusicLoopPointsTest : public testing::Test {
protected:
    void SetUp() override {
        HostTest::installHost();
        Sim::deferMusicLoads(true);
        gameCall = callBytes();
        protection = protectionAt(VornLib::Address::musicLoopPointCall);
    }
    void TearDown() override {
        Loop::disarm(&first);
        Loop::disarm(&second);
        Sim::deferMusicLoads(false);
        Sim::runDeferredMusicLoads();
    }
    // Plays a track now and says which loop points it was given.
    Sim::MusicLoop load() {
        VornLib::playMusic("data/bgm/st01.ogg");
        Sim::runDeferredMusicLoads();
        return Sim::lastMusicLoop();
    }
    void expectGameCall() {
        EXPECT_FALSE(Loop::armed());
        EXPECT_EQ(callBytes(), gameCall) << "the call goes to the game's reader again";
        EXPECT_EQ(protectionAt(VornLib::Address::musicLoopPointCall), protection);
    }

    const char first = 0;
    const char second = 0;
    std::vector<std::uint8_t> gameCall;
    DWORD protection = 0;
};

TEST_F(MusicLoopPointsTest, TwoRequestsReleasedInEitherOrderLeaveTheGameCall) {
    struct Case {
        const char* name;
        bool firstReleasedFirst;
    };
    for (const Case& c : {Case{"first released first", true}, Case{"second released first", false}}) {
        SCOPED_TRACE(c.name);
        Loop::arm(&first, 1.0, 2.0);
        const std::vector<std::uint8_t> redirected = callBytes();
        EXPECT_NE(redirected, gameCall);
        Loop::arm(&second, 3.0, 4.0);
        EXPECT_EQ(callBytes(), redirected) << "one redirect for both";
        EXPECT_TRUE(Loop::armedBy(&first));
        EXPECT_TRUE(Loop::armedBy(&second));

        const char* released = c.firstReleasedFirst ? &first : &second;
        const char* kept = c.firstReleasedFirst ? &second : &first;
        Loop::disarm(released);
        EXPECT_FALSE(Loop::armedBy(released));
        EXPECT_TRUE(Loop::armedBy(kept));
        EXPECT_TRUE(Loop::armed()) << "the other request still waits";
        Loop::disarm(kept);
        expectGameCall();
        EXPECT_EQ(load().start, Sim::trackLoopStart) << "no stale loop points";
    }
}

TEST_F(MusicLoopPointsTest, TheNextLoadTakesTheRequestThatIsLeft) {
    struct Case {
        const char* name;
        bool releaseFirst;
        double expectedStart;
        double expectedEnd;
    };
    const Case cases[] = {
            {"the newest, both waiting", false, 3.0, 4.0},
            {"the second, the first withdrawn", true, 3.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop::arm(&first, 1.0, 2.0);
        Loop::arm(&second, 3.0, 4.0);
        if (c.releaseFirst) {
            Loop::disarm(&first);
        }
        Sim::MusicLoop loop = load();
        EXPECT_EQ(loop.start, c.expectedStart);
        EXPECT_EQ(loop.end, c.expectedEnd);
        EXPECT_FALSE(Loop::armedBy(&first)) << "the load takes every request";
        EXPECT_FALSE(Loop::armedBy(&second));
        expectGameCall();
        EXPECT_EQ(load().start, Sim::trackLoopStart) << "the load after reads the track's own";
    }

    // The first withdrawn after the second: the first's points, which the second replaced as newest.
    Loop::arm(&first, 1.0, 2.0);
    Loop::arm(&second, 3.0, 4.0);
    Loop::disarm(&second);
    EXPECT_EQ(load().start, 1.0);
    expectGameCall();

    // A second request of one owner replaces its points and makes it the newest.
    Loop::arm(&first, 1.0, 2.0);
    Loop::arm(&second, 3.0, 4.0);
    Loop::arm(&first, 5.0, 6.0);
    EXPECT_EQ(load().start, 5.0);
    expectGameCall();
}

} // namespace
