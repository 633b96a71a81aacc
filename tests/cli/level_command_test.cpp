/*
 * Runs the `level` subcommands as a separate process and compares their exit codes and output with
 * what the level classes give when called directly in the test. Levels are written to a temporary
 * folder as records or exchange files, or passed on standard input, and the answer is read back
 * from the two output streams. The test process and the program share one data folder through the
 * environment, so the test can look into the library that an import has just changed. Exit code 0
 * means done, 1 a refused input and 2 a wrong command line.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_fixtures.h"
#include "game/levels/level_library.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

using game::LevelDefinition;
using game::LevelExchange;
using game::LevelLibrary;
using game::LevelRecord;
using platform::ErrorCode;
using platform::Files;

class LevelCommandTest : public ::testing::Test {
protected:
    // Set in the test's own environment because the LevelLibrary calls made here must see the same
    // library as the program. The `data` subfolder keeps the input files, written one level up,
    // out of that library.
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", (_dir.path() + "/data").c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    // Checks with EXPECT rather than ASSERT, because a failed ASSERT returns without a value and
    // this method has to return the path.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = Files::join(_dir.path(), name);
        EXPECT_EQ(Files::write_file(path, text), ErrorCode::SUCCESS);
        return path;
    }
    // Keeps a path with spaces as one argument; the path must have no single quote of its own.
    std::string quoted(const std::string& path) { return "'" + path + "'"; }

    TempDir _dir;
};

TEST_F(LevelCommandTest, ValidateNamesTheFirstFailingRule) {
    // Two fields are changed, but the expected output has one line, about the shots: 30 lies
    // outside 1 to 20. The command stops at one rule instead of listing them all.
    LevelDefinition invalid = small_level();
    invalid.biome = "moon";
    invalid.shots = 30;
    struct Case {
        std::string file;
        int exit_code;
        std::string output;
    };
    // An empty `output` stands for a message whose wording is not fixed here; it must still not be
    // empty.
    const std::vector<Case> cases = {
        {write("good.json", LevelRecord::text(small_level())), 0, "valid\n"},
        {write("good.khblevel", LevelExchange::document(small_level())), 0, "valid\n"},
        {write("bad.json", LevelRecord::text(invalid)), 1, "shots must be 1 to 20\n"},
        {LevelLibrary::builtin_path("kennel_yard"), 0, "valid\n"},
        {write("garbage.txt", "hello"), 1, ""},
        {_dir.path() + "/missing.json", 1, ""},
    };
    for (const Case& c : cases) {
        const CommandResult r = run_khvostoboi("level validate " + quoted(c.file));
        EXPECT_EQ(r.exit_code, c.exit_code) << c.file << ": " << r.err;
        // A verdict of "valid" comes on standard output and a refusal on the error stream, so the
        // exit code decides which one is compared.
        const std::string& shown = c.exit_code == 0 ? r.out : r.err;
        if (c.output.empty()) {
            EXPECT_FALSE(shown.empty()) << c.file;
        } else {
            EXPECT_EQ(shown, c.output) << c.file;
        }
    }
}

TEST_F(LevelCommandTest, FingerprintEncodeAndDecodeAgreeWithTheLibrary) {
    LevelDefinition level = small_level();
    // Gives the level an author's completion, so the comparisons below also cover a level that
    // carries one.
    level.record_author_completion(1, "heavy", "scout");
    const std::string record = write("level.json", LevelRecord::text(level));

    const CommandResult fingerprint = run_khvostoboi("level fingerprint " + quoted(record));
    EXPECT_EQ(fingerprint.exit_code, 0);
    EXPECT_EQ(fingerprint.out, level.gameplay_fingerprint() + "\n");

    const CommandResult encoded = run_khvostoboi("level encode " + quoted(record));
    EXPECT_EQ(encoded.exit_code, 0);
    EXPECT_EQ(encoded.out, LevelExchange::encode(level) + "\n");

    // Blank space around a code, as left by copying it from a message, must not matter: this file
    // has a line break and two spaces before the code and two line breaks after it.
    const std::string code = write("code.txt", "\n  " + encoded.out + "\n");
    // A file, `-` and no argument at all must decode alike; the last two take the code from
    // standard input. The list's type is deduced, so each item has to be a std::string.
    for (const std::string& args :
         {"level decode " + quoted(code), std::string("level decode -"), std::string("level decode")}) {
        const CommandResult decoded = run_khvostoboi(args, encoded.out);
        EXPECT_EQ(decoded.exit_code, 0) << args;
        EXPECT_EQ(decoded.out, LevelExchange::document(level) + "\n") << args;
    }

    // A level without dogs breaks the rules, so no code may be printed for it, not even a partial
    // one.
    LevelDefinition invalid = level;
    invalid.dog_positions.clear();
    const CommandResult refused =
        run_khvostoboi("level encode " + quoted(write("bad.json", LevelRecord::text(invalid))));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
}

TEST_F(LevelCommandTest, DecodeReportsDamagedCodes) {
    const std::string code = LevelExchange::encode(small_level());
    // Four kinds of damage: the five-character prefix in lower case, the last character lost,
    // nothing at all, and a right prefix with a body too short to be a level. All get the same
    // message.
    for (const std::string& input : {std::string("khb1:") + code.substr(5), code.substr(0, code.size() - 1),
                                     std::string(""), std::string("KHB1:AAAA")}) {
        const CommandResult r = run_khvostoboi("level decode -", input);
        EXPECT_EQ(r.exit_code, 1) << input.substr(0, 20);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Код повреждён или создан другой версией игры.\n");
    }
}

TEST_F(LevelCommandTest, ImportSavesCodesAndFilesToTheLibrary) {
    const LevelDefinition level = small_level();
    const CommandResult from_code = run_khvostoboi("level import -", LevelExchange::encode(level) + "\n");
    ASSERT_EQ(from_code.exit_code, 0) << from_code.err;
    // The program prints the new level's path and a line break; the break is cut off to get the
    // path.
    const std::string path = from_code.out.substr(0, from_code.out.size() - 1);
    EXPECT_TRUE(LevelLibrary::is_library_path(path)) << path;
    const std::optional<LevelDefinition> saved = LevelLibrary::load_level(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gameplay_fingerprint(), level.gameplay_fingerprint());

    const std::string file = write("shared.khblevel", LevelExchange::document(level));
    const CommandResult from_file = run_khvostoboi("level import " + quoted(file));
    ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
    // Importing the same level again makes a second entry under another path instead of replacing
    // the first, hence the count of 2.
    EXPECT_NE(from_file.out, from_code.out);
    EXPECT_EQ(LevelLibrary::list_levels().size(), 2u);

    const CommandResult bad_code = run_khvostoboi("level import -", "KHB1:!!!!");
    EXPECT_EQ(bad_code.exit_code, 1);
    EXPECT_EQ(bad_code.err, "Код повреждён или создан другой версией игры.\n");
    const CommandResult bad_file = run_khvostoboi("level import " + quoted(write("x.khblevel", "{}")));
    EXPECT_EQ(bad_file.exit_code, 1);
    EXPECT_EQ(bad_file.err, "Не удалось открыть уровень. Файл отсутствует или содержит ошибки.\n");
    // Neither refused import has left an entry behind.
    EXPECT_EQ(LevelLibrary::list_levels().size(), 2u);
    EXPECT_EQ(run_khvostoboi("level").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("level frobnicate x").exit_code, 2);
}

TEST_F(LevelCommandTest, ReviewListsEachIssueInOrderWithItsRussianTextThenTheCount) {
    // Dog 1 stands 40 px from dog 0 (overlap); block 1 floats; both as a record and as an exchange file.
    LevelDefinition level;
    level.title = "Проверка";
    level.dog_positions = {{800.0f, 595.0f}, {840.0f, 595.0f}};
    level.block_positions = {{600.0f, 600.0f}, {1000.0f, 300.0f}};
    level.block_sizes = {{40.0f, 40.0f}, {40.0f, 40.0f}};
    // A line holds the issue's kind and two numbers, then a tab and the text. The second number
    // counts from 0 while the text counts from 1, so 1 is shown as "Собака 2" and "Блок 2". The
    // last line is the number of issues.
    const std::string expected =
        "overlap 0 1\tСобака 2 · Объекты пересекаются: раздвинь их, чтобы избежать резкого толчка на "
        "старте.\n"
        "unsupported 1 1\tБлок 2 · Не видно опоры: объект может упасть до первого броска.\n"
        "2\n";
    for (const std::string& file :
         {write("r.json", LevelRecord::text(level)), write("r.khblevel", LevelExchange::document(level))}) {
        const CommandResult r = run_khvostoboi("level review " + quoted(file));
        // Issues are advice, not errors: a level that has some still exits with 0. Exit code 1 is
        // kept for a level that cannot be read or breaks a rule, as at the end of this test.
        EXPECT_EQ(r.exit_code, 0) << file << ": " << r.err;
        EXPECT_EQ(r.out, expected) << file;
    }
    const CommandResult clean =
        run_khvostoboi("level review " + quoted(LevelLibrary::builtin_path("level_01")));
    EXPECT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_FALSE(clean.out.empty());

    LevelDefinition invalid = level;
    invalid.shots = 0;
    for (const std::string& file : {write("bad.json", LevelRecord::text(invalid)),
                                    write("junk.khblevel", "{"), _dir.path() + "/missing.khblevel"}) {
        const CommandResult r = run_khvostoboi("level review " + quoted(file));
        EXPECT_EQ(r.exit_code, 1) << file;
        EXPECT_TRUE(r.out.empty()) << file;
        EXPECT_FALSE(r.err.empty()) << file;
    }
}

}  // namespace
}  // namespace khv::testing
