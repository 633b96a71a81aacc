/*
 * Checks how levels are stored as files: which paths count as library files, what saving, listing
 * and loading accept or refuse, how free names are picked and how titles are ordered. The fixture
 * points the data folder at a temporary directory, so the tests write real files there through
 * LevelLibrary, Files and LevelRecord and then look at the folder again. LevelRecord writes a
 * record without the library's checks, which is how the tests plant files that the library has to
 * skip. The last two tests read the levels and building templates that come with the game and
 * check their content and geometry.
 */
#include "game/levels/level_library.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "game/levels/level_fixtures.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

using platform::ErrorCode;
using platform::Files;
using testing::small_level;

// GoogleTest builds a new fixture object for each test, so files saved by one test are not seen by
// the next.
class LevelLibraryTest : public ::testing::Test {
protected:
    // The last argument 1 overwrites a value already set in the environment. This has to happen
    // before a test asks for LevelLibrary::DIRECTORY().
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", _dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    // Joins the text without checking it, so tests can also build paths that the library must
    // refuse, such as one with "../" in it.
    static std::string in_library(const std::string& name) { return LevelLibrary::DIRECTORY() + "/" + name; }
    // A folder that cannot be listed counts as empty, so a test may ask for the files before the
    // first save has made the folder.
    static std::vector<std::string> files() {
        return Files::list_files(LevelLibrary::DIRECTORY()).value_or(std::vector<std::string>{});
    }

    testing::TempDir _dir;
};

