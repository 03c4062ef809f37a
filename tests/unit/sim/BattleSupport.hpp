/*
 * Runs the simulated host's battle from a test, one frame at a time: a string of keys becomes the
 * device state, and Sim::runFrame then advances the game with it. The Battle fixture starts the
 * host once and brings it to the title screen around each test, while start() enters the battle
 * itself. A deck has to be set before start(), since entering the scene comes after it. Results
 * are read from the characters' records or, through events(), from the sim's log, which start()
 * clears once the battle is up.
 */
#pragma once
// A battle of the simulated host driven frame by frame with the player's keys.
#include <gtest/gtest.h>
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "host/Battle.hpp"
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"

namespace BattleTest {

using VornLib::CharacterManager;

// Keys by name: the stick as a numpad digit for a player facing right, then letters a b c d s (spell),
// w (change card), p (pause). "5" is neutral; "" holds nothing.
inline Sim::DeviceKeys keys(const std::string& text) {
    Sim::DeviceKeys k{};
    // Characters add up, so "2a" is down with A, and nothing ever clears a direction: "46" holds
    // left and right together.
    for (char ch : text) {
        switch (ch) {
            case '1':
                k.down = k.left = true;
                break;
            case '2':
                k.down = true;
                break;
            case '3':
                k.down = k.right = true;
                break;
            case '4':
                k.left = true;
                break;
            case '6':
                k.right = true;
                break;
            case '7':
                k.up = k.left = true;
                break;
            case '8':
                k.up = true;
                break;
            case '9':
                k.up = k.right = true;
                break;
            case 'a':
                k.a = true;
                break;
            case 'b':
                k.b = true;
                break;
            case 'c':
                k.c = true;
                break;
            case 'd':
                k.d = true;
                break;
            case 's':
                k.spellcard = true;
                break;
            case 'w':
                k.changeCard = true;
                break;
            case 'p':
                k.pause = true;
                break;
            // "5" ends up here, as does a mistyped letter, which is ignored without an error.
            default:
                break;
        }
    }
    return k;
}

// Replaces the whole deck; an empty list leaves it empty, which TearDown uses.
inline void setDeck(VornLib::PlayerInfo& info, std::initializer_list<std::uint16_t> ids) {
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(info.effectiveDeck);
    deck.clear();
    for (std::uint16_t id : ids) {
        deck.push_back(id);
    }
}

inline void enterScene(int id) {
    // The id has to be set before the loader runs. The loader is called as a plain function, so
    // the scene change is done on the test's own thread when this returns.
    VornLib::newSceneId = id;
    Sim::sceneLoaderThread(nullptr);
}

class Battle : public testing::Test {
protected:
    void SetUp() override {
        // The host lives for the whole process and is shared by all tests, so what one leaves
        // behind has to be cleared here and in TearDown.
        static bool started = false;
        if (!started) {
            Sim::startGame();
            started = true;
        }
        Sim::deviceKeys() = {};
        enterScene(VornLib::Scene::titleScreen);
        while (VornLib::menuManager.count != 0) {
            Sim::popMenu();
        }
    }

    void TearDown() override {
        Sim::deviceKeys() = {};
        enterScene(VornLib::Scene::titleScreen);
        setDeck(VornLib::leftPlayerInfo, {});
        setDeck(VornLib::rightPlayerInfo, {});
    }

    // Enters the battle with these characters; the dummy stands at dummyX.
    void start(VornLib::Character player = VornLib::CHARACTER_REIMU,
               VornLib::Character dummy = VornLib::CHARACTER_MARISA, float dummyX = 560.0f) {
        VornLib::leftPlayerInfo.character = player;
        VornLib::rightPlayerInfo.character = dummy;
        enterScene(VornLib::Scene::battle);
        // A failed ASSERT leaves start() but not the test that called it.
        ASSERT_NE(VornLib::getBattleManager(), nullptr);
        // The parameter dummy hides the member function, hence this->.
        this->dummy()->position.x = dummyX;
        Sim::log().clear();
    }

    CharacterManager* player() { return VornLib::getBattleManager()->leftCharacterManager; }
    CharacterManager* dummy() { return VornLib::getBattleManager()->rightCharacterManager; }

    // One frame per entry, each with its keys.
    void play(std::initializer_list<const char*> frames) {
        for (const char* frame : frames) {
            // The keys stay down after the last entry: after play({"c"}) C is held until the next
            // play() or hold() sets other keys.
            Sim::deviceKeys() = keys(frame);
            Sim::runFrame();
        }
    }
    void hold(const char* frame, int count) {
        Sim::deviceKeys() = keys(frame);
        for (int i = 0; i < count; i++) {
            Sim::runFrame();
        }
    }

    static std::vector<nlohmann::json> events(const std::string& kind) {
        std::vector<nlohmann::json> found;
        for (const auto& event : Sim::log().events()) {
            // An event matches by its "kind" or its "event" field; a missing field counts as "".
            // The events are copied, so clearing the log later does not affect them.
            if (event.value("kind", "") == kind || event.value("event", "") == kind) {
                found.push_back(event);
            }
        }
        return found;
    }
};

} // namespace BattleTest
