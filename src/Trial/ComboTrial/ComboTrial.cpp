#include <algorithm>
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "Trial/MenuSide.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include <windows.h>
#include "Common/ModSettings.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"

namespace {

// A picture of the DLL; `frames` pictures side by side, the sprite showing the first.
void placePicture(VornLib::DrawUtils::Sprite& sprite, std::uintptr_t resource, VornLib::Vector2<int> position,
                  VornLib::Vector2<unsigned> size, unsigned frames) {
    sprite.texture.loadFromResource(dllModule, resource);
    sprite.setPosition(position);
    sprite.setSize(size);
    sprite.rect = {0, 0, static_cast<int>(sprite.texture.getSize().x / frames), static_cast<int>(size.y)};
}

constexpr int moveListTop = 60;
constexpr int moveListEnd = 480;
constexpr std::uintptr_t gearResource = 12;
constexpr std::uintptr_t gearShadowResource = 16;
constexpr std::uintptr_t walkingDollResource = 20;

} // namespace

TrialBase* comboTrialFactory(const char* folder, VornLib::Character player, const nlohmann::json& json) {
    return new ComboTrial(folder, player, json);
}

ComboTrial::ComboTrial(const char* folder, VornLib::Character player, const nlohmann::json& json)
        : Trial(folder, json) {
    ComboTrialReadContext context = ComboBattle::readContext(static_cast<std::int32_t>(player));
    context.readCombo = [&](const std::string& expected) { parseCombo(expected, context.character, _moves); };
    _setup = readComboTrialSetup(json, context, TrialReading::strict);
    // The move list runs down from y 60; names below the screen are never drawn, so they get no texture
    // (a combo of thousands of moves would otherwise hold thousands of textures).
    int listBottom = moveListTop;
    for (auto& move : _moves) {
        _moveSprites.push_back(std::make_unique<VornLib::DrawUtils::Sprite>());
        if (listBottom < moveListEnd) {
            placeText(*_moveSprites.back(), move->displayName, largeMenuFont, {400, 20});
            listBottom += static_cast<int>(std::max(_moveSprites.back()->getSize().y, 1u));
        }
    }
    layOutPlayScreen();
    layOutNameSprite();
    loadPauseMenu();
}

void ComboTrial::layOutPlayScreen() {
    placeText(_attemptSprite, "214a -> Review demo<br>Attempt #1", smallMenuFont, {116, 24});
    _attemptSprite.setPosition({4, 58});
    placePicture(_demoGearSprite, gearResource, {559, 70}, {64, 64}, 1);
    placePicture(_demoGearShadowSprite, gearShadowResource, {561, 72}, {64, 64}, 1);
    placePicture(_demoDollSprite, walkingDollResource, {577, 80}, {33, 46}, 4);
    _demoDollSprite.setMirroring(true, false);
}

void ComboTrial::layOutNameSprite() {
    // The trial entry being started, when the trial menu has one.
    const PlayedEntry* entry = playedEntry();
    if (entry == nullptr) {
        return;
    }
    if (!placeText(_nameSprite, entry->playedName(), largeMenuFont, {412, 27})) {
        return;
    }
    _nameSprite.setPosition({498 - static_cast<int>(_nameSprite.getSize().x) / 2, 100});
}
