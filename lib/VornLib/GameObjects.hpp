#pragma once
// Host game objects: the list, the object and character managers, the battle manager.
#include <cstdint>
#include <vector>
#include "VornLib/HostSprite.hpp"
#include "VornLib/Records.hpp"

namespace VornLib {

// The program's mirror of the host's card record.
struct Card {
    std::uint16_t id;
    std::uint16_t cost;
    Sprite sprite;
};
VORNLIB_CHECK_SIZE(Card, 152);

using BoxArray = Box[5];
using SkillLevelArray = std::uint8_t[16];
using SkillArray = Skill[16];
// Command flags; byte 0 bit 0x10 asks a trial for its demo.
using KeyCombination = std::uint8_t[4];
using HandContainer = HostDequeLayout<Card>;
VORNLIB_CHECK_SIZE(HandContainer, 20);

// The host's linked list: word 1 the sentinel node, word 2 the count. A node: next, previous, value.
template <typename T>
struct GameList {
    struct Node {
        Node* next;
        Node* previous;
        T value;
    };
    void* _unused;
    Node* sentinel;
    std::uint32_t count;

    // Values from the first element on, stopping at count or at a null link.
    std::vector<T> toVector() const {
        std::vector<T> values;
        if (count == 0 || sentinel == nullptr) {
            return values;
        }
        for (Node* node = sentinel->next; node != nullptr && values.size() < count; node = node->next) {
            values.push_back(node->value);
        }
        return values;
    }

