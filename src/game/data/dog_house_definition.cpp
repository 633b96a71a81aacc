/*
 * Holds the range check and the record layout of one dog-house type. The limits 0 to 10 and 0.1 to
 * 10 stand in both functions, so a change to one has to be repeated in the other.
 */
#include "game/data/dog_house_definition.h"

namespace khv::game {

bool DogHouseDefinition::is_in_range() const {
    // Both sides must be above zero, while the limits 0, 10 and 0.1 themselves pass.
    return size.x > 0.0f && size.y > 0.0f && extra_hit_points >= 0 && extra_hit_points <= 10 &&
           mass_multiplier >= 0.1f && mass_multiplier <= 10.0f;
}

const platform::RecordSchema<DogHouseDefinition>& DogHouseDefinition::schema() {
    using D = DogHouseDefinition;
    // Built on the first call and kept, so the returned reference stays valid.
    static const auto schema = platform::RecordSchema<D>("DogHouseDefinition")
                                   .required_field("id", &D::id)
                                   .field("display_name", &D::display_name)
                                   .field("description", &D::description)
                                   .field("size", &D::size)
                                   .field("dog_offset", &D::dog_offset)
                                   .field("extra_hit_points", &D::extra_hit_points, 0, 10)
                                   .field("mass_multiplier", &D::mass_multiplier, 0.1f, 10.0f);
    return schema;
}

}  // namespace khv::game
