// khvostoboi saves loop profile|library|draft [--count N]: saves one version after another of the player's
// profile, a library level or the editor's recovery file into the data directory, as the game saves them,
// until killed (or N saves are done). khvostoboi saves check: reads every one of those files back with
// the game's own readers and prints one line per file, "ok", "empty", "corrupt" or "missing", then the path.
// tools/kill_test.py kills the loop with SIGKILL at random moments and checks what is left.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "game/levels/editor_draft_store.h"
#include "game/levels/level_library.h"
#include "game/levels/level_record.h"
#include "game/levels/player_profile.h"
#include "platform/io/files.h"

namespace {

using namespace khv;
using game::LevelDefinition;
using platform::Files;

// Version k of a level: its title and its largest block follow from k, and it is large enough that a
// save takes a while, so kills land in the middle of writes.
LevelDefinition level_version(long k) {
    LevelDefinition level;
    level.title = "Версия " + std::to_string(k);
    level.shots = 5;
    level.par_shots = 3;
    for (int i = 0; i < LevelDefinition::MAX_OBJECTS; ++i) {
        level.dog_positions.push_back({500.0f + 3.5f * i, 590.0f - 1.25f * (i % 7)});
        level.block_positions.push_back({450.0f + 4.0f * i, 400.0f + 0.5f * (i % 11)});
        level.block_sizes.push_back({10.0f + static_cast<float>(k % 97), 30.0f + 0.25f * (i % 13)});
        level.weight_positions.push_back({420.0f + 4.0f * i, 120.0f});
    }
    return level;
}

std::string library_path() {
    return Files::join(game::LevelLibrary::DIRECTORY(),
                       "kill_test" + std::string(game::LevelRecord::EXTENSION));
}

bool save_once(const std::string& kind, long k) {
    if (kind == "profile") {
        game::PlayerProfile profile;
        profile.load_data();
        profile.music_volume = static_cast<double>(k % 101) / 100.0;
        for (int i = 0; i < 100; ++i)
            profile.results["level_" + std::to_string(i)] = {1 + static_cast<int>((k + i) % 3),
                                                             static_cast<int>((k * 7 + i) % 21)};
        return profile.save_data() == platform::ErrorCode::SUCCESS;
    }
    if (kind == "library") {
        // Mostly over one file (the rename over an existing level), now and then a new one.
        const std::string path = k % 25 == 0 ? std::string() : library_path();
        return game::LevelLibrary::save_level(level_version(k), path).error == platform::ErrorCode::SUCCESS;
    }
    const game::EditorDraftStore store;
    return store.save_draft(level_version(k), library_path(), k % 2 == 0) == platform::ErrorCode::SUCCESS;
}

// "ok", "empty", "corrupt" or "missing" for one file, judged by the reader the game uses for it.
const char* judge(const std::string& path, bool (*reads)(const std::string&)) {
    const std::optional<std::uint64_t> length = Files::file_length(path);
    if (!Files::exists(path)) return "missing";
    if (!length) return "corrupt";
    if (*length == 0) return "empty";
    return reads(path) ? "ok" : "corrupt";
}

bool reads_profile(const std::string& path) {
    return game::PlayerProfile::read_profile_file(path).has_value();
}
bool reads_draft(const std::string& path) { return game::EditorDraftStore(path).load_draft().has_value(); }
bool reads_level(const std::string& path) { return game::LevelLibrary::load_level(path).has_value(); }

int run_check() {
    const std::string profile = game::PlayerProfile::DEFAULT_PATH();
    std::printf("%s %s\n", judge(profile, reads_profile), profile.c_str());
    std::printf("%s %s\n", judge(profile + ".bak", reads_profile), (profile + ".bak").c_str());
    const std::string draft = game::EditorDraftStore::DEFAULT_PATH();
    std::printf("%s %s\n", judge(draft, reads_draft), draft.c_str());
    const std::string folder = game::LevelLibrary::DIRECTORY();
    for (const std::string& name : Files::list_files(folder).value_or(std::vector<std::string>{})) {
        if (name.starts_with(".")) continue;  // temporary files of saves in progress are not levels
        const std::string path = Files::join(folder, name);
        std::printf("%s %s\n", judge(path, reads_level), path.c_str());
    }
    return 0;
}

int run_saves(std::span<const std::string> words) {
    cli::Args args(words);
    const auto count_text = args.take_value("--count");
    const auto& rest = args.rest();
    long count = -1;
    if (count_text) {
        const auto [end, ec] =
            std::from_chars(count_text->data(), count_text->data() + count_text->size(), count);
        if (ec != std::errc() || end != count_text->data() + count_text->size() || count < 1) count = 0;
    }
    const bool check = rest.size() == 1 && rest[0] == "check" && !count_text;
    const bool loop = rest.size() == 2 && rest[0] == "loop" &&
                      (rest[1] == "profile" || rest[1] == "library" || rest[1] == "draft");
    if (!args.error().empty() || count == 0 || (!check && !loop)) {
        std::fprintf(stderr,
                     "usage: khvostoboi saves loop profile|library|draft [--count N] | saves check\n");
        return 2;
    }
    if (check) return run_check();
    if (const platform::ErrorCode made = Files::make_folder(Files::user_data_dir());
        made != platform::ErrorCode::SUCCESS) {
        std::fprintf(stderr, "khvostoboi saves: cannot create %s\n", Files::user_data_dir().c_str());
        return 1;
    }
    for (long k = 1; count < 0 || k <= count; ++k) {
        if (!save_once(rest[1], k)) {
            std::fprintf(stderr, "khvostoboi saves: save %ld failed\n", k);
            return 1;
        }
    }
    return 0;
}

}  // namespace

KHV_COMMAND(saves, "saves loop profile|library|draft [--count N] | saves check",
            "Saves the profile, a library level or the recovery file over and over (for the kill test), or "
            "checks what the data folder holds",
            run_saves);
