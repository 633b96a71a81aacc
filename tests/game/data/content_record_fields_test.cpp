/*
 * Exercises the reader that takes single fields out of a JSON object and remembers whether
 * anything was wrong. A caller asks for each field by name with its allowed range and asks for
 * ok() at the end. Missing fields are fine and keep the caller's value, while wrong types, values
 * out of range and names nobody asked for make the whole record fail.
 */
#include "game/data/content_record_fields.h"

#include <gtest/gtest.h>

namespace khv::game {
namespace {

// Reads one record shape (a text, a real in 0..1, an integer in 1..10, a colour and a point) and
// answers whether the reader accepted the fields.
bool accepts(const char* fields_json) {
    // The parser throws on malformed text, so each row of the table must be valid JSON even where
    // the reader is meant to refuse it.
    const nlohmann::json fields = nlohmann::json::parse(fields_json);
    ContentRecordFields reader(fields);
    std::string text;
    float real = 0.5f;
    int integer = 1;
    platform::Color color;
    platform::Vec2 point;
    reader.text("name", text);
    reader.real("friction", real, 0.0f, 1.0f);
    reader.integer("hit_points", integer, 1, 10);
    reader.color("base_color", color);
    reader.point("size", point);
    // Asked last, because a name can be called unknown only after all known fields have been
    // requested.
    return reader.ok();
}

TEST(ContentRecordFields, RejectsWrongTypesRangesAndUnknownFields) {
    // Numbers are not treated alike: a whole number is accepted as a real, but 2.0 is refused as
    // an integer. 3000000000 does not fit a 32-bit int and must be refused, not wrapped.
    const struct {
        const char* fields;
        bool ok;
    } cases[] = {
        {R"({})", true},
        {R"({"name": "Стекло", "friction": 0.35, "hit_points": 2, "base_color": "a8dcec", "size": [1, 2]})", true},
        {R"({"friction": 1})", true},
        {R"({"friction": 1.01})", false},
        {R"({"friction": "0.3"})", false},
        {R"({"hit_points": 2.0})", false},
        {R"({"hit_points": 0})", false},
        {R"({"hit_points": 11})", false},
        {R"({"hit_points": 3000000000})", false},
        {R"({"name": 5})", false},
        {R"({"base_color": "zz0000"})", false},
        {R"({"base_color": 16711680})", false},
        {R"({"size": [1]})", false},
        {R"({"size": [1, 2, 3]})", false},
        {R"({"size": [1, "2"]})", false},
        {R"({"colour": "a8dcec"})", false},
        {R"([])", false},
        {R"("fields")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(accepts(c.fields), c.ok) << c.fields;
}

TEST(ContentRecordFields, MissingFieldsKeepTheirDefaultsAndGoodOnesAreTaken) {
    const nlohmann::json fields = nlohmann::json::parse(R"({"size": [140, 124], "name": "Иглу"})");
    ContentRecordFields reader(fields);
    std::string name = "x";
    // The record has no mass, so this value must survive the read unchanged, and the absence must
    // not turn ok() false.
    float mass = 2.0f;
    platform::Vec2 size;
    reader.text("name", name);
    reader.real("mass", mass, 0.1f, 10.0f);
    reader.point("size", size);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(name, "Иглу");
    EXPECT_EQ(mass, 2.0f);
    EXPECT_EQ(size, platform::Vec2(140, 124));
}

}  // namespace
}  // namespace khv::game
