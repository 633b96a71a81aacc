// The game's own file picker going into a folder: listing it (bounded to the entries it looks at) and
// building and laying out its rows. A folder of 30000 entries shows that the cost stops growing at the
// picker's bound; an ordinary folder of a few dozen entries is what a player meets. One refresh happens per
// press or typed character, so the worst of them should stay within a few frames.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/data/game_localization.h"
#include "game/editor/level_file_picker.h"
#include "platform/core/scene_tree.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using khv::game::LevelFilePicker;
using khv::platform::FileDialogRequest;
using khv::platform::GuiManager;
using khv::platform::SceneTree;

// A folder of `files` files (every other one a level) and `folders` subfolders, made once per run.
class Folder {
public:
    Folder(int files, int folders) {
        std::string pattern = (std::filesystem::temp_directory_path() / "khv-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        _path = pattern;
        for (int i = 0; i < files; ++i)
            std::ofstream(_path + "/yard_" + std::to_string(i) + (i % 2 ? ".khblevel" : ".txt")) << "{}";
        for (int i = 0; i < folders; ++i)
            std::filesystem::create_directory(_path + "/box_" + std::to_string(i));
    }
    ~Folder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

void run_picker(benchmark::State& state, const Folder& folder) {
    khv::game::GameLocalization::apply_locale("ru");
    std::string error;
    khv::platform::TextServer::singleton().load_fonts(&error);
    SceneTree tree;
    GuiManager& gui = GuiManager::of(tree);
    auto* picker = tree.root()->add_child(std::make_unique<LevelFilePicker>());
    FileDialogRequest request;
    request.title = "Открыть файл";
    request.filter_pattern = "*.khblevel";
    picker->open(request);
    gui.update_layout();
    for (auto _ : state) {
        picker->set_folder(folder.path());
        gui.update_layout();
    }
    state.counters["rows"] = static_cast<double>(picker->files().size() + picker->folders().size());
    state.counters["partial"] = picker->is_partial() ? 1.0 : 0.0;
}

void BM_PickerUsualFolder(benchmark::State& state) {
    static const Folder folder(60, 8);
    run_picker(state, folder);
}
BENCHMARK(BM_PickerUsualFolder)->Unit(benchmark::kMillisecond);

void BM_PickerHugeFolder(benchmark::State& state) {
    static const Folder folder(29800, 200);
    run_picker(state, folder);
}
BENCHMARK(BM_PickerHugeFolder)->Unit(benchmark::kMillisecond);

khv::bench::Figures run_picker_suite() {
    auto results = khv::bench::run_benchmarks("BM_Picker");
    const auto ms = [&](const char* name) { return results[name].real_ns_per_iteration / 1e6; };
    khv::bench::Figures f;
    f.emplace_back("usual_folder_rows", results["BM_PickerUsualFolder"].counters["rows"]);
    f.emplace_back("picker_usual_folder_ms", ms("BM_PickerUsualFolder"));
    f.emplace_back("huge_folder_rows", results["BM_PickerHugeFolder"].counters["rows"]);
    f.emplace_back("huge_folder_partial", results["BM_PickerHugeFolder"].counters["partial"]);
    f.emplace_back("picker_huge_folder_ms", ms("BM_PickerHugeFolder"));
    return f;
}

}  // namespace

KHV_BENCH_SUITE(picker, "The game's own file picker entering an ordinary folder and one of 30000 entries",
                run_picker_suite);
