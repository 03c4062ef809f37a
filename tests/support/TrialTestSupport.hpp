/*
 * Runs trial code against the simulated host and records what happens in inline globals, which
 * TrialFixture resets before each test. The fixture installs scriptedLoader, which logs a load and
 * returns an animation that counts its calls in a Probe filed under its path. A test must set
 * animationLifetimes before the load, because the lifetime is read at that moment. Scene, frame
 * and key helpers then drive the game, while the event filter and HostSnapshot read back the
 * outcome.
 */
#pragma once
// Shared pieces of the trial tests: scripted animations behind the trial's loader, a plain trial on
// the base, snapshots of the host bytes a trial changes, and the simulated battle.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <io.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "Trial/Trial.hpp"
#include "host/Battle.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

namespace TrialTest {

// Held by shared_ptr from both the animation and the probes map, so the counts can still be read
// after the animation is destroyed.
struct Probe {
    int updates = 0;
    int renders = 0;
    int keyPresses = 0;
};

// Comparable as a whole, so a test can match the load log against an expected list.
struct Load {
    std::string folder;
    std::string path;
    bool isIntro;
    bool operator==(const Load&) const = default;
};

// Frames each animation path lives (update returns false on that frame); 1000 by default.
inline std::map<std::string, int> animationLifetimes;
// Keyed by path: a second load of the same path replaces the entry, while the older animation goes
// on counting in its own probe.
inline std::map<std::string, std::shared_ptr<Probe>> probes;
inline std::vector<Load> loads;
// Paths in the order their animations were destroyed; a path loaded twice can appear twice.
inline std::vector<std::string> destroyed;
inline int liveAnimations = 0;

class ScriptedAnimation : public BattleAnimation {
public:
    ScriptedAnimation(std::string path, int lifetime, std::shared_ptr<Probe> probe)
            : _path(std::move(path)), _lifetime(lifetime), _probe(std::move(probe)) {
        liveAnimations++;
    }
    ~ScriptedAnimation() override {
        liveAnimations--;
        destroyed.push_back(_path);
    }
    // The count goes up before the comparison: with a lifetime of 3 the calls return true, true,
    // false. Further calls keep counting and keep returning false.
    bool update() override { return ++_probe->updates < _lifetime; }
    void render() override { _probe->renders++; }
    void onKeyPressed() override { _probe->keyPresses++; }

private:
    std::string _path;
    int _lifetime;
    std::shared_ptr<Probe> _probe;
};

// Paths whose file name starts with "bad" cannot be loaded.
inline std::unique_ptr<BattleAnimation> scriptedLoader(const char* folder, const char* path, bool isIntro) {
    // Logged before the check below, so a load that throws still shows up in loads, though it gets
    // no probe.
    loads.push_back({folder, path, isIntro});
    std::string file = path;
    // The separator is part of the match: "packs/bad.lua" throws, a bare "bad.lua" loads, and a
    // folder such as "packs/badge/" is caught as well.
    if (file.find("\\bad") != std::string::npos || file.find("/bad") != std::string::npos) {
        throw std::runtime_error("no such script");
    }
    auto probe = std::make_shared<Probe>();
    probes[file] = probe;
    auto lifetime = animationLifetimes.find(file);
    return std::make_unique<ScriptedAnimation>(file, lifetime == animationLifetimes.end() ? 1000 : lifetime->second,
                                               probe);
}

// A trial with nothing but the base, its steps and members open to the tests.
class TestTrial : public Trial {
public:
    using Trial::_folder;
    using Trial::_introPath;
    using Trial::_introPlayed;
    using Trial::_loopEnd;
    using Trial::_loopStart;
    using Trial::_musicPath;
    using Trial::_outroPath;
    using Trial::_outroPlayed;
    using Trial::_pauseRedirect;
    using Trial::renderIntro;
    using Trial::renderOutro;
    using Trial::startMusic;
    using Trial::Trial;
    using Trial::updateIntro;
    using Trial::updateOutro;

    bool update(bool&) override { return false; }
    void render() const override {}
    int getAttempts() override { return 0; }
    int getScore() override { return -1; }
    void editPlayerInputs(VornLib::KeyInput&) override {}
    VornLib::KeyInput getDummyInputs() override { return {}; }
    void onMenuAction(int) override {}
    int getNextScene() override { return 5; }
    int onPauseMenuUpdate() override {
        pauseUpdates++;
        return pauseUpdateResult;
    }
    int onPauseMenuRender() override {
        pauseRenders++;
        return 1;
    }

    int pauseUpdates = 0;
    int pauseRenders = 0;
    // What onPauseMenuUpdate returns; a test changes it to choose the answer the caller gets.
    int pauseUpdateResult = 1;
};

// The slot is an index into the table of function pointers, not a byte offset. HostSnapshot reads
// slot 2 as the update step and slot 3 as the render step.
inline Trial::PauseStep pauseSlot(int slot) {
    return reinterpret_cast<Trial::PauseStep*>(VornLib::Address::pauseMenuVtable)[slot];
}

// The structure starts zeroed, so a failed query reads as protection 0.
inline DWORD protectionAt(VornLib::HostAddress address) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof(info));
    return info.Protect;
}

