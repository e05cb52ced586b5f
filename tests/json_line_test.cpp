#include <gtest/gtest.h>

#include <string>

#include "cli/outputs/json_line.h"

namespace {

std::string Nested(std::size_t depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// A line is read only when it is one object within the bounds; anything else
// is no document, never a crash or an exception.
TEST(JsonLineTest, ALineIsOneBoundedObjectOrNothing)
{
    struct Case {
        std::string line;
        bool read;
    };
    const std::string longString(cli::JSON_LINE_MAX_BYTES, 'x');
    const Case cases[] = {
        {R"({"event":"progress","percent":5})", true},
        {Nested(cli::JSON_LINE_MAX_DEPTH - 1), true},
        {Nested(cli::JSON_LINE_MAX_DEPTH), false},
        {Nested(200000), false},
        // Brackets inside strings are text, however many.
        {"{\"a\":\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}", true},
        {"{\"a\":\"" + longString.substr(8) + "\"}", true},
        {"{\"a\":\"" + longString + "\"}", false},
        {"[1,2]", false},
        {"{\"event\":", false},
        {"{\"a\":1e999}", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ParseJsonLine(c.line).has_value(), c.read) << c.line.substr(0, 60);
}

// A field is what its type says, or absent.
TEST(JsonLineTest, FieldsOfTheWrongTypeOrRangeAreAbsent)
{
    const cli::Json object = *cli::ParseJsonLine(
        R"({"s":"x","n":"5","i":7,"neg":-3,"big":1e300,"huge":18446744073709551615,"f":2.5,"t":true})");
    EXPECT_EQ(cli::StringField(object, "s"), "x");
    EXPECT_EQ(cli::StringField(object, "i"), std::nullopt);
    EXPECT_EQ(cli::IntegerField(object, "i", 0, 10), 7);
    EXPECT_EQ(cli::IntegerField(object, "i", 0, 6), std::nullopt);
    EXPECT_EQ(cli::IntegerField(object, "neg", -5, 0), -3);
    EXPECT_EQ(cli::IntegerField(object, "neg", 0, 10), std::nullopt);
    for (const char* key : {"n", "big", "huge", "f", "t", "missing"})
        EXPECT_EQ(cli::IntegerField(object, key, 0, 100), std::nullopt) << key;
    EXPECT_EQ(cli::NumberField(object, "f"), 2.5);
    EXPECT_EQ(cli::NumberField(object, "n"), std::nullopt);
}

}  // namespace
