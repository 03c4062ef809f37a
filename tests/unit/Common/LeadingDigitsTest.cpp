// The start of a base-10 number: white space, one sign, then digits up to the first other character.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include "Common/LeadingDigits.hpp"

TEST(LeadingDigits, WhiteSpaceSignAndDigits) {
    struct Case {
        std::string text;
        bool found;
        bool negative;
        std::string digits;
    };
    // Digits come back as text, so leading zeros survive ("-007x" gives "007") and twenty nines
    // cannot overflow. The last case passes its length, or the string would end at the NUL; its
    // literal is split so that "\0" and "3" are not read as one octal escape.
    const Case cases[] = {
            {"42", true, false, "42"},
            {" \t\n\v\f\r-007x", true, true, "007"},
            {"+15 frames", true, false, "15"},
            {"99999999999999999999", true, false, "99999999999999999999"},
            {"", false, false, ""},
            {"   ", false, false, ""},
            {"-", false, false, ""},
            {"+-3", false, false, ""},
            {"- 3", false, false, ""},
            {"x3", false, false, ""},
            {std::string("\0"
                         "3",
                         2),
             false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LeadingDigits> number = leadingDigits(c.text);
        // Stops here on a mismatch; sign and digits are compared only when a number was found.
        ASSERT_EQ(number.has_value(), c.found);
        if (number) {
            EXPECT_EQ(number->negative, c.negative);
            EXPECT_EQ(std::string(number->digits), c.digits);
        }
    }
}
