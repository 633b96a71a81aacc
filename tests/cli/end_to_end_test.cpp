// The game's roads played end to end: the real program under `play --headless --script`, a fresh data
// folder each, input given as a player's mouse and keys.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::testing {
namespace {

// One playthrough for the table below; `name` labels its failures, and an empty `lang` means the
// road does not depend on the system's language.
struct Road {
    std::string name;
    std::string script;
    std::string lang = {};  // the system's LANG; the suite's own has no language
};

class EndToEndTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so `data` already has its path when
    // `data_dir` takes it. Keep the folders declared before the variables.
    EndToEndTest() : data_dir("KHVOSTOBOI_DATA_DIR", data.path()), audio("KHVOSTOBOI_AUDIO", "none") {}

    CommandResult play(const std::string& script) {
        // The stream is a temporary, closed at the end of this statement, so the script is whole
        // on disk before the program opens it. Each call overwrites the last script, and the file
        // name shows up in errors such as `road.txt:5:`.
        const std::string path = scripts.path() + "/road.txt";
        std::ofstream(path, std::ios::binary) << script;
        return run_khvostoboi("play --headless --script '" + path + "'");
    }
    // Reads from the fixture's own folder. A missing file gives an empty string, so a search in it
    // fails the test instead of crashing.
    std::string profile_text() const {
        std::ifstream in(data.path() + "/profile.json", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir data;
    TempDir scripts;
    ScopedEnv data_dir;
    ScopedEnv audio;
};

// Where the control that shows `text` lies on a screen that `ui-tree` prints: its centre in screen px.
std::optional<std::pair<int, int>> centre_of(const std::string& tree, const std::string& text) {
    std::istringstream lines(tree);
    std::string line;
    // The quotes make the whole text match: "Играть" does not find a control that shows "Играть
    // ›".
    const std::string quoted = "\"" + text + "\"";
    while (std::getline(lines, line)) {
        const size_t at = line.find(quoted);
        if (at == std::string::npos) continue;
        int x = 0, y = 0, w = 0, h = 0;
        // The place is the last field of the line, as x,y,w,h. With `100,40,50,21` the result is
        // 125,50, since halves are cut. A line whose last field is not four numbers is passed over
        // and the search goes on.
        if (std::sscanf(line.c_str() + line.rfind(' ') + 1, "%d,%d,%d,%d", &x, &y, &w, &h) == 4)
            return std::pair{x + w / 2, y + h / 2};
    }
    return std::nullopt;
}

TEST_F(EndToEndTest, ThePlayersRoadsThroughTheGame) {
    // The drag from 280,471 to 180,516 is (-100, 45), about 109.7 px long. Divided by that length
    // it gives the -0.912,0.41 of the game pad road, so both aim the same way.
    const std::vector<Road> roads = {
        {"a first start in a German system speaks German",
         "expect Spielen  ›\nexpect Kampagne\nexpect-not Играть  ›\n", "de_DE.UTF-8"},
        {"level 1 won with one pull: its card shows the stars and the next level opens",
         "click Играть  ›\n"
         "wait 0.5\n"
         "# The cat rests at (280, 471); pulled back by (-100, 45) it clears the yard.\n"
         "drag 280,471 180,516 0.3\n"
         "wait-for Победа за кошками!\n"
         "click В главное меню\n"
         "expect Продолжить  ›\n"
         "click Кампания\n"
         "expect ★★★  ·  Рекорд: 1 выстр.\n"
         "expect Переиграть  ›\n"
         "click На уровень  ›\n"
         "wait 0.5\n"
         "expect Трюк в воздухе\n"},
        {"the sandbox: roster, a free fight, back to the roster and to the menu",
         "click Песочница  ·  Выбрать героев  ›\n"
         "click Свободный бой\n"
         "wait 0.5\n"
         "expect Запусти кота\n"
         "key Back\n"
         "expect Передышка\n"
         "key Back\n"
         "expect-not Передышка\n"
         "click Пауза\n"
         "click К песочнице\n"
         "expect Свободный бой\n"
         "key Back\n"
         "expect Играть  ›\n"},
        {"a language change rebuilds the menu in that language with the focus on the picker",
         "click Кампания\n"
         "click Русский\n"
         "click Deutsch\n"
         "expect KAMPAGNE  /  DREI WELTEN\n"
         "expect-focus Deutsch\n"},
        {"back with a pop-up open over a dialog closes the pop-up only",
         "click Редактор\n"
         "click Правила двора\n"
         "click За домом\n"
         "expect Горные тропы\n"
         "key Back\n"
         "expect-not Горные тропы\n"
         "expect Лимит на три звезды\n"
         "key Back\n"
         "expect-not Лимит на три звезды\n"},
        {"level 1 won with the game pad alone, its hints naming the pad's buttons",
         "pad press D-pad down\n"
         "expect-focus Играть  ›\n"
         "pad press A\n"
         "wait 0.5\n"
         "expect Шаг 1/2. Отведи левый стик, чтобы натянуть рогатку.\n"
         "expect Рывок  ·  X\n"
         "# The stick leant all the way back and down: the pull of the mouse's (-100, 45), cut to 105 px.\n"
         "pad stick -0.912,0.41\n"
         "expect Шаг 2/2. Наведи точки стиком на собаку и нажми A.\n"
         "pad press A\n"
         "pad stick 0,0\n"
         "wait-for Победа за кошками!\n"
         "pad press D-pad down\n"
         "expect-focus Следующий уровень\n"
         "pad press A\n"
         "wait 0.5\n"
         "expect Трюк в воздухе\n"
         "pad press B\n"
         "expect Передышка\n"},
        {"of two screens asked for in one frame only the first opens",
         "click Песочница  ·  Выбрать героев  ›\n"
         "same-frame click Играть  ›\n"
         "expect Свободный бой\n"
         "wait 0.5\n"
         "expect-not Запусти кота\n"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // A folder for each road keeps a win in one from changing the next, whose script may
        // expect the "Играть  ›" of a first start.
        TempDir fresh;
        const ScopedEnv own_data("KHVOSTOBOI_DATA_DIR", fresh.path());
        // A non-empty LC_ALL outranks LANG, so it has to be empty for a road's LANG to count. The
        // other roads get C.UTF-8, which names no language, whatever the machine is set to.
        const ScopedEnv all("LC_ALL", road.lang.empty() ? "C.UTF-8" : "");
        const ScopedEnv lang("LANG", road.lang);
        const CommandResult r = play(road.script);
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
}

TEST_F(EndToEndTest, AWinIsInTheProfileAfterTheRoad) {
    const CommandResult r =
        play("click Играть  ›\nwait 0.5\ndrag 280,471 180,516 0.3\nwait-for Победа за кошками!\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(profile_text().find("\"stars\":3"), std::string::npos) << profile_text();
}

TEST_F(EndToEndTest, BackLeadsFromAPageToTheHomePageAndFromThereOutOfTheGame) {
    const CommandResult r = play("click Кампания\nkey Back\nexpect Играть  ›\nkey Back\nwait 0.1\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("road.txt:5: wait: the game has quit"), std::string::npos) << r.err;
}

TEST_F(EndToEndTest, ALockedLevelCardRefusesAPress) {
    // Where the locked card's button is, as the campaign page shows on a first start.
    const CommandResult tree = run_khvostoboi("ui-tree --screen campaign");
    ASSERT_EQ(tree.exit_code, 0) << tree.err;
    ASSERT_NE(tree.out.find("\"Пройди уровень 1\" disabled"), std::string::npos) << tree.out;
    const auto locked = centre_of(tree.out, "Пройди уровень 1");
    ASSERT_TRUE(locked.has_value());
    // A `click` by text fails on a disabled control, so the press goes to a point instead. Both
    // runs leave out --size; the point is right only while they lay the page out at the same size.
    const std::string tap =
        "tap " + std::to_string(locked->first) + "," + std::to_string(locked->second) + "\n";
    const CommandResult r =
        play("click Кампания\n" + tap + "wait 0.5\nexpect КАМПАНИЯ  /  ТРИ МИРА\nexpect-not Запусти кота\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
}  // namespace khv::testing