// A library path is a file directly in the library folder, with a name before the extension that
// does not start with a dot and holds no slash, backslash or colon.
TEST_F(LevelLibraryTest, LibraryPathsStayInsideTheFolder) {
    struct Case {
        std::string path;
        bool accepted;
    };
    const std::string ext(LevelRecord::EXTENSION);
    // One row leaves out the slash after the folder: its text starts with the folder's path but
    // names something beside the folder, so comparing prefixes is not enough.
    const std::vector<Case> cases = {
        {in_library("mine" + ext), true},
        {in_library("level_1_2" + ext), true},
        {in_library("x" + ext), true},
        {in_library(ext), false},  // nothing before the extension
        {in_library(".hidden" + ext), false},
        {in_library(".saving_1_2" + ext), false},
        {in_library("sub/mine" + ext), false},
        {in_library("../profile" + ext), false},
        {in_library("a\\b" + ext), false},
        {in_library("c:mine" + ext), false},
        {in_library("mine.txt"), false},
        {in_library("mine" + ext + ".bak"), false},
        {LevelLibrary::DIRECTORY() + "mine" + ext, false},
        {LevelLibrary::BUILTIN_DIRECTORY() + "/level_01" + ext, false},
        {"/tmp/mine" + ext, false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelLibrary::is_library_path(c.path), c.accepted) << c.path;
    // Built-in levels have a check of their own. It takes what builtin_path makes and refuses a
    // file in a subfolder of the built-in folder.
    EXPECT_TRUE(LevelLibrary::is_builtin_path(LevelLibrary::builtin_path("level_01")));
    EXPECT_FALSE(LevelLibrary::is_builtin_path(LevelLibrary::BUILTIN_DIRECTORY() + "/campaign/01_x" + ext));
}

// A bad path gives INVALID_PARAMETER and a bad level INVALID_DATA, and neither leaves a file in
// the library folder.
TEST_F(LevelLibraryTest, SavingRefusesForeignPathsAndInvalidLevels) {
    const std::string ext(LevelRecord::EXTENSION);
    const std::vector<std::string> refused = {in_library("sub/mine" + ext),
                                              in_library(".mine" + ext),
                                              in_library("a:b" + ext),
                                              in_library("a\\b" + ext),
                                              LevelLibrary::builtin_path("level_01"),
                                              _dir.path() + "/profile.json"};
    for (const std::string& path : refused) {
        // Kept as an optional, so one comparison after the save covers both a file that must keep
        // its text and a file that must stay missing.
        const std::optional<std::string> before = Files::read_text(path, 1 << 20);
        const LevelLibrary::SaveResult result = LevelLibrary::save_level(small_level(), path);
        EXPECT_EQ(result.error, ErrorCode::INVALID_PARAMETER) << path;
        EXPECT_EQ(result.path, path);
        EXPECT_EQ(Files::read_text(path, 1 << 20), before) << path;  // untouched, or still missing
    }
    EXPECT_TRUE(files().empty());

    // The lists about dogs are emptied together, so the level is refused for having no dog and not
    // for lists of different lengths.
    LevelDefinition no_dog = small_level();
    no_dog.dog_positions.clear();
    no_dog.dog_house_materials.clear(), no_dog.dog_house_types.clear(), no_dog.dog_kinds.clear();
    EXPECT_EQ(LevelLibrary::save_level(no_dog).error, ErrorCode::INVALID_DATA);
    EXPECT_TRUE(files().empty());
}

TEST_F(LevelLibraryTest, ALevelWithoutRecordTextIsRefusedAndTheOldFileKept) {
    // A title that is not UTF-8 passes the level rules but has no record text.
    const LevelLibrary::SaveResult first = LevelLibrary::save_level(small_level());
    ASSERT_EQ(first.error, ErrorCode::SUCCESS);
    const std::optional<std::string> before = Files::read_text(first.path, 1 << 20);
    LevelDefinition broken = small_level();
    // The byte C3 opens a two-byte UTF-8 character and needs a second byte from 80 to BF. 28 is
    // outside that range, so the title is not valid UTF-8.
    broken.title = "Двор \xC3\x28";
    // Without this check the refusal below could come from the level rules, and the step that
    // makes the record text would go untested.
    ASSERT_TRUE(broken.is_valid());
    // Tries both ways of saving: over the existing file, and without a path, where the library
    // would pick the name. On failure the path comes back as it was given.
    for (const std::string& path : {first.path, std::string()}) {
        const LevelLibrary::SaveResult result = LevelLibrary::save_level(broken, path);
        EXPECT_EQ(result.error, ErrorCode::INVALID_DATA);
        EXPECT_EQ(result.path, path);
    }
    EXPECT_EQ(Files::read_text(first.path, 1 << 20), before);
    EXPECT_EQ(files().size(), 1u) << "no new file, no temporary file";
}

// Listing also cleans up. A file goes when its name has the temporary prefix and it is old enough:
// the stale one meets both conditions, the fresh one fails on age and the hidden one on its name.
TEST_F(LevelLibraryTest, ListingClearsTemporaryFilesOfSavesThatNeverFinished) {
    ASSERT_EQ(LevelLibrary::save_level(small_level()).error, ErrorCode::SUCCESS);
    const std::string ext(LevelRecord::EXTENSION);
    const std::string stale = in_library(".saving_1_2" + ext);
    const std::string fresh = in_library(".saving_3_4" + ext);
    const std::string other = in_library(".hidden" + ext);
    for (const std::string& path : {stale, fresh, other})
        ASSERT_EQ(Files::write_file(path, "half a le"), ErrorCode::SUCCESS);
    // Taken from the file system's own clock, since last_write_time expects a time of that clock
    // and its epoch may differ from the system clock's.
    const auto two_minutes_ago = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    std::filesystem::last_write_time(stale, two_minutes_ago);
    std::filesystem::last_write_time(other, two_minutes_ago);
    EXPECT_EQ(LevelLibrary::list_levels().size(), 1u);
    EXPECT_FALSE(Files::exists(stale));
    EXPECT_TRUE(Files::exists(fresh)) << "a save may be writing it right now";
    EXPECT_TRUE(Files::exists(other)) << "only the library's own temporary files";
}

TEST_F(LevelLibraryTest, SavedLevelsReadBackUnchanged) {
    LevelDefinition level = small_level();
    level.block_materials.clear();  // lists are kept as they are, not normalised
    // Recorded after the last edit of the level and checked again after loading, so the round trip
    // covers the author's completion as well.
    level.record_author_completion(2, "splitter", "armored");
    ASSERT_TRUE(level.is_author_completed());
    const LevelLibrary::SaveResult saved = LevelLibrary::save_level(level);
    ASSERT_EQ(saved.error, ErrorCode::SUCCESS);
    EXPECT_TRUE(LevelLibrary::is_library_path(saved.path)) << saved.path;
    EXPECT_TRUE(Files::parent_folder(saved.path) == LevelLibrary::DIRECTORY());
    // The extra 1 skips the slash: with a folder path of 9 characters the file name starts at
    // index 10.
    const std::string name = saved.path.substr(LevelLibrary::DIRECTORY().size() + 1);
    EXPECT_TRUE(name.starts_with("level_")) << name;

    const std::optional<LevelDefinition> read = LevelLibrary::load_level(saved.path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, level);
    EXPECT_EQ(read->gameplay_fingerprint(), level.gameplay_fingerprint());
    EXPECT_TRUE(read->is_author_completed());

    // Saving again to the same path replaces the file, and the next read sees the new content.
    LevelDefinition renamed = level;
    renamed.title = "Новое имя";
    // Passing the path of an earlier save overwrites that file, while a save without a path picks
    // a new name.
    const LevelLibrary::SaveResult again = LevelLibrary::save_level(renamed, saved.path);
    ASSERT_EQ(again.error, ErrorCode::SUCCESS);
    EXPECT_EQ(again.path, saved.path);
    EXPECT_EQ(LevelLibrary::load_level(saved.path)->title, "Новое имя");
    EXPECT_EQ(files().size(), 1u);  // no temporary file is left behind
}

TEST_F(LevelLibraryTest, QuickSavesGetDistinctNames) {
    // A set drops repeated paths, so two saves that got the same name would leave fewer than 40
    // entries.
    std::set<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        const LevelLibrary::SaveResult saved = LevelLibrary::save_level(small_level());
        ASSERT_EQ(saved.error, ErrorCode::SUCCESS);
        paths.insert(saved.path);
    }
    EXPECT_EQ(paths.size(), 40u);
    EXPECT_EQ(files().size(), 40u);
    EXPECT_EQ(LevelLibrary::list_levels().size(), 40u);
}

