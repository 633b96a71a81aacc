// khvostoboi ui-tree [--screen NAME] [--locale L] [--size WxH]: prints the visible controls of one screen
// of the game, built from the player's profile (and the editor's recovery draft) as the game would show
// it, without writing either.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/script_driver.h"
#include "game/app/game_app.h"
#include "game/levels/editor_draft_store.h"
#include "game/levels/player_profile.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "platform/io/files.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"

namespace khv::cli {

namespace {

using game::GameApp;

// A private folder for a copy of the profile: whatever the screens save goes there and is removed.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "khvostoboi-ui-tree-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct Screen {
    std::string_view name;
    // Asks the shell for the screen; false when this build of the game has no such screen.
    std::function<bool(GameApp&)> open;
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"home", [](GameApp& app) { return app.show_campaign_page("home"); }},
        {"campaign", [](GameApp& app) { return app.show_campaign_page("campaign"); }},
        {"rating", [](GameApp& app) { return app.show_campaign_page("rating"); }},
        {"rewards", [](GameApp& app) { return app.show_campaign_page("rewards"); }},
        {"roster",
         [](GameApp& app) {
             app.show_sandbox();
             return true;
         }},
        {"editor",
         [](GameApp& app) {
             app.show_editor();
             return true;
         }},
    };
    return all;
}

int run_ui_tree(std::span<const std::string> words) {
    Args args(words);
    const std::string screen_name = args.take_value("--screen").value_or("home");
    const auto locale = args.take_value("--locale");
    const std::string size_text = args.take_value("--size").value_or("1280x720");
    int w = 0, h = 0;
    if (const std::string error = args.error(); !error.empty() || !args.rest().empty()) {
        std::fprintf(stderr, "khvostoboi ui-tree: %s\n",
                     error.empty() ? "unexpected arguments" : error.c_str());
        return 2;
    }
    if (!parse_size(size_text, w, h)) {
        std::fprintf(stderr, "khvostoboi ui-tree: --size wants WIDTHxHEIGHT (1 to 8192), got '%s'\n",
                     size_text.c_str());
        return 2;
    }
    const Screen* screen = nullptr;
    for (const Screen& s : screens())
        if (s.name == screen_name) screen = &s;
    if (screen == nullptr) {
        std::fprintf(
            stderr,
            "khvostoboi ui-tree: unknown screen '%s'; screens: home campaign rating rewards roster editor\n",
            screen_name.c_str());
        return 2;
    }
    if (std::string font_error; !platform::TextServer::singleton().load_fonts(&font_error)) {
        std::fprintf(stderr, "khvostoboi ui-tree: cannot start without the fonts:\n%s\n", font_error.c_str());
        return 1;
    }
    // The screens are built from a copy of the profile (and its backup), so that nothing they save
    // reaches the player's own file; without a profile the game starts as on a first start.
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        std::fprintf(stderr, "khvostoboi ui-tree: cannot make a temporary folder\n");
        return 1;
    }
    const std::string own = game::PlayerProfile::DEFAULT_PATH();
    const std::string copy = platform::Files::join(scratch.path(), "profile.json");
    const std::string own_draft = game::EditorDraftStore::DEFAULT_PATH();
    const std::string draft = platform::Files::join(scratch.path(), "editor_draft.json");
    const std::pair<std::string, std::string> copies[] = {
        {own, copy},
        {own + std::string(game::PlayerProfile::BACKUP_SUFFIX),
         copy + std::string(game::PlayerProfile::BACKUP_SUFFIX)},
        {own_draft, draft}};
    for (const auto& [from, to] : copies) {
        if (!platform::Files::is_file(from)) continue;
        if (platform::Files::copy_file(from, to) != platform::ErrorCode::SUCCESS) {
            std::fprintf(stderr, "khvostoboi ui-tree: cannot read '%s'\n", from.c_str());
            return 1;
        }
    }

    platform::AudioServer::get().set_forced_silent(true);
    platform::SceneTree tree;
    platform::Viewport::of(tree).set_screen_size({static_cast<float>(w), static_cast<float>(h)});
    auto shell = std::make_unique<GameApp>();
    shell->profile_path = copy;
    shell->editor_recovery_path = draft;
    shell->start_locale = locale.value_or("");
    GameApp* app = tree.root()->add_child(std::move(shell));
    ScriptDriver driver(tree, stdout, stderr);
    constexpr int MAX_FRAMES = 600;
    if (!driver.run_until([app] { return app->takes_input(); }, MAX_FRAMES) || !screen->open(*app) ||
        !driver.run_until([app] { return app->takes_input(); }, MAX_FRAMES)) {
        std::fprintf(stderr, "khvostoboi ui-tree: this game has no '%s' screen yet\n", screen_name.c_str());
        return 1;
    }
    std::fputs(platform::ControlTree::format(driver.controls()).c_str(), stdout);
    return 0;
}

}  // namespace

}  // namespace khv::cli

// The command's name has a dash, which KHV_COMMAND's identifier cannot hold.
static const khv::cli::CommandRegistration khv_command_ui_tree(
    {"ui-tree", "ui-tree [--screen home|campaign|rating|rewards|roster|editor] [--locale L] [--size WxH]",
     "Prints the visible controls of a screen (class, text, state, screen px), built from the player's "
     "profile without writing it",
     khv::cli::run_ui_tree});
