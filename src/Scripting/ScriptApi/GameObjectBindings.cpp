#include "Scripting/ScriptApi/GameObjectBindings.hpp"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>
#include "Common/Log.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"
#include "Scripting/LuaBattleAnimation.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/GameObjects.hpp"
#include "VornLib/Host.hpp"

namespace ScriptApi {

namespace {

using Scripting::Lua::Usertype;
using VornLib::BattleManager;
using VornLib::CharacterManager;
using VornLib::ObjectManager;
using VornLib::ObjListManager;

// Characters made by scripts and not yet freed, of every animation.
std::set<const void*> createdCharacters;

// The characters the game has now: the battle's two and those scripts made. Outside the battle
// none: the game's routines for them expect a running battle.
template <typename F>
bool anyLiveCharacter(F&& test) {
    if (VornLib::sceneId != VornLib::Scene::battle) {
        return false;
    }
    for (const void* c : createdCharacters) {
        if (test(static_cast<const CharacterManager*>(c))) {
            return true;
        }
    }
    const BattleManager* battle = VornLib::getBattleManager();
    return battle != nullptr && ((battle->leftCharacterManager != nullptr && test(battle->leftCharacterManager)) ||
                                 (battle->rightCharacterManager != nullptr && test(battle->rightCharacterManager)));
}

bool liveBattleManager(const void* battle) {
    return VornLib::sceneId == VornLib::Scene::battle && battle == VornLib::getBattleManager();
}

bool liveCharacter(const void* character) {
    return anyLiveCharacter([character](const CharacterManager* c) { return c == character; });
}

bool liveObjectList(const void* list) {
    return anyLiveCharacter([list](const CharacterManager* c) { return c->objects == list; });
}

std::vector<ObjectManager*> objectsOf(const ObjListManager& list) {
    return list.list.toVector();
}

// Sub-objects leave their list (and the game frees them) when they finish.
bool liveObject(const void* object) {
    return anyLiveCharacter([object](const CharacterManager* c) {
        if (c->objects == nullptr) {
            return false;
        }
        return c->objects->list.contains(static_cast<ObjectManager*>(const_cast<void*>(object)));
    });
}

// A card is the game's while it is in a live character's hand.
bool liveCard(const void* card) {
    return anyLiveCharacter([card](const CharacterManager* c) {
        using Hand = VornLib::GameDeque<VornLib::Card>;
        const Hand& hand = Hand::of(c->hand);
        for (std::uint32_t i = 0; i < hand.size(); i++) {
            if (&hand[i] == card) {
                return true;
            }
        }
        return false;
    });
}

// The pointee of a game pointer that scripts may hold and pass but not look into.
template <typename P>
struct Opaque {};

// Records scripts hold by reference only: they are the game's, and some hold the game's pointers
// (a hand copied onto another character would be freed twice).
template <typename M>
inline constexpr bool isOpaqueRecord =
        std::is_same_v<M, VornLib::Combo> || std::is_same_v<M, VornLib::DeckInfo> ||
        std::is_same_v<M, VornLib::HandContainer> || std::is_same_v<M, VornLib::KeyInput>;

// One field of a game object at its offset. Pointers are read-only: pointing the game at another
// record (or at one a script owns) would leave it with memory it does not own.
template <typename M, typename T>
void bindField(Usertype<T>& type, const char* name, std::size_t offset) {
    if constexpr (std::is_pointer_v<M>) {
        using P = std::remove_pointer_t<M>;
        if constexpr (std::is_same_v<P, ObjListManager>) {
            type.template readOnlyAt<M>(name, offset);
        } else {
            type.template readOnlyAt<Opaque<P>*>(name, offset);
        }
    } else if constexpr (isOpaqueRecord<M>) {
        type.template readOnlyAt<M>(name, offset);
    } else {
        type.template memberAt<M>(name, offset);
    }
}

#define SCRIPT_FIELD(type, record, name) bindField<decltype(record::name)>(type, #name, offsetof(record, name))

// The fields every game object has, as Character and Object show them.
template <typename T>
void bindObjectFields(Usertype<T>& type, bool character) {
    SCRIPT_FIELD(type, T, position);
    SCRIPT_FIELD(type, T, speed);
    SCRIPT_FIELD(type, T, gravity);
    SCRIPT_FIELD(type, T, direction);
    SCRIPT_FIELD(type, T, renderInfos);
    SCRIPT_FIELD(type, T, action);
    SCRIPT_FIELD(type, T, actionBlockId);
    SCRIPT_FIELD(type, T, animationCounter);
    SCRIPT_FIELD(type, T, animationSubFrame);
    SCRIPT_FIELD(type, T, frameCount);
    SCRIPT_FIELD(type, T, animationCounterMax);
    SCRIPT_FIELD(type, T, animationSubFrameMax);
    SCRIPT_FIELD(type, T, image);
    SCRIPT_FIELD(type, T, frameData);
    SCRIPT_FIELD(type, T, frameDataReader);
    if (character) {
        bindField<decltype(CharacterManager::soundTable)>(type, "soundTable", offsetof(CharacterManager, soundTable));
    }
    SCRIPT_FIELD(type, T, hp);
    SCRIPT_FIELD(type, T, superarmorDamageTaken);
    SCRIPT_FIELD(type, T, hitCount);
    SCRIPT_FIELD(type, T, hitstop);
    SCRIPT_FIELD(type, T, hitBoxCount);
    SCRIPT_FIELD(type, T, hurtBoxCount);
    SCRIPT_FIELD(type, T, hurtBoxes);
    SCRIPT_FIELD(type, T, hitBoxes);
}

// The fields only characters have. Names that share an offset are one game field that characters
// use for different things: writing one changes the others.
void bindCharacterFields(Usertype<CharacterManager>& type) {
    using C = CharacterManager;
    SCRIPT_FIELD(type, C, characterIndex);
    SCRIPT_FIELD(type, C, playerIndex);
    SCRIPT_FIELD(type, C, isRightPglayer);
    SCRIPT_FIELD(type, C, airdashCount);
    SCRIPT_FIELD(type, C, currentSpirit);
    SCRIPT_FIELD(type, C, maxSpirit);
    SCRIPT_FIELD(type, C, spiritRegenDelay);
    SCRIPT_FIELD(type, C, timeWithBrokenOrb);
    SCRIPT_FIELD(type, C, timeStop);
    SCRIPT_FIELD(type, C, correction);
    SCRIPT_FIELD(type, C, combo);
    SCRIPT_FIELD(type, C, untech);
    SCRIPT_FIELD(type, C, realLimit);
    SCRIPT_FIELD(type, C, speedPower);
    SCRIPT_FIELD(type, C, meleeInvulTimer);
    SCRIPT_FIELD(type, C, grabInvulTimer);
    SCRIPT_FIELD(type, C, projectileInvulTimer);
    SCRIPT_FIELD(type, C, swordOfRaptureDebuffTimeLeft);
    SCRIPT_FIELD(type, C, healingCharmTimeLeft);
    SCRIPT_FIELD(type, C, attackPower);
    SCRIPT_FIELD(type, C, defensePower);
    SCRIPT_FIELD(type, C, noSuperArmor);
    SCRIPT_FIELD(type, C, grimoires);
    SCRIPT_FIELD(type, C, score);
    SCRIPT_FIELD(type, C, deckInfo);
    SCRIPT_FIELD(type, C, cardGauge);
    SCRIPT_FIELD(type, C, cardCount);
    SCRIPT_FIELD(type, C, cardSlotCount);
    SCRIPT_FIELD(type, C, hand);
    SCRIPT_FIELD(type, C, skillLevels);
    SCRIPT_FIELD(type, C, skillMap);
    SCRIPT_FIELD(type, C, objects);
    SCRIPT_FIELD(type, C, keyManager);
    SCRIPT_FIELD(type, C, keyMap);
    SCRIPT_FIELD(type, C, keyCombination);
    SCRIPT_FIELD(type, C, nameHidden);
    SCRIPT_FIELD(type, C, chargedAttack);
    SCRIPT_FIELD(type, C, damageLimited);
    SCRIPT_FIELD(type, C, tenguFans);
    SCRIPT_FIELD(type, C, sacrificialDolls);
    SCRIPT_FIELD(type, C, controlRod);
    SCRIPT_FIELD(type, C, magicPotionTimeLeft);
    SCRIPT_FIELD(type, C, dragonStarTimeLeft);
    SCRIPT_FIELD(type, C, drops);
    SCRIPT_FIELD(type, C, dropInvulTimeLeft);
    SCRIPT_FIELD(type, C, milleniumVampireTime);
    SCRIPT_FIELD(type, C, philosophersStoneTime);
    SCRIPT_FIELD(type, C, sakuyasWorldTime);
    SCRIPT_FIELD(type, C, privateSquare);
    SCRIPT_FIELD(type, C, orreriesTimeLeft);
    SCRIPT_FIELD(type, C, missingPurplePowerTimeLeft);
    SCRIPT_FIELD(type, C, reisenD632);
    SCRIPT_FIELD(type, C, reisenA632);
    SCRIPT_FIELD(type, C, kanakoTimeLeft);
    SCRIPT_FIELD(type, C, suwakoTimeLeft);
    SCRIPT_FIELD(type, C, elixirUsed);
    SCRIPT_FIELD(type, C, diamondHardEffectLeft);
    SCRIPT_FIELD(type, C, resurrectionButterfliesUsed);
    SCRIPT_FIELD(type, C, infraredMoonTimeLeft);
    SCRIPT_FIELD(type, C, fantasyHeavenTimeLeft);
    SCRIPT_FIELD(type, C, fantasyHeavenStacks);
    SCRIPT_FIELD(type, C, youmuCloneTimeLeft);
    SCRIPT_FIELD(type, C, stateOfEnlightenmentTimeLeft);
}

#undef SCRIPT_FIELD

// The methods of every game object; Character has them on its object part.
template <typename T>
void bindObjectMethods(Usertype<T>& type) {
    auto object = [](T& self) -> ObjectManager& { return *reinterpret_cast<ObjectManager*>(&self); };
    type.method("initAnimation", [object](T& self) { object(self).initAnimation(); })
            .method("animate", [object](T& self) { object(self).animate(); })
            .method("updateAnimation", [object](T& self) { object(self).updateAnimation(); })
            .method("draw", [object](T& self) { object(self).draw(); });
}

// The copy of an object list that its pairs meta-function iterates.
struct ListCopy {
    std::vector<ObjectManager*> objects;
};

// The float block of a spawned object holds three values: the game is never told of more.
constexpr int spawnDataSlots = 3;
// What one animation may add to the game. The game's heap is not counted against the script's
// memory limit, so without a bound a script looping over frames would exhaust the 32-bit game.
constexpr std::size_t maxCreatedCharacters = 32;
constexpr std::uint32_t maxListedObjects = 1024;
// The character counts its cards in one byte.
constexpr std::uint32_t maxHandCards = 255;

ObjectManager* createSubObject(CharacterManager& self, std::uint32_t action, float x, float y,
                               std::optional<std::int8_t> direction, std::optional<int> layer,
                               std::optional<int> dataCount, std::optional<float> d0, std::optional<float> d1,
                               std::optional<float> d2) {
    int count = dataCount.value_or(spawnDataSlots);
    if (count < 0 || count > spawnDataSlots) {
        throw Scripting::Lua::Error("createSubObject: dataCount must be 0 to 3");
    }
    if (self.objects != nullptr && self.objects->list.count >= maxListedObjects) {
        throw Scripting::Lua::Error("createSubObject: the character already has 1024 objects");
    }
    float data[spawnDataSlots] = {d0.value_or(0), d1.value_or(0), d2.value_or(0)};
    auto facing = static_cast<VornLib::Direction>(direction.value_or(self.direction));
    VornLib::spawnObject(self, action, x, y, facing, layer.value_or(1), data, count);
    std::vector<ObjectManager*> objects =
            self.objects != nullptr ? objectsOf(*self.objects) : std::vector<ObjectManager*>{};
    return objects.empty() ? nullptr : objects.back();
}

CharacterManager* newCharacter(LuaBattleAnimation& animation, VornLib::PlayerInfo& info) {
    BattleManager* battle = VornLib::getBattleManager();
    if (VornLib::sceneId != VornLib::Scene::battle || battle == nullptr) {
        throw Scripting::Lua::Error("You need to init the character when in battle.");
    }
    if (animation.createdCharacters().size() >= maxCreatedCharacters) {
        throw Scripting::Lua::Error("An animation can create at most 32 characters.");
    }
    bool right = info.isRight != 0;
    VornLib::CharacterWork work{};
    VornLib::createCharacter(work, right, info);
    CharacterManager* character = right ? work.right : work.left;
    if (character == nullptr) {
        throw Scripting::Lua::Error("The game could not create the character.");
    }
    // The animation owns it from here, so it is freed even if the rest fails.
    animation.createdCharacters().push_back(character);
    createdCharacters.insert(character);
    character->initialize();
    character->opponent = right ? battle->leftCharacterManager : battle->rightCharacterManager;
    logLine("Allocated character %p", static_cast<void*>(character));
    return character;
}

} // namespace

} // namespace ScriptApi

