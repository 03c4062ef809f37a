/*
 * Builds the four score lines from the trial's attempts and requirements when the screen opens,
 * then recolours them on each render from the player's combo counters.
 */
#include "Trial/ComboTrial/ComboTrialResult.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "VornLib/Host.hpp"

namespace {

// The player's combo counters; all zero outside a battle.
VornLib::Combo playerCombo() {
    // The counters come back as a copy, so the caller keeps no pointer into the battle.
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return {};
    }
    return battle->leftCharacterManager->combo;
}

} // namespace

ComboTrialResult::ComboTrialResult(ComboTrial& trial) : ResultMenu(trial.getScore()), _trial(&trial) {
    const auto attempts = static_cast<std::uint32_t>(trial.getAttempts());
    // With fewer than four scores, the lines left over are built from a default ScoreElement.
    for (std::size_t i = 0; i < _lines.size(); i++) {
        const ScoreElement element = i < trial._setup.scores.size() ? trial._setup.scores[i] : ScoreElement{};
        _lines[i].build(attempts, element, static_cast<int>(i));
    }
}

int ComboTrialResult::onRender() {
    const int result = ResultMenu::onRender();
    // Read once, so all four lines are judged on the same counters.
    const VornLib::Combo combo = playerCombo();
    for (auto& line : _lines) {
        line.updateScoreLineColors(1.0f, combo);
    }
    return result;
}
