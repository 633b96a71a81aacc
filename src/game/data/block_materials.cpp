#include "game/data/block_materials.h"

#include <cstdio>
#include <string>

#include "game/data/content_record.h"

namespace khv::game {

namespace {

// The record materials/<id>; a missing or bad one yields the field defaults under that id, label and
// all, so a damaged content folder never changes which ids are known.
BlockMaterialDefinition load_material(std::string_view id, std::string_view label) {
    BlockMaterialDefinition material;
    material.id = std::string(id);
    material.display_name = std::string(label);
    const std::string name = "materials/" + std::string(id);
    const auto loaded = ContentRecord::load(name, BlockMaterialDefinition::schema());
    if (!loaded) return material;
    if (loaded->id != id || !loaded->is_in_range()) {
        std::fprintf(stderr, "Bad content record %s: wrong id or values out of range\n", name.c_str());
        return material;
    }
    return *loaded;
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
