#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/dog_target.h"
#include "game/app/game_app.h"
#include "game/gameplay/game_round.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/app/platform_info.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/text/translation_server.h"
#include "support/temp_folder.h"

namespace khv::game {

constexpr std::string_view SAVE_WARNING =
    "Не удалось записать прогресс. Результат сохранён до закрытия игры.";

// The shell under a real tree, run in fixed steps, with the data folder pointed at a temporary one.
// Every test takes the shell out of the tree at the end, so the platform's settings it changed come back.
class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        const char* old = std::getenv("KHVOSTOBOI_DATA_DIR");
        _had_data_dir = old != nullptr;
        if (old != nullptr) _old_data_dir = old;
        setenv("KHVOSTOBOI_DATA_DIR", folder.path().c_str(), 1);
        loop.set_fixed_step(true);
    }
    void TearDown() override {
        leave();
        // The mixer and the translation lookup are the process's: put them back for the next test.
        SoundToggle::set_muted(false);
        SoundControls::set_volume("Music", 1.0);
        SoundControls::set_volume("SFX", 1.0);
        platform::TranslationServer::singleton().set_locale("ru");
        if (_had_data_dir)
            setenv("KHVOSTOBOI_DATA_DIR", _old_data_dir.c_str(), 1);
        else
            unsetenv("KHVOSTOBOI_DATA_DIR");
    }

    // A shell with `profile_path`, set up further by `configure`, added to the tree and run one frame.
    GameApp* start(const std::string& profile_path, const std::function<void(GameApp&)>& configure = {}) {
        auto shell = std::make_unique<GameApp>();
        shell->profile_path = profile_path;
        shell->editor_recovery_path = folder / "editor_draft.json";
        if (configure) configure(*shell);
        app = tree.root()->add_child(std::move(shell));
        frames(1);
        return app;
    }
    void leave() {
        if (app != nullptr) tree.root()->remove_child(app).reset();
        app = nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    GameRound* round() const { return app->game(); }
    // A shell that starts (on the campaign menu) and then opens a sandbox round of its selected heroes,
    // the way the roster's play button does.
    GameApp* start_sandbox(const std::string& profile_path,
                           const std::function<void(GameApp&)>& configure = {}) {
        start(profile_path, configure);
        app->start_game(app->selected_cat_id, app->selected_dog_id);
        frames(1);
        return app;
    }
    // Knocks out every dog of the showing round; the round is won at the end of the frame.
    void win() {
        for (platform::Node* node : std::vector<platform::Node*>(round()->actors()->children()))
            if (auto* dog = dynamic_cast<DogTarget*>(node)) dog->destroy();
        frames(2);
        ASSERT_EQ(round()->state(), RoundState::WON);
    }
    void back() { platform::PlatformInfo::main().deliver_go_back_request(tree); }
    // The first node of type T under `root`, in tree order.
    template <class T>
    static T* find_under(platform::Node* root) {
        for (platform::Node* child : root->children()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
            if (T* deeper = find_under<T>(child)) return deeper;
        }
        return nullptr;
    }
    std::string profile_file() const { return folder / "profile.json"; }

    test::TempFolder folder;
    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    GameApp* app = nullptr;

private:
    bool _had_data_dir = false;
    std::string _old_data_dir;
};

}  // namespace khv::game
