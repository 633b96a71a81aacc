/*
 * Links the texts and colours of a hero to the field names of its stored record, through one
 * schema that callers share.
 */
#include "game/data/character_definition.h"

namespace khv::game {

const platform::RecordSchema<CharacterDefinition>& CharacterDefinition::schema() {
    using D = CharacterDefinition;
    // Only the id is required. The static is set up on the first call, so later loads reuse it and
    // may keep the reference.
    static const auto schema = platform::RecordSchema<D>("CharacterDefinition")
                                   .required_field("id", &D::id)
                                   .field("species", &D::species)
                                   .field("display_name", &D::display_name)
                                   .field("tagline", &D::tagline)
                                   .field("description", &D::description)
                                   .field("ability_hint", &D::ability_hint)
                                   .field("ability_action", &D::ability_action)
                                   .field("fur_color", &D::fur_color)
                                   .field("accent_color", &D::accent_color);
    return schema;
}

}  // namespace khv::game