// The list copy goes to pairs as an iterator over a table of the objects in list order. The
// iterator walks the table it was made with (its upvalue), whatever a script hands it by hand.
template <>
struct Scripting::Lua::Stack<ScriptApi::ListCopy> {
    // stack: (ignored), previous key or nil -> key, object (or nil at the end)
    static int next(lua_State* L) {
        lua_settop(L, 2);
        if (lua_next(L, lua_upvalueindex(1)) != 0) {
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    // stack: -> iterator, objects, nil
    static int push(lua_State* L, const ScriptApi::ListCopy& copy) {
        Stack<std::vector<VornLib::ObjectManager*>>::push(L, copy.objects);
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, next, 1);
        lua_insert(L, -2);
        lua_pushnil(L);
        return 3;
    }
};

namespace ScriptApi {

void registerCamera(Scripting::Lua::State& state) {
    using VornLib::Camera;
    // Scripts see the game's camera only: an element built on a camera keeps a pointer to it.
    Usertype<Camera>(state, "Camera", Scripting::Lua::noConstructor)
            .memberAt<VornLib::Vector2<float>>("backgroundTranslate", offsetof(Camera, backgroundTranslate))
            .memberAt<VornLib::Vector2<float>>("translate", offsetof(Camera, translate))
            .memberAt<float>("scale", offsetof(Camera, scale))
            .method("update", [](Camera& self) { self.update(); });
}

void registerBattleManager(Scripting::Lua::State& state) {
    // Read-only: a script cannot hand the battle a character of its own.
    Usertype<BattleManager>(state, "BattleManager", Scripting::Lua::noConstructor)
            .aliveWhile(&liveBattleManager)
            .readOnlyAt<CharacterManager*>("leftCharacterManager", offsetof(BattleManager, leftCharacterManager))
            .readOnlyAt<CharacterManager*>("rightCharacterManager", offsetof(BattleManager, rightCharacterManager))
            .readOnlyAt<CharacterManager*>("leftChr", offsetof(BattleManager, leftCharacterManager))
            .readOnlyAt<CharacterManager*>("rightChr", offsetof(BattleManager, rightCharacterManager));
}

void registerObjectList(Scripting::Lua::State& state) {
    Usertype<ObjListManager>(state, "ObjListManager", Scripting::Lua::noConstructor)
            .aliveWhile(&liveObjectList)
            .method("draw", [](ObjListManager& self, int layer) { self.draw(layer); })
            .method("update", [](ObjListManager& self) { self.update(); })
            .metamethod("__len", [](const ObjListManager& self) { return self.list.count; })
            .metamethod("__index",
                        [](const ObjListManager& self, lua_Integer i) {
                            if (i < 1 || i > static_cast<lua_Integer>(self.list.count)) {
                                throw Scripting::Lua::Error("Out of bound access to a ObjListManager");
                            }
                            std::vector<ObjectManager*> objects = objectsOf(self);
                            if (static_cast<std::size_t>(i) > objects.size()) {
                                throw Scripting::Lua::Error("Out of bound access to a ObjListManager");
                            }
                            return objects[static_cast<std::size_t>(i - 1)];
                        })
            .metamethod("__pairs", [](const ObjListManager& self) { return ListCopy{objectsOf(self)}; });
}

void registerCharacters(Scripting::Lua::State& state, LuaBattleAnimation& animation) {
    // Opaque records: held and passed, never looked into, never made by scripts.
    Usertype<Opaque<VornLib::FrameData>>(state, "FrameData", Scripting::Lua::noConstructor);
    Usertype<Opaque<VornLib::FrameDataReader>>(state, "FrameDataReader", Scripting::Lua::noConstructor);
    Usertype<Opaque<std::int32_t>>(state, "SoundTable", Scripting::Lua::noConstructor);
    Usertype<Opaque<VornLib::KeyManager>>(state, "KeyManager", Scripting::Lua::noConstructor);
    Usertype<VornLib::Box>(state, "Box", Scripting::Lua::noConstructor);
    Usertype<VornLib::Skill>(state, "Skill", Scripting::Lua::noConstructor);
    Usertype<VornLib::Combo>(state, "Combo", Scripting::Lua::noConstructor);
    Usertype<VornLib::DeckInfo>(state, "DeckInfo", Scripting::Lua::noConstructor);
    Usertype<VornLib::HandContainer>(state, "HandContainer", Scripting::Lua::noConstructor);
    Usertype<VornLib::KeyInput>(state, "KeyInput", Scripting::Lua::noConstructor);
    Usertype<VornLib::Card>(state, "Card", Scripting::Lua::noConstructor).aliveWhile(&liveCard);

    Usertype<CharacterManager> character(state, "Character", Scripting::Lua::noConstructor);
    character.aliveWhile(&liveCharacter);
    character.constructors([&animation](VornLib::PlayerInfo& info) { return newCharacter(animation, info); });
    bindObjectFields(character, true);
    bindCharacterFields(character);
    bindObjectMethods(character);
    character.method("createSubObject", &createSubObject)
            .method("updateMove", [](CharacterManager& self) { self.updateMove(); })
            .method("generateCard", [](CharacterManager& self, std::uint16_t id,
                                       VornLib::Card& out) { return self.generateCard(id, out); })
            .method("addCard",
                    [](CharacterManager& self, std::uint16_t id) {
                        if (self.hand._size >= maxHandCards) {
                            throw Scripting::Lua::Error("addCard: the character already holds 255 cards");
                        }
                        return self.addCard(id);
                    })
            .method("playSfx", [](CharacterManager& self, int id) { self.playSfx(id); });

    // Scripts get objects from lists and createSubObject only: an object of their own would have no
    // virtual table for the game's routines to call.
    Usertype<ObjectManager> object(state, "Object", Scripting::Lua::noConstructor);
    object.aliveWhile(&liveObject);
    bindObjectFields(object, false);
    bindObjectMethods(object);
}

void publishBattleManager(lua_State* L) {
    Scripting::Lua::pushReference(L, VornLib::getBattleManager());
    lua_setglobal(L, "battleMgr");
}

void destroyCreatedCharacter(void* character) {
    createdCharacters.erase(character);
    auto* c = static_cast<CharacterManager*>(character);
    // Slot 0 with flag 0 releases what the character holds; the block goes back to the game heap.
    reinterpret_cast<void(__thiscall*)(CharacterManager*, int)>(c->vtable[0])(c, 0);
    VornLib::gameFree(character);
}

} // namespace ScriptApi
