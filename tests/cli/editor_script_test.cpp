// The editor's road end to end, under `play --headless --script`: from the main menu to the editor, a
// two-dog yard built with the mouse, test-played and won, saved, reopened from the library, and the draft
// recovered at the next start.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace khv::testing {
namespace {

// From the home page of the main menu.
constexpr const char* TO_EDITOR = "click Редактор\nexpect Редактор уровней\n";

class EditorScriptTest : public ::testing::Test {
protected:
    EditorScriptTest() : data_dir("KHVOSTOBOI_DATA_DIR", data.path()), audio("KHVOSTOBOI_AUDIO", "none") {}

    CommandResult play(const std::string& script) {
        const std::string path = scripts.path() + "/editor.txt";
        std::ofstream(path, std::ios::binary) << script;
        return run_khvostoboi("play --headless --script '" + path + "' --size 1280x720");
    }
    // Where the canvas shows a world point, from the canvas's place on the screen (screen px).
    std::string at(float wx, float wy) const {
        const float scale = std::min(canvas_w / 1280.0f, canvas_h / 720.0f);
        const float ox = canvas_x + (canvas_w - 1280.0f * scale) / 2;
        const float oy = canvas_y + (canvas_h - 720.0f * scale) / 2;
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d", static_cast<int>(ox + wx * scale + 0.5f),
                      static_cast<int>(oy + wy * scale + 0.5f));
        return text;
    }

    TempDir data;
    TempDir scripts;
    ScopedEnv data_dir;
    ScopedEnv audio;
    float canvas_x = 0, canvas_y = 0, canvas_w = 0, canvas_h = 0;
};

TEST_F(EditorScriptTest, BuildTestPlayWinSaveReopenAndRecover) {
    // Where the canvas is, as the player sees it.
    const CommandResult look = play(std::string(TO_EDITOR) + "tree\n");
    ASSERT_EQ(look.exit_code, 0) << look.err;
    const size_t line = look.out.find("LevelCanvas ");
    ASSERT_NE(line, std::string::npos) << look.out;
    ASSERT_EQ(std::sscanf(look.out.c_str() + line, "LevelCanvas %f,%f,%f,%f", &canvas_x, &canvas_y, &canvas_w,
                          &canvas_h),
              4);
    ASSERT_GT(canvas_w, 320.0f);

    const std::string won_shot = scripts.path() + "/won.png";
    const CommandResult built =
        play(std::string(TO_EDITOR) +
             "click Новый\n"
             "click + Собака\n"
             "tap " +
             at(600, 595) +
             "\n"
             "click + Собака\n"
             "tap " +
             at(700, 595) +
             "\n"
             "expect Есть изменения · собак: 2 · будок: 0 · блоков: 0\n"
             // Undo and redo of the second dog.
             "click Отменить\n"
             "expect Есть изменения · собак: 1 · будок: 0 · блоков: 0\n"
             "click Вернуть\n"
             "expect Есть изменения · собак: 2 · будок: 0 · блоков: 0\n"
             // A drag that stays within the tremor leaves the dog where it is.
             "drag " +
             at(700, 595) + " " + at(701, 595) +
             " 0.2\n"
             "click Испытать  →\n"
             "expect Проба  /  Новый двор\n"
             "wait 1\n"
             "drag 280,470 200,480 0.5\n"
             "wait 6\n"
             "expect Победа за кошками!\n"
             "shot " +
             won_shot +
             "\n"
             "click Вернуться в редактор\n"
             "expect Есть изменения · собак: 2 · будок: 0 · блоков: 0 · Пройден автором\n"
             "click Сохранить\n"
             "expect Сохранено на устройстве · Новый двор\n"
             "click Новый\n"
             "expect Черновик · собак: 0 · будок: 0 · блоков: 0 · Добавь хотя бы одну собаку\n"
             "click Открыть\n"
             "expect Мои уровни\n"
             "click Собак: 2 · выстрелов: 4\n"
             "expect Сохранено · собак: 2 · будок: 0 · блоков: 0 · Пройден автором\n"
             "drag " +
             at(600, 595) + " " + at(650, 595) +
             " 0.3\n"
             "expect Есть изменения · собак: 2 · будок: 0 · блоков: 0\n"
             "expect-not Пройден автором\n"
             "wait 1\n");
    ASSERT_EQ(built.exit_code, 0) << built.out << built.err;
    EXPECT_TRUE(std::ifstream(won_shot).good());

    // The next start finds the draft as it was left: the moved dog, dirty, marked as recovered.
    const CommandResult again =
        play(std::string(TO_EDITOR) +
             "expect Черновик восстановлен · Есть изменения · собак: 2 · будок: 0 · блоков: 0\n"
             "expect Новый двор\n");
    EXPECT_EQ(again.exit_code, 0) << again.out << again.err;
}

}  // namespace
}  // namespace khv::testing