    // Whether value is among the listed ones, walked as toVector walks them, without a copy.
    bool contains(const T& value) const {
        if (count == 0 || sentinel == nullptr) {
            return false;
        }
        std::uint32_t seen = 0;
        for (Node* node = sentinel->next; node != nullptr && seen < count; node = node->next, seen++) {
            if (node->value == value) {
                return true;
            }
        }
        return false;
    }
};
VORNLIB_CHECK_SIZE(GameList<void*>, 12);

// Fields of every game object: (offset, type, name).
#define VORNLIB_OBJECT_FIELDS(F)                   \
    F(0x0EC, Vector2<float>, position)             \
    F(0x0F4, Vector2<float>, speed)                \
    F(0x0FC, Vector2<float>, gravity)              \
    F(0x104, Direction, direction)                 \
    F(0x110, RenderInfo, renderInfos)              \
    F(0x13C, std::uint16_t, action)                \
    F(0x13E, std::uint16_t, actionBlockId)         \
    F(0x140, std::uint16_t, animationCounter)      \
    F(0x142, std::uint16_t, animationSubFrame)     \
    F(0x144, std::uint32_t, frameCount)            \
    F(0x148, std::uint16_t, animationCounterMax)   \
    F(0x14C, std::uint16_t, animationSubFrameMax)  \
    F(0x150, FrameData*, image)                    \
    F(0x158, FrameData*, frameData)                \
    F(0x15C, FrameDataReader*, frameDataReader)    \
    F(0x184, std::int16_t, hp)                     \
    F(0x188, std::uint32_t, superarmorDamageTaken) \
    F(0x194, std::int8_t, hitCount)                \
    F(0x196, std::uint16_t, hitstop)               \
    F(0x1CB, std::uint8_t, hitBoxCount)            \
    F(0x1CC, std::uint8_t, hurtBoxCount)           \
    F(0x1D0, BoxArray, hurtBoxes)                  \
    F(0x220, BoxArray, hitBoxes)

// Fields that only characters have.
#define VORNLIB_CHARACTER_FIELDS(F)                       \
    F(0x164, std::int32_t*, soundTable)                   \
    F(0x170, struct CharacterManager*, opponent)          \
    F(0x34A, std::uint8_t, characterIndex)                \
    F(0x34E, std::uint8_t, playerIndex)                   \
    F(0x350, bool, isRightPglayer)                        \
    F(0x49B, std::uint8_t, airdashCount)                  \
    F(0x49E, std::uint16_t, currentSpirit)                \
    F(0x4A0, std::uint16_t, maxSpirit)                    \
    F(0x4A2, std::uint16_t, spiritRegenDelay)             \
    F(0x4A4, std::uint16_t, timeWithBrokenOrb)            \
    F(0x4A8, std::uint16_t, timeStop)                     \
    F(0x4AD, std::int8_t, correction)                     \
    F(0x4B0, Combo, combo)                                \
    F(0x4BA, std::uint16_t, untech)                       \
    F(0x4BE, std::uint16_t, realLimit)                    \
    F(0x4D0, float, speedPower)                           \
    F(0x51C, std::uint16_t, meleeInvulTimer)              \
    F(0x51E, std::uint16_t, grabInvulTimer)               \
    F(0x520, std::uint16_t, projectileInvulTimer)         \
    F(0x526, std::uint16_t, swordOfRaptureDebuffTimeLeft) \
    F(0x528, std::uint16_t, healingCharmTimeLeft)         \
    F(0x530, float, attackPower)                          \
    F(0x534, float, defensePower)                         \
    F(0x538, float, noSuperArmor)                         \
    F(0x560, std::uint16_t, grimoires)                    \
    F(0x573, std::uint8_t, score)                         \
    F(0x573, std::uint8_t, trialClearedByte)              \
    F(0x57C, DeckInfo, deckInfo)                          \
    F(0x5E4, std::uint16_t, cardGauge)                    \
    F(0x5E6, std::uint8_t, cardCount)                     \
    F(0x5E7, std::uint8_t, cardSlotCount)                 \
    F(0x5E8, HandContainer, hand)                         \
    F(0x6A4, SkillLevelArray, skillLevels)                \
    F(0x6C4, SkillArray, skillMap)                        \
    F(0x6F8, struct ObjListManager*, objects)             \
    F(0x750, KeyManager*, keyManager)                     \
    F(0x754, KeyInput, keyMap)                            \
    F(0x7C8, KeyCombination, keyCombination)              \
    F(0x7CC, bool, nameHidden)                            \
    F(0x7F4, std::int8_t, chargedAttack)                  \
    F(0x7F7, bool, damageLimited)                         \
    F(0x834, std::uint16_t, tenguFans)                    \
    F(0x840, float, sacrificialDolls)                     \
    F(0x844, float, controlRod)                           \
    F(0x848, float, magicPotionTimeLeft)                  \
    F(0x84E, std::uint16_t, dragonStarTimeLeft)           \
    F(0x850, std::uint16_t, drops)                        \
    F(0x852, std::uint16_t, dropInvulTimeLeft)            \
    F(0x890, std::uint16_t, milleniumVampireTime)         \
    F(0x890, std::uint16_t, philosophersStoneTime)        \
    F(0x890, std::uint16_t, sakuyasWorldTime)             \
    F(0x892, std::uint16_t, missingPurplePowerTimeLeft)   \
    F(0x892, std::uint16_t, orreriesTimeLeft)             \
    F(0x892, std::uint16_t, privateSquare)                \
    F(0x898, std::uint16_t, reisenD632)                   \
    F(0x89A, std::uint16_t, reisenA632)                   \
    F(0x89C, std::int32_t, kanakoTimeLeft)                \
    F(0x8A0, std::int32_t, suwakoTimeLeft)                \
    F(0x8A0, std::uint16_t, elixirUsed)                   \
    F(0x8A0, std::uint16_t, diamondHardEffectLeft)        \
    F(0x8A0, std::uint16_t, resurrectionButterfliesUsed)  \
    F(0x8B2, std::uint16_t, infraredMoonTimeLeft)         \
    F(0x8B4, std::uint16_t, fantasyHeavenTimeLeft)        \
    F(0x8B6, std::uint16_t, fantasyHeavenStacks)          \
    F(0x8D6, std::uint16_t, youmuCloneTimeLeft)           \
    F(0x924, std::uint16_t, stateOfEnlightenmentTimeLeft)

#define VORNLIB_FIELD_ENTRY(offset, type, name) VORNLIB_FIELD(offset, type, name)

// The host's game-object base. The first word is the host's virtual table.
struct ObjectManager {
    union {
        void** vtable;
        VORNLIB_OBJECT_FIELDS(VORNLIB_FIELD_ENTRY)
        std::uint8_t _size[0x270];
    };

