/*
 * Forwards each call through the plug-in's function table, whose code lies in the DLL, so the
 * library is freed only after destroy returns.
 */
#include "Scripting/ExternalBattleAnimation.hpp"
#include <windows.h>

ExternalBattleAnimation::~ExternalBattleAnimation() {
    if (_object != nullptr) {
        _object->vtable->destroy(_object, 1);
    }
    FreeLibrary(_module);
}

bool ExternalBattleAnimation::update() {
    return _object->vtable->update(_object) != 0;
}

void ExternalBattleAnimation::render() {
    _object->vtable->render(_object);
}

void ExternalBattleAnimation::onKeyPressed() {
    _object->vtable->onKeyPressed(_object);
}
