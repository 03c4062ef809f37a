// The default animation loader of trials, kept apart so that tests can supply their own.
#include "Scripting/AnimationLoader.hpp"
#include "Trial/Trial.hpp"

BattleAnimationLoader battleAnimationLoader = &loadBattleAnimation;
