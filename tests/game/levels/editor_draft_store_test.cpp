/*
 * Exercises saving, restoring and setting aside the editor's recovery draft on real files in a
 * temporary directory. The fixture points the data directory variable there before each test, so a
 * store built without a path writes inside it. A draft goes from a level through draft_text to the
 * file, and comes back through load_draft or, for text already in memory, parse_draft. Tests that
 * expect a refusal also look at the file afterwards, since a failed save must not cost the user
 * the previous draft.
 */
#include "game/levels/editor_draft_store.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/level_fixtures.h"
#include "game/levels/level_library.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

using nlohmann::json;
using platform::ErrorCode;
using platform::Files;
using testing::small_level;

class EditorDraftStoreTest : public ::testing::Test {
protected:
    // The variable has to be set before a store is created with its default path, because the path
    // is derived from it. The last argument replaces a value already present in the environment.
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", _dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    // A draft with a blank title and no dogs: editable, not valid.
    static LevelDefinition bare_draft() {
        LevelDefinition level = small_level();
        level.title = "  ";
        level.dog_positions.clear();
        // These lists hold one entry per dog, so they must be emptied together with the positions.
        // A kind list left behind would make the draft uneditable, not just invalid.
        level.dog_house_materials.clear(), level.dog_house_types.clear(), level.dog_kinds.clear();
        return level;
    }

    // A JSON file directly inside the library folder is the kind of path that a draft keeps; the
    // tests below use it as the accepted case.
    static std::string library_path() { return LevelLibrary::DIRECTORY() + "/level_1_2.json"; }

    testing::TempDir _dir;
};

TEST_F(EditorDraftStoreTest, DefaultPathLivesInTheDataDirectory) {
    EXPECT_EQ(EditorDraftStore().path, _dir.path() + "/editor_draft.json");
}

TEST_F(EditorDraftStoreTest, SavesAndRestoresEditableDrafts) {
    const EditorDraftStore store;
    const LevelDefinition draft = bare_draft();
    ASSERT_FALSE(draft.is_valid());
    ASSERT_EQ(store.save_draft(draft, library_path(), false), ErrorCode::SUCCESS);
    // A leftover temporary file would mean that the save had not been completed or cleaned up.
    EXPECT_FALSE(Files::exists(store.path + ".tmp"));
    const std::optional<EditorDraftStore::Draft> read = store.load_draft();
    ASSERT_TRUE(read);
    // Levels are compared by canonical text, which covers the fields that are written to disk in
    // one comparison.
    EXPECT_EQ(LevelData::canonical_text(LevelData::to_dictionary(read->level)),
              LevelData::canonical_text(LevelData::to_dictionary(draft)));
    EXPECT_EQ(read->current_path, library_path());
    EXPECT_FALSE(read->dirty);

    // The file is the canonical text, members in the order current_path, dirty, level, version.
    const std::string text = Files::read_text(store.path, EditorDraftStore::MAX_BYTES).value();
    EXPECT_EQ(text, EditorDraftStore::draft_text(draft, library_path(), false));
    EXPECT_TRUE(text.starts_with("{\"current_path\":\"" + library_path() + "\",\"dirty\":false,\"level\":{"));
    EXPECT_TRUE(text.ends_with("},\"version\":1}"));

    // A path outside the library is stored as empty text.
    ASSERT_EQ(store.save_draft(small_level(), "/etc/passwd", true), ErrorCode::SUCCESS);
    EXPECT_EQ(store.load_draft()->current_path, "");
    EXPECT_TRUE(store.load_draft()->dirty);
}

TEST_F(EditorDraftStoreTest, RefusesLevelsThatCannotBeEdited) {
    const EditorDraftStore store;
    ASSERT_EQ(store.save_draft(small_level(), "", true), ErrorCode::SUCCESS);
    // The text of a good draft is kept to show at the end that three refused saves left the file
    // byte for byte as it was.
    const std::string before = Files::read_text(store.path, EditorDraftStore::MAX_BYTES).value();
    LevelDefinition dogless_kinds = bare_draft();
    // One kind for no dogs breaks the rule that the list is empty or as long as the dog list.
    // Having no dogs would be accepted by itself.
    dogless_kinds.dog_kinds = {"scout"};
    LevelDefinition bad_biome = small_level();
    bad_biome.biome = "moon";
    LevelDefinition long_title = small_level();
    // One character above the title limit of 1024, which holds for drafts as well as finished
    // levels.
    long_title.title = std::string(1025, 'a');
    for (const LevelDefinition& level : {dogless_kinds, bad_biome, long_title})
        EXPECT_EQ(store.save_draft(level, "", true), ErrorCode::INVALID_DATA);
    EXPECT_EQ(Files::read_text(store.path, EditorDraftStore::MAX_BYTES).value(), before);
}