// free_path joins prefix and stamp and, while that name is taken, tries _1, _2 and so on:
// level_5_7, then level_5_7_1, then level_5_7_2.
TEST_F(LevelLibraryTest, NamesThatAreTakenGetANumberedSuffix) {
    const std::string folder = LevelLibrary::DIRECTORY();
    const std::string ext(LevelRecord::EXTENSION);
    ASSERT_EQ(Files::make_folder(folder), ErrorCode::SUCCESS);
    EXPECT_EQ(LevelLibrary::free_path(folder, "level", "5_7"), folder + "/level_5_7" + ext);
    // The content is no level at all: a name counts as taken because something exists there,
    // whatever it holds.
    ASSERT_EQ(Files::write_file(folder + "/level_5_7" + ext, "x"), ErrorCode::SUCCESS);
    EXPECT_EQ(LevelLibrary::free_path(folder, "level", "5_7"), folder + "/level_5_7_1" + ext);
    // A folder of that name blocks it as well.
    ASSERT_EQ(Files::make_folder(folder + "/level_5_7_1" + ext), ErrorCode::SUCCESS);
    EXPECT_EQ(LevelLibrary::free_path(folder, "level", "5_7"), folder + "/level_5_7_2" + ext);
    // Another prefix makes another name, so the taken level_5_7 does not push this one to a
    // suffix.
    EXPECT_EQ(LevelLibrary::free_path(folder, ".saving", "5_7"), folder + "/.saving_5_7" + ext);
}

