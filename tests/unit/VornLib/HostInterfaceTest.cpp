// The library's host operations against the simulated host.
#include <gtest/gtest.h>
#include <windows.h>
#include "host/Game.hpp"
#include "host/Host.hpp"
#include "host/Keyboard.hpp"
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"

namespace {

class HostInterface : public testing::Test {
protected:
    void SetUp() override {
        Sim::startGame();
        while (VornLib::menuManager.count != 0) {
            Sim::popMenu();
        }
        VornLib::sceneId = VornLib::Scene::titleScreen;
    }
};

} // namespace

TEST_F(HostInterface, CurrentMenuFollowsTheTopMenusTable) {
    EXPECT_EQ(VornLib::getCurrentMenu(), 0);
    EXPECT_EQ(VornLib::getCurrentMenuName(), "Title screen");
    struct Case {
        Sim::HostMenu menu;
        int id;
        const char* name;
    } cases[] = {
            {Sim::HostMenu::VSNetwork, 1, "VSNetwork"},
            {Sim::HostMenu::Replay, 2, "Replay"},
            {Sim::HostMenu::Musicroom, 3, "Musicroom"},
            {Sim::HostMenu::Result, 4, "Result"},
            {Sim::HostMenu::Profile, 5, "Profile"},
            {Sim::HostMenu::Config, 6, "Config"},
            {Sim::HostMenu::DeckConstruction, 7, "Deck construction"},
            {Sim::HostMenu::Keys, 8, "Keys"},
    };
    for (const Case& c : cases) {
        Sim::pushMenu(Sim::createHostMenu(c.menu));
        EXPECT_EQ(VornLib::getCurrentMenu(), c.id) << c.name;
        EXPECT_EQ(VornLib::getCurrentMenuName(), c.name);
    }
    // The second deck-construction table counts as that menu too; an unknown table is 9.
    void** deck = static_cast<void**>(Sim::createHostMenu(Sim::HostMenu::DeckConstruction));
    *deck = reinterpret_cast<void*>(VornLib::Address::deckMenuVtable2);
    Sim::pushMenu(deck);
    EXPECT_EQ(VornLib::getCurrentMenu(), 7);
    void** other = static_cast<void**>(Sim::createHostMenu(Sim::HostMenu::Keys));
    *other = reinterpret_cast<void*>(Sim::otherSceneVtable);
    Sim::pushMenu(other);
    EXPECT_EQ(VornLib::getCurrentMenu(), 9);
    EXPECT_EQ(VornLib::getCurrentMenuName(), "Unknown menu");
}

TEST_F(HostInterface, CurrentMenuIsUnknownOutsideTheTitleScreen) {
    Sim::pushMenu(Sim::createHostMenu(Sim::HostMenu::Result));
    VornLib::sceneId = VornLib::Scene::battle;
    EXPECT_EQ(VornLib::getCurrentMenu(), 9);
    EXPECT_EQ(VornLib::getCurrentMenuName(), "Unknown menu");
}

TEST(GameList, ToVectorStopsAtCountOrAtANullLink) {
    using List = VornLib::GameList<int>;
    List::Node sentinel{}, first{}, second{}, third{};
    sentinel.next = &first;
    first = {&second, &sentinel, 10};
    second = {&third, &first, 20};
    third = {&sentinel, &second, 30};
    List list{nullptr, &sentinel, 2};
    EXPECT_EQ(list.toVector(), (std::vector<int>{10, 20}));

    second.next = nullptr; // a chain shorter than the count
    list.count = 5;
    EXPECT_EQ(list.toVector(), (std::vector<int>{10, 20}));

    list.count = 0;
    EXPECT_TRUE(list.toVector().empty());
    list.count = 3;
    list.sentinel = nullptr;
    EXPECT_TRUE(list.toVector().empty());
}

TEST_F(HostInterface, ChangeSceneRunsTheHostSceneLoader) {
    VornLib::changeScene(VornLib::Scene::titleScreen);
    EXPECT_EQ(VornLib::sceneLoaderThread, nullptr) << "same scene: nothing";

    VornLib::changeScene(VornLib::Scene::characterSelect);
    EXPECT_EQ(VornLib::newSceneId, VornLib::Scene::characterSelect);
    ASSERT_NE(VornLib::sceneLoaderThread, nullptr);
    EXPECT_NE(VornLib::hostRef<DWORD>(VornLib::Address::sceneLoaderThreadId), 0u);
    VornLib::waitForSceneChange();
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::characterSelect);
    EXPECT_EQ(*static_cast<VornLib::HostAddress*>(VornLib::currentScene), Sim::characterSelectSceneVtable);
}

TEST_F(HostInterface, MusicAndTheMenuEscapeCheckReachTheHostRoutines) {
    Sim::log().clear();
    VornLib::playMusic("data/bgm/st00.ogg");
    std::vector<std::string> played;
    for (const auto& event : Sim::log().events()) {
        if (event["kind"] == "music") {
            played.push_back(event["path"]);
        }
    }
    EXPECT_EQ(played, std::vector<std::string>{"data/bgm/st00.ogg"});

    EXPECT_FALSE(VornLib::checkMenuInput(1, 0, 0, 0));
    Sim::Keyboard::keyDown(VK_ESCAPE);
    EXPECT_TRUE(VornLib::checkMenuInput(1, 0, 0, 0));
    Sim::Keyboard::keyUp(VK_ESCAPE);
    EXPECT_FALSE(VornLib::checkMenuInput(1, 0, 0, 0));
}

TEST(HostGlobals, SitAtTheHostsAddresses) {
    const std::pair<const void*, VornLib::HostAddress> globals[] = {
            {&VornLib::sceneLoaderThread, VornLib::Address::sceneLoaderThread},
            {&VornLib::currentScene, VornLib::Address::currentScene},
            {&VornLib::camera, VornLib::Address::camera},
            {&VornLib::pd3dDev, VornLib::Address::pd3dDev},
            {&VornLib::profileInfo, VornLib::Address::profileInfo},
            {&VornLib::profileFont, VornLib::Address::profileFont},
            {&VornLib::paletteHolder, VornLib::Address::paletteHolder},
            {&VornLib::cardBarTexture, VornLib::Address::cardBarTexture},
            {&VornLib::cardPictureWidth, VornLib::Address::cardPictureWidth},
            {&VornLib::cardPictureHeight, VornLib::Address::cardPictureHeight},
            {&VornLib::hostStateByte, VornLib::Address::hostStateByte},
            {&VornLib::battleFade, VornLib::Address::battleFade},
    };
    for (const auto& [global, address] : globals) {
        EXPECT_EQ(reinterpret_cast<VornLib::HostAddress>(global), address) << std::hex << address;
    }
}

TEST_F(HostInterface, BattleManagerAndCharacterNamesComeFromTheHost) {
    auto* manager = reinterpret_cast<VornLib::BattleManager*>(0x12345678);
    VornLib::hostRef<VornLib::BattleManager*>(VornLib::Address::battleManager) = manager;
    EXPECT_EQ(VornLib::getBattleManager(), manager);
    VornLib::hostRef<VornLib::BattleManager*>(VornLib::Address::battleManager) = nullptr;
    EXPECT_STREQ(VornLib::getCharacterShortName(VornLib::CHARACTER_CIRNO), "chirno");
}
