// Sub-objects of the simulated battle: alice's doll-setting move and the objects list, the host's
// character and sub-object creation routines, and character sounds.
#include "BattleSupport.hpp"
#include "host/Display.hpp"

namespace {

using namespace BattleTest;
namespace A = VornLib::Address;
using VornLib::CharacterManager;
using VornLib::ObjectManager;

// The vector is a snapshot in list order. Objects that appear or leave in later frames do not
// change it, so tests fetch it again after running frames.
std::vector<ObjectManager*> objectsOf(CharacterManager* c) {
    return c->objects->list.toVector();
}

std::uint16_t imageOf(ObjectManager* object) {
    return object->image->imageNumber;
}

} // namespace

TEST_F(Battle, AlicesFiveCPutsOutADollOnItsNinthFrame) {
    start(VornLib::CHARACTER_ALICE);
    play({"c"});
    ASSERT_EQ(player()->action, 410);
    // The press frame starts the move with frameCount still at 0, so eight more frames bring it to
    // 8 and the one after that puts out the doll.
    hold("", 8);
    EXPECT_EQ(player()->frameCount, 8u);
    EXPECT_EQ(player()->objects->list.count, 0u);
    hold("", 1);
    ASSERT_EQ(player()->objects->list.count, 2u);
    std::vector<ObjectManager*> objects = objectsOf(player());
    ObjectManager* doll = objects[0];
    EXPECT_EQ(doll->action, 805);
    EXPECT_EQ(objects[1]->action, 806) << "the thread's spark comes last";
    EXPECT_GT(doll->position.x, player()->position.x);
    EXPECT_EQ(doll->direction, player()->direction);
    EXPECT_EQ(player()->privateSquare, 1) << "alice's doll count";
    EXPECT_GE(imageOf(doll), 304);
    EXPECT_LE(imageOf(doll), 313);
    // The log has one spawn entry for the pair, although the list grew by two objects.
    ASSERT_EQ(events("spawn").size(), 1u);

    hold("", 6);
    EXPECT_EQ(doll->actionBlockId, 8) << "standing";
    EXPECT_EQ(imageOf(doll), 312);
    hold("", 20);
    ASSERT_EQ(player()->objects->list.count, 2u) << "the thread stays with its doll: two objects per doll";
    EXPECT_EQ(objectsOf(player())[0], doll);

    // Block 7 makes a doll vanish, as a trial's reset clears the dolls of the last try.
    doll->action = 805;
    // The order matters: initAnimation works from the action set just before, and the block is
    // written last so that it is the one in force when the frames run on.
    doll->initAnimation();
    doll->actionBlockId = 7;
    // The pair survives nine frames of the block and is gone on the tenth, both objects in the
    // same frame.
    hold("", 9);
    EXPECT_EQ(player()->objects->list.count, 2u);
    hold("", 1);
    EXPECT_EQ(player()->objects->list.count, 0u) << "the thread leaves with its doll";
    EXPECT_EQ(player()->privateSquare, 1) << "the count is the trial's to set";
}

TEST_F(Battle, DollsCanBePlacedTheWayATrialResetPlacesThem) {
    start(VornLib::CHARACTER_ALICE);
    const float places[][2] = {{300.0f, 0.0f}, {700.0f, 120.0f}};
    for (int index = 0; index < 2; index++) {
        CharacterManager* p = player();
        p->action = 410;
        p->object().initAnimation();
        // Steps the character's animation alone, without running battle frames, up to 9, the frame
        // on which the move puts out its doll.
        while (p->frameCount != 9) {
            p->object().updateAnimation();
        }
        std::vector<ObjectManager*> objects = objectsOf(p);
        ASSERT_EQ(objects.size(), 2u * (index + 1));
        // A doll is followed by its thread, so the newest doll is the last but one: element 0 of 2
        // in the first pass, element 2 of 4 in the second.
        ObjectManager* doll = objects[objects.size() - 2];
        doll->action = 805;
        doll->initAnimation();
        int steps = 0;
        // The limit of 50 turns a doll that never reaches its standing block into a failed check
        // instead of an endless loop.
        while (doll->actionBlockId != 8 && steps < 50) {
            doll->animate();
            steps++;
        }
        ASSERT_EQ(doll->actionBlockId, 8);
        // The doll is moved once it stands. The checks after the 30 frames compare the floats
        // exactly, so a standing doll may not drift at all, not even the one placed at height 120.
        doll->position = {places[index][0], places[index][1]};
        // Puts alice's doll count back to 0, so the second pass starts its move from the same
        // count as the first.
        p->privateSquare = 0;
        hold("", 1);
    }
    hold("", 30);
    std::vector<ObjectManager*> objects = objectsOf(player());
    ASSERT_EQ(objects.size(), 4u) << "two dolls stay, each with its thread";
    for (int index = 0; index < 2; index++) {
        EXPECT_EQ(objects[2 * index]->position.x, places[index][0]);
        EXPECT_EQ(objects[2 * index]->position.y, places[index][1]);
        EXPECT_EQ(objects[2 * index]->action, 805);
        EXPECT_EQ(objects[2 * index + 1]->action, 806);
    }
}

