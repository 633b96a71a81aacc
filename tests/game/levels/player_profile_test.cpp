/*
 * Checks how the player's profile is read, repaired, saved and backed up, and how its key bindings
 * reach the input system. Most tests write JSON text straight to the profile file, load it, and
 * compare the fields, or save and compare the bytes on disk. Two levels of damage are kept apart:
 * a bad value costs its own key, while a file that is not a version 1 JSON object is passed over
 * for the backup, or for the defaults when there is none. Saving first copies a readable profile
 * to the backup and then replaces the file. The tests at the end need no files and deal with
 * DesktopPreferences and the shared InputMap.
 */
#include "game/levels/player_profile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/input/input_map.h"
#include "platform/input/key.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

using platform::ErrorCode;

// A missing file and an empty one both give an empty string, so tests that need to tell them apart
// ask the file system as well. Binary mode keeps the bytes as they are for exact comparison.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes past the profile's own save, so no backup is made. The stream is a temporary that closes
// at the end of the statement, so the text is on disk before the next line runs. The folder must
// exist, and a failure is not reported.
void write_all(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Gives each test its own data folder through the environment variable and names the profile and
// its backup inside it.
class PlayerProfileTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", _dir.path().c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    // The same path that PlayerProfile::DEFAULT_PATH() gives while the variable is set.
    std::string path() const { return _dir.path() + "/profile.json"; }
    std::string backup() const { return path() + ".bak"; }

    // A profile loaded from `text` written as the profile file.
    PlayerProfile load(const std::string& text) {
        // Leaves the backup alone, so one that a test wrote earlier still takes part in the load.
        // The returned profile keeps its path and can be saved again.
        write_all(path(), text);
        PlayerProfile profile(path());
        profile.load_data();
        return profile;
    }

    testing::TempDir _dir;
};

TEST_F(PlayerProfileTest, DefaultPathIsTheProfileInTheDataFolder) {
    EXPECT_EQ(PlayerProfile::DEFAULT_PATH(), _dir.path() + "/profile.json");
    EXPECT_EQ(PlayerProfile().path, PlayerProfile::DEFAULT_PATH());
}

// A value of the wrong type or an unknown id falls back to its own default and leaves the other
// keys as read.
TEST_F(PlayerProfileTest, RepairsEachKeyOnItsOwn) {
    // Ids are matched with their case, so "Ghost" gives the default cat. Volumes outside 0 to 1
    // are clamped: -3 becomes 0.0 and 7.5 becomes 1.0, while text or a boolean gives the default
    // 1.0. A locale is reduced to a supported one, de-AT to de and zh-TW to zh_CN. Unknown text
    // such as xx gives en, but a value that is not text gives the default ru. When a key is
    // repeated, the last one counts.
    const struct {
        const char* json;
        const char* cat;
        const char* dog;
        bool muted;
        double music;
        double effects;
        const char* locale;
    } cases[] = {
        {R"({"version":1})", "classic", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1,"cat":"ghost","dog":"jumper","muted":true,"music_volume":0.25,"effects_volume":0,"locale":"ja"})",
         "ghost", "jumper", true, 0.25, 0.0, "ja"},
        {R"({"version":1,"cat":"tiger","dog":"wolf"})", "classic", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1,"cat":"Ghost","dog":"Jumper"})", "classic", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1,"cat":5,"dog":["armored"]})", "classic", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1,"muted":1,"music_volume":"0.5","effects_volume":true})", "classic", "scout", false,
         1.0, 1.0, "ru"},
        {R"({"version":1,"muted":"true","music_volume":-3,"effects_volume":7.5})", "classic", "scout", false,
         0.0, 1.0, "ru"},
        {R"({"version":1,"music_volume":null,"effects_volume":0.5})", "classic", "scout", false, 1.0, 0.5,
         "ru"},
        {R"({"version":1,"locale":"de-AT"})", "classic", "scout", false, 1.0, 1.0, "de"},
        {R"({"version":1,"locale":"zh-TW"})", "classic", "scout", false, 1.0, 1.0, "zh_CN"},
        {R"({"version":1,"locale":"xx"})", "classic", "scout", false, 1.0, 1.0, "en"},
        {R"({"version":1,"locale":""})", "classic", "scout", false, 1.0, 1.0, "en"},
        {R"({"version":1,"locale":5})", "classic", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1.0,"cat":"bomb","unknown":{"deep":[1,2]}})", "bomb", "scout", false, 1.0, 1.0, "ru"},
        {R"({"version":1,"cat":"bomb","cat":"ghost"})", "ghost", "scout", false, 1.0, 1.0, "ru"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // No backup exists in this test, so the expected defaults come from the repair or from a
        // fresh profile, not from another file.
        const PlayerProfile profile = load(c.json);
        EXPECT_EQ(profile.cat_id, c.cat);
        EXPECT_EQ(profile.dog_id, c.dog);
        EXPECT_EQ(profile.sound_muted, c.muted);
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary values.
        EXPECT_EQ(profile.music_volume, c.music);
        EXPECT_EQ(profile.effects_volume, c.effects);
        EXPECT_EQ(profile.locale, c.locale);
    }
}

