// Screenshot scene "sound": the row of sound buttons as a menu header holds it, with one of its dialogs
// open (--dialog sound | desktop | none; the desktop dialog shows the "pause" row capturing a key), in
// the texts of the active locale (--locale). --muted shows the toggle switched off.
#include <memory>

#include "cli/screenshot_scene.h"
#include "game/data/game_localization.h"
#include "game/ui/desktop_options.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "platform/text/text_server.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/panel.h"

namespace {

using namespace khv::platform;
using namespace khv::game;

StyleBox flat(Color color, float radius) {
    StyleBox box;
    box.bg_color = color;
    box.set_corner_radius_all(radius);
    box.content_margin[0] = box.content_margin[2] = 14;
    box.content_margin[1] = box.content_margin[3] = 8;
    return box;
}

bool build_sound_scene(khv::cli::ScreenshotContext& context) {
    SceneTree& tree = context.tree;
    GameLocalization::apply_locale(context.args.take_value("--locale").value_or("ru"));
    const std::string dialog = context.args.take_value("--dialog").value_or("desktop");
    const bool muted = context.args.take_flag("--muted");
    if (dialog != "sound" && dialog != "desktop" && dialog != "none") {
        context.error = "unknown --dialog " + dialog + " (sound, desktop, none)";
        return false;
    }
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        context.error = error;
        return false;
    }
    AudioServer::get().set_forced_silent(true);
    SoundToggle::set_muted(muted);
    SoundControls::set_volume(AudioServer::MUSIC_BUS, 0.8);
    SoundControls::set_volume(AudioServer::SFX_BUS, 0.55);
    context.clear_color = Color::hex("fff7df");

    // A header strip like the campaign menu's, with the row at its end.
    auto* header = tree.root()->create_child<Panel>("Header");
    header->add_theme_stylebox_override("panel", flat(Color::hex("387c73"), 0));
    header->set_anchors_and_offsets_preset(LayoutPreset::TOP_WIDE);
    header->set_offset(Side::BOTTOM, 96);
    auto made = std::make_unique<SoundControls>();
    SoundControls* row = made.get();
    row->set_anchors_preset(LayoutPreset::TOP_LEFT);
    const bool rtl = TranslationServer::singleton().is_layout_rtl();
    const float left = rtl ? 20.0f : 1280.0f - 20.0f - 400.0f;
    row->set_offset(Side::LEFT, left);
    row->set_offset(Side::TOP, 20);
    row->set_offset(Side::RIGHT, left + 400);
    row->set_offset(Side::BOTTOM, 76);
    Button* toggle = row->toggle();
    toggle->add_theme_stylebox_override("normal", flat(Color::hex("fff7df"), 18));
    toggle->add_theme_stylebox_override("hover", flat(Color::hex("ffffff"), 18));
    toggle->add_theme_stylebox_override("pressed", flat(Color::hex("254b4b"), 18));
    toggle->add_theme_color_override("font_color", Color::hex("254b4b"));
    toggle->add_theme_color_override("font_hover_color", Color::hex("254b4b"));
    toggle->add_theme_font_size_override("font_size", 18);
    toggle->add_theme_font_weight_override("font", 700);
    // Dressed before it enters the tree: the other two buttons take these looks as it enters.
    tree.root()->add_child(std::move(made));

    DesktopOptions* desktop = row->desktop_options();
    desktop->preferences().reduced_particles = true;
    desktop->refresh();
    GuiManager::of(tree).update_layout();
    if (dialog == "sound") row->open_settings();
    if (dialog == "desktop") {
        desktop->open_settings();
        desktop->binding_buttons()[2]->press();
    }
    GuiManager::of(tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(sound, "the sound buttons and their dialogs (--dialog sound, desktop, none; --muted)",
                     build_sound_scene);