TEST_F(Battle, AlicesTwoCMakesTheStandingDollsShoot) {
    start(VornLib::CHARACTER_ALICE, VornLib::CHARACTER_MARISA, 900);
    play({"c"});
    hold("", 40);
    ASSERT_EQ(player()->objects->list.count, 2u) << "the doll and its thread";
    ObjectManager* doll = objectsOf(player())[0];
    play({"2c"});
    ASSERT_EQ(player()->action, 412);
    hold("2", 6);
    EXPECT_EQ(doll->action, 825);
    std::vector<std::uint16_t> images;
    // Records the image before running the frame, so the last entry is the last image shown under
    // action 825. The loop ends when the doll leaves that action, or after 16 frames if it does
    // not, in which case the action check below fails.
    for (int i = 0; i < 16 && doll->action == 825; i++) {
        images.push_back(imageOf(doll));
        hold("", 1);
    }
    EXPECT_EQ(images.front(), 322);
    EXPECT_EQ(images.back(), 325);
    // After the shot the same doll is back in its standing block, ready for another.
    EXPECT_EQ(doll->action, 805);
    EXPECT_EQ(doll->actionBlockId, 8);
}

TEST_F(Battle, TheHostsSpawnRoutineAppendsToTheCharactersList) {
    start();
    const float data[3] = {0.0f, 1.0f, 2.0f};
    VornLib::spawnObject(*player(), 805, 200.0f, 50.0f, VornLib::LEFT, 1, data, 3);
    VornLib::spawnObject(*player(), 806, 210.0f, 60.0f, VornLib::RIGHT, 1, data, 3);
    std::vector<ObjectManager*> objects = objectsOf(player());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(player()->objects->list.count, 2u);
    EXPECT_EQ(objects[0]->action, 805);
    EXPECT_EQ(objects[0]->position.x, 200.0f);
    EXPECT_EQ(objects[0]->position.y, 50.0f);
    EXPECT_EQ(objects[0]->direction, VornLib::LEFT);
    EXPECT_EQ(objects[1]->action, 806);
    // No frame has run since the spawn, so the object is still at the start of its action.
    EXPECT_EQ(objects[1]->frameCount, 0u);
    // The objects belong to the character passed in; the other side's list stays empty.
    EXPECT_TRUE(objectsOf(dummy()).empty());
}