// Here the file is judged as a whole: unless it is a JSON object with the number 1 as its version,
// none of its keys are used, not even a good cat.
TEST_F(PlayerProfileTest, DamagedFilesFallBackToTheBackupOrTheDefaults) {
    // The profile files hold "heavy", the backup "frost" and the defaults "classic", so the cat
    // alone tells which source a load used.
    const std::string good_backup = R"({"version":1,"cat":"frost"})";
    const struct {
        const char* name;
        std::string profile;  // empty: no profile file
        bool backup;          // a readable backup holding the frost cat
        const char* cat;
    } cases[] = {
        {"readable file wins over the backup", R"({"version":1,"cat":"heavy"})", true, "heavy"},
        {"version 1.0 is the number 1", R"({"version":1.0,"cat":"heavy"})", true, "heavy"},
        {"version 2", R"({"version":2,"cat":"heavy"})", true, "frost"},
        {"version missing", R"({"cat":"heavy"})", true, "frost"},
        {"version as text", R"({"version":"1","cat":"heavy"})", true, "frost"},
        {"version true", R"({"version":true,"cat":"heavy"})", true, "frost"},
        {"version 1.5", R"({"version":1.5,"cat":"heavy"})", true, "frost"},
        {"not JSON", R"({"version":1,"cat":"heavy")", true, "frost"},
        {"trailing text", R"({"version":1,"cat":"heavy"} x)", true, "frost"},
        {"an array", R"([{"version":1}])", true, "frost"},
        {"invalid UTF-8", "{\"version\":1,\"cat\":\"\xC0\xAF\"}", true, "frost"},
        {"no profile file", "", true, "frost"},
        {"both damaged", R"({"version":2})", false, "classic"},
        {"neither exists", "", false, "classic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go first, or a row that expects none would read what the row before it left
        // behind.
        std::filesystem::remove(path());
        std::filesystem::remove(backup());
        if (!c.profile.empty()) write_all(path(), c.profile);
        if (c.backup) write_all(backup(), good_backup);
        PlayerProfile profile(path());
        profile.cat_id = "wind";  // loading starts from the defaults
        profile.load_data();
        EXPECT_EQ(profile.cat_id, c.cat);
        // Falling back is not an error: even with both files damaged or missing, the load leaves
        // last_error at SUCCESS.
        EXPECT_EQ(profile.last_error, ErrorCode::SUCCESS);
    }
}

TEST_F(PlayerProfileTest, ReadsFilesUpTo65536Bytes) {
    // These 28 bytes are valid by themselves, so the padding of 65508 or 65509 spaces decides
    // whether the file is accepted.
    const std::string body = R"({"version":1,"cat":"magnet"})";
    write_all(backup(), R"({"version":1,"cat":"homing"})");
    // The limit is inclusive. One byte more makes the file unusable as a whole, and the cat then
    // comes from the backup.
    for (const auto& [size, cat] : {std::pair<size_t, const char*>{65536, "magnet"}, {65537, "homing"}}) {
        SCOPED_TRACE(size);
        // White space after the object pads the file to the wanted size without changing its value.
        write_all(path(), body + std::string(size - body.size(), ' '));
        // Makes sure that the file has exactly the size under test before the result is put down
        // to the limit.
        ASSERT_EQ(std::filesystem::file_size(path()), size);
        PlayerProfile profile(path());
        profile.load_data();
        EXPECT_EQ(profile.cat_id, cat);
    }
}

TEST_F(PlayerProfileTest, KeepsOnlyWellFormedResults) {
    // An entry needs whole stars from 1 to 3. Shots may be missing, which counts as 0, but when
    // given must be whole and from 0 to 20. 3.0 passes as a whole number and 2.5 does not.
    // 3000000000 does not fit a 32-bit int, so the range has to be checked before the value is
    // narrowed.
    const PlayerProfile profile = load(R"({"version":1,"results":{
        "ok":{"stars":2,"shots":4}, "whole_reals":{"stars":3.0,"shots":1.0}, "no_shots":{"stars":2},
        "half_star":{"stars":2.5,"shots":1}, "zero_stars":{"stars":0,"shots":1}, "four_stars":{"stars":4,"shots":1},
        "many_shots":{"stars":1,"shots":21}, "negative_shots":{"stars":1,"shots":-1}, "text":"3 stars",
        "text_stars":{"stars":"2","shots":1}, "bool_stars":{"stars":true,"shots":1}, "no_stars":{"shots":1},
        "max_shots":{"stars":1,"shots":20}, "extra_keys":{"stars":1,"shots":2,"note":"x"},
        "huge":{"stars":1,"shots":3000000000}}})");
    const std::map<std::string, LevelResult, std::less<>> expected = {{"ok", {2, 4}},
                                                                      {"whole_reals", {3, 1}},
                                                                      {"no_shots", {2, 0}},
                                                                      {"max_shots", {1, 20}},
                                                                      {"extra_keys", {1, 2}}};
    EXPECT_EQ(profile.results, expected);
    EXPECT_EQ(profile.stars_for("ok"), 2);
    EXPECT_EQ(profile.best_shots_for("ok"), 4);
    // A dropped entry reads like a level that was never won. The shots then give -1, because 0 is
    // a valid stored count.
    EXPECT_EQ(profile.stars_for("half_star"), 0);
    EXPECT_EQ(profile.best_shots_for("half_star"), -1);
}

TEST_F(PlayerProfileTest, ResultsThatAreNotAnObjectLeaveNoResults) {
    // The wrong type costs the results alone; the file still counts as readable.
    for (const char* json : {R"({"version":1,"results":[{"stars":1}]})", R"({"version":1,"results":"x"})"}) {
        EXPECT_TRUE(load(json).results.empty()) << json;
    }
}

