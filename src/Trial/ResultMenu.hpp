#pragma once
// The menu pushed after a trial is cleared: has the menu side record the new best rank, shows the rank
// letter earned and offers the next trial (or the pack's outro), a retry, the trial menu or the title
// screen. What it offers comes from the menu side (Trial/MenuSide.hpp); the choice goes to the running
// trial.
#include <array>
#include <optional>
#include <string>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/IMenu.hpp"

// The option texts, by option number (0 to 3).
extern const std::array<std::string, 4> resultMenuOptions;
extern const char* const watchPackOutroText;

// The options as the running trial's onMenuAction gets them.
enum ResultOption : int { nextTrialOption = 0, retryOption = 1, trialSelectOption = 2, titleScreenOption = 3 };
// The scene the trial leaves for after an option (the menu side starts the next trial from the
// character select); none for a retry and an unknown option.
std::optional<int> sceneAfterResult(int option);

class ResultMenu : public VornLib::IMenu {
public:
    // rank: the rank of the clear, 0 to 3; a negative rank saves nothing and shows no letter.
    explicit ResultMenu(int rank);
    ~ResultMenu() override = default;

    void _() override;
    // 1 to stay, 0 once a choice is confirmed.
    int onProcess() override;
    int onRender() override;

protected:
    bool _outroOffered = true;
    int _cursor = 0;
    VornLib::DrawUtils::Sprite _backgroundSprite;
    VornLib::DrawUtils::Sprite _rankSprite; // no texture when no letter is shown
    VornLib::DrawUtils::Sprite _titleSprite;
    std::array<VornLib::DrawUtils::Sprite, 4> _optionSprites;
    bool _nextTrialDisabled = false;
    std::array<std::string, 4> _optionTexts;

private:
    void placeRankLetter(int rank);
    bool outroChosen() const;
};
