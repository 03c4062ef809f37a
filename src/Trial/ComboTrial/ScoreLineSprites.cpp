/*
 * Builds and draws one score column for the pause menu or the result screen. Both builds share the
 * placement helpers, which put column `index` 141 pixels further right for each step. The result
 * column keeps its element and attempt count, because its colours are worked out again at each
 * draw from the combo it is given.
 */
#include "Trial/ComboTrial/ScoreLineSprites.hpp"
#include <string>
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "Trial/ComboTrial/ScoreLines.hpp"

using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

namespace {

constexpr const char* rankLetters = "data/infoeffect/result/rankFont.bmp";

// The letter of rank `index` from the strip of four cells.
void placeRankLetter(Sprite& sprite, int index, int y) {
    sprite.texture.loadFromGame(rankLetters);
    const VornLib::Vector2<unsigned> strip = sprite.texture.getSize();
    // Index 2 of a strip 128 wide takes a 32-wide cell at x 64, stretched to 32 by 32 and placed
    // at x 374.
    const int cell = static_cast<int>(strip.x / 4);
    sprite.setSize({32, 32});
    sprite.rect = {index * cell, 0, cell, static_cast<int>(strip.y)};
    sprite.setPosition({141 * index + 92, y});
}

// A requirement text centred on its column.
void placeScoreText(Sprite& sprite, const std::string& text, int index, int y) {
    // The text's size is known only once it is rendered, so centring comes after it. Column 2 is
    // centred on x 390, the middle of its letter: a text 100 wide starts at 340.
    if (placeText(sprite, text, menuFont, {130, 20})) {
        sprite.setPosition({141 * index + 108 - static_cast<int>(sprite.getSize().x) / 2, y});
    }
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
    placeScoreText(hitsText, hitsRequirementText(element), index, 349);
    placeScoreText(damageText, damageRequirementText(element), index, 363);
    placeScoreText(limitText, limitRequirementText(element), index, 377);
    // Without a limit attemptsText is not built, so on a fresh column it has no texture and draw
    // skips it.
    if (hasAttemptLimit(element)) {
        placeScoreText(attemptsText, attemptsRequirementText(element), index, 391);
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
    placeScoreText(hitsText, hitsRequirementText(element), index, 361);
    placeScoreText(damageText, damageRequirementText(element), index, 375);
    placeScoreText(limitText, limitRequirementText(element), index, 389);
    // Built even without an attempt limit; updateScoreLineColors hides that text with a
    // transparent tint.
    placeScoreText(attemptsText, attemptsRequirementText(element), index, 403);
}

void ResultScoreLine::updateScoreLineColors(float alpha, const VornLib::Combo& combo) {
    const DxVornColor white = DxVornColor::White * alpha;
    const DxVornColor green = DxVornColor::Green * alpha;
    const DxVornColor red = DxVornColor::Red * alpha;
    const RequirementsMet met = requirementsMet(element, attempts, combo);
    drawTinted(rankLetter, white);
    // The missing limit is tested first: otherwise the placeholder maximum would show up in green.
    drawTinted(attemptsText, !hasAttemptLimit(element) ? DxVornColor::Transparent : met.attempts ? green : red);
    drawTinted(damageText, met.damage ? green : red);
    drawTinted(hitsText, met.hits ? green : red);
    drawTinted(limitText, met.limit ? green : red);
}