// The host bytes and protections a trial may change.
struct HostSnapshot {
    std::vector<std::uint8_t> patchSites;
    std::vector<std::uint8_t> musicCall;
    Trial::PauseStep pauseUpdate;
    Trial::PauseStep pauseRender;
    DWORD tableProtection;
    DWORD codeProtection;

    // The constructor copies the host's state as it is now. Take one snapshot before a trial and
    // one after it, then compare them to see whether everything captured was put back.
    HostSnapshot() {
        auto copy = [](VornLib::HostAddress from, std::size_t size) {
            auto* bytes = reinterpret_cast<const std::uint8_t*>(from);
            return std::vector<std::uint8_t>(bytes, bytes + size);
        };
        // Covers 160 bytes, from 11 before the jump to 148 after it, so patches near the jump are
        // compared along with it.
        patchSites = copy(VornLib::Address::filesystemJump - 0x0B, 0xA0);
        // Another 32 bytes, starting 7 before the check, are added to the same vector, which ends
        // up with 192 bytes.
        auto counterHit = copy(VornLib::Address::counterHitCheck1 - 7, 0x20);
        patchSites.insert(patchSites.end(), counterHit.begin(), counterHit.end());
        musicCall = copy(VornLib::Address::musicLoad, 13);
        pauseUpdate = pauseSlot(2);
        pauseRender = pauseSlot(3);
        // Protections are compared as well as bytes, so a page left writable makes two snapshots
        // differ even when its content was restored.
        tableProtection = protectionAt(VornLib::Address::pauseMenuVtable);
        codeProtection = protectionAt(VornLib::Address::musicLoopPointCall);
    }
    bool operator==(const HostSnapshot&) const = default;
};

// Returns copies in log order, which stay valid after the log is cleared.
inline std::vector<nlohmann::json> events(const std::string& kind) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : Sim::log().events()) {
        if (event["kind"] == kind) {
            found.push_back(event);
        }
    }
    return found;
}

inline void frames(int count) {
    for (int i = 0; i < count; i++) {
        Sim::runFrame();
    }
}

// Does nothing when the scene is already current, so no frame runs in that case. Otherwise one
// frame follows the change.
inline void toScene(int scene) {
    if (VornLib::sceneId != scene) {
        VornLib::changeScene(scene);
        frames(1);
    }
}

// Goes through the title screen because toScene ignores a request for the current scene; without
// that step, a call made during a battle would keep the old one. A failed ASSERT leaves only this
// helper, not the calling test.
inline void startBattle() {
    toScene(VornLib::Scene::titleScreen);
    toScene(VornLib::Scene::battle);
    ASSERT_TRUE(Sim::battleRunning());
}

// Returns a reference, so a test can set the fade as well as read it.
inline std::int8_t& fadeLevel() {
    return VornLib::battleFade->fadeLevel;
}

inline void menuKeys(std::int32_t confirm, std::int32_t cancel, std::int32_t skip) {
    VornLib::menuInput.keys.a = confirm;
    VornLib::menuInput.keys.b = cancel;
    VornLib::menuInput.extraCounter = skip;
}

// What run prints on a standard stream.
inline std::string captureStream(std::FILE* stream, const std::function<void()>& run) {
    // Redirects the descriptor under the stream rather than the stream object, so whatever writes
    // to that descriptor during run is caught too. The file has a fixed name for each stream and
    // is opened with "w", so a capture starts empty.
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path =
            std::string(folder) + (stream == stderr ? "vantrel-trial-stderr.txt" : "vantrel-trial-stdout.txt");
    // Text already buffered must go out first, or it would end up in the capture.
    std::fflush(stream);
    int saved = _dup(_fileno(stream));
    std::FILE* file = std::fopen(path.c_str(), "w");
    _dup2(_fileno(file), _fileno(stream));
    run();
    // Flushed before the descriptor is restored, or the last of run's output would reach the real
    // stream instead of the file.
    std::fflush(stream);
    _dup2(saved, _fileno(stream));
    _close(saved);
    std::fclose(file);
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::string captureStdout(const std::function<void()>& run) {
    return captureStream(stdout, run);
}
inline std::string captureStderr(const std::function<void()>& run) {
    return captureStream(stderr, run);
}

class TrialFixture : public testing::Test {
protected:
    void SetUp() override {
        // The game is started once per process and shared by the tests that follow, which is why
        // TearDown has to bring it back to a known state.
        static bool started = false;
        if (!started) {
            started = true;
            Sim::startGame();
        }
        // Must come before the lists are cleared: destroying a leftover trial can destroy its
        // animations, and their destructors append to destroyed and lower liveAnimations.
        currentTrial.reset();
        battleAnimationLoader = scriptedLoader;
        animationLifetimes.clear();
        probes.clear();
        loads.clear();
        destroyed.clear();
        liveAnimations = 0;
        menuKeys(0, 0, 0);
        Sim::deviceKeys() = {};
        Sim::log().clear();
    }
    // The trial goes first, so the frame that toScene may run no longer sees it. Menus are then
    // popped until none is open, and the game is left on the title screen with no menu keys held.
    void TearDown() override {
        currentTrial.reset();
        while (VornLib::menuManager.count != 0) {
            Sim::popMenu();
        }
        toScene(VornLib::Scene::titleScreen);
        menuKeys(0, 0, 0);
    }
};

} // namespace TrialTest
