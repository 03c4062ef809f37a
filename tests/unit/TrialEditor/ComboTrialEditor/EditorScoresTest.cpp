// The editor's score elements: the lenient reader, the texts of the score page, its eight rows and the
// compact writer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "TrialEditor/ComboTrialEditor/EditorScores.hpp"

namespace {

using nlohmann::json;
// The largest 32-bit value means any number of attempts; the page shows it as "Infinite".
constexpr std::uint32_t unlimited = 0xFFFFFFFF;
// The default element: unlimited attempts and all minimums zero. It is the starting point when
// there is no element before.
const ScoreElement fresh{};

// Collects the warnings of the lenient reader and checks the caption of each as it arrives.
struct Warnings {
    std::vector<std::string> texts;
    ScoreWarning sink() {
        // Captures this, so the Warnings object has to live as long as the function it hands out.
        return [this](const std::string& text, const std::string& caption) {
            EXPECT_EQ(caption, "Invalid score element");
            texts.push_back(text);
        };
    }
};

// A field that is missing is taken from the previous element, or from the default one if there is
// none. With {5, 10, 1500, 60} before it, an item with only min_hits 12 becomes {5, 12, 1500, 60}.
// A null item counts as an empty one.
TEST(EditorScores, TheReaderRequiresNothingOfTheFirstItem) {
    EXPECT_EQ(readScoreElement(json::object(), nullptr), fresh);
    EXPECT_EQ(readScoreElement(json(), nullptr), fresh);
    EXPECT_EQ(readScoreElement(json{{"max_attempts", 3}}, nullptr), (ScoreElement{3, 0, 0, 0}));
    ScoreElement previous{5, 10, 1500, 60};
    EXPECT_EQ(readScoreElement(json{{"min_hits", 12}}, &previous), (ScoreElement{5, 12, 1500, 60}));
    EXPECT_EQ(readScoreElement(json(), &previous), previous);
    EXPECT_EQ(readScoreElement(json{{"min_damage", -5}}, nullptr).minDamage, -5);
}

TEST(EditorScores, TheReaderRefusesBadValues) {
    struct Case {
        json item;
        const char* message;
    };
    // A field that is present must be a number: a quoted "3", true and null are all refused,
    // although a missing field is fine. Zero attempts are refused here, while the page's prompt
    // takes 0 for unlimited.
    const Case cases[] = {
            {{{"max_attempts", "3"}}, "Field \"max_attempts\" is specified but not a number"},
            {{{"min_hits", "5"}}, "Field \"min_hits\" is specified but not a number"},
            {{{"min_damage", true}}, "Field \"min_damage\" is specified but not a number"},
            {{{"min_limit", nullptr}}, "Field \"min_limit\" is specified but not a number"},
            {{{"max_attempts", 0}}, "It's impossible to win without trying! THINK MARK! THINK!"},
    };
    for (const Case& c : cases) {
        try {
            readScoreElement(c.item, nullptr);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << c.item.dump();
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(EditorScores, AFileWithoutFourItemsGivesFourFreshElements) {
    // No score at all, three items, five items, and a score that is no list. None of them warns,
    // not even the five numbers, which are no valid items: the whole list is passed over when its
    // shape is wrong.
    for (const json& file :
         {json::object(), json{{"score", json::array({json::object(), json::object(), json::object()})}},
          json{{"score", json::array({1, 2, 3, 4, 5})}}, json{{"score", "high"}}}) {
        Warnings warnings;
        EXPECT_EQ(readLenientScoreElements(file, warnings.sink()), std::vector<ScoreElement>(4, fresh)) << file.dump();
        EXPECT_TRUE(warnings.texts.empty());
    }
}

TEST(EditorScores, ABadItemWarnsAndStandsAsTheElementBeforeIt) {
    json file = {{"score",
                  {{{"min_hits", 3}, {"min_damage", 900}, {"min_limit", 30}},
                   {{"max_attempts", 15}},
                   {{"min_hits", "many"}},
                   {{"max_attempts", 2}}}}};
    Warnings warnings;
    std::vector<ScoreElement> scores = readLenientScoreElements(file, warnings.sink());
    ASSERT_EQ(scores.size(), 4u);
    // Item 1 gives 15 attempts and inherits the rest from item 0; the bad item 2 then stands as a
    // full copy of that.
    EXPECT_EQ(scores[2], (ScoreElement{15, 3, 900, 30}));
    EXPECT_EQ(scores[3], (ScoreElement{2, 3, 900, 30}));
    ASSERT_EQ(warnings.texts.size(), 1u);
    // Items are numbered from zero in the warning, so #2 is the third.
    EXPECT_EQ(warnings.texts[0], "Score element #2 is invalid : Field \"min_hits\" is specified but not a number\n"
                                 "It takes the requirements of the element before it.");
}

TEST(EditorScores, ABadFirstItemWarnsAndStartsFresh) {
    json file = {{"score", {{{"max_attempts", 0}}, {{"min_hits", 4}}, json::object(), json::object()}}};
    Warnings warnings;
    std::vector<ScoreElement> scores = readLenientScoreElements(file, warnings.sink());
    // There is no element before the first, so the refused one falls back to the default.
    EXPECT_EQ(scores[0], fresh);
    // The 4 hits of item 1 reach item 3 through an empty item between them.
    EXPECT_EQ(scores[3], (ScoreElement{unlimited, 4, 0, 0}));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("Score element #0 is invalid : It's impossible"), std::string::npos);
}

TEST(EditorScores, TheScoreTestComparesEachMinimum) {
    VornLib::Combo combo{};
    combo.nbHits = 10;
    combo.damage = 1000;
    combo.limit = 50;
    // Reaching a minimum exactly is enough. The three lines after this one raise one minimum at a
    // time by 1, so each comparison is shown to fail by itself.
    EXPECT_TRUE((ScoreElement{unlimited, 10, 1000, 50}).isMet(0, combo));
    EXPECT_FALSE((ScoreElement{unlimited, 11, 1000, 50}).isMet(0, combo));
    EXPECT_FALSE((ScoreElement{unlimited, 10, 1001, 50}).isMet(0, combo));
    EXPECT_FALSE((ScoreElement{unlimited, 10, 1000, 51}).isMet(0, combo));
    EXPECT_TRUE((ScoreElement{unlimited, 0, -20, 0}).isMet(0, combo)) << "a negative damage is always met";
    EXPECT_TRUE((ScoreElement{1, 0, 0, 0}).isMet(0, combo));
}

TEST(EditorScores, RequirementTexts) {
    // The element is given as attempts, hits, damage, limit, but the texts come out as damage,
    // limit, hits, attempts. One hit and one attempt take the singular; zero takes the plural, as
    // the "0 hits" below shows.
    auto texts = requirementTexts({1, 1, -20, 50}, 2);
    EXPECT_EQ(texts[0], (RequirementText{"At least -20 damage", 230, 20, 184, 252, false}));
    EXPECT_EQ(texts[1], (RequirementText{"At least 50% limit", 130, 20, 412, 252, false}));
    EXPECT_EQ(texts[2], (RequirementText{"At least 1 hit", 230, 20, 184, 346, false}));
    EXPECT_EQ(texts[3], (RequirementText{"At most 1 attempt", 230, 20, 412, 346, false}));

    EXPECT_EQ(requirementTexts({3, 0, 0, 0}, 2)[3].text, "At most 3 attempts");
    EXPECT_EQ(requirementTexts({3, 0, 0, 0}, 2)[2].text, "At least 0 hits");
    EXPECT_EQ(requirementTexts({unlimited, 0, 0, 0}, 1)[3].text, "Infinite number of attempt");
    // Element 0's attempts are never the user's to set: grey, whatever the file said.
    EXPECT_EQ(requirementTexts({5, 0, 0, 0}, 0)[3],
              (RequirementText{"Infinite number of attempt", 230, 20, 412, 346, true}));

    // The width is halved in whole numbers before it is subtracted: 101 / 2 is 50, and 184 - 50 =
    // 134. Doubling the centre first would give (368 - 101) / 2 = 133.
    EXPECT_EQ(centredLeft(184, 101), 134);
    EXPECT_EQ(centredLeft(412, 100), 362);
}

TEST(EditorScores, ThePageRows) {
    // No value of a field repeats between the elements, so a copy from the wrong neighbour or a
    // field left out shows up.
    const std::vector<ScoreElement> start{{unlimited, 1, 100, 10}, {9, 2, 200, 20}, {5, 3, 300, 30}, {2, 4, 400, 40}};
    struct Case {
        std::size_t index;
        std::uint32_t row;
        ScorePageOutcome outcome;
        ScoreElement element;
        const char* why;
    };
    // Copying into element 0 leaves its attempts unlimited: with {9, 2, 200, 20} next to it, it
    // becomes {unlimited, 2, 200, 20}. Rows 4 to 7 change nothing yet; they only return a prompt
    // filled with the current value. Row 3 sets the minimums to zero, keeps the 5 attempts and is
    // the one row that does not keep the menu.
    const Case cases[] = {
            {0, 0, {41, true, false, {}, false}, start[0], "nothing before element 0"},
            {2, 0, {40, true, true, {}, false}, start[1], "copy the previous element"},
            {3, 1, {41, true, false, {}, false}, start[3], "nothing after element 3"},
            {1, 1, {40, true, true, {}, false}, start[2], "copy the next element"},
            {0, 1, {40, true, true, {}, false}, {unlimited, 2, 200, 20}, "element 0 stays unlimited"},
            {2, 2, {40, true, true, {}, false}, fresh, "reset"},
            {2, 3, {40, false, false, {}, true}, {5, 0, 0, 0}, "the preview fills the minimums"},
            {2,
             4,
             {{},
              true,
              false,
              ScorePagePrompt{ScoreField::damage, "Input new minimum damage requirement.", "300"},
              false},
             start[2],
             "damage prompt"},
            {2,
             5,
             {{}, true, false, ScorePagePrompt{ScoreField::limit, "Input new minimum limit requirement.", "30"}, false},
             start[2],
             "limit prompt"},
            {2,
             6,
             {{},
              true,
              false,
              ScorePagePrompt{ScoreField::hits, "Input new minimum hit count requirement.", "3"},
              false},
             start[2],
             "hit prompt"},
            {2,
             7,
             {{},
              true,
              false,
              ScorePagePrompt{ScoreField::attempts, "Input new maximum attempts requirement.", "5"},
              false},
             start[2],
             "attempts prompt"},
            {0, 7, {41, true, false, {}, false}, start[0], "element 0's attempts are not edited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new copy for each case, so the actions do not build on each other.
        std::vector<ScoreElement> scores = start;
        ScoreElement backup;
        EXPECT_EQ(scorePageAction(scores, c.index, c.row, backup), c.outcome);
        EXPECT_EQ(scores[c.index], c.element);
        // An action may change the element it is called for and no other.
        for (std::size_t other = 0; other < 4; ++other) {
            if (other != c.index) {
                EXPECT_EQ(scores[other], start[other]);
            }
        }
        // The preview overwrites the minimums, so the element as it was goes into the backup
        // first.
        if (c.row == 3) {
            EXPECT_EQ(backup, start[c.index]);
        }
    }
    std::vector<ScoreElement> unlimitedOne = start;
    unlimitedOne[1].maxAttempts = unlimited;
    ScoreElement backup;
    EXPECT_EQ(scorePageAction(unlimitedOne, 1, 7, backup).prompt->initialText, "Infinite");
    EXPECT_EQ(scorePageAction(unlimitedOne, 1, 4, backup).prompt->initialText, "200");
    // The prefilled damage has to keep its sign, or confirming the prompt unchanged would alter
    // it.
    unlimitedOne[1].minDamage = -20;
    EXPECT_EQ(scorePageAction(unlimitedOne, 1, 4, backup).prompt->initialText, "-20");
}

TEST(EditorScores, PromptAnswers) {
    const ScoreElement element{5, 3, 300, 30};
    struct Case {
        ScoreField field;
        const char* text;
        std::optional<ScoreElement> result;
    };
    // An empty result is a refusal. Numbers are read leniently, so " 75%" gives 75. The damage
    // wraps into its signed range, 3000000000 - 4294967296 = -1294967296, but 4294967296 itself is
    // one past 32 bits and is refused.
    const Case cases[] = {
            {ScoreField::attempts, "Infinite", ScoreElement{unlimited, 3, 300, 30}},
            {ScoreField::attempts, "0", ScoreElement{unlimited, 3, 300, 30}},
            {ScoreField::attempts, "3", ScoreElement{3, 3, 300, 30}},
            {ScoreField::attempts, "infinite", std::nullopt},
            {ScoreField::damage, "-20", ScoreElement{5, 3, -20, 30}},
            {ScoreField::damage, "3000000000", ScoreElement{5, 3, -1294967296, 30}},
            {ScoreField::limit, " 75%", ScoreElement{5, 3, 300, 75}},
            {ScoreField::hits, "12", ScoreElement{5, 12, 300, 30}},
            {ScoreField::hits, "lots", std::nullopt},
            {ScoreField::hits, "4294967296", std::nullopt},
            {ScoreField::hits, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerScorePrompt(element, c.field, c.text), c.result) << c.text;
    }
}

TEST(EditorScores, TheWriterWritesOnlyWhatChanges) {
    // Element 1 differs from element 0 in the damage alone, element 2 from element 1 in attempts
    // and limit, and element 3 not at all, which is why it is written as an empty object.
    std::vector<ScoreElement> scores{
            {unlimited, 10, 1000, 50}, {unlimited, 10, 1500, 50}, {5, 10, 1500, 60}, {5, 10, 1500, 60}};
    EXPECT_EQ(writeScoreElements(scores),
              json::parse(R"([{"min_damage": 1000, "min_hits": 10, "min_limit": 50}, {"min_damage": 1500},
                              {"max_attempts": 5, "min_limit": 60}, {}])"));
    // Going back to unlimited after 5 attempts must be written out as a number: a missing field
    // would be read as the 5 of the element before.
    scores[3].maxAttempts = unlimited;
    EXPECT_EQ(writeScoreElements(scores)[3], json::parse(R"({"max_attempts": 4294967295})"));
    // Element 0's attempts are never written, and come back unlimited.
    scores[0].maxAttempts = 7;
    EXPECT_FALSE(writeScoreElements(scores)[0].contains("max_attempts"));
}

TEST(EditorScores, WrittenElementsReadBackTheSame) {
    // The second set holds the awkward changes: a negative damage that returns to zero, and
    // attempts that go from 3 to unlimited and then to 1. Each has to be written, since leaving it
    // out would inherit the old value.
    const std::vector<std::vector<ScoreElement>> sets{
            {{unlimited, 10, 1000, 50}, {unlimited, 10, 1500, 50}, {5, 10, 1500, 60}, {5, 10, 1500, 60}},
            {{unlimited, 0, -20, 0}, {3, 0, -20, 0}, {unlimited, 4, 0, 100}, {1, 4, 0, 100}},
            std::vector<ScoreElement>(4, fresh),
    };
    for (const auto& scores : sets) {
        json file = {{"score", writeScoreElements(scores)}};
        // No sink is passed because a written file should give nothing to warn about.
        EXPECT_EQ(readLenientScoreElements(file, nullptr), scores) << file.dump();
        // The trial's own reader takes the score list itself, where the lenient one takes the
        // whole file. Both have to agree on what the editor wrote.
        EXPECT_EQ(readScoreElements(file["score"]), scores) << "the trial reads it too: " << file.dump();
    }
}

} // namespace
