/*
 * Covers how a JSON trial description becomes a trial object: its type is looked up among the
 * registered factories, the factory builds the trial, and currentTrial owns it.
 * RegisteredTestTrial adds a factory under "test" for as long as it lives and takes it out again
 * when the test's scope ends. CountingTrial raises and lowers liveTrials as it comes and goes,
 * which lets the ownership test see when a trial is destroyed.
 */
#include <gtest/gtest.h>
#include "IdleTrial.hpp"
#include "Trial/TrialBase.hpp"

namespace {

int liveTrials = 0;

class CountingTrial : public IdleTrial {
public:
    explicit CountingTrial(std::string folder) : folder(std::move(folder)) { liveTrials++; }
    ~CountingTrial() override { liveTrials--; }
    std::string folder;
};

struct RegisteredTestTrial {
    RegisteredTestTrial() {
        trialFactories["test"] = [](const char* folder, VornLib::Character, const nlohmann::json& json) -> TrialBase* {
            // A description with fail set makes the factory throw, which stands for a bad field
            // found while a trial is being built.
            if (json.value("fail", false)) {
                throw std::invalid_argument("bad field");
            }
            return new CountingTrial(folder);
        };
    }
    ~RegisteredTestTrial() { trialFactories.erase("test"); }
};

} // namespace

TEST(CreateTrial, NeedsAStringType) {
    RegisteredTestTrial registered;
    EXPECT_EQ(createTrial("p\\", VornLib::CHARACTER_REIMU, nlohmann::json::object()), nullptr);
    EXPECT_EQ(createTrial("p\\", VornLib::CHARACTER_REIMU, {{"type", 1}}), nullptr);
    EXPECT_EQ(createTrial("p\\", VornLib::CHARACTER_REIMU, nlohmann::json::array()), nullptr);
}

TEST(CreateTrial, UnknownTypeThrowsTheHostLibraryText) {
    for (const char* type : {"Combo", "", "tes"}) {
        try {
            createTrial("p\\", VornLib::CHARACTER_REIMU, {{"type", type}});
            ADD_FAILURE() << type;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid map<K, T> key");
        }
    }
}

TEST(CreateTrial, BuildsTheRegisteredTypeAndPassesItsErrorsThrough) {
    RegisteredTestTrial registered;
    std::unique_ptr<TrialBase> trial(createTrial("pack\\", VornLib::CHARACTER_REIMU, {{"type", "test"}}));
    ASSERT_NE(trial, nullptr);
    // The cast holds because the "test" factory builds nothing but a CountingTrial.
    EXPECT_EQ(static_cast<CountingTrial*>(trial.get())->folder, "pack\\");
    EXPECT_THROW(createTrial("p\\", VornLib::CHARACTER_REIMU, {{"type", "test"}, {"fail", true}}),
                 std::invalid_argument);
}

TEST(TrialTypes, KnownTypesAreMatchedExactly) {
    RegisteredTestTrial registered;
    EXPECT_TRUE(isTrialTypeKnown("test"));
    EXPECT_FALSE(isTrialTypeKnown("Test"));
    EXPECT_FALSE(isTrialTypeKnown(""));
}

TEST(CurrentTrial, OwnsOneTrialAtATime) {
    RegisteredTestTrial registered;
    ASSERT_EQ(liveTrials, 0);
    currentTrial.reset(createTrial("a\\", VornLib::CHARACTER_REIMU, {{"type", "test"}}));
    EXPECT_EQ(liveTrials, 1);
    // The argument is built before reset runs, so two trials live for a moment: liveTrials goes
    // from 1 to 2 and back to 1 once reset deletes the old one.
    currentTrial.reset(createTrial("b\\", VornLib::CHARACTER_REIMU, {{"type", "test"}}));
    EXPECT_EQ(liveTrials, 1);
    currentTrial.reset();
    EXPECT_EQ(liveTrials, 0);
}
