#pragma once

#include <string>

#include "platform/io/record_schema.h"
#include "platform/math/color.h"

namespace khv::game {

// One hero of the roster: a cat or a dog. Its `id` selects its behaviour, voice and drawing; the texts
// are Russian source texts shown through the translation lookup.
struct CharacterDefinition {
    std::string id;
    std::string species = "cat";  // "cat" or "dog"
    std::string display_name;
    std::string tagline;
    std::string description;  // may hold several lines
    std::string ability_hint;
    // Caption of the ability button; empty when the ability works by itself (nothing to trigger).
    std::string ability_action;
    platform::Color fur_color = platform::Color::hex("ed9551");
    platform::Color accent_color = platform::Color::hex("387c73");

    bool operator==(const CharacterDefinition&) const = default;

    // The record class "CharacterDefinition" of the game's content (characters/cats, characters/dogs).
    static const platform::RecordSchema<CharacterDefinition>& schema();
};

}  // namespace khv::game