TEST_F(EditorDraftStoreTest, EmptyPathDisablesTheStore) {
    const EditorDraftStore store("");
    // With no path, saving reports success so that callers need no special case, yet nothing is
    // written and nothing can be loaded.
    EXPECT_EQ(store.save_draft(small_level(), "", true), ErrorCode::SUCCESS);
    EXPECT_FALSE(store.load_draft());
    EXPECT_TRUE(Files::list_files(_dir.path()).value().empty());
}

TEST_F(EditorDraftStoreTest, CreatesMissingFoldersAndReportsFailures) {
    const EditorDraftStore nested(_dir.path() + "/a/b/draft.json");
    EXPECT_EQ(nested.save_draft(small_level(), "", true), ErrorCode::SUCCESS);
    EXPECT_TRUE(nested.load_draft());
    // A folder standing where the file should be: the save fails and leaves nothing behind.
    ASSERT_EQ(Files::make_folder(_dir.path() + "/blocked.json"), ErrorCode::SUCCESS);
    const EditorDraftStore blocked(_dir.path() + "/blocked.json");
    EXPECT_NE(blocked.save_draft(small_level(), "", true), ErrorCode::SUCCESS);
    EXPECT_FALSE(Files::exists(blocked.path + ".tmp"));
}

TEST_F(EditorDraftStoreTest, DamagedRecoveryFilesAreIgnored) {
    const std::string good = EditorDraftStore::draft_text(small_level(), library_path(), true);
    // Each call parses the good text afresh, so one case's change never carries over into the
    // next. Starting from a draft that restores also means that the change alone decides the
    // result.
    const auto changed = [&](const std::function<void(json&)>& change) {
        json file = platform::Json::parse(good).value();
        change(file);
        return file.dump();
    };
    struct Case {
        const char* name;
        std::string text;
        bool restored;
    };
    // The version is compared as a number, so 1.0 passes while 2 and the string "1" do not. The
    // dirty flag and the path may be absent, but if present they must have the right type; the
    // version and the level are required.
    const std::vector<Case> cases = {
        {"as written", good, true},
        {"not JSON", "{\"version\":1,", false},
        {"an array", "[1]", false},
        {"empty", "", false},
        {"version 2", changed([](json& f) { f["version"] = 2; }), false},
        {"version 1.0", changed([](json& f) { f["version"] = 1.0; }), true},
        {"version \"1\"", changed([](json& f) { f["version"] = "1"; }), false},
        {"no version", changed([](json& f) { f.erase("version"); }), false},
        {"dirty as a string", changed([](json& f) { f["dirty"] = "false"; }), false},
        {"dirty missing", changed([](json& f) { f.erase("dirty"); }), true},
        {"path not a string", changed([](json& f) { f["current_path"] = 3; }), false},
        {"path missing", changed([](json& f) { f.erase("current_path"); }), true},
        {"level not an object", changed([](json& f) { f["level"] = json::array(); }), false},
        {"no level", changed([](json& f) { f.erase("level"); }), false},
        {"no dogs but a kind list", changed([](json& f) {
             // The three lists are emptied so that the kind list is the one still holding an entry
             // for a dog that is not there.
             f["level"]["dog_positions"] = f["level"]["dog_house_materials"] = f["level"]["dog_house_types"] =
                 json::array();
             f["level"]["dog_kinds"] = json::array({"scout"});
         }),
         false},
        {"blank title and no dogs", changed([](json& f) {
             // With the kind list empty too, this is a draft the editor could have saved, so it
             // has to restore.
             f["level"]["title"] = "";
             f["level"]["dog_positions"] = f["level"]["dog_house_materials"] = f["level"]["dog_house_types"] =
                 f["level"]["dog_kinds"] = json::array();
         }),
         true},
        {"extra members are ignored", changed([](json& f) { f["note"] = "x"; }), true},
    };
    const EditorDraftStore store;
    for (const Case& c : cases) {
        // Each text is tried both from disk and directly, so that load_draft and parse_draft
        // cannot come to differ on what is readable.
        ASSERT_EQ(Files::write_file(store.path, c.text), ErrorCode::SUCCESS);
        EXPECT_EQ(store.load_draft().has_value(), c.restored) << c.name;
        EXPECT_EQ(EditorDraftStore::parse_draft(c.text).has_value(), c.restored) << c.name;
    }
    const std::optional<EditorDraftStore::Draft> defaults =
        EditorDraftStore::parse_draft(changed([](json& f) { f.erase("dirty"), f.erase("current_path"); }));
    ASSERT_TRUE(defaults);
    // Without the flag the draft counts as unsaved, which is the cautious choice: the user is not
    // told that work is stored when that is unknown.
    EXPECT_TRUE(defaults->dirty);
    EXPECT_EQ(defaults->current_path, "");
}

