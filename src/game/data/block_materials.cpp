#include "game/data/block_materials.h"

#include <cstdio>
#include <string>

#include "game/data/content_record_fields.h"

namespace khv::game {

namespace {

// The record materials/<id>; a missing or bad one yields the field defaults under that id, label and
// all, so a damaged content folder never changes which ids are known.
BlockMaterialDefinition load_material(std::string_view id, std::string_view label) {
    BlockMaterialDefinition material;
    material.id = std::string(id);
    material.display_name = std::string(label);
    const std::string name = "materials/" + std::string(id);
    const auto fields = ContentRecordFields::load(name, "BlockMaterialDefinition");
    if (!fields) return material;

    BlockMaterialDefinition loaded = material;
    ContentRecordFields reader(*fields);
    reader.text("id", loaded.id);
    reader.text("display_name", loaded.display_name);
    reader.real("mass", loaded.mass, 0.01f, 1000.0f);
    reader.real("impact_threshold", loaded.impact_threshold, 0.0f, 100000.0f);
    reader.integer("hit_points", loaded.hit_points, 1, 10);
    reader.real("friction", loaded.friction, 0.0f, 1.0f);
    reader.color("base_color", loaded.base_color);
    reader.color("edge_color", loaded.edge_color);
    reader.color("detail_color", loaded.detail_color);
    reader.color("highlight_color", loaded.highlight_color);
    if (!reader.ok() || loaded.id != id) {
        std::fprintf(stderr, "Bad content record %s: fields\n", name.c_str());
        return material;
    }
    return loaded;
}

}  // namespace

const std::vector<BlockMaterialDefinition>& BlockMaterials::DEFINITIONS() {
    static const std::vector<BlockMaterialDefinition> definitions = [] {
        std::vector<BlockMaterialDefinition> list;
        for (size_t i = 0; i < IDS.size(); ++i) list.push_back(load_material(IDS[i], LABELS[i]));
        return list;
    }();
    return definitions;
}

const BlockMaterialDefinition& BlockMaterials::get_definition(std::string_view id) {
    for (const BlockMaterialDefinition& material : DEFINITIONS()) {
        if (material.id == id) return material;
    }
    return DEFINITIONS().front();
}

bool BlockMaterials::is_known(std::string_view id) {
    for (std::string_view known : IDS) {
        if (known == id) return true;
    }
    return false;
}

}  // namespace khv::game
