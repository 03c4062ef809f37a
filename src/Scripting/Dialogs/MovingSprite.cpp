/*
 * Sets up a sprite from a Parameters block and moves it by fixed amounts per step.
 */
#include "Scripting/Dialogs/MovingSprite.hpp"

MovingSprite::MovingSprite(const Parameters& parameters)
        : velocity(parameters.velocity), rotationSpeed(parameters.rotationSpeed) {
    // Must run before the size is read, as a width or height of 0 takes the texture's. Camera,
    // size, rect, rotation and position set by initialise are overwritten below.
    if (parameters.initialise) {
        parameters.initialise(*this);
    }
    setCamera(parameters.camera);
    const VornLib::Vector2<unsigned> textureSize = texture.getSize();
    setSize({parameters.width != 0 ? parameters.width : textureSize.x,
             parameters.height != 0 ? parameters.height : textureSize.y});
    rect = parameters.rect;
    setRotation(parameters.rotation);
    setPosition(parameters.position);
}

void MovingSprite::step() {
    const VornLib::Vector2<int> position = getPosition();
    setPosition({position.x + velocity.x, position.y + velocity.y});
    setRotation(getRotation() + rotationSpeed);
}