TEST_F(EditorDraftStoreTest, AnUnreadableRecoveryFileIsSetAsideWordForWord) {
    const EditorDraftStore store;
    const std::string aside = store.path + ".unreadable";
    const std::string good = EditorDraftStore::draft_text(small_level(), "", true);
    std::string newer = good;
    // The 11 characters replaced are the key with its quotes (9), the colon and the digit. The
    // length stays the same and the version is the sole difference from a draft that restores.
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    // Three ways to be unreadable: broken JSON, a version this code does not know, and a file one
    // byte over the size limit. The second may hold real work, which is why such files are moved
    // and not deleted.
    for (const std::string& text :
         {std::string("{\"version\":1,"), newer, std::string(EditorDraftStore::MAX_BYTES + 1, ' ')}) {
        SCOPED_TRACE(text.substr(0, 40));
        ASSERT_EQ(Files::write_file(store.path, text), ErrorCode::SUCCESS);
        EXPECT_EQ(store.set_aside_unreadable(), ErrorCode::SUCCESS);
        EXPECT_FALSE(Files::exists(store.path));
        // The limit is doubled here because the third text is longer than MAX_BYTES and could not
        // be read back otherwise. From the second round on, the copy from the round before is
        // already in place and must give way.
        EXPECT_EQ(Files::read_text(aside, 2 * EditorDraftStore::MAX_BYTES), text)
            << "an older copy is replaced";
    }
    // Nothing to keep: a file that restores, no file, a folder in its place.
    ASSERT_EQ(Files::remove_file(aside), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::write_file(store.path, good), ErrorCode::SUCCESS);
    EXPECT_EQ(store.set_aside_unreadable(), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::read_text(store.path, EditorDraftStore::MAX_BYTES), good);
    ASSERT_EQ(Files::remove_file(store.path), ErrorCode::SUCCESS);
    EXPECT_EQ(store.set_aside_unreadable(), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::make_folder(store.path), ErrorCode::SUCCESS);
    EXPECT_EQ(store.set_aside_unreadable(), ErrorCode::SUCCESS);
    EXPECT_TRUE(Files::is_folder(store.path));
    EXPECT_FALSE(Files::exists(aside));
    // A place that cannot take the copy (a folder with a file in it) is reported, the file left as it was.
    ASSERT_TRUE(std::filesystem::remove(store.path));
    ASSERT_EQ(Files::write_file(store.path, newer), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::make_folder(aside), ErrorCode::SUCCESS);
    // The file inside keeps the folder from being replaced as an empty one might be, so the move
    // has to fail.
    ASSERT_EQ(Files::write_file(aside + "/x", "x"), ErrorCode::SUCCESS);
    EXPECT_NE(store.set_aside_unreadable(), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::read_text(store.path, EditorDraftStore::MAX_BYTES), newer);
}

TEST_F(EditorDraftStoreTest, ForeignPathsAreRestoredAsEmpty) {
    const std::string good = EditorDraftStore::draft_text(small_level(), "", true);
    // A path counts as the library's own only if it lies directly in the folder and is not a
    // hidden file. The built-in level, the subfolder and the dot file are therefore dropped, and
    // just the last entry survives.
    for (const std::string& path :
         {std::string("/home/someone/levels/x.json"), LevelLibrary::builtin_path("level_01"),
          LevelLibrary::DIRECTORY() + "/sub/x.json", LevelLibrary::DIRECTORY() + "/.x.json",
          library_path()}) {
        json file = platform::Json::parse(good).value();
        // The path is put into the JSON by hand because saving would already have blanked it. This
        // way the check made on reading is tested by itself.
        file["current_path"] = path;
        const std::optional<EditorDraftStore::Draft> read = EditorDraftStore::parse_draft(file.dump());
        ASSERT_TRUE(read) << path;
        EXPECT_EQ(read->current_path, path == library_path() ? path : "") << path;
    }
}

TEST_F(EditorDraftStoreTest, SizeIsBoundedBeforeReading) {
    const EditorDraftStore store;
    const std::string good = EditorDraftStore::draft_text(small_level(), "", false);
    // Trailing spaces are legal in JSON, so the padding changes the size and nothing else. At
    // exactly MAX_BYTES the draft loads, and one more space makes it fail.
    const std::string largest = good + std::string(EditorDraftStore::MAX_BYTES - good.size(), ' ');
    ASSERT_EQ(Files::write_file(store.path, largest), ErrorCode::SUCCESS);
    EXPECT_TRUE(store.load_draft());
    ASSERT_EQ(Files::write_file(store.path, largest + " "), ErrorCode::SUCCESS);
    EXPECT_FALSE(store.load_draft());
}

}  // namespace
}  // namespace khv::game
