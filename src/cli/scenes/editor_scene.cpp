// Screenshot scene "editor": the level editor screen with a draft: the first yard, or --level FILE (a
// level record, an exchange file or campaign:N); --select KIND:INDEX (dog, block, weight) selects an
// object; --drag DX,DY presses at the middle of the selected object and holds what it takes there (the
// object on top) DX,DY world px away, a drag under way;
// --dialog rules | library | confirm | buildings | review | exchange | import opens one of the
// editor's dialogs (import: the exchange dialog holding the draft's code in import mode), and --dialog
// material the material picker's list; --dialog open-file | save-file shows the game's own file picker
// over the exchange dialog, listing --folder DIR (the content's levels folder unless given); --patterns
// shows the materials' patterns. No file is read or written except the level named.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/level_argument.h"
#include "cli/screenshot_scene.h"
#include "game/data/game_localization.h"
#include "game/editor/editor_library_dialog.h"
#include "game/editor/editor_rules_dialog.h"
#include "game/editor/editor_sidebar.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_exchange_dialog.h"
#include "game/editor/level_exchange_services.h"
#include "game/editor/level_file_picker.h"
#include "game/levels/level_library.h"
#include "game/ui/touch_option_button.h"
#include "platform/core/scene_tree.h"
#include "platform/io/files.h"
#include "platform/text/text_server.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/text_edit.h"

namespace {

using namespace khv;

bool build_editor_scene(cli::ScreenshotContext& ctx) {
    game::GameLocalization::apply_locale(ctx.args.take_value("--locale").value_or("ru"));
    const std::optional<std::string> level_source = ctx.args.take_value("--level");
    const std::string select = ctx.args.take_value("--select").value_or("");
    const std::string dialog = ctx.args.take_value("--dialog").value_or("");
    const std::string folder = ctx.args.take_value("--folder")
                                   .value_or(platform::Files::join(platform::Files::content_dir(), "levels"));
    const std::string drag = ctx.args.take_value("--drag").value_or("");
    const bool patterns = ctx.args.take_flag("--patterns");
    if (const std::string error = ctx.args.error(); !error.empty()) {
        ctx.error = error;
        return false;
    }
    if (!dialog.empty() && dialog != "rules" && dialog != "library" && dialog != "confirm" &&
        dialog != "buildings" && dialog != "review" && dialog != "exchange" && dialog != "import" &&
        dialog != "material" && dialog != "open-file" && dialog != "save-file") {
        ctx.error = "unknown --dialog " + dialog +
                    " (rules, library, confirm, buildings, review, exchange, import, material, open-file, "
                    "save-file)";
        return false;
    }
    std::string error;
    if (!platform::TextServer::singleton().load_fonts(&error)) {
        ctx.error = error;
        return false;
    }
    auto made = std::make_unique<game::LevelEditor>();
    made->recovery_path.clear();
    game::LevelEditor* editor = ctx.tree.root()->add_child(std::move(made));
    if (level_source) {
        std::string problem;
        std::optional<game::LevelDefinition> level = cli::load_level_argument(*level_source, problem);
        if (!level) {
            ctx.error = problem;
            return false;
        }
        // One of the game's own yards opens as the library dialog opens it: its title translated.
        std::error_code ignored;
        const std::filesystem::path given(*level_source);
        const std::string builtin = game::LevelLibrary::builtin_path(given.stem().string());
        if (std::filesystem::equivalent(given, builtin, ignored))
            editor->open_level(builtin);
        else
            editor->replace_draft(std::move(*level), {});
    }
    editor->canvas()->set_material_patterns(patterns);
    if (!select.empty()) {
        const size_t colon = select.find(':');
        const std::string kind = select.substr(0, colon);
        const int index = colon == std::string::npos ? 0 : std::atoi(select.c_str() + colon + 1);
        const int k = kind == "dog"      ? game::LevelCanvas::SELECT_DOG
                      : kind == "block"  ? game::LevelCanvas::SELECT_BLOCK
                      : kind == "weight" ? game::LevelCanvas::SELECT_WEIGHT
                                         : -2;
        if (k == -2) {
            ctx.error = "--select wants dog:N, block:N or weight:N, got '" + select + "'";
            return false;
        }
        editor->canvas()->select(k, index);
    }
    if (!drag.empty()) {
        game::LevelCanvas* canvas = editor->canvas();
        float dx = 0, dy = 0;
        const int kind = canvas->selected_kind(), index = canvas->selected_index();
        if (std::sscanf(drag.c_str(), "%f,%f", &dx, &dy) != 2 || kind == game::LevelCanvas::SELECT_NOTHING) {
            ctx.error = "--drag wants DX,DY and an object chosen with --select, got '" + drag + "'";
            return false;
        }
        const platform::Vec2 at = canvas->object_box(kind, index).center();
        if (!canvas->press_at_world(at)) {
            ctx.error = "--drag: nothing to take at the middle of the selected object";
            return false;
        }
        canvas->drag_to_world(at + platform::Vec2{dx, dy}, false);
    }
    platform::GuiManager::of(ctx.tree).update_layout();
    if (dialog == "rules") editor->rules_dialog()->open();
    if (dialog == "library") editor->library_dialog()->open();
    if (dialog == "buildings") editor->open_building_palette();
    if (dialog == "review") editor->open_review();
    if (dialog == "exchange" || dialog == "import" || dialog == "open-file" || dialog == "save-file")
        editor->open_exchange();
    if (dialog == "open-file" || dialog == "save-file") {
        game::LevelExchangeDialog* exchange = editor->exchange_dialog();
        exchange->set_sharing(dialog == "save-file");
        platform::GuiManager::of(ctx.tree).update_layout();
        (dialog == "save-file" ? exchange->save_file_button() : exchange->open_file_button())->press();
        // Without a window the desktop's dialogs are never asked: the game's own picker is showing.
        auto* services = dynamic_cast<game::DesktopExchangeServices*>(&exchange->services());
        if (services == nullptr || services->picker() == nullptr) {
            ctx.error = "the file picker did not open";
            return false;
        }
        services->picker()->set_folder(folder);
    }
    if (dialog == "import") {
        game::LevelExchangeDialog* exchange = editor->exchange_dialog();
        const std::string code = exchange->code_field()->text();
        exchange->set_sharing(false);
        exchange->code_field()->set_text(code);
        exchange->validate_code();
    }
    // The material picker's list, open.
    if (dialog == "material") editor->sidebar()->material_picker()->show_popup();
    if (dialog == "confirm") {
        editor->draft().title += " ";
        editor->request_new_level();
    }
    platform::GuiManager::of(ctx.tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(editor,
                     "the level editor with a draft [--level FILE] [--select dog:N] [--drag DX,DY] [--dialog "
                     "rules|library|confirm|buildings|review|material|open-file|save-file] [--folder DIR] "
                     "[--patterns]",
                     build_editor_scene);