    void initAnimation(); // virtual slot 4
    void animate();       // virtual slot 5
    void updateAnimation();
    void draw();
};

// A character: every object field plus the character's own.
struct CharacterManager {
    union {
        void** vtable;
        VORNLIB_OBJECT_FIELDS(VORNLIB_FIELD_ENTRY)
        VORNLIB_CHARACTER_FIELDS(VORNLIB_FIELD_ENTRY)
        std::uint8_t _size[0x928];
    };

    ObjectManager& object() { return *reinterpret_cast<ObjectManager*>(this); }
    void updateMove(); // virtual slot 10: one frame of the character
    void initialize(); // virtual slot 17: takes its place for the battle
    bool generateCard(std::uint16_t id, Card& card);
    Card* addCard(std::uint16_t id);
    void playSfx(int id);
};

// A character's sub-objects: a list of object pointers at 0x58.
struct ObjListManager {
    union {
        VORNLIB_FIELD(0x58, GameList<ObjectManager*>, list)
        std::uint8_t _size[0x64];
    };

    void draw(int layer);
    void update();
};
VORNLIB_CHECK_OFFSET(ObjListManager, list.count, 0x60);

// What createCharacter is called on: a work record whose words at 0x28 and 0x2C receive the created
// left and right characters (the rest is the host's).
struct CharacterWork {
    union {
        VORNLIB_FIELD(0x28, CharacterManager*, left)
        VORNLIB_FIELD(0x2C, CharacterManager*, right)
        std::uint8_t _size[0x30];
    };
};
VORNLIB_CHECK_OFFSET(CharacterWork, left, 0x28);
VORNLIB_CHECK_OFFSET(CharacterWork, right, 0x2C);

// The battle manager: slot 15 advances both characters one frame; trials set trialStateByte to 3
// every frame.
struct BattleManager {
    union {
        void** vtable;
        VORNLIB_FIELD(0x0C, CharacterManager*, leftCharacterManager)
        VORNLIB_FIELD(0x10, CharacterManager*, rightCharacterManager)
        VORNLIB_FIELD(0x904, std::uint8_t, trialStateByte)
        std::uint8_t _size[0x908];
    };

    void updateCharacters();
};

// The battle's pause menu, built by the host's constructor on a block of the game heap.
struct BattlePauseMenu {
    union {
        void** vtable;
        VORNLIB_FIELD(0x04, BattleManager*, battle)
        std::uint8_t _size[120];
    };
};
VORNLIB_CHECK_OFFSET(BattlePauseMenu, battle, 0x04);
VORNLIB_CHECK_SIZE(BattlePauseMenu, 120);

#define VORNLIB_CHECK_OBJECT_FIELD(offset, type, name) VORNLIB_CHECK_OFFSET(ObjectManager, name, offset);
#define VORNLIB_CHECK_CHARACTER_FIELD(offset, type, name) VORNLIB_CHECK_OFFSET(CharacterManager, name, offset);
VORNLIB_OBJECT_FIELDS(VORNLIB_CHECK_OBJECT_FIELD)
VORNLIB_OBJECT_FIELDS(VORNLIB_CHECK_CHARACTER_FIELD)
VORNLIB_CHARACTER_FIELDS(VORNLIB_CHECK_CHARACTER_FIELD)
VORNLIB_CHECK_OFFSET(BattleManager, leftCharacterManager, 0x0C);
VORNLIB_CHECK_OFFSET(BattleManager, rightCharacterManager, 0x10);
VORNLIB_CHECK_OFFSET(BattleManager, trialStateByte, 0x904);

} // namespace VornLib
