/*
 * Ties the numbers, texts and colours of a block material to their names in a stored record, and
 * checks the limits that the schema leaves open.
 */
#include "game/data/block_material_definition.h"

namespace khv::game {

// The schema sets no bounds for mass and threshold, so a zero or negative one is refused here. A
// NaN fails as well, since comparisons with it are false.
bool BlockMaterialDefinition::is_in_range() const {
    return mass > 0.0f && impact_threshold > 0.0f && hit_points >= 1 && hit_points <= 10 &&
           friction >= 0.0f && friction <= 1.0f;
}

const platform::RecordSchema<BlockMaterialDefinition>& BlockMaterialDefinition::schema() {
    using D = BlockMaterialDefinition;
    // Built on the first call and kept, so the returned reference holds for the rest of the run.
    static const auto schema = platform::RecordSchema<D>("BlockMaterialDefinition")
                                   .required_field("id", &D::id)
                                   .field("display_name", &D::display_name)
                                   .field("mass", &D::mass)
                                   .field("impact_threshold", &D::impact_threshold)
                                   .field("hit_points", &D::hit_points, 1, 10)
                                   .field("friction", &D::friction, 0.0f, 1.0f)
                                   .field("base_color", &D::base_color)
                                   .field("edge_color", &D::edge_color)
                                   .field("detail_color", &D::detail_color)
                                   .field("highlight_color", &D::highlight_color);
    return schema;
}

}  // namespace khv::game
