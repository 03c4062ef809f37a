// Reading outside JSON: one value from a stream or a whole text, malformed documents, and the nesting
// limit on both roads.
#include <gtest/gtest.h>
#include <functional>
#include <sstream>
#include <string>
#include "Common/JsonReading.hpp"

using nlohmann::json;

namespace {

json fromStream(const std::string& text) {
    std::istringstream stream(text);
    return readOutsideJson(stream);
}

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; i++) {
        text += R"({"a": )";
    }
    return text + "1" + std::string(depth, '}');
}

const std::vector<std::pair<const char*, std::function<json(const std::string&)>>> readers = {
        {"stream", fromStream},
        {"text", [](const std::string& text) { return parseOutsideJson(text); }},
};

} // namespace

TEST(OutsideJson, StreamReadsOneValueAndIgnoresWhatFollows) {
    EXPECT_EQ(fromStream(R"({"type": "combo", "stage": 3} trailing [text)"), json({{"type", "combo"}, {"stage", 3}}));
    EXPECT_EQ(fromStream("  [1, 2]  "), json({1, 2}));
}

TEST(OutsideJson, TextIsOneValueAndNothingElse) {
    EXPECT_EQ(parseOutsideJson(" {\"a\": [1, {\"b\": null}]}\n"), json::parse(R"({"a": [1, {"b": null}]})"));
    for (const char* text : {"[] x", "[] // comment", "/* c */ []", "[][]"}) {
        EXPECT_THROW(parseOutsideJson(text), json::parse_error) << text;
    }
}

TEST(OutsideJson, MalformedDocumentsThrowTheLibrarysParseError) {
    for (const auto& [road, read] : readers) {
        for (const char* text : {"", "{", R"({"type": })", "\x01\x02\xff", R"({"a" 1})"}) {
            EXPECT_THROW(read(text), json::parse_error) << road << ": " << text;
        }
    }
}

TEST(OutsideJson, NestingIsLimited) {
    for (const auto& [road, read] : readers) {
        SCOPED_TRACE(road);
        EXPECT_EQ(read(nested(maxJsonNesting)), json::parse(nested(maxJsonNesting)));
        EXPECT_NO_THROW(read(nestedObjects(maxJsonNesting)));
        try {
            read(nested(maxJsonNesting + 1));
            ADD_FAILURE() << "no exception";
        } catch (const JsonNestingError& error) {
            EXPECT_STREQ(error.what(), "arrays and objects are nested more than 64 levels deep");
        }
        // Deep enough to overflow the stack if it were ever copied recursively: closed, cut short, and
        // deep inside an otherwise plain element.
        EXPECT_THROW(read(nested(100000)), JsonNestingError);
        EXPECT_THROW(read(std::string(200000, '[')), JsonNestingError);
        EXPECT_THROW(read(nestedObjects(100000)), JsonNestingError);
        EXPECT_THROW(read(R"([{"link": "http://srv/a/", "x": )" + nested(100000) + "}]"), JsonNestingError);
        // An error that is a std::invalid_argument, as the readers' other refusals of bad files are.
        EXPECT_THROW(read(nested(65)), std::invalid_argument);
    }
}
