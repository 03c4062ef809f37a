#pragma once
// The game as Lua animations see it: scene id, message boxes, the game's own characters.
#include "Scripting/LuaBattleAnimation.hpp"

const AnimationHost& gameAnimationHost();
