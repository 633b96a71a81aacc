#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "game/levels/editor_draft_store.h"
#include "game/levels/level_library.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "support/kill_loop.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

using platform::ErrorCode;
using platform::Files;

// Version k of a level: its title names k and every block follows from k, so a level read back can be
// checked to be one whole version and not a mix or a cut-off file. 200 blocks make each save take a while.
LevelDefinition version(int k) {
    LevelDefinition level;
    level.title = "Версия " + std::to_string(k);
    level.shots = 1 + k % 20;
    level.dog_positions = {{900.0f, 595.0f}};
    for (int i = 0; i < 200; ++i) {
        level.block_positions.push_back({400.5f + static_cast<float>((k * 7 + i) % 800), 100.25f + i});
        level.block_sizes.push_back({10.0f + static_cast<float>(k % 13), 20.0f});
    }
    return level;
}

// The version a level holds, or -1 when it is not exactly one of them. The recovery file gives levels
// back normalised, so both sides are compared normalised.
int version_of(const LevelDefinition& level) {
    if (!level.title.starts_with("Версия ")) return -1;
    const int k = std::atoi(level.title.c_str() + std::string("Версия ").size());
    LevelDefinition read = level, expected = version(k);
    read.normalize_materials();
    expected.normalize_materials();
    return read == expected ? k : -1;
}

class LevelLibraryCrashTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", _dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }
    testing::TempDir _dir;
};

TEST_F(LevelLibraryCrashTest, AKilledSaveNeverLeavesAHalfWrittenLevelOrDraft) {
    const EditorDraftStore store;
    const LevelLibrary::SaveResult first = LevelLibrary::save_level(version(0));
    ASSERT_EQ(first.error, ErrorCode::SUCCESS);
    const std::string fixed = first.path;
    ASSERT_EQ(store.save_draft(version(0), fixed, true), ErrorCode::SUCCESS);

    // One step of the child, timed here so that the kills spread over a few steps however busy the
    // machine is.
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(LevelLibrary::save_level(version(0), fixed).error, ErrorCode::SUCCESS);
        ASSERT_EQ(store.save_draft(version(0), fixed, true), ErrorCode::SUCCESS);
    }
    const auto step = std::chrono::duration_cast<std::chrono::microseconds>(
        (std::chrono::steady_clock::now() - started) / 3);
    const auto max_delay =
        std::clamp(step * 4, std::chrono::microseconds(20000), std::chrono::microseconds(2000000));

    int last_level = 0, last_draft = 0, versions_seen = 0;
    const auto stats = testing::run_kill_loop(
        40, max_delay, 20261231,
        [&](int round) {
            // The child goes on from the version on disk: it rewrites the fixed level, the recovery file
            // and, now and then, adds a new level.
            const std::optional<LevelDefinition> current = LevelLibrary::load_level(fixed);
            const int k = (current ? version_of(*current) : -1) + 1;
            LevelLibrary::save_level(version(k), fixed);
            store.save_draft(version(k), fixed, k % 2 == 0);
            if (k % 3 == round % 3) LevelLibrary::save_level(version(k));
        },
        [&](int round) {
            SCOPED_TRACE(round);
            // Every visible file of the library reads as one whole version.
            const std::vector<std::string> names = Files::list_files(LevelLibrary::DIRECTORY()).value();
            size_t visible = 0;
            for (const std::string& name : names) {
                if (name.front() == '.') continue;
                ++visible;
                const std::optional<LevelDefinition> level =
                    LevelLibrary::load_level(Files::join(LevelLibrary::DIRECTORY(), name));
                ASSERT_TRUE(level) << name << " is damaged";
                EXPECT_GE(version_of(*level), 0) << name;
            }
            EXPECT_EQ(LevelLibrary::list_levels().size(), visible);

            const std::optional<LevelDefinition> level = LevelLibrary::load_level(fixed);
            ASSERT_TRUE(level);
            const int k = version_of(*level);
            EXPECT_GE(k, last_level);  // the old or the new content, never an older one
            if (k > last_level) ++versions_seen;
            last_level = k;

            const std::optional<EditorDraftStore::Draft> draft = store.load_draft();
            ASSERT_TRUE(draft) << "the recovery file is damaged";
            const int d = version_of(draft->level);
            ASSERT_GE(d, 0);
            EXPECT_GE(d, last_draft);
            EXPECT_EQ(draft->current_path, fixed);
            last_draft = d;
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
