#pragma once
// The four score columns as sprites: the pause menu's requirement lines and the result screen's,
// whose texts are coloured by what the finished combo met.
#include <cstdint>
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Records.hpp"

// One column of the pause menu's score panel, white.
struct HudScoreLine {
    VornLib::DrawUtils::Sprite rankLetter;
    VornLib::DrawUtils::Sprite hitsText;
    VornLib::DrawUtils::Sprite damageText;
    VornLib::DrawUtils::Sprite attemptsText; // no texture when the element has no attempt limit
    VornLib::DrawUtils::Sprite limitText;

    // Column `index` (0 to 3) for the element.
    void build(const ScoreElement& element, int index);
    // Rank letter, attempts, damage, hits, limit.
    void draw() const;
};

// One column of the result screen.
struct ResultScoreLine {
    std::uint32_t attempts = 0;
    VornLib::DrawUtils::Sprite rankLetter;
    VornLib::DrawUtils::Sprite hitsText;
    VornLib::DrawUtils::Sprite damageText;
    VornLib::DrawUtils::Sprite attemptsText;
    VornLib::DrawUtils::Sprite limitText;
    ScoreElement element;

    // Column `index` (0 to 3) for the element, with the attempts made before the clear.
    void build(std::uint32_t attemptCount, const ScoreElement& scoreElement, int index);
    // Tints each sprite by what `combo` met, alpha scaled by `alpha`, and draws it.
    void updateScoreLineColors(float alpha, const VornLib::Combo& combo);
};
