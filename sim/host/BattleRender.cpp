// The battle drawn as plain rectangles: the stage, both characters, their objects, gauges and the pause menu.
#include "host/BattleModel.hpp"
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include "host/Display.hpp"

namespace Sim {
namespace BattleModel {

// Draws by clearing part of the render target, which needs no vertices, textures or render states.
// The colour replaces what is there without blending, so later rectangles cover earlier ones. An
// empty gauge arrives here with width 0 and is skipped.
void fillRect(int x, int y, int width, int height, std::uint32_t argb) {
    IDirect3DDevice9* device = Display::device();
    if (device == nullptr || width <= 0 || height <= 0) {
        return;
    }
    D3DRECT rect{x, y, x + width, y + height};
    device->Clear(1, &rect, D3DCLEAR_TARGET, argb, 1.0f, 0);
}

int __thiscall pauseRender(void*) {
    fillRect(200, 140, 240, 200, 0xFF303040);
    for (int row = 0; row < 4; row++) {
        fillRect(230, 160 + 40 * row, 180, 20, 0xFFA0A0B0);
    }
    return 0;
}

// Screen place of a stage position (the whole 1280-unit stage on the 640-pixel screen).
int screenX(float x) {
    return static_cast<int>(x / 2.0f);
}
int screenY(float y) {
    // Stage heights grow upwards and screen rows downwards, hence the subtraction: height 0 lies
    // on row 400, height 200 on row 300.
    return 400 - static_cast<int>(y / 2.0f);
}

void __thiscall hostObjectDraw(ObjectManager* self) {
    std::uint32_t colour = self->action == dollShotAction ? 0xFFFFE060
                           : self->action == dollAction   ? 0xFFE0A0E0
                                                          : 0xFFFFFFFF;
    // The square is centred on the object's x and stands on its y, as the characters do.
    fillRect(screenX(self->position.x) - 5, screenY(self->position.y) - 10, 10, 10, colour);
}

void __thiscall hostListDraw(VornLib::ObjListManager* list, int layer) {
    (void)layer;
    for (ObjectManager* object : list->list.toVector()) {
        // Goes through the routine's host address, where installBattle puts hostObjectDraw, rather
        // than calling that function directly.
        VornLib::Routine::objectDraw(object);
    }
}

} // namespace BattleModel

using namespace BattleModel;

void battleSceneRender() {
    // Level 0 shows the full background colour and 22 black; at 11 the channel 0x20 (32) becomes
    // 16. The clamp also keeps 22 - level from going below zero, which the unsigned cast would
    // turn into a huge factor.
    int level = fade == nullptr ? 0 : std::clamp<int>(fade->fadeLevel, 0, 22);
    auto shade = [level](std::uint32_t channel) { return channel * static_cast<std::uint32_t>(22 - level) / 22; };
    Display::clear(0xFF000000 | shade(0x20) << 16 | shade(0x30) << 8 | shade(0x20));
    if (manager == nullptr) {
        return;
    }
    fillRect(0, 400, 640, 4, 0xFF808060);
    CharacterManager* sides[2] = {manager->leftCharacterManager, manager->rightCharacterManager};
    for (int side = 0; side < 2; side++) {
        CharacterManager* c = sides[side];
        bool hitState = isHitState(c->action);
        std::uint32_t colour = hitState ? 0xFFFFFFFF : side == 0 ? 0xFF4060E0 : 0xFFE04040;
        int height = c->action == 1 || c->action == 2 ? 30 : 60;
        fillRect(screenX(c->position.x) - 15, screenY(c->position.y) - height, 30, height, colour);
        // A small mark just outside the body shows the facing. On the left it starts at -19
        // because it is 4 wide and the body begins at -15.
        fillRect(screenX(c->position.x) + (c->direction > 0 ? 15 : -19), screenY(c->position.y) - height + 6, 4, 8,
                 0xFFFFFF00);
        // Health below zero counts as an empty gauge. The right side's gauge is anchored at x 620,
        // so it shrinks towards its own edge of the screen.
        int hpWidth = 250 * std::max<int>(c->hp, 0) / fullHp;
        fillRect(side == 0 ? 20 : 620 - hpWidth, 20, hpWidth, 10, 0xFFE0C020);
        int spiritWidth = 150 * c->currentSpirit / fullSpirit;
        fillRect(side == 0 ? 20 : 620 - spiritWidth, 440, spiritWidth, 6, 0xFF40A0E0);
        for (int card = 0; card < c->cardCount; card++) {
            fillRect(side == 0 ? 20 + card * 14 : 608 - card * 14, 450, 10, 16, 0xFFC0C0C0);
        }
        VornLib::Routine::objectListDraw(c->objects, 1);
    }
    CharacterManager* player = sides[0];
    // Marks the left character's combo, at most 30 hits, so the row ends by x 258.
    for (int hit = 0; hit < std::min<int>(player->combo.nbHits, 30); hit++) {
        fillRect(20 + hit * 8, 40, 6, 6, 0xFFFFFFFF);
    }
}

} // namespace Sim