TEST_F(Battle, TheHostBuildsAndFreesCharactersForScripts) {
    start();
    VornLib::PlayerInfo info{};
    info.character = VornLib::CHARACTER_SANAE;
    info.isRight = 2;
    info.inputSource = reinterpret_cast<void*>(A::rightInputSource);
    VornLib::CharacterWork work{};
    // Taken before the character is made, as the base for the leak checks below.
    Sim::HeapStats before = Sim::heapStats();
    CharacterManager* made = VornLib::createCharacter(work, info.isRight != 0, info);
    ASSERT_NE(made, nullptr);
    // The flag passed as the second argument picks the slot: isRight is 2, so the comparison gives
    // true and work.right is filled. The later call with false fills work.left.
    EXPECT_EQ(work.right, made);
    EXPECT_EQ(work.left, nullptr);
    EXPECT_EQ(made->characterIndex, VornLib::CHARACTER_SANAE);
    EXPECT_EQ(made->hp, 10000);
    EXPECT_NE(made, dummy()) << "the battle's own characters are not replaced";

    // Called through the vtable with the object as this, as host code would; the character is in
    // action 0 afterwards.
    reinterpret_cast<void(__thiscall*)(CharacterManager*)>(made->vtable[17])(made);
    EXPECT_EQ(made->action, 0);
    made->action = 300;
    made->object().initAnimation();
    made->object().updateAnimation();
    EXPECT_EQ(made->frameCount, 1u);

    using Destroy = void*(__thiscall*)(CharacterManager*, unsigned char);
    // Slot 0 destroys the character, and its second argument says whether the block is freed too.
    // With 1 the number of live blocks must return to the base, which covers whatever the
    // character allocated for itself as well.
    reinterpret_cast<Destroy>(made->vtable[0])(made, 1);
    Sim::HeapStats after = Sim::heapStats();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.foreignFrees, before.foreignFrees);

    // Without the delete flag the character's own block stays with its owner.
    made = VornLib::createCharacter(work, false, info);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(work.left, made);
    reinterpret_cast<Destroy>(made->vtable[0])(made, 0);
    // Exactly one block more than the base: the character's own. Its inner allocations are gone,
    // and gameDelete then returns the last block.
    EXPECT_EQ(Sim::heapStats().liveBlocks, before.liveBlocks + 1);
    Sim::gameDelete(made);
    EXPECT_EQ(Sim::heapStats().liveBlocks, before.liveBlocks);
}

TEST_F(Battle, CharacterSoundsGoThroughTheHostRoutine) {
    start();
    player()->playSfx(7);
    dummy()->playSfx(3);
    auto sounds = events("sfx");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["side"], 0);
    EXPECT_EQ(sounds[0]["id"], 7);
    EXPECT_EQ(sounds[1]["side"], 1);
}

TEST_F(Battle, CameraUpdateAimsBetweenTheCharactersThenMovesTheBackground) {
    start();
    player()->position = {300.0f, 0.0f};
    dummy()->position = {1100.0f, 500.0f};
    VornLib::camera.translate = {0.0f, 0.0f};
    VornLib::camera.backgroundTranslate = {0.0f, 0.0f};
    VornLib::camera.scale = 0.0f;
    VornLib::camera.update();
    // Both translate and scale start from 0, so these values come from this update alone.
    EXPECT_EQ(VornLib::camera.translate, (VornLib::Vector2<float>{60.0f, 300.0f}));
    EXPECT_EQ(VornLib::camera.scale, 1.0f);
    // The background follows the target computed in the same update.
    EXPECT_EQ(VornLib::camera.backgroundTranslate, (VornLib::Vector2<float>{30.0f, 150.0f}));
}

TEST_F(Battle, TheHostRecordsTheTrialWritesExist) {
    start();
    VornLib::BattleFade* fade = VornLib::battleFade;
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->fadeLevel, 0);
    fade->fadeLevel = 22;
    fade->first = 0.0f;
    VornLib::getBattleManager()->trialStateByte = 3;
    hold("", 2); // the battle draws faded and runs on
    EXPECT_EQ(VornLib::getBattleManager()->trialStateByte, 3);
    enterScene(VornLib::Scene::titleScreen);
    start();
    // Reads the global again instead of using the local pointer, which was taken from the battle
    // before the scene change.
    EXPECT_EQ(VornLib::battleFade->fadeLevel, 0) << "a new battle starts unfaded";
}

TEST_F(Battle, TheBattleIsDrawnWithItsMenus) {
    // Static, so the display is created once per process and a repeated run of the test reuses the
    // result.
    static bool device = Sim::Display::create();
    if (!device) {
        GTEST_SKIP() << "no display";
    }
    start(VornLib::CHARACTER_ALICE);
    play({"c"});
    hold("", 10);
    play({"a", "", "", ""});
    play({"p"});
    ASSERT_EQ(VornLib::menuManager.count, 1u);
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    // GetTempPathA ends the path with a backslash, so the name is appended directly.
    std::string file = std::string(path) + "sim-battle.png";
    Sim::Display::requestScreenshot(file);
    // The request is served by a frame that runs after it, so one more frame has to pass before
    // the log is read.
    play({""});
    auto shots = events("screenshot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0]["ok"].get<bool>());
    EXPECT_TRUE(events("battle-error").empty());
}
