/*
 * Checks how whole content records pass from JSON text to typed definitions and back.
 * RecordFormat::parse uses the schema of a definition to check class, field names and types and
 * gives an empty result on failure. Materials and houses then go through is_in_range() as a second
 * step, while heroes are only parsed.
 */
#include <gtest/gtest.h>

#include "game/data/block_material_definition.h"
#include "game/data/character_definition.h"
#include "game/data/dog_house_definition.h"
#include "platform/io/record_format.h"

namespace khv::game {
namespace {

using platform::RecordFormat;

// Each row holds just the fields object; the loop wraps it in the envelope with the class name. A
// row counts as accepted only if it passes both the parser and the range check, so the table does
// not tell which of them refuses it.
TEST(ContentRecords, MaterialRecordsAreReadStrictlyAndRangeChecked) {
    const struct {
        const char* fields;
        bool accepted;
    } cases[] = {
        {R"({"id":"glass"})", true},
        {R"({"id":"glass","mass":0.8,"impact_threshold":240,"hit_points":1,"friction":0.35,"base_color":"a8dcec"})",
         true},
        {R"({"id":"glass","hit_points":2.0})", true},  // a whole real is an integer number
        {R"({"mass":0.8})", false},                    // the id is required
        {R"({"id":"glass","hit_points":0})", false},
        {R"({"id":"glass","hit_points":11})", false},
        {R"({"id":"glass","hit_points":1.5})", false},
        {R"({"id":"glass","friction":1.01})", false},
        {R"({"id":"glass","friction":-0.1})", false},
        {R"({"id":"glass","mass":0})", false},
        {R"({"id":"glass","mass":"0.8"})", false},
        {R"({"id":"glass","mass":1e39})", false},
        {R"({"id":"glass","base_color":"a8dcez"})", false},
        {R"({"id":"glass","base_color":11065836})", false},
        {R"({"id":"glass","colour":"a8dcec"})", false},  // unknown field
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"class":"BlockMaterialDefinition","fields":)") + c.fields + "}";
        const auto material = RecordFormat::parse(text, BlockMaterialDefinition::schema());
        // The result is tested before it is used, because a failed parse leaves no record to ask
        // about its range.
        EXPECT_EQ(material && material->is_in_range(), c.accepted) << c.fields;
    }
}

TEST(ContentRecords, HouseAndHeroRecordsRejectWrongShapes) {
    // A text with the definition it is read as. The flag chooses the schema, so a hero text marked
    // as a house must fail on its class name.
    const struct {
        bool house;  // read as a house type, else as a hero
        const char* text;
        bool accepted;
    } cases[] = {
        {true,
         R"({"class":"DogHouseDefinition","fields":{"id":"igloo","size":[176,116],"dog_offset":[0,33]}})",
         true},
        {true, R"({"class":"DogHouseDefinition","fields":{"id":"igloo","size":[0,116]}})", false},
        {true, R"({"class":"DogHouseDefinition","fields":{"id":"igloo","size":[176]}})", false},
        {true, R"({"class":"DogHouseDefinition","fields":{"id":"igloo","extra_hit_points":11}})", false},
        {true, R"({"class":"DogHouseDefinition","fields":{"id":"igloo","mass_multiplier":0.05}})", false},
        {true, R"({"class":"CharacterDefinition","fields":{"id":"igloo"}})", false},  // another class
        {false, R"({"class":"CharacterDefinition","fields":{"id":"ghost","fur_color":"#a9a3c9"}})", true},
        {false, R"({"class":"CharacterDefinition","fields":{"id":"ghost","tagline":["a"]}})", false},
        {false, R"({"class":"CharacterDefinition","fields":{"display_name":"Тень"}})", false},
        {false, R"({"class":"CharacterDefinition","fields":{"id":"ghost"},"extra":1})", false},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        if (c.house) {
            const auto house = RecordFormat::parse(c.text, DogHouseDefinition::schema());
            accepted = house && house->is_in_range();
        } else {
            // A successful parse is all that a hero needs, so this branch calls no range check.
            accepted = RecordFormat::parse(c.text, CharacterDefinition::schema()).has_value();
        }
        EXPECT_EQ(accepted, c.accepted) << c.text;
    }
}

// Writes a hero to text and reads it back. An opaque colour is written with six digits, while a
// translucent one keeps its alpha as two more, here 80.
TEST(ContentRecords, RecordsRoundTripWithTheirColours) {
    CharacterDefinition hero;
    hero.id = "ghost";
    hero.display_name = "Тень";
    hero.fur_color = platform::Color::hex("a9a3c9");
    hero.accent_color = platform::Color::hex("6b5fa880");
    const auto text = RecordFormat::to_text(hero, CharacterDefinition::schema());
    // Stops the test if writing failed, since the lines below dereference the text.
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(R"("fur_color":"a9a3c9")"), std::string::npos) << *text;
    EXPECT_NE(text->find(R"("accent_color":"6b5fa880")"), std::string::npos) << *text;
    // Compares the optional result with the hero itself; an empty result equals no hero, so a
    // failed parse fails here too.
    EXPECT_EQ(RecordFormat::parse(*text, CharacterDefinition::schema()), hero);
}

}  // namespace
}  // namespace khv::game
