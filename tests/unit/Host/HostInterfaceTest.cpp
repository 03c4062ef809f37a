// The library's host operations against the simulated host.
#include <gtest/gtest.h>
#include <windows.h>
#include "host/Game.hpp"
#include "host/Host.hpp"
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
        {Sim::HostMenu::VSNetwork, 1, "VSNetwork"}, {Sim::HostMenu::Replay, 2, "Replay"},
        {Sim::HostMenu::Musicroom, 3, "Musicroom"}, {Sim::HostMenu::Result, 4, "Result"},
        {Sim::HostMenu::Profile, 5, "Profile"},     {Sim::HostMenu::Config, 6, "Config"},
        {Sim::HostMenu::DeckConstruction, 7, "Deck construction"}, {Sim::HostMenu::Keys, 8, "Keys"},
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
    EXPECT_EQ(VornLib::hostRef<HANDLE>(VornLib::Address::sceneLoaderThread), nullptr) << "same scene: nothing";

    VornLib::changeScene(VornLib::Scene::characterSelect);
    EXPECT_EQ(VornLib::newSceneId, VornLib::Scene::characterSelect);
    HANDLE thread = VornLib::hostRef<HANDLE>(VornLib::Address::sceneLoaderThread);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(VornLib::hostRef<DWORD>(VornLib::Address::sceneLoaderThreadId), 0u);
    VornLib::waitForSceneChange();
    EXPECT_EQ(VornLib::sceneId, VornLib::Scene::characterSelect);
    void* scene = VornLib::hostRef<void*>(VornLib::Address::currentScene);
    EXPECT_EQ(*static_cast<VornLib::HostAddress*>(scene), Sim::characterSelectSceneVtable);
}

TEST_F(HostInterface, BattleManagerAndCharacterNamesComeFromTheHost) {
    auto* manager = reinterpret_cast<VornLib::BattleManager*>(0x12345678);
    VornLib::hostRef<VornLib::BattleManager*>(VornLib::Address::battleManager) = manager;
    EXPECT_EQ(VornLib::getBattleManager(), manager);
    VornLib::hostRef<VornLib::BattleManager*>(VornLib::Address::battleManager) = nullptr;
    EXPECT_STREQ(VornLib::getCharacterShortName(VornLib::CHARACTER_CIRNO), "chirno");
}
