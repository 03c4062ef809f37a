#pragma once
// The combo trial's result screen: the result menu with the four score columns, each requirement
// green when the combo that cleared the trial met it and red when it did not.
#include <array>
#include "Trial/ResultMenu.hpp"
#include "Trial/ComboTrial/ScoreLineSprites.hpp"

class ComboTrial;

class ComboTrialResult : public ResultMenu {
public:
    // The trial outlives the menu.
    explicit ComboTrialResult(ComboTrial& trial);
    ~ComboTrialResult() override = default;

    int onRender() override;

protected:
    ComboTrial* _trial;
    std::array<ResultScoreLine, 4> _lines;
};
