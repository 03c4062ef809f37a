#include "Trial/ComboTrial/ScoreLineSprites.hpp"
#include <string>
#include "Widgets/MenuTheme.hpp"
#include "Trial/ComboTrial/ScoreLines.hpp"

using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

namespace {

constexpr const char* rankLetters = "data/infoeffect/result/rankFont.bmp";

// The letter of rank `index` from the strip of four cells.
void placeRankLetter(Sprite& sprite, int index, int y) {
    sprite.texture.loadFromGame(rankLetters);
    const VornLib::Vector2<unsigned> strip = sprite.texture.getSize();
    const int cell = static_cast<int>(strip.x / 4);
    sprite.setSize({32, 32});
    sprite.rect = {index * cell, 0, cell, static_cast<int>(strip.y)};
    sprite.setPosition({141 * index + 92, y});
}

// A requirement text centred on its column.
void placeText(Sprite& sprite, const std::string& text, int index, int y) {
    VornLib::Vector2<int> size{0, 0};
    if (!sprite.texture.createFromText(text.c_str(), menuFont, {130, 20}, &size)) {
        return;
    }
    sprite.setSize({static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)});
    sprite.rect = {0, 0, size.x, size.y};
    sprite.setPosition({141 * index + 108 - size.x / 2, y});
}

void drawIfShown(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

void drawTinted(Sprite& sprite, DxVornColor tint) {
    sprite.tint = tint;
    drawIfShown(sprite);
}

} // namespace

void HudScoreLine::build(const ScoreElement& element, int index) {
    placeRankLetter(rankLetter, index, 320);
    placeText(hitsText, hitsRequirementText(element), index, 349);
    placeText(damageText, damageRequirementText(element), index, 363);
    placeText(limitText, limitRequirementText(element), index, 377);
    if (hasAttemptLimit(element)) {
        placeText(attemptsText, attemptsRequirementText(element), index, 391);
    }
}

void HudScoreLine::draw() const {
    drawIfShown(rankLetter);
    drawIfShown(attemptsText);
    drawIfShown(damageText);
    drawIfShown(hitsText);
    drawIfShown(limitText);
}

void ResultScoreLine::build(std::uint32_t attemptCount, const ScoreElement& scoreElement, int index) {
    attempts = attemptCount;
    element = scoreElement;
    placeRankLetter(rankLetter, index, 332);
    placeText(hitsText, hitsRequirementText(element), index, 361);
    placeText(damageText, damageRequirementText(element), index, 375);
    placeText(limitText, limitRequirementText(element), index, 389);
    placeText(attemptsText, attemptsRequirementText(element), index, 403);
}

void ResultScoreLine::updateScoreLineColors(float alpha, const VornLib::Combo& combo) {
    const DxVornColor white = DxVornColor::White * alpha;
    const DxVornColor green = DxVornColor::Green * alpha;
    const DxVornColor red = DxVornColor::Red * alpha;
    const RequirementsMet met = requirementsMet(element, attempts, combo);
    drawTinted(rankLetter, white);
    drawTinted(attemptsText, !hasAttemptLimit(element) ? DxVornColor::Transparent : met.attempts ? green : red);
    drawTinted(damageText, met.damage ? green : red);
    drawTinted(hitsText, met.hits ? green : red);
    drawTinted(limitText, met.limit ? green : red);
}
