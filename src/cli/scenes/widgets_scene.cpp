// Screenshot scene "widgets": the small drawn widgets: the six menu icons at two sizes, the three biome
// badges, hero portraits (a cat, the armored dog with its shield, a scout) and the victory strip.
// Run with --frames 40 or so to catch the cats mid-jump.
#include "cli/screenshot_scene.h"
#include "game/data/character_catalog.h"
#include "game/ui/campaign_biome_icon.h"
#include "game/ui/character_portrait.h"
#include "game/ui/menu_icon.h"
#include "game/ui/result_celebration.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using namespace khv::game;

template <class T>
T* place(Node*, T* control, Rect2 rect) {
    control->set_anchors_preset(LayoutPreset::TOP_LEFT);
    control->set_offset(Side::LEFT, rect.position.x);
    control->set_offset(Side::TOP, rect.position.y);
    control->set_offset(Side::RIGHT, rect.position.x + rect.size.x);
    control->set_offset(Side::BOTTOM, rect.position.y + rect.size.y);
    return control;
}

bool build_widgets_scene(khv::cli::ScreenshotContext& context) {
    SceneTree& tree = context.tree;
    context.clear_color = Color::hex("fff7df");
    Node* root = tree.root();
    const char* kinds[] = {"map", "trophy", "tools", "paw", "play", "star"};
    for (int i = 0; i < 6; ++i) {
        auto* big = root->create_child<MenuIcon>(kinds[i]);
        place(root, big, {{20.0f + 110.0f * static_cast<float>(i), 20}, {96, 96}});
        auto* small = root->create_child<MenuIcon>(kinds[i]);
        small->set_color(Color::hex("a66d26"));
        place(root, small, {{44.0f + 110.0f * static_cast<float>(i), 126}, {48, 48}});
    }
    // A wide icon: the square picture sits in its middle.
    place(root, root->create_child<MenuIcon>("star"), {{680, 20}, {200, 60}});
    const char* biomes[] = {"backyard", "mountain", "glacier"};
    for (int i = 0; i < 3; ++i)
        place(root, root->create_child<CampaignBiomeIcon>(biomes[i]),
              {{900.0f + 120.0f * static_cast<float>(i), 20}, {110, 110}});
    const auto& cats = CharacterCatalog::CATS();
    const CharacterDefinition heroes[] = {cats[0], cats[1], CharacterCatalog::find_dog("armored"),
                                          CharacterCatalog::find_dog("scout")};
    for (int i = 0; i < 4; ++i) {
        auto* portrait = root->create_child<CharacterPortrait>();
        portrait->set_definition(heroes[i]);
        place(root, portrait, {{20.0f + 270.0f * static_cast<float>(i), 200}, {250, 200}});
    }
    auto* strip = root->create_child<ResultCelebration>();
    place(root, strip, {{140, 440}, {560, 160}});
    strip->start({cats[0].id, cats[2].id, cats[3].id, cats[4].id});
    auto* single = root->create_child<ResultCelebration>();
    place(root, single, {{760, 440}, {300, 160}});
    single->start({});
    GuiManager::of(tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(widgets, "menu icons, biome badges, hero portraits and the victory strip",
                     build_widgets_scene);