TEST_F(LevelLibraryTest, ListingSortsTitlesNaturallyAndSkipsDamagedFiles) {
    for (const char* title : {"Двор 10", "двор 2", "Арка", "Двор 1", "арка"}) {
        LevelDefinition level = small_level();
        level.title = title;
        ASSERT_EQ(LevelLibrary::save_level(level).error, ErrorCode::SUCCESS);
    }
    const std::string ext(LevelRecord::EXTENSION);
    ASSERT_EQ(Files::write_file(in_library("broken" + ext), "{\"class\":\"LevelDefinition\",\"fields\":"),
              ErrorCode::SUCCESS);
    LevelDefinition invalid = small_level();
    // Zero shots breaks the level rules, yet LevelRecord::save writes the record. The file is well
    // formed, and it is the check while loading that has to turn it down.
    invalid.shots = 0;
    ASSERT_EQ(LevelRecord::save(invalid, in_library("invalid" + ext)), ErrorCode::SUCCESS);
    // This file and the next ones hold a good level, so their name or place alone keeps them out
    // of the list.
    ASSERT_EQ(LevelRecord::save(small_level(), in_library(".saving_1_1" + ext)), ErrorCode::SUCCESS);
    ASSERT_EQ(LevelRecord::save(small_level(), in_library("note.txt")), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::make_folder(in_library("folder" + ext)), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::make_folder(in_library("sub")), ErrorCode::SUCCESS);
    ASSERT_EQ(LevelRecord::save(small_level(), in_library("sub/inner" + ext)), ErrorCode::SUCCESS);

    const std::vector<LevelLibrary::Entry> entries = LevelLibrary::list_levels();
    std::vector<std::string> titles;
    for (const auto& e : entries) titles.push_back(e.title);
    // An ASSERT, because the checks below index into the list and would run past its end if it
    // were shorter.
    ASSERT_EQ(titles.size(), 5u);
    // "Арка" and "арка" compare equal: their order is the order of their paths.
    EXPECT_EQ((std::set<std::string>{titles[0], titles[1]}), (std::set<std::string>{"Арка", "арка"}));
    EXPECT_LT(entries[0].path, entries[1].path);
    // Digits compare as numbers and case is ignored: 2 comes before 10, and the small first letter
    // of "двор 2" does not move it.
    EXPECT_EQ(std::vector<std::string>(titles.begin() + 2, titles.end()),
              (std::vector<std::string>{"Двор 1", "двор 2", "Двор 10"}));
    for (const auto& e : entries) EXPECT_EQ(e.level.title, e.title);

    // load_level applies the same limits as the listing. Here the content is at fault in two
    // files, the path in the next two, and the last file does not exist.
    EXPECT_FALSE(LevelLibrary::load_level(in_library("broken" + ext)));
    EXPECT_FALSE(LevelLibrary::load_level(in_library("invalid" + ext)));
    EXPECT_FALSE(LevelLibrary::load_level(in_library(".saving_1_1" + ext)));
    EXPECT_FALSE(LevelLibrary::load_level(in_library("sub/inner" + ext)));
    EXPECT_FALSE(LevelLibrary::load_level(in_library("missing" + ext)));
}

TEST_F(LevelLibraryTest, MissingFolderListsNothing) {
    EXPECT_FALSE(Files::exists(LevelLibrary::DIRECTORY()));
    EXPECT_TRUE(LevelLibrary::list_levels().empty());
}

