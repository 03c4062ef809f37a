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

inline constexpr std::size_t scoreElementCount = 4;

// One item of "score", inheriting what it omits from `previous` (a fresh element when none). Unlike
// the trial, nothing is required of the first item. Throws std::invalid_argument for a value that is
// not a number, or a "max_attempts" of 0.
ScoreElement readScoreElement(const nlohmann::json& item, const ScoreElement* previous);

// The four elements of a trial file. A "score" that is not an array of four gives four fresh ones; an
// item that fails to read is reported through `warn` (text, caption) and stands as the element before
// it, so the items after it inherit as they would. Never throws for the file's content.
using ScoreWarning = std::function<void(const std::string& text, const std::string& caption)>;
std::vector<ScoreElement> readEditorScores(const nlohmann::json& file, const ScoreWarning& warn);

// The "score" array: item 0 with its hits, damage and limit; each later item only with what differs
// from the one before it. Element 0's attempts are never written.
nlohmann::json writeScoreElements(const std::vector<ScoreElement>& scores);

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
