#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game/data/block_material_definition.h"
#include "platform/text/translation_server.h"

namespace khv::game {

// The four block materials, content records loaded once on first use. An unknown id yields "wood".
class BlockMaterials {
public:
    static constexpr std::array<std::string_view, 4> IDS = {"wood", "glass", "stone", "metal"};
    // Russian source texts, shown through the translation lookup in the editor.
    static constexpr std::array<std::string_view, 4> LABELS = {
        platform::tr_noop("Дерево"), platform::tr_noop("Стекло"), platform::tr_noop("Камень"),
        platform::tr_noop("Металл")};

    // The records, in the order of IDS.
    static const std::vector<BlockMaterialDefinition>& DEFINITIONS();

    // The record whose id equals `id`, else the first ("wood").
    static const BlockMaterialDefinition& get_definition(std::string_view id);
    // Whether the id is one of IDS (case-sensitive).
    static bool is_known(std::string_view id);
};

}  // namespace khv::game
