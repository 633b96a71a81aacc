/*
 * Tests how a record struct travels to JSON text and back through a RecordSchema, which ties
 * member pointers to field names, limits and a required flag. Most tests pass sample_schema() to
 * RecordFormat: to_text writes an envelope with "class" and "fields", parse checks it and fills a
 * Sample, and the file functions do the same on disk. Both sides are held to one promise: what is
 * accepted can be written, and written text reads back to the same record. Defects must be refused
 * with a message that names the cause.
 */
#include "platform/io/record_format.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace khv::platform {
namespace {

// A record with one field of every supported type.
struct Sample {
    // These initial values matter: a field missing from the text keeps them, and the expected text
    // of the writing test spells them out.
    std::string title = "Двор";
    int shots = 3;
    bool tutorial = false;
    double volume = 1.0;
    float mass = 2.5f;
    Vec2 anchor{800.0f, 550.0f};
    Color fur = Color::hex("ed9551");
    std::vector<std::string> kinds;
    std::vector<int> keys{69, 82};
    std::vector<double> weights;
    std::vector<Vec2> points;
    nlohmann::json extra = nlohmann::json::object();

    // Member-wise comparison treats -0.0 and 0.0 as equal, so the round-trip test checks the sign
    // bits separately.
    bool operator==(const Sample&) const = default;
};

// Built once on the first call and then shared by its callers. The order of the field calls
// matters, since describe() lists the fields in it and a test below looks them up by index 0, 1
// and 10. Number pairs after a member are inclusive limits.
const RecordSchema<Sample>& sample_schema() {
    static const auto schema = RecordSchema<Sample>("Sample")
                                   .required_field("title", &Sample::title)
                                   .required_field("shots", &Sample::shots, 1, 20)
                                   .field("tutorial", &Sample::tutorial)
                                   .field("volume", &Sample::volume, 0, 1)
                                   .field("mass", &Sample::mass, 0.1f, 10.0f)
                                   .field("anchor", &Sample::anchor)
                                   .field("fur", &Sample::fur)
                                   .field("kinds", &Sample::kinds)
                                   .field("keys", &Sample::keys)
                                   .field("weights", &Sample::weights)
                                   .field("points", &Sample::points)
                                   .field("extra", &Sample::extra);
    return schema;
}

// Fills the fields with values that are hard to carry: quotes, a line break and Cyrillic in the
// title, an empty list entry, and reals at the ends of their types. Each stays inside the schema's
// limits, or reading would refuse it; mass 0.1f sits exactly on its lower limit.
Sample awkward_sample() {
    Sample s;
    s.title = "Ледяной \"двор\"\n2";
    s.shots = 7;
    s.tutorial = true;
    s.volume = 0.1;
    s.mass = 0.1f;
    s.anchor = {-0.0f, std::numeric_limits<float>::max()};
    s.fur = Color::hex("28444880");
    s.kinds = {"scout", "", "armored"};
    s.keys = {-2147483647, 0, 2147483647};
    s.weights = {5e-324, 1.7976931348623157e308, 1e-300, -0.0};
    s.points = {{400.0f, 620.0f}, {1240.5f, 100.25f}, {1e-45f, -3.3f}};
    // The key "shots" has the same name as a field of the record and must stay inside extra.
    s.extra = {{"fingerprint", "ab"}, {"shots", 2}};
    return s;
}

TEST(RecordFormat, WritesEveryFieldCanonicallyInsideTheEnvelope) {
    Sample s;
    // The other fields keep their defaults and are written too, empty lists included. Members come
    // out sorted by name, not in schema order, so "anchor" leads though "title" was declared
    // first.
    s.kinds = {"scout"};
    s.points = {{400.0f, 620.5f}};
    EXPECT_EQ(
        RecordFormat::to_text(s, sample_schema()),
        R"({"class":"Sample","fields":{"anchor":[800.0,550.0],"extra":{},"fur":"ed9551","keys":[69,82],"kinds":["scout"],)"
        R"("mass":2.5,"points":[[400.0,620.5]],"shots":3,"title":"Двор","tutorial":false,"volume":1.0,)"
        R"("weights":[]}})");
}

TEST(RecordFormat, RoundTripsEveryFieldTypeExactly) {
    const Sample s = awkward_sample();
    const auto text = RecordFormat::to_text(s, sample_schema());
    ASSERT_TRUE(text.has_value());
    std::string error;
    const auto back = RecordFormat::parse(*text, sample_schema(), &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, s);
    EXPECT_TRUE(std::signbit(back->weights[3]));
    EXPECT_TRUE(std::signbit(back->anchor.x));
    // Writing what was read gives the same bytes.
    EXPECT_EQ(RecordFormat::to_text(*back, sample_schema()), text);
}

TEST(RecordFormat, MissingOptionalFieldsKeepTheirDefaults) {
    const auto s =
        RecordFormat::parse(R"({"class":"Sample","fields":{"title":"A","shots":4.0}})", sample_schema());
    ASSERT_TRUE(s.has_value());
    Sample expected;
    expected.title = "A";
    expected.shots = 4;
    EXPECT_EQ(*s, expected);
}

TEST(RecordFormat, RejectsEveryDefectWithAReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a part of the message
    };
    // Both required fields are present and the text ends after a comma, so a row that uses head
    // appends one bad field and closes the braces; the defect under test is then the only one.
    const std::string head = R"({"class":"Sample","fields":{"title":"A","shots":1,)";
    // Entries count from zero, so "entry 1" is the second item, as [3] in [[1,2],[3]]. Each reason
    // is only a part of the message, which leaves room to reword the rest.
    const std::vector<Case> cases = {
        {"not JSON", "{\"class\":", "parse error"},
        {"not an object", "[1]", "must be a JSON object"},
        {"no class", R"({"fields":{}})", "no \"class\""},
        {"class not a string", R"({"class":5,"fields":{}})", "\"class\" must be a string"},
        {"another class", R"({"class":"LevelDefinition","fields":{"title":"A","shots":1}})",
         "expected \"Sample\""},
        {"no fields", R"({"class":"Sample"})", "no \"fields\""},
        {"fields not an object", R"({"class":"Sample","fields":[]})", "\"fields\" must be an object"},
        {"extra top-level member", R"({"class":"Sample","fields":{"title":"A","shots":1},"author":"x"})",
         "unknown record member \"author\""},
        {"duplicate field", R"({"class":"Sample","fields":{"title":"A","title":"B","shots":1}})",
         "duplicate key"},
        {"unknown field", head + R"("speed":1}})", "unknown field \"speed\""},
        {"missing required field", R"({"class":"Sample","fields":{"title":"A"}})", "missing field \"shots\""},
        {"int given as text", R"({"class":"Sample","fields":{"title":"A","shots":"4"}})", "field \"shots\""},
        {"int given as fraction", R"({"class":"Sample","fields":{"title":"A","shots":4.5}})",
         "field \"shots\""},
        {"int out of range", R"({"class":"Sample","fields":{"title":"A","shots":3000000000}})",
         "field \"shots\""},
        {"int given as boolean", R"({"class":"Sample","fields":{"title":"A","shots":true}})",
         "field \"shots\""},
        {"string given as number", R"({"class":"Sample","fields":{"title":5,"shots":1}})", "field \"title\""},
        {"bool given as number", head + R"("tutorial":1}})", "field \"tutorial\""},
        {"real given as text", head + R"("volume":"1.0"}})", "field \"volume\""},
        {"real given as null", head + R"("volume":null}})", "field \"volume\""},
        {"float out of range", head + R"("mass":1e39}})", "field \"mass\""},
        {"point with three numbers", head + R"("anchor":[1,2,3]}})", "field \"anchor\""},
        {"point with a text", head + R"("anchor":["1",2]}})", "field \"anchor\""},
        {"point beyond a 32-bit real", head + R"("anchor":[1e39,0]}})", "field \"anchor\""},
        {"point list with a bad entry", head + R"("points":[[1,2],[3]]}})", "entry 1"},
        {"list given as object", head + R"("kinds":{}}})", "field \"kinds\""},
        {"string list with a number", head + R"("kinds":["scout",1]}})", "entry 1"},
        {"int list with a real", head + R"("keys":[69,82.5]}})", "entry 1"},
        {"int below its range", R"({"class":"Sample","fields":{"title":"A","shots":0}})",
         "0 is outside 1..20"},
        {"int above its range", R"({"class":"Sample","fields":{"title":"A","shots":21}})",
         "21 is outside 1..20"},
        {"real above its range", head + R"("volume":1.5}})", "1.5 is outside 0.0..1.0"},
        {"real below its range", head + R"("volume":-0.25}})", "field \"volume\""},
        {"float above its range", head + R"("mass":10.5}})", "field \"mass\""},
        {"colour of five digits", head + R"("fur":"ed955"}})", "field \"fur\""},
        {"colour with a non-hex digit", head + R"("fur":"ed95g1"}})", "field \"fur\""},
        {"colour as a number", head + R"("fur":15570257}})", "field \"fur\""},
        {"invalid UTF-8", "{\"class\":\"Sample\",\"fields\":{\"title\":\"\xC0\x80\",\"shots\":1}}", "UTF-8"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RecordFormat::parse(c.text, sample_schema(), &error).has_value()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(RecordFormat, ARecordWithoutAJsonFormIsNotWritten) {
    test::TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string path = dir / "sample.json";
    // The old content must survive each refused write. The plain write_file goes straight to the
    // target, so the text has to be made, and found impossible, before the target is opened.
    ASSERT_EQ(Files::write_file(path, "previous"), ErrorCode::SUCCESS);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        Sample s;
        s.weights = {1.0, bad};
        EXPECT_FALSE(RecordFormat::to_text(s, sample_schema()).has_value());
        EXPECT_EQ(RecordFormat::write_file(path, s, sample_schema()), ErrorCode::INVALID_DATA);
        EXPECT_EQ(RecordFormat::write_file_atomic(path, s, sample_schema()), ErrorCode::INVALID_DATA);
    }
    Sample bad_text;
    bad_text.title = "\xED\xA0\x80";
    EXPECT_EQ(RecordFormat::write_file(path, bad_text, sample_schema()), ErrorCode::INVALID_DATA);
    EXPECT_EQ(Files::read_text(path, 100), "previous");
}

TEST(RecordFormat, FilesRoundTripAndOversizedFilesAreRefused) {
    test::TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string path = dir / "level.json";
    const Sample s = awkward_sample();
    ASSERT_EQ(RecordFormat::write_file_atomic(path, s, sample_schema()), ErrorCode::SUCCESS);
    std::string error;
    const auto back = RecordFormat::read_file(path, sample_schema(), &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, s);

    // The limit counts bytes and is inclusive: a file of exactly size bytes is read, and a limit
    // one lower refuses it.
    const std::size_t size = *Files::file_length(path);
    EXPECT_TRUE(RecordFormat::read_file(path, sample_schema(), nullptr, size).has_value());
    EXPECT_FALSE(RecordFormat::read_file(path, sample_schema(), &error, size - 1).has_value());
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_FALSE(RecordFormat::read_file(dir / "missing.json", sample_schema(), &error).has_value());
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

TEST(RecordFormat, ClassOfNamesTheClassOfARecordTextOnly) {
    // No schema is passed, so the class need not be known here, but the envelope is still checked:
    // "class" must be a string, "fields" must be present and an extra member is refused.
    EXPECT_EQ(RecordFormat::class_of(R"({"class":"LevelDefinition","fields":{}})"), "LevelDefinition");
    EXPECT_FALSE(RecordFormat::class_of(R"({"class":"LevelDefinition"})").has_value());
    EXPECT_FALSE(RecordFormat::class_of(R"({"class":1,"fields":{}})").has_value());
    EXPECT_FALSE(RecordFormat::class_of(R"({"class":"A","fields":{},"x":1})").has_value());
    EXPECT_FALSE(RecordFormat::class_of("profile").has_value());
}

TEST(RecordFormat, RangesIncludeTheirEnds) {
    // 0.1 as a double is slightly below the limit 0.1f, which is 0.10000000149011612 when widened,
    // so mass must be compared as a 32-bit real for its lower end to be accepted. Whole numbers
    // such as 0 and 10 also serve as reals.
    for (const char* fields :
         {R"("shots":1,"volume":0,"mass":0.1)", R"("shots":20,"volume":1.0,"mass":10)"}) {
        std::string error;
        const std::string text = std::string(R"({"class":"Sample","fields":{"title":"A",)") + fields + "}}";
        EXPECT_TRUE(RecordFormat::parse(text, sample_schema(), &error).has_value())
            << fields << ": " << error;
    }
}

TEST(RecordFormat, DamagedTextNeverCrashesAndWhatReadsWritesBackStably) {
    const std::string good = *RecordFormat::to_text(awkward_sample(), sample_schema());
    std::uint32_t state = 12345;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits by definition, and the fixed start gives the same
        // edits on each run. The lowest bits of such a generator repeat after few steps, so they
        // are shifted out.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int accepted = 0;
    for (int i = 0; i < 1500; ++i) {
        std::string text = good;
        // Gives 1 to 3 edits: each overwrites a byte, erases up to 4 or inserts one. erase() stops
        // at the end of the text, so a count that runs past it does no harm.
        for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
            const std::size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    text[at] = static_cast<char>(next() & 0xFF);
                    break;
                case 1:
                    text.erase(at, 1 + next() % 4);
                    break;
                default:
                    text.insert(at, 1, "0123456789.-e\"[]{},:\x80"[next() % 20]);
                    break;
            }
            // Erasing may empty the text, and the next edit would then take a remainder by zero.
            if (text.empty()) text = "{";
        }
        // A refusal is a fine outcome. An accepted record must be writable, which holds only if
        // parse lets in nothing without a JSON form.
        const auto record = RecordFormat::parse(text, sample_schema());
        if (!record) continue;
        ++accepted;
        const auto written = RecordFormat::to_text(*record, sample_schema());
        ASSERT_TRUE(written.has_value()) << text;
        const auto again = RecordFormat::parse(*written, sample_schema());
        ASSERT_TRUE(again.has_value()) << *written;
        // The damaged text may differ from what is written, for example in extra digits of a real,
        // so stability is judged from the first written text on.
        EXPECT_EQ(RecordFormat::to_text(*again, sample_schema()), written);
    }
    // Some edits (a digit changed inside a number or a title) leave a readable record.
    EXPECT_GT(accepted, 0);
}

TEST(RecordSchema, DescribesItsFieldsInDeclarationOrder) {
    const auto fields = sample_schema().describe();
    // The size is asserted first because index 10 is read below; points is the eleventh field of
    // the schema.
    ASSERT_GE(fields.size(), 11u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"title", "string"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"shots", "integer number in 1..20"}));
    EXPECT_EQ(fields[10], (std::pair<std::string, std::string>{"points", "list of point [x, y]"}));
}

}  // namespace
}  // namespace khv::platform