TEST(LevelLibraryOrder, NaturalCaseInsensitiveOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Two rows that are false in both directions mean equal, as for "a01" and "a1", where the
    // leading zero does not count. "Zebra" sorts after "apple", although Z has the smaller byte
    // value. The 20 nines exceed the largest 64-bit number, so runs of digits cannot be compared
    // by converting them to integers.
    const Case cases[] = {
        {"Двор 2", "Двор 10", true},
        {"Двор 10", "двор 2", false},
        {"двор 2", "Двор 10", true},
        {"Арка", "двор", true},
        {"арка", "Арка", false},
        {"Арка", "арка", false},
        {"a9", "a10", true},
        {"a010", "a9", false},
        {"a01", "a1", false},
        {"a1", "a01", false},
        {"x", "x1", true},
        {"Ёж", "ёж", false},
        {"Zebra", "apple", false},
        {"level 2b", "level 2a", false},
        {"2", "10", true},
        {"", "a", true},
        {"a", "", false},
        {"99999999999999999999", "100000000000000000000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelLibrary::natural_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(LevelContent, BuiltInLevelsAreValidAndSurviveASaveAndRead) {
    testing::TempDir dir;
    for (const char* name : {"level_01", "kennel_yard", "weight_yard"}) {
        const std::string path = LevelLibrary::builtin_path(name);
        const std::optional<LevelDefinition> level = LevelLibrary::load_level(path);
        ASSERT_TRUE(level) << path;
        const std::string copy = Files::join(dir.path(), std::string(name) + ".json");
        // Goes through LevelRecord because the copy lies outside the library folder, where
        // save_level would refuse the path.
        ASSERT_EQ(LevelRecord::save(*level, copy), ErrorCode::SUCCESS);
        const std::optional<LevelDefinition> again = LevelRecord::load(copy);
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(*again, *level) << name;
        EXPECT_EQ(again->gameplay_fingerprint(), level->gameplay_fingerprint()) << name;
    }
    EXPECT_EQ(LevelLibrary::load_level(LevelLibrary::builtin_path("level_01"))->title, "Первый двор");
}

TEST(LevelContent, BuildingTemplatesStandOnTheGroundAroundTheMiddle) {
    for (const char* name : {"bridge", "tower", "weight_trap"}) {
        std::string problem;
        const std::optional<LevelDefinition> level =
            LevelRecord::load_content(std::string("levels/buildings/") + name);
        ASSERT_TRUE(level) << name;
        EXPECT_TRUE(level->is_valid()) << name << ": " << level->validity_problem();
        // The list of kinds may be left out, but when present it needs one entry for each dog.
        EXPECT_TRUE(level->dog_kinds.empty() || level->dog_kinds.size() == level->dog_positions.size())
            << name;
        // The boxes of blocks and dogs: centred on x 820, bottom on the ground, inside the build area.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        // Grows the common bounds by one box. A 50 by 50 box at (820, 595) covers x 795 to 845 and
        // y 570 to 620. Since y grows downwards, the bottom is the largest y.
        const auto add = [&](platform::Vec2 centre, platform::Vec2 size) {
            left = std::min(left, centre.x - size.x / 2), right = std::max(right, centre.x + size.x / 2);
            top = std::min(top, centre.y - size.y / 2), bottom = std::max(bottom, centre.y + size.y / 2);
        };
        for (size_t i = 0; i < level->block_positions.size(); ++i)
            add(level->block_positions[i], level->block_sizes[i]);
        for (const platform::Vec2 dog : level->dog_positions) add(dog, {50, 50});
        // A weight's box reaches 38 to each side of its position, from 180 above it (74 + 106) to
        // 32 below it (106 - 74).
        for (const platform::Vec2 weight : level->weight_positions)
            add(weight + platform::Vec2(0, -74), {76, 212});
        // Bounds that no box has touched would still be 1e9 and -1e9, giving a middle of 0, so a
        // template without content fails here.
        EXPECT_FLOAT_EQ((left + right) / 2, 820.0f) << name;
        EXPECT_FLOAT_EQ(bottom, 620.0f) << name;
        // The limits lie 420 to each side of the middle at 820, and the top limit leaves 520 of
        // height above the ground at 620.
        EXPECT_GE(left, 400.0f) << name;
        EXPECT_LE(right, 1240.0f) << name;
        EXPECT_GE(top, 100.0f) << name;
    }
}

}  // namespace
}  // namespace khv::game
