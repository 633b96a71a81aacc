#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/data/character_catalog.h"
#include "game/levels/player_profile.h"
#include "support/kill_loop.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

// Version k of the profile: every field that the save writes follows from k, so a profile read back can
// be checked to be one whole version and not a mix of two.
void fill_version(PlayerProfile& profile, int k) {
    const auto& cats = CharacterCatalog::CATS();
    profile.cat_id = cats[static_cast<size_t>(k) % cats.size()].id;
    profile.music_volume = (k % 101) / 100.0;
    profile.results.clear();
    // Enough results to make every save take a while, so kills land in the middle of writes.
    for (int i = 0; i < 100; ++i) {
        profile.results["level_" + std::to_string(i)] = {1 + (k + i) % 3, (k * 7 + i) % 21};
    }
    profile.results["version"] = {1, k % 21};
    profile.results["version_" + std::to_string(k)] = {2, 0};
}

// The version a loaded profile holds, or -1 when it is not exactly one of the versions.
int version_of(const PlayerProfile& loaded) {
    int k = -1;
    for (const auto& [id, result] : loaded.results) {
        if (id.rfind("version_", 0) == 0) {
            if (k >= 0) return -1;
            k = std::stoi(id.substr(8));
        }
    }
    if (k < 0) return -1;
    PlayerProfile expected(loaded.path);
    fill_version(expected, k);
    return loaded.to_text() == expected.to_text() ? k : -1;
}

TEST(PlayerProfileCrash, AKilledSaveLeavesTheOldOrTheNewProfile) {
    testing::TempDir dir;
    const std::string path = dir.path() + "/profile.json";
    // One step of the child (load, then save), timed here so that the kills spread over a few of them
    // however fast the disk and however busy the machine is.
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) {
        PlayerProfile step(path);
        step.load_data();
        fill_version(step, 0);
        ASSERT_EQ(step.save_data(), platform::ErrorCode::SUCCESS);
    }
    const auto step_time = std::chrono::duration_cast<std::chrono::microseconds>(
        (std::chrono::steady_clock::now() - started) / 3);
    const auto max_delay =
        std::clamp(step_time * 4, std::chrono::microseconds(20000), std::chrono::microseconds(2000000));
    int last_version = 0;
    int versions_seen = 0;
    const auto stats = testing::run_kill_loop(
        40, max_delay, 20261230,
        [&](int) {
            // The child goes on from what it finds on disk, one version after another.
            PlayerProfile profile(path);
            profile.load_data();
            const int k = version_of(profile);
            fill_version(profile, k < 0 ? 1000000 : k + 1);
            profile.save_data();
        },
        [&](int round) {
            SCOPED_TRACE(round);
            const bool file_readable = PlayerProfile::read_profile_file(path).has_value();
            const bool backup_readable = PlayerProfile::read_profile_file(path + ".bak").has_value();
            EXPECT_TRUE(file_readable || backup_readable);
            // The backup is written as carefully as the profile: once there, it is never cut off.
            if (std::filesystem::exists(path + ".bak")) {
                EXPECT_TRUE(backup_readable) << "a damaged or empty backup";
            }
            PlayerProfile loaded(path);
            loaded.load_data();
            const int k = version_of(loaded);
            ASSERT_GE(k, 0) << "the loaded profile is a mix of versions or the defaults";
            ASSERT_LT(k, 1000000);
            // Saves only move forward: what loads is the version the child last finished or the one
            // before it, never an older one.
            EXPECT_GE(k, last_version);
            if (k > last_version) ++versions_seen;
            last_version = k;
        },
        [&](const testing::KillLoopStats& so_far) {
            return so_far.killed_while_working > 20 && versions_seen > 5;
        });
    EXPECT_GT(stats.killed_while_working, 20) << "the kills must hit a child that is still writing";
    EXPECT_GT(versions_seen, 5) << "the child must get saves done between the kills";
    std::printf("kills %d, early ends %d, versions seen %d, longest wait %lld us\n",
                stats.killed_while_working, stats.finished_early, versions_seen,
                static_cast<long long>(max_delay.count()));
}

}  // namespace
}  // namespace khv::game
