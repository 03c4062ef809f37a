// The editor registry and createEditor.
#include <gtest/gtest.h>
#include "IdleTrial.hpp"
#include <memory>
#include "Trial/EditorFactory.hpp"

using nlohmann::json;

namespace {

// Owns copies of the creator's arguments, so they can be compared after createEditor has returned.
struct Created {
    std::string folder;
    std::string path;
    VornLib::Character character;
    json trial;
};

class RecordingEditor : public IdleTrial {
public:
    explicit RecordingEditor(Created created) : created(std::move(created)) {}
    Created created;
};

class EditorFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        // editorFactories outlives a single test, so the entry added here is erased in TearDown.
        // With "fail" set in the trial the creator throws before it allocates, which gives one
        // test an error from inside a creator.
        editorFactories["test"] = [](const char* folder, const char* path, VornLib::Character character,
                                     const json& trial) -> TrialBase* {
            if (trial.value("fail", false)) {
                throw std::invalid_argument("bad field");
            }
            return new RecordingEditor({folder, path, character, trial});
        };
    }
    void TearDown() override { editorFactories.erase("test"); }
};

} // namespace

TEST_F(EditorFactoryTest, CreatorGetsTheArgumentsUnchanged) {
    json trial = {{"type", "test"}, {"stage", 3}};
    std::unique_ptr<TrialBase> editor(createEditor("packs\\a\\", "packs\\a\\t.json", VornLib::CHARACTER_AYA, trial));
    // createEditor returns the base type; the cast proves that the object came from the creator
    // registered in SetUp.
    auto* recorded = dynamic_cast<RecordingEditor*>(editor.get());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->created.folder, "packs\\a\\");
    EXPECT_EQ(recorded->created.path, "packs\\a\\t.json");
    EXPECT_EQ(recorded->created.character, VornLib::CHARACTER_AYA);
    EXPECT_EQ(recorded->created.trial, trial);
}

TEST_F(EditorFactoryTest, TypeMissingOrNotAStringGivesNull) {
    // An array and a plain number have no keys, so they end like an object without a type: null
    // instead of an exception.
    for (const json& trial : {json::object(), json{{"type", 1}}, json{{"type", nullptr}}, json::array(), json(3)}) {
        EXPECT_EQ(createEditor("f\\", "p", VornLib::CHARACTER_REIMU, trial), nullptr) << trial.dump();
    }
}

TEST_F(EditorFactoryTest, UnknownTypeThrowsTheLookupError) {
    // Names are neither trimmed nor matched without regard to case. The expected text is the one
    // std::map::at throws in the Visual C++ library.
    for (const char* type : {"Test", "", "combo "}) {
        try {
            createEditor("f\\", "p", VornLib::CHARACTER_REIMU, {{"type", type}});
            FAIL() << type;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid map<K, T> key") << type;
        }
    }
}

TEST_F(EditorFactoryTest, EditorErrorsPassThrough) {
    try {
        createEditor("f\\", "p", VornLib::CHARACTER_REIMU, {{"type", "test"}, {"fail", true}});
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "bad field");
    }
}
