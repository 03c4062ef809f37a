#pragma once
// The editor's four score elements (rank C to rank S): read leniently from a trial file, shown as
// requirement texts, edited by the score page and written back in the trial file's compact form.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "TrialEditor/ComboTrialEditor/PromptParsers.hpp"

// One requirement text on the score page, centred on `centreX`, its top at `top`.
struct RequirementText {
    std::string text;
    int boxWidth = 0;
    int boxHeight = 0;
    int centreX = 0;
    int top = 0;
    // Element 0's attempts, which the editor never lets anyone set, show in grey.
    bool greyed = false;
    bool operator==(const RequirementText&) const = default;
};
// The four texts of element `index`, in the order damage, limit, hits, attempts.
std::array<RequirementText, 4> requirementTexts(const ScoreElement& element, std::size_t index);
// Left edge of a text `width` wide centred on `centreX`.
int centredLeft(int centreX, int width);

// One of the eight rows of the score page acted on.
struct ScorePagePrompt {
    ScoreField field;
    std::string prompt;
    std::string initialText;
    bool operator==(const ScorePagePrompt&) const = default;
};
struct ScorePageOutcome {
    // Sound 40 (confirm) or 41 (refusal); none when a prompt opens.
    std::optional<int> sound;
    bool keepMenuOpen = true;
    bool textsChanged = false;
    std::optional<ScorePagePrompt> prompt;
    // Row 3: the element was kept in the backup and its minimums zeroed; the preview restarts and
    // raises them to what the combo reaches.
    bool restartPreview = false;
    bool operator==(const ScorePageOutcome&) const = default;
};
ScorePageOutcome scorePageAction(std::vector<ScoreElement>& scores, std::size_t index, std::uint32_t row,
                                 ScoreElement& backup);
