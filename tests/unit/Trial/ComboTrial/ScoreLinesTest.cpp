// Requirement texts of the score columns and the per-requirement colour rule.
#include <gtest/gtest.h>
#include "Trial/ComboTrial/ScoreLines.hpp"

namespace {

// Starts from the defaults and sets the fields by name, so a row below reads as attempts, hits,
// damage, limit.
ScoreElement element(std::uint32_t maxAttempts, std::uint32_t hits, std::int32_t damage, std::uint32_t limit) {
    ScoreElement e;
    e.maxAttempts = maxAttempts;
    e.minHits = hits;
    e.minDamage = damage;
    e.minLimit = limit;
    return e;
}

VornLib::Combo combo(std::uint16_t hits, std::uint16_t damage, std::uint16_t limit) {
    VornLib::Combo c{};
    c.nbHits = hits;
    c.damage = damage;
    c.limit = limit;
    return c;
}

TEST(ScoreLineTexts, PluralsAndNumbers) {
    struct Case {
        ScoreElement e;
        const char* hits;
        const char* damage;
        const char* limit;
        const char* attempts;
    };
    // Hits and attempts are singular only at 1, so 0 gives "0 hits". Damage turns plural from 2
    // upwards: 0, 1 and -100 stay singular. Values above 2^31 must print as unsigned, and the text
    // for noAttemptLimit is simply its number, 4294967295.
    const Case cases[] = {
            {element(1, 1, 0, 50), "At least 1 hit", "At least 0 damage", "At least 50% limit", "At most 1 attempt"},
            {element(3, 0, 1, 0), "At least 0 hits", "At least 1 damage", "At least 0% limit", "At most 3 attempts"},
            {element(5, 12, 2, 100), "At least 12 hits", "At least 2 damages", "At least 100% limit",
             "At most 5 attempts"},
            {element(noAttemptLimit, 2, -100, 7), "At least 2 hits", "At least -100 damage", "At least 7% limit",
             "At most 4294967295 attempts"},
            {element(0x80000000u, 4000000000u, 1000, 4000000000u), "At least 4000000000 hits", "At least 1000 damages",
             "At least 4000000000% limit", "At most 2147483648 attempts"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitsRequirementText(c.e), c.hits);
        EXPECT_EQ(damageRequirementText(c.e), c.damage);
        EXPECT_EQ(limitRequirementText(c.e), c.limit);
        EXPECT_EQ(attemptsRequirementText(c.e), c.attempts);
    }
}

TEST(ScoreLineTexts, AttemptLimitPresence) {
    EXPECT_FALSE(hasAttemptLimit(ScoreElement{}));
    EXPECT_TRUE(hasAttemptLimit(element(1, 0, 0, 0)));
    // Only the marker value itself means no limit; the number just below it is a limit like any
    // other.
    EXPECT_TRUE(hasAttemptLimit(element(0xFFFFFFFEu, 0, 0, 0)));
}

TEST(ScoreLineRule, EachRequirementOnItsOwn) {
    struct Case {
        ScoreElement e;
        std::uint32_t attempts;
        VornLib::Combo c;
        RequirementsMet met;
    };
    // The flags stand in the order attempts, hits, damage, limit. Each failing counter row is one
    // short in a single value, and just that flag may turn false. In the row with 65535 damage, a
    // signed 16-bit reading would give -1 and miss 40000.
    const Case cases[] = {
            // Attempts counted from 0: a limit of 5 is met by the fifth attempt (count 4), not the sixth.
            {element(5, 0, 0, 0), 4, combo(0, 0, 0), {true, true, true, true}},
            {element(5, 0, 0, 0), 5, combo(0, 0, 0), {false, true, true, true}},
            {element(noAttemptLimit, 0, 0, 0), 0xFFFFFFFEu, combo(0, 0, 0), {true, true, true, true}},
            {element(noAttemptLimit, 10, 1000, 50), 0, combo(9, 1000, 50), {true, false, true, true}},
            {element(noAttemptLimit, 10, 1000, 50), 0, combo(10, 999, 50), {true, true, false, true}},
            {element(noAttemptLimit, 10, 1000, 50), 0, combo(10, 1000, 49), {true, true, true, false}},
            // Damage is widened without sign before the signed comparison.
            {element(noAttemptLimit, 0, 40000, 0), 0, combo(0, 65535, 0), {true, true, true, true}},
            {element(noAttemptLimit, 0, -100, 0), 0, combo(0, 0, 0), {true, true, true, true}},
    };
    for (const Case& c : cases) {
        RequirementsMet met = requirementsMet(c.e, c.attempts, c.c);
        EXPECT_EQ(met.attempts, c.met.attempts);
        EXPECT_EQ(met.hits, c.met.hits);
        EXPECT_EQ(met.damage, c.met.damage);
        EXPECT_EQ(met.limit, c.met.limit);
        // All four flags together must give the same answer as isMet, so the rule applied line by
        // line cannot drift away from the rule for the whole element.
        EXPECT_EQ(met.attempts && met.hits && met.damage && met.limit, c.e.isMet(c.attempts, c.c));
    }
}

} // namespace
