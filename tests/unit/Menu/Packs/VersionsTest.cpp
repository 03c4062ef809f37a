// Version strings, the version test and the compatibility texts of packs.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "Menu/Packs/Characters.hpp"
#include "Common/StdErrors.hpp"
#include "Menu/Packs/Versions.hpp"

namespace {

// Puts major in the top byte, minor in the next and build in the low 16 bits, so comparing two
// results compares versions: packed(0, 6, 2) is 6 * 65536 + 2 = 393218. Nothing is masked, so a
// part too large for its field spills into the next one.
std::uint32_t packed(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    return (major << 8 | minor) << 16 | build;
}

TEST(ParseVersion, Numbers) {
    // Text before the first digit is skipped, which is why "alpha x.6.2.9" gives 6.2.9. After that
    // one character of whatever kind separates the numbers, and text behind the build number is
    // ignored.
    struct Case {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
            {"alpha 0.6.2", packed(0, 6, 2)},     {"beta 1.2.3", packed(1, 2, 3)},
            {"4.5.6", packed(4, 5, 6)},           {"alpha 1.2.3 trailing words", packed(1, 2, 3)},
            {"alpha 1-2_3", packed(1, 2, 3)},     {"alpha x.6.2.9", packed(6, 2, 9)},
            {"alpha 200.0.0", packed(200, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseVersion(c.text), c.expected) << c.text;
    }
    // A minor of 256 carries into the major: 256 << 16 equals 1 << 24, the packed form of 1.0.0.
    EXPECT_EQ(parseVersion("alpha 0.256.0"), parseVersion("alpha 1.0.0"));
}

TEST(ParseVersion, Errors) {
    // invalidArgument tells which exception type is due. A part that isn't a number, or is too
    // large for one, gives invalid_argument with the rest of the text quoted. A text that ends
    // right after a number gives out_of_range: "alpha 0.6." still has its separator and fails on
    // an empty build number, while "alpha 0.6" has none, so the next part would start beyond the
    // end of the string.
    struct Case {
        const char* text;
        bool invalidArgument;
        const char* message;
    } cases[] = {
            {"alpha", true, "alpha is not a valid version string (invalid major \"\")"},
            {"alpha 0.x.2", true, "alpha 0.x.2 is not a valid version string (invalid minor \"x.2\")"},
            {"alpha 0.6.", true, "alpha 0.6. is not a valid version string (invalid build number \"\")"},
            {"alpha 0.6.z", true, "alpha 0.6.z is not a valid version string (invalid build number \"z\")"},
            {"alpha 99999999999.0.0", true,
             "alpha 99999999999.0.0 is not a valid version string (invalid major \"99999999999.0.0\")"},
            {"alpha 0.6", false, "invalid string position"},
            {"alpha 7", false, "invalid string position"},
            {"alpha x.6.2", false, "invalid string position"},
    };
    for (const Case& c : cases) {
        try {
            parseVersion(c.text);
            // Reached only when nothing was thrown; without it such a case would pass unnoticed.
            ADD_FAILURE() << c.text << " parsed";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(c.invalidArgument) << c.text;
            EXPECT_STREQ(e.what(), c.message);
        } catch (const std::out_of_range& e) {
            EXPECT_FALSE(c.invalidArgument) << c.text;
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(IsVersionSupported, Table) {
    // The limit is alpha 0.6.2, itself included. The modifier weighs more than the numbers: "beta
    // 0.0.0" and a bare "0.0.0" are refused although their numbers are lower.
    struct Case {
        const char* required;
        bool supported;
    } cases[] = {
            {"alpha 0.6.2", true},
            {"alpha 0.6.1", true},
            {"alpha 0.5.9", true},
            {"alpha 0.0.0", true},
            {"alpha 0.6.3", false},
            {"alpha 0.7.0", false},
            {"alpha 1.0.0", false},
            {"alpha 9.0.0", false},
            {"0.0.0", false},
            {"beta 0.1.0", false},
            {"beta 0.0.0", false},
            // Majors that a signed packing would turn negative still order above 0.6.2.
            {"alpha 128.0.0", false},
            {"alpha 200.1.1", false},
            {"alpha 255.255.65535", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isVersionSupported(c.required), c.supported) << c.required;
    }
}

TEST(IsVersionSupported, InvalidModifier) {
    // The modifier has to match exactly from the first character: a capital, a leading space, an
    // unknown word, an empty text or a missing space after "alpha" are all refused, with the whole
    // text quoted in the message.
    for (const char* required : {"Alpha 0.6.2", " alpha 0.6.2", "", "gamma 1.0.0", "alpha0.6.2"}) {
        try {
            isVersionSupported(required);
            ADD_FAILURE() << required;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Invalid version modifier found at start of version string (") + required + ")");
        }
    }
    // Once the modifier is accepted, the exception for a missing build number comes through as it
    // is.
    EXPECT_THROW(isVersionSupported("alpha 0.6"), std::out_of_range);
}

TEST(StdErrors, StoulTexts) {
    // A null error means the text must parse. "-1" wraps to 4294967295 as strtoul does, so a minus
    // sign is no error, whereas 4294967296 is one more than 32 bits hold and is out of range.
    struct Case {
        const char* text;
        std::uint32_t value;
        const char* error;
    } cases[] = {
            {"12abc", 12, nullptr},
            {"  +7", 7, nullptr},
            {"4294967295", 4294967295u, nullptr},
            {"-1", 4294967295u, nullptr},
            {"", 0, "invalid stoul argument"},
            {"abc", 0, "invalid stoul argument"},
            {"-", 0, "invalid stoul argument"},
            {"4294967296", 0, "stoul argument out of range"},
            {"99999999999999999999999", 0, "stoul argument out of range"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(stoulChecked(c.text), c.value) << c.text;
            // Catches a text that parsed although an error was expected, even if its value happens
            // to equal the table's 0.
            EXPECT_EQ(c.error, nullptr) << c.text;
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << c.text;
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    std::size_t read = 0;
    stoulChecked(" 42x", &read);
    // The count includes the skipped leading space: one blank and two digits make 3, the index of
    // the x.
    EXPECT_EQ(read, 3u);
    // A start equal to the length is allowed and gives an empty string; one further throws.
    EXPECT_EQ(substrChecked("abc", 3), "");
    try {
        substrChecked("abc", 4);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid string position");
    }
}

struct Classified {
    bool swrMissing = false;
    std::vector<std::string> missing;
};

// Passes the same two outputs to classifyCharacter for every name, so the result gathers what the
// whole list lacks, as for a pack with several characters.
Classified classify(std::vector<std::string> names, bool swrDataMissing) {
    Classified result;
    for (const std::string& name : names) {
        classifyCharacter(name, swrDataMissing, result.swrMissing, result.missing);
    }
    return result;
}

TEST(Compatibility, Characters) {
    EXPECT_TRUE(classify({"reimu", "sakuya"}, true).swrMissing);
    EXPECT_FALSE(classify({"reimu", "sakuya"}, false).swrMissing);
    // Unknown names are listed once each, in the order they first appear, and case counts: "Reimu"
    // is unknown while "reimu" is not.
    Classified unknown = classify({"foo", "reimu", "bar", "foo", "Reimu"}, false);
    EXPECT_EQ(unknown.missing, (std::vector<std::string>{"foo", "bar", "Reimu"}));
    EXPECT_TRUE(classify({"chirno", "utsuho", "suwako"}, true).missing.empty());

    // The table is shared by the whole program, so the added name must be erased again before
    // other tests see it. The second check also shows that lookups follow the table as it is now,
    // not a copy made earlier.
    coreCharacterNames[40] = "namazu";
    EXPECT_TRUE(classify({"namazu"}, false).missing.empty());
    coreCharacterNames.erase(40);
    EXPECT_EQ(classify({"namazu"}, false).missing.size(), 1u);
}

TEST(Compatibility, Texts) {
    std::string version = "alpha 9.0.0";
    std::vector<std::string> none, some{"foo", "bar"};
    // Shows which problem wins. A required version, given as a non-null pointer, hides all the
    // others. A missing Vorn2 is mentioned only when characters are missing too: with none
    // missing, the text is "SWR is missing" whatever vorn2 says.
    struct Case {
        bool swr;
        const std::vector<std::string>* missing;
        const std::string* version;
        bool vorn2;
        const char* text;
    } cases[] = {
            {true, &some, &version, true, "Mod version >=alpha 9.0.0 required."},
            {false, &none, &version, false, "Mod version >=alpha 9.0.0 required."},
            {true, &none, nullptr, false, "SWR is missing"},
            {true, &none, nullptr, true, "SWR is missing"},
            {false, &some, nullptr, true, "Missing characters \"foo\", \"bar\""},
            {false, &some, nullptr, false, "Vorn2 is missing"},
            {true, &some, nullptr, true, "SWR and some characters are missing"},
            {true, &some, nullptr, false, "Vorn2 and SWR are missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compatibilityErrorText(c.swr, *c.missing, c.version, c.vorn2), c.text);
    }
}

} // namespace