// Unknown names, values that are not text and repeats are dropped, and the rest keep the order of
// the file. Names are matched with their case, so "Chapter_7" is not taken for "chapter_7".
TEST_F(PlayerProfileTest, KeepsTheFirstOccurrenceOfEachKnownReward) {
    const struct {
        const char* json;
        std::vector<std::string> rewards;
    } cases[] = {
        {R"({"version":1,"rewards":["yard_author","nope",5,"chapter_7","yard_author",null,"Chapter_7"]})",
         {"yard_author", "chapter_7"}},
        {R"({"version":1,"rewards":"yard_author"})", {}},
        {R"({"version":1,"rewards":{"0":"yard_author"}})", {}},
        {R"({"version":1,"rewards":[]})", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(load(c.json).rewards, c.rewards) << c.json;
}

TEST_F(PlayerProfileTest, LoadingGrantsTheRewardsTheResultsAlreadyEarn) {
    // The stored result has three stars and one shot, which earns three rewards at once. They are
    // appended behind the one already in the file, so stored rewards keep their place.
    const PlayerProfile profile =
        load(R"({"version":1,"rewards":["yard_author"],"results":{"first_throw":{"stars":3,"shots":1}}})");
    EXPECT_EQ(profile.rewards,
              (std::vector<std::string>{"yard_author", "first_win", "three_stars", "one_shot"}));
}

// The four keys stand or fall together: one bad entry brings back the whole default set, but the
// flags beside them are still read.
TEST_F(PlayerProfileTest, DesktopKeysAreAllOrNothingWhileTheFlagsAreTaken) {
    const DesktopPreferences::Keys defaults = DesktopPreferences::DEFAULT_KEYS;
    const struct {
        std::string keys;  // the "keys" member, or empty for none
        bool taken;
    } cases[] = {
        {"[4,5,6,7]", true},      {"[4.0,5,6,82]", true},         // whole reals count
        {"[4,4,6,7]", false},                                     // repeated key
        {"[4,5,6,58]", false},                                    // F1
        {"[4,5,6,89]", false},                                    // keypad 1
        {"[4,5,6,41]", false},                                    // Escape is never bindable
        {"[4,5,6,7.5]", false},                                   // fractional
        {"[4,5,6]", false},                                       // three entries
        {"[4,5,6,7,8]", false},                                   // five entries
        {"[4,5,6,\"7\"]", false},                                 // text
        {"[4,5,6,true]", false},                                  // boolean
        {"[4,5,6,-8]", false},    {"[4,5,6,4294967304]", false},  // wraps to 8 in 32 bits
        {"\"4,5,6,7\"", false},   {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each flag is the opposite of its default, so the checks below can tell a flag that was
        // read from one that was left alone.
        std::string desktop = R"({"fullscreen":true,"screen_shake":false,"reduced_particles":true)";
        // An empty string in a row leaves out the "keys" member, so that row tests a missing key
        // and not an empty value.
        if (!c.keys.empty()) desktop += ",\"keys\":" + c.keys;
        desktop += "}";
        const PlayerProfile profile = load(R"({"version":1,"desktop":)" + desktop + "}");
        EXPECT_TRUE(profile.desktop.fullscreen);
        EXPECT_FALSE(profile.desktop.screen_shake);
        EXPECT_TRUE(profile.desktop.reduced_particles);
        // Compared as JSON values, because nlohmann::json treats 4.0 and 4 as equal numbers. The
        // row with a whole real can then serve as its own expected value.
        const nlohmann::json expected = c.taken ? nlohmann::json::parse(c.keys) : nlohmann::json(defaults);
        EXPECT_EQ(nlohmann::json(profile.desktop.keys), expected);
    }
}

TEST_F(PlayerProfileTest, DesktopFlagsFollowTheirOwnDefaults) {
    // A flag that is missing keeps its default, but one that is present counts as on just for a
    // JSON true. That is why screen_shake, on by default, is off after null or 1. When "desktop"
    // is not an object, the flags all keep their defaults.
    const struct {
        const char* desktop;
        bool fullscreen;
        bool shake;
        bool reduced;
    } cases[] = {
        {R"({})", false, true, false},
        {R"({"fullscreen":1,"screen_shake":1,"reduced_particles":"yes"})", false, false, false},
        {R"({"screen_shake":null})", false, false, false},
        {R"({"screen_shake":true})", false, true, false},
        {R"([true,true])", false, true, false},
        {R"("fullscreen")", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        const PlayerProfile profile = load(std::string(R"({"version":1,"desktop":)") + c.desktop + "}");
        EXPECT_EQ(profile.desktop.fullscreen, c.fullscreen);
        EXPECT_EQ(profile.desktop.screen_shake, c.shake);
        EXPECT_EQ(profile.desktop.reduced_particles, c.reduced);
        EXPECT_EQ(profile.desktop.keys, DesktopPreferences::DEFAULT_KEYS);
    }
}

// The materials' patterns are a key of the "desktop" object that is written only while the option is on:
// a profile that never turned it on is written as it always was, readers that do not know the key pass
// it over, and with it the rest of the profile reads exactly as without it.
TEST_F(PlayerProfileTest, MaterialPatternsAreAnExtraDesktopKeyTheRestOfTheReaderPassesOver) {
    // Like the other flags, this one is turned on by a JSON true and not by 1 or "yes".
    const struct {
        const char* desktop;
        bool patterns;
    } stored[] = {
        {R"({})", false},
        {R"({"material_patterns":true})", true},
        {R"({"material_patterns":false})", false},
        {R"({"material_patterns":1})", false},
        {R"({"material_patterns":"yes"})", false},
        {R"({"material_patterns":null})", false},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(load(std::string(R"({"version":1,"desktop":)") + c.desktop + "}").desktop.material_patterns,
                  c.patterns);
    }

    // Everything else of a profile reads the same with the key as without it, and the file is not taken
    // for damaged (its backup stays unread).
    const std::string rest =
        R"({"cat":"splitter","desktop":{"fullscreen":true,"keys":[8,21,44,74],%s"reduced_particles":true,)"
        R"("screen_shake":false},"dog":"armored","effects_volume":0.25,"locale":"de","music_volume":0.5,)"
        R"("muted":true,"results":{"air_trick":{"shots":2,"stars":3}},"rewards":["first_win"],"version":1})";
    // Works on a copy of the text. The key passed in brings its own comma, so the JSON is well
    // formed with it and also with nothing in its place.
    const auto with_key = [&](const std::string& key) {
        std::string text = rest;
        text.replace(text.find("%s"), 2, key);
        return text;
    };
    // The backup holds another cat, so if the extra key made the file count as damaged, cat_id
    // would be "bomb" and not "splitter".
    write_all(backup(), R"({"version":1,"cat":"bomb"})");
    PlayerProfile without = load(with_key(""));
    PlayerProfile with = load(with_key(R"("material_patterns":true,)"));
    EXPECT_FALSE(without.desktop.material_patterns);
    EXPECT_TRUE(with.desktop.material_patterns);
    EXPECT_EQ(with.cat_id, "splitter");
    EXPECT_TRUE(with.desktop.fullscreen);
    EXPECT_FALSE(with.desktop.screen_shake);
    // With the one intended difference switched off, equal texts show that the other saved fields
    // were read alike.
    with.desktop.material_patterns = false;
    EXPECT_EQ(with.to_text(), without.to_text());

    // Saved with the option on, the key is there and loads back; switched off, the file is byte for byte
    // the one of a profile that never had it.
    PlayerProfile profile = load(with_key(""));
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    // Read after a save, so the later comparison is between two texts from the same writer and not
    // with the hand-written input.
    const std::string never = read_all(path());
    EXPECT_EQ(never.find("material_patterns"), std::string::npos);
    profile.desktop.material_patterns = true;
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    const auto saved = nlohmann::json::parse(read_all(path()));
    EXPECT_EQ(saved["desktop"]["material_patterns"], true);
    // The four members that are written in any case, plus the patterns key.
    EXPECT_EQ(saved["desktop"].size(), 5u);
    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_TRUE(loaded.desktop.material_patterns);
    EXPECT_EQ(loaded.to_text(), profile.to_text());
    profile.desktop.material_patterns = false;
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    EXPECT_EQ(read_all(path()), never);
}

TEST_F(PlayerProfileTest, SavesCompactSortedTextThatLoadsBackUnchanged) {
    PlayerProfile profile(path());
    profile.cat_id = "splitter";
    profile.dog_id = "armored";
    profile.sound_muted = true;
    profile.music_volume = 0.5;
    profile.effects_volume = 1.5;  // clamped when written
    profile.locale = "ar";
    // record_win takes the shots before the stars and saves the profile itself, so the file
    // checked below comes from this call.
    ASSERT_EQ(profile.record_win("air_trick", 2, 3), ErrorCode::SUCCESS);
    // Binding changes the preferences in memory and has no access to the profile's file. The text
    // below therefore still starts its keys with 8, and 26 reaches the disk with the next save.
    ASSERT_EQ(profile.desktop.bind_key(0, 26), ErrorCode::SUCCESS);
    // Members are sorted by name at each level and there are no spaces, so equal profiles give
    // equal bytes. The volume 1.5 is written as 1.0, and a win with two shots earns first_win and
    // three_stars but not one_shot.
    EXPECT_EQ(
        read_all(path()),
        R"({"cat":"splitter","desktop":{"fullscreen":false,"keys":[8,21,44,74],"reduced_particles":false,)"
        R"("screen_shake":true},"dog":"armored","effects_volume":1.0,"locale":"ar","music_volume":0.5,)"
        R"("muted":true,"results":{"air_trick":{"shots":2,"stars":3}},"rewards":["first_win","three_stars"],)"
        R"("version":1})")
        << "the key binding is not saved until the next save";
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_EQ(loaded.to_text(), profile.to_text());
    EXPECT_EQ(loaded.desktop.keys[0], 26);
    EXPECT_EQ(loaded.effects_volume, 1.0);
    EXPECT_EQ(loaded.results, profile.results);
    // The text goes through a temporary file beside the profile, which must be gone once a save
    // has succeeded.
    EXPECT_FALSE(std::filesystem::exists(profile.temp_path()));
}

// JSON has no NaN or infinity. Minus infinity becomes 1.0 and not 0.0, so the test for a finite
// number has to come before the clamping.
TEST_F(PlayerProfileTest, NonFiniteVolumesAreWrittenAsFull) {
    PlayerProfile profile(path());
    profile.music_volume = std::nan("");
    profile.effects_volume = -INFINITY;
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    const auto data = nlohmann::json::parse(read_all(path()));
    EXPECT_EQ(data["music_volume"], 1.0);
    EXPECT_EQ(data["effects_volume"], 1.0);
}

// The first save has nothing to copy. From then on a save moves the previous profile to the
// backup, provided that it can still be read.
TEST_F(PlayerProfileTest, TheBackupHoldsTheLastReadableProfile) {
    PlayerProfile profile(path());
    profile.cat_id = "bomb";
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(backup())) << "nothing to back up on the first save";
    // The bytes of the "bomb" profile. The backup must hold exactly these through the rest of the
    // test.
    const std::string first = read_all(path());

    profile.cat_id = "wind";
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    EXPECT_EQ(read_all(backup()), first);

    // A damaged profile file is replaced but never copied over the good backup.
    for (const std::string& damage : {std::string(R"({"version":2})"), std::string("garbage"),
                                      R"({"version":1})" + std::string(65536, ' ')}) {
        // The three kinds of damage are a wrong version, text that is not JSON, and a valid object
        // that its padding makes 65549 bytes long, which is over the size limit.
        write_all(path(), damage);
        profile.cat_id = "ghost";
        ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
        // The message is cut to 20 characters, as one of the damaged texts is over 65000 bytes
        // long.
        EXPECT_EQ(read_all(backup()), first) << damage.substr(0, 20);
        PlayerProfile loaded(path());
        loaded.load_data();
        EXPECT_EQ(loaded.cat_id, "ghost");
        write_all(path(), read_all(backup()));  // the state before the damage, for the next case
    }
}

TEST_F(PlayerProfileTest, AFailedSaveKeepsTheChangesAndTheFiles) {
    // The profile's folder cannot exist: its parent is a file.
    write_all(_dir.path() + "/blocker", "x");
    // A regular file stands where the folder would have to be, so the save can neither create the
    // folder nor open a file in it.
    PlayerProfile profile(_dir.path() + "/blocker/profile.json");
    profile.cat_id = "heavy";
    const ErrorCode code = profile.save_data();
    // Which error comes back is left open; what counts is that it is a failure and that last_error
    // holds the same code.
    EXPECT_NE(code, ErrorCode::SUCCESS);
    EXPECT_EQ(profile.last_error, code);
    EXPECT_EQ(profile.cat_id, "heavy");
    EXPECT_EQ(read_all(_dir.path() + "/blocker"), "x");

    // A failed win keeps the result in memory and reports the failure.
    EXPECT_NE(profile.record_win("first_throw", 1, 2), ErrorCode::SUCCESS);
    // The result was entered before the save was tried and is not taken back, so a later save can
    // still write it.
    EXPECT_EQ(profile.stars_for("first_throw"), 2);
    // The path is read again at each save. Pointing it to a usable folder lets the same object
    // write its pending changes, and the success clears last_error.
    profile.path = path();
    EXPECT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.last_error, ErrorCode::SUCCESS);
}

TEST_F(PlayerProfileTest, TheFirstSaveCreatesTheDataFolder) {
    // Two folder levels are missing here, so the save has to create the whole chain and not just
    // the last folder.
    PlayerProfile profile(_dir.path() + "/khvostoboi/data/profile.json");
    profile.cat_id = "frost";
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    PlayerProfile loaded(profile.path);
    loaded.load_data();
    EXPECT_EQ(loaded.cat_id, "frost");
}

TEST_F(PlayerProfileTest, ALeftoverTemporaryFileIsReplaced) {
    // The temporary file has a fixed name, so the remains of an interrupted save lie exactly where
    // the next one wants to write. They must neither block it nor end up in the profile.
    write_all(path() + ".tmp", "half a profi");
    PlayerProfile profile(path());
    profile.cat_id = "homing";
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_EQ(loaded.cat_id, "homing");
    EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
}

// Opening a symbolic link for writing changes the file it points to. The save has to replace the
// link itself, both where it writes the new text and where it writes the backup.
TEST_F(PlayerProfileTest, LinksPlantedAtTheSiblingsAreReplacedNeverWrittenThrough) {
    // A link at the temporary file or the backup must not make a save write the file it points to.
    for (const std::string suffix : {".tmp", ".bak"}) {
        SCOPED_TRACE(suffix);
        // The second round needs an empty folder again, without the profile and backup of the
        // first round.
        std::filesystem::remove_all(_dir.path());
        std::filesystem::create_directories(_dir.path());
        const std::string victim = _dir.path() + "/victim.txt";
        write_all(victim, "precious");
        PlayerProfile profile(path());
        profile.cat_id = "bomb";
        ASSERT_EQ(profile.save_data(),
                  ErrorCode::SUCCESS);  // a readable profile, so the next save backs it up
        // The place is free in both rounds: a first save makes no backup and leaves no temporary
        // file. create_symlink would throw if something were there.
        std::filesystem::create_symlink(victim, path() + suffix);
        profile.cat_id = "wind";
        ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
        EXPECT_EQ(read_all(victim), "precious");
        // The name must now be free or belong to a regular file; a link still in place would lead
        // the next save to the other file.
        EXPECT_FALSE(std::filesystem::is_symlink(path() + suffix));
        PlayerProfile loaded(path());
        loaded.load_data();
        EXPECT_EQ(loaded.cat_id, "wind");
        if (suffix == std::string(".bak")) {
            // In this round the backup is a real file again and holds the profile from before the
            // last save, so the copy was made and not just skipped.
            EXPECT_NE(read_all(backup()).find("\"bomb\""), std::string::npos);
        }
    }
}

TEST_F(PlayerProfileTest, AProfileThatCannotBeReadIsNeverSavedOver) {
    // Something that exists but cannot be read as a file (here a pipe; in the field a file of another
    // user or an I/O error). The backup stands in for it, and no save may replace it.
    write_all(backup(), R"({"version":1,"cat":"ghost"})");
    // Opening a pipe for reading normally waits until someone writes to it. The load therefore has
    // to notice that this is no regular file, or the test would hang here.
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    PlayerProfile profile(path());
    profile.load_data();
    // UNREADABLE is kept apart from DAMAGED: a damaged profile may be replaced by a save, one that
    // could not be read may not.
    EXPECT_EQ(profile.profile_state, PlayerProfile::FileState::UNREADABLE);
    EXPECT_EQ(profile.backup_state, PlayerProfile::FileState::READ);
    EXPECT_EQ(profile.cat_id, "ghost");
    profile.cat_id = "bomb";
    // The refusal comes before any file is changed, so the pipe and the backup are both as they
    // were.
    EXPECT_EQ(profile.save_data(), ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(profile.last_error, ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(profile.record_win("first_throw", 1, 3), ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(profile.stars_for("first_throw"), 3) << "the changes stay in memory";
    EXPECT_TRUE(std::filesystem::is_fifo(path()));
    EXPECT_EQ(read_all(backup()), R"({"version":1,"cat":"ghost"})");

    // Once the file is gone there is nothing left to lose.
    std::filesystem::remove(path());
    // The profile was not loaded again in between, so the save looks at the file as it is now and
    // does not go by the state found while loading.
    EXPECT_EQ(profile.save_data(), ErrorCode::SUCCESS);

    // What a load finds, for each kind of file.
    const struct {
        const char* text;  // nullptr: no file
        PlayerProfile::FileState state;
    } cases[] = {
        {nullptr, PlayerProfile::FileState::MISSING},
        {R"({"version":1})", PlayerProfile::FileState::READ},
        {R"({"version":2})", PlayerProfile::FileState::DAMAGED},
        {"not json", PlayerProfile::FileState::DAMAGED},
    };
    for (const auto& c : cases) {
        // Clears the profile file before each row. A good backup may still be there, but
        // profile_state tells about the profile file itself, whichever file supplied the values.
        std::filesystem::remove(path());
        if (c.text) write_all(path(), c.text);
        PlayerProfile loaded(path());
        loaded.load_data();
        EXPECT_EQ(loaded.profile_state, c.state) << (c.text ? c.text : "(none)");
    }
}

TEST_F(PlayerProfileTest, AnOverflowingNumberOrADeepValueCostsOnlyItsOwnKey) {
    // 300 arrays inside each other, closed correctly: valid JSON that a reader with a limit on
    // depth might reject as a whole.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // 1e400 is above the largest double, about 1.8e308. As a volume it gives the default 1.0 for
    // both signs, not a clamped 0.0 for the negative one, and as stars it drops the entry. 1e-400
    // is too small for a double and becomes 0, a valid count of shots, so that entry stays.
    const struct {
        std::string json;
        double music;
        int first_throw_stars;  // 0: the entry is dropped
    } cases[] = {
        {R"({"version":1,"cat":"bomb","music_volume":1e400,"results":{"first_throw":{"stars":2}}})", 1.0, 2},
        {R"({"version":1,"cat":"bomb","music_volume":-1e400,"results":{"first_throw":{"stars":2}}})", 1.0, 2},
        {R"({"version":1,"cat":"bomb","music_volume":0.5,"results":{"first_throw":{"stars":1e400}}})", 0.5,
         0},
        {R"({"version":1,"cat":"bomb","music_volume":0.5,"results":{"first_throw":{"stars":2,"shots":1e-400}}})",
         0.5, 2},
        {R"({"version":1,"cat":"bomb","music_volume":0.5,"results":{"first_throw":{"stars":2}},"desktop":)" +
             deep + "}",
         0.5, 2},
        {R"({"version":1,"cat":"bomb","music_volume":0.5,"results":{"first_throw":{"stars":2},"x":)" + deep +
             "}}",
         0.5, 2},
        {R"({"version":1,"cat":"bomb","music_volume":0.5,"results":{"first_throw":{"stars":2}},"extra":"1e400"})",
         0.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 100));
        const PlayerProfile profile = load(c.json);
        // READ shows that the values came from this file; a fallback would have reported DAMAGED.
        EXPECT_EQ(profile.profile_state, PlayerProfile::FileState::READ);
        EXPECT_EQ(profile.cat_id, "bomb");
        EXPECT_EQ(profile.music_volume, c.music);
        EXPECT_EQ(profile.stars_for("first_throw"), c.first_throw_stars);
    }
    // What is still not JSON still damages the file, even deep inside a value.
    for (const std::string& broken :
         {std::string(R"({"version":1,"cat":"bomb","x":1e400)"),
          R"({"version":1,"cat":"bomb","x":)" + std::string(300, '[') + "1,," + std::string(300, ']') + "}",
          std::string(R"({"version":1e400,"cat":"bomb"})")}) {
        // The first text lacks its closing brace, the second has a doubled comma below 300
        // brackets, and the third has a version that overflows. The version decides about the
        // whole file, so there the overflow costs more than its own key.
        EXPECT_EQ(load(broken).profile_state, PlayerProfile::FileState::DAMAGED) << broken.substr(0, 40);
    }
}

// Such a profile lives in memory. Loading gives the defaults, and saving reports success without
// writing, so callers need no special case for it.
TEST_F(PlayerProfileTest, AProfileWithoutPathNeverTouchesAFile) {
    // Lies at the default path, where a profile without a path must not end up by mistake.
    write_all(path(), R"({"version":1,"cat":"ghost"})");
    PlayerProfile profile("");
    profile.load_data();
    EXPECT_EQ(profile.cat_id, "classic");
    profile.cat_id = "bomb";
    EXPECT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.record_win("first_throw", 1, 3), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.record_editor_win(), ErrorCode::SUCCESS);
    EXPECT_EQ(read_all(path()), R"({"version":1,"cat":"ghost"})");
    // Counts the entries of the data folder: the file written above is still the only one, so no
    // backup or temporary file was added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_dir.path()), {}), 1);
}

TEST_F(PlayerProfileTest, RecordWinKeepsTheMostStarsAndTheFewestShots) {
    PlayerProfile profile(path());
    // Stars and shots are improved separately. After 5 shots with 3 stars and then 4 shots with 2
    // stars, the record is 3 stars and 4 shots, a pair that no single win had.
    EXPECT_EQ(profile.record_win("first_throw", 5, 3), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.record_win("first_throw", 4, 2), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.stars_for("first_throw"), 3);
    EXPECT_EQ(profile.best_shots_for("first_throw"), 4);
    // Worse in both values, so the record stays as it is, but the call still succeeds.
    EXPECT_EQ(profile.record_win("first_throw", 6, 1), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.best_shots_for("first_throw"), 4);

    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_EQ(loaded.stars_for("first_throw"), 3);
    EXPECT_EQ(loaded.best_shots_for("first_throw"), 4);
}

TEST_F(PlayerProfileTest, RecordWinRefusesBadArgumentsAndWritesNothing) {
    // Each row breaks one rule: the level needs an id, shots go from 0 to 20 and stars from 1 to
    // 3. These are the limits that loading applies to stored results.
    const struct {
        const char* id;
        int shots;
        int stars;
    } cases[] = {{"", 1, 1},
                 {"first_throw", -1, 1},
                 {"first_throw", 21, 1},
                 {"first_throw", 1, 0},
                 {"first_throw", 1, 4}};
    for (const auto& c : cases) {
        PlayerProfile profile(path());
        EXPECT_EQ(profile.record_win(c.id, c.shots, c.stars), ErrorCode::INVALID_PARAMETER);
        // The arguments are checked before anything changes, so a refused win leaves no entry, no
        // reward and no file.
        EXPECT_TRUE(profile.results.empty());
        EXPECT_TRUE(profile.rewards.empty());
        EXPECT_FALSE(std::filesystem::exists(path()));
    }
    PlayerProfile profile(path());
    EXPECT_EQ(profile.record_win("first_throw", 0, 1), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.record_win("first_throw", 20, 3), ErrorCode::SUCCESS);
    // The 0 from the first win is a real count and beats the 20. It must not be taken for "no
    // shots recorded yet".
    EXPECT_EQ(profile.best_shots_for("first_throw"), 0);
}

TEST_F(PlayerProfileTest, AnEditorWinGrantsTheAuthorRewardOnce) {
    PlayerProfile profile(path());
    EXPECT_EQ(profile.record_editor_win(), ErrorCode::SUCCESS);
    EXPECT_EQ(profile.record_editor_win(), ErrorCode::SUCCESS);
    // The second win succeeds but adds no second entry, so calling this after each editor win is
    // fine.
    EXPECT_EQ(profile.rewards, std::vector<std::string>{"yard_author"});
    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_EQ(loaded.rewards, std::vector<std::string>{"yard_author"});
}

TEST_F(PlayerProfileTest, UnknownLevelIdsStayInTheResults) {
    // The id is not one of the campaign's levels. It is kept through load and save all the same,
    // so a level that has gone from the game does not cost the player the record.
    PlayerProfile profile = load(R"({"version":1,"results":{"old_level":{"stars":2,"shots":3}}})");
    ASSERT_EQ(profile.save_data(), ErrorCode::SUCCESS);
    PlayerProfile loaded(path());
    loaded.load_data();
    EXPECT_EQ(loaded.stars_for("old_level"), 2);
    EXPECT_TRUE(loaded.rewards.empty()) << "a record outside the campaign earns nothing";
}

TEST(DesktopPreferences, BindsOnlyAllowedFreeKeys) {
    const auto keys = DesktopPreferences::DEFAULT_KEYS;
    // The key is a long long, so a value beyond 32 bits reaches the check whole: 1 << 33 cut to 32
    // bits would be 0. An action outside 0 to 3 is refused, as is a key that another action holds,
    // while binding an action to the key it already has succeeds.
    const struct {
        int action;
        long long key;
        ErrorCode result;
    } cases[] = {
        {1, keys[0], ErrorCode::ALREADY_IN_USE},  // restart to E while ability holds E
        {0, keys[0], ErrorCode::SUCCESS},         // ability to its own key
        {3, keys[2], ErrorCode::ALREADY_IN_USE},
        {-1, 26, ErrorCode::INVALID_PARAMETER},
        {4, 26, ErrorCode::INVALID_PARAMETER},
        {0, 41, ErrorCode::INVALID_PARAMETER},  // Escape
        {0, 58, ErrorCode::INVALID_PARAMETER},  // F1
        {0, 0, ErrorCode::INVALID_PARAMETER},
        {0, 1LL << 33, ErrorCode::INVALID_PARAMETER},
        {2, 39, ErrorCode::SUCCESS},  // the digit 0
        {3, 82, ErrorCode::SUCCESS},  // Up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.action << " " << c.key);
        // New preferences for each row, so a binding from one row cannot make a key count as taken
        // in the next.
        DesktopPreferences desktop;
        EXPECT_EQ(desktop.bind_key(c.action, c.key), c.result);
        DesktopPreferences::Keys expected = keys;
        // A success changes one slot and a refusal none. The index is used just for rows that
        // succeed, and their actions lie within 0 to 3.
        if (c.result == ErrorCode::SUCCESS) expected[static_cast<size_t>(c.action)] = static_cast<int>(c.key);
        EXPECT_EQ(desktop.keys, expected);
    }
}

TEST(DesktopPreferences, AllowsLettersDigitsSpaceEditingKeysAndArrowsOnly) {
    int allowed = 0;
    // Starts below zero and goes well past the accepted keys, so the sum also shows that nothing
    // extra is let in.
    for (int key = -5; key < 600; ++key) allowed += DesktopPreferences::allowed_key(key) ? 1 : 0;
    // 45 keys: 26 letters, 10 digits, the space bar, 4 editing keys and 4 arrows.
    EXPECT_EQ(allowed, 26 + 10 + 1 + 4 + 4);
    for (int key : DesktopPreferences::DEFAULT_KEYS) EXPECT_TRUE(DesktopPreferences::allowed_key(key));
}

}  // namespace
}  // namespace khv::game

namespace khv::game {
namespace {

using platform::InputEventKey;
using platform::InputMap;
using platform::Key;

// Sets the physical key, which is what the bindings are matched by, and leaves the other fields at
// their defaults.
InputEventKey press(Key key) {
    InputEventKey event;
    event.physical_key = key;
    event.pressed = true;
    return event;
}

TEST(DesktopPreferences, InstallsTheBindingsIntoTheInputActions) {
    // The map is one object shared by the whole process, so what this test installs would stay for
    // later tests. The last line takes the four actions out again.
    InputMap& input = InputMap::singleton();
    // Whatever was bound before is replaced, not added to.
    input.add_action("ability");
    input.action_add_event("ability", *InputMap::key_event(Key::Q));

    DesktopPreferences desktop;
    // Action 2 is pause. Its default key, Space, must stop working once the bindings are applied,
    // while Escape keeps pausing beside the chosen key.
    ASSERT_EQ(desktop.bind_key(2, static_cast<int>(Key::P)), ErrorCode::SUCCESS);
    desktop.apply_input();
    const struct {
        const char* action;
        Key key;
        bool matches;
    } cases[] = {
        {"ability", Key::E, true},         {"ability", Key::Q, false},      {"restart", Key::R, true},
        {"pause", Key::P, true},           {"pause", Key::ESCAPE, true},    {"pause", Key::SPACE, false},
        {"camera_reset", Key::HOME, true}, {"camera_reset", Key::E, false}, {"restart", Key::ESCAPE, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input.event_is_action(press(c.key), c.action), c.matches)
            << c.action << " " << platform::key_display_name(c.key);
    }
    // Each action answers to its pad button too, on any pad; A (the launch) and B (back) stay free.
    const struct {
        const char* action;
        platform::JoyButton button;
        bool matches;
    } pad_cases[] = {
        {"ability", platform::JoyButton::X, true},      {"restart", platform::JoyButton::BACK, true},
        {"pause", platform::JoyButton::START, true},    {"camera_reset", platform::JoyButton::Y, true},
        {"ability", platform::JoyButton::A, false},     {"pause", platform::JoyButton::B, false},
        {"restart", platform::JoyButton::START, false},
    };
    for (const auto& c : pad_cases) {
        platform::InputEventJoypadButton pad;
        // A device number other than 0, to show that the buttons are not tied to the first pad.
        pad.device = 3;
        pad.button = c.button;
        pad.pressed = true;
        EXPECT_EQ(input.event_is_action(pad, c.action), c.matches)
            << c.action << " " << platform::joy_button_display_name(c.button);
    }
    // The key comes first, so the key's name is what the keyboard hints read.
    EXPECT_NE(dynamic_cast<const platform::InputEventKey*>(input.action_events("ability").front().get()),
              nullptr);
    // The chosen key and the pad button. Pause has a third event, the fixed Escape key. The Q
    // bound at the start would show up here as one too many.
    EXPECT_EQ(input.action_events("ability").size(), 2u);
    EXPECT_EQ(input.action_events("pause").size(), 3u);

    // Applying twice changes nothing; rebinding moves the action off its old key.
    desktop.apply_input();
    // Still three: applying clears an action's events before adding them, so it can be called
    // after each change of a key.
    EXPECT_EQ(input.action_events("pause").size(), 3u);
    ASSERT_EQ(desktop.bind_key(0, static_cast<int>(Key::UP)), ErrorCode::SUCCESS);
    desktop.apply_input();
    // bind_key alone does not reach the input map. The old key stops and the new one starts
    // working with the apply_input call above.
    EXPECT_FALSE(input.event_is_action(press(Key::E), "ability"));
    EXPECT_TRUE(input.event_is_action(press(Key::UP), "ability"));
    for (const char* action : {"ability", "restart", "pause", "camera_reset"}) input.erase_action(action);
}

TEST(DesktopPreferences, NamesTheBoundKeys) {
    DesktopPreferences desktop;
    EXPECT_EQ(desktop.key_name(0), "E");
    EXPECT_EQ(desktop.key_name(2), "Space");
    EXPECT_EQ(desktop.key_name(3), "Home");
    // An action outside 0 to 3 gives an empty name and is not used as an index into the keys.
    EXPECT_EQ(desktop.key_name(4), "");
    EXPECT_EQ(desktop.key_name(-1), "");
    ASSERT_EQ(desktop.bind_key(1, static_cast<int>(Key::NUM_7)), ErrorCode::SUCCESS);
    // Compared with the platform's own name for the key, so the test does not depend on its
    // wording.
    EXPECT_EQ(desktop.key_name(1), platform::key_display_name(Key::NUM_7));
    // Without this, two empty names would also pass the comparison above.
    EXPECT_FALSE(desktop.key_name(1).empty());
}

}  // namespace
}  // namespace khv::game
