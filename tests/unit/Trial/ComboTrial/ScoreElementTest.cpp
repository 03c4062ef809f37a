/*
 * Pins down how a JSON array of score elements is read, which errors it reports and how a combo is
 * ranked against it. JSON goes through readScoreElements, or through ScoreElement::fromJson with a
 * given predecessor, and the result is compared with four-field elements written out by hand.
 * isMet then judges a single element and getRank a whole list. The tests share only constant input
 * and two helpers, so their order does not matter.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include "Trial/ComboTrial/ScoreElement.hpp"

namespace {

using nlohmann::json;

VornLib::Combo combo(std::uint16_t hits, std::uint16_t damage, std::uint16_t limit) {
    VornLib::Combo result{};
    result.nbHits = hits;
    result.damage = damage;
    result.limit = limit;
    return result;
}

// Gives the text of the rejection so that a whole message can be compared. Only invalid_argument
// is caught: another exception type escapes and fails the test, and accepted input yields a text
// that matches no expected message.
std::string readError(const json& scores) {
    try {
        readScoreElements(scores);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(no error)";
}

// Has the three fields a first element must have and leaves out max_attempts, which it must not
// have. The values differ from each other, so a mixed-up field shows.
const json first = {{"min_hits", 10}, {"min_damage", 1000}, {"min_limit", 100}};

TEST(ScoreElement, LaterElementsInheritWhatTheyOmit) {
    std::vector<ScoreElement> scores =
            readScoreElements(json::array({first, json::object(), json::object(), json::object()}));
    ASSERT_EQ(scores.size(), 4u);
    for (const ScoreElement& element : scores) {
        EXPECT_EQ(element, (ScoreElement{0xFFFFFFFF, 10, 1000, 100}));
    }
    EXPECT_EQ(getRank(scores, 0, combo(10, 1000, 100)), 3);

    // Each later element overrides one field and inherits from its direct predecessor, not from
    // the first: the 3 from #1 and the 20 from #2 are both still there in #3.
    scores = readScoreElements(json::array({first, {{"max_attempts", 3}}, {{"min_hits", 20}}, {{"min_limit", 150}}}));
    EXPECT_EQ(scores[1], (ScoreElement{3, 10, 1000, 100}));
    EXPECT_EQ(scores[2], (ScoreElement{3, 20, 1000, 100}));
    EXPECT_EQ(scores[3], (ScoreElement{3, 20, 1000, 150}));

    // An element that is not an object has no keys.
    scores = readScoreElements(json::array({first, 5, "x", json::array({1})}));
    EXPECT_EQ(scores[3], scores[0]);
}

TEST(ScoreElement, NumbersConvertAsIntegerConversionDoes) {
    // Each row sets one key; the other values come from `previous`. Fractions are cut toward zero,
    // so -2.7 gives -2. Integers keep their low 32 bits: -1 becomes 0xFFFFFFFF in an unsigned
    // field, and 4294967295 becomes -1 in the signed damage. Among doubles out of range, 2^32
    // gives 0 and 1e30 gives 0xFFFFFFFF in unsigned fields, while -1e30 gives INT32_MIN for
    // damage.
    const std::pair<json, ScoreElement> cases[] = {
            {{{"max_attempts", -1}}, {0xFFFFFFFF, 10, 1000, 100}},
            {{{"max_attempts", 2.9}}, {2, 10, 1000, 100}},
            {{{"min_hits", -1}}, {0xFFFFFFFF, 0xFFFFFFFF, 1000, 100}},
            {{{"min_damage", -100}}, {0xFFFFFFFF, 10, -100, 100}},
            {{{"min_damage", -2.7}}, {0xFFFFFFFF, 10, -2, 100}},
            {{{"min_damage", 4294967295u}}, {0xFFFFFFFF, 10, -1, 100}},
            {{{"min_limit", 4294967296.0}}, {0xFFFFFFFF, 10, 1000, 0}},
            {{{"min_hits", 1e30}}, {0xFFFFFFFF, 0xFFFFFFFF, 1000, 100}},
            {{{"min_damage", -1e30}}, {0xFFFFFFFF, 10, INT32_MIN, 100}},
    };
    const ScoreElement previous = ScoreElement::fromJson(first, nullptr);
    for (const auto& [element, expected] : cases) {
        EXPECT_EQ(ScoreElement::fromJson(element, &previous), expected) << element.dump();
    }
}

TEST(ScoreElement, FailuresNameTheElementAndTheField) {
    json withHits = {{"min_hits", 1}};
    // Element numbers count from 0. Missing fields are reported in the order hits, damage, limit,
    // so an empty object names min_hits. The zero check on max_attempts sees the converted value:
    // 0.5 is cut to 0 and refused like 0.
    const std::pair<json, const char*> cases[] = {
            {json::array({json::object(), first, first, first}),
             "Score element #0 is invalid : First score element is missing the field \"min_hits\""},
            {json::array({{{"min_hits", 1}}, first, first, first}),
             "Score element #0 is invalid : First score element is missing the field \"min_damage\""},
            {json::array({{{"min_hits", 1}, {"min_damage", 1}}, first, first, first}),
             "Score element #0 is invalid : First score element is missing the field \"min_limit\""},
            {json::array({5, first, first, first}),
             "Score element #0 is invalid : First score element is missing the field \"min_hits\""},
            {json::array({{{"max_attempts", 5}, {"min_hits", 1}, {"min_damage", 1}, {"min_limit", 1}},
                          first,
                          first,
                          first}),
             "Score element #0 is invalid : First score element shouldn't have the field \"max_attempts\""},
            {json::array({first, first, {{"max_attempts", 0}}, first}),
             "Score element #2 is invalid : It's impossible to win without trying! THINK MARK! THINK!"},
            {json::array({first, {{"max_attempts", 0.5}}, first, first}),
             "Score element #1 is invalid : It's impossible to win without trying! THINK MARK! THINK!"},
            {json::array({first, {{"max_attempts", "3"}}, first, first}),
             "Score element #1 is invalid : Field \"max_attempts\" is specified but not a number"},
            {json::array({first, first, first, {{"min_hits", "5"}}}),
             "Score element #3 is invalid : Field \"min_hits\" is specified but not a number"},
            {json::array({{{"min_hits", true}, {"min_damage", 1}, {"min_limit", 1}}, first, first, first}),
             "Score element #0 is invalid : Field \"min_hits\" is specified but not a number"},
            {json::array({first, {{"min_damage", nullptr}}, first, first}),
             "Score element #1 is invalid : Field \"min_damage\" is specified but not a number"},
            {json::array({first, first, {{"min_limit", json::array()}}, first}),
             "Score element #2 is invalid : Field \"min_limit\" is specified but not a number"},
    };
    for (const auto& [scores, message] : cases) {
        EXPECT_EQ(readError(scores), message) << scores.dump();
    }
}

TEST(ScoreElement, IsMetChecksAttemptsAndEachCounter) {
    const ScoreElement element{3, 10, 1000, 50};
    // The attempt count must be strictly below the limit (for 3, a count of 2 passes and 3 does
    // not), while a counter may equal its minimum. The failing rows miss by one in a single value.
    const std::tuple<std::uint32_t, VornLib::Combo, bool> cases[] = {
            {0, combo(10, 1000, 50), true},        {2, combo(10, 1000, 50), true}, {3, combo(10, 1000, 50), false},
            {0, combo(9, 1000, 50), false},        {0, combo(10, 999, 50), false}, {0, combo(10, 1000, 49), false},
            {0, combo(65535, 65535, 65535), true},
    };
    for (const auto& [attempts, counters, met] : cases) {
        EXPECT_EQ(element.isMet(attempts, counters), met) << attempts;
    }

    const ScoreElement firstTry{1, 0, 0, 0};
    EXPECT_TRUE(firstTry.isMet(0, combo(0, 0, 0)));
    EXPECT_FALSE(firstTry.isMet(1, combo(0, 0, 0)));
    // The 16-bit damage is widened without sign: 40000 meets 39999.
    EXPECT_TRUE((ScoreElement{0xFFFFFFFF, 0, 39999, 0}).isMet(0, combo(0, 40000, 0)));
    EXPECT_TRUE((ScoreElement{0xFFFFFFFF, 0, -100, 0}).isMet(0, combo(0, 0, 0)));
    // A default element has no attempt limit, and 0xFFFFFFFE is the largest count still below that
    // marker.
    EXPECT_TRUE(ScoreElement{}.isMet(0xFFFFFFFE, combo(0, 0, 0)));
}

TEST(ScoreElement, RankCountsMetElementsFromTheFirst) {
    auto elements = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return std::vector<ScoreElement>{
                {0xFFFFFFFF, a, 0, 0}, {0xFFFFFFFF, b, 0, 0}, {0xFFFFFFFF, c, 0, 0}, {0xFFFFFFFF, d, 0, 0}};
    };
    // 12 hits meet #0 but not #1, and counting stops there, so #2 and #3 no longer matter although
    // they ask for only 5. The rank is the index of the last element met in an unbroken run, or -1
    // when #0 fails.
    EXPECT_EQ(getRank(elements(10, 20, 5, 5), 0, combo(12, 0, 0)), 0);
    EXPECT_EQ(getRank(elements(10, 20, 30, 40), 0, combo(9, 0, 0)), -1);
    EXPECT_EQ(getRank(elements(10, 20, 30, 40), 0, combo(35, 0, 0)), 2);
    EXPECT_EQ(getRank(elements(1, 1, 1, 1), 0, combo(1, 0, 0)), 3);

    // The limits tighten from none to 5, 3 and 1, so more attempts can only lower the rank. A
    // count of 2 is below 3 but not below 1, which gives rank 2.
    std::vector<ScoreElement> byAttempts{{0xFFFFFFFF, 0, 0, 0}, {5, 0, 0, 0}, {3, 0, 0, 0}, {1, 0, 0, 0}};
    EXPECT_EQ(getRank(byAttempts, 0, combo(0, 0, 0)), 3);
    EXPECT_EQ(getRank(byAttempts, 2, combo(0, 0, 0)), 2);
    EXPECT_EQ(getRank(byAttempts, 4, combo(0, 0, 0)), 1);
    EXPECT_EQ(getRank(byAttempts, 5, combo(0, 0, 0)), 0);
}

} // namespace
