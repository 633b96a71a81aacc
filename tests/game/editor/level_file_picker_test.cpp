// The game's own file picker behind the desktop services on a machine without a display.
#include "game/editor/level_file_picker.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/editor/level_exchange_services.h"
#include "platform/io/files.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/line_edit.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

class LevelFilePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = ui.tree.root()->add_child(std::make_unique<Control>("Host"));
        services = std::make_unique<DesktopExchangeServices>(*host);
        for (const char* name : {"b.khblevel", "a.khblevel", ".hidden.khblevel", "notes.txt", "khblevel"})
            EXPECT_EQ(Files::write_file(folder / name, "{}"), ErrorCode::SUCCESS);
    }
    void TearDown() override {
        services.reset();
        ui.tree.root()->remove_child(host).reset();
    }
    // Asks for a file and points the picker at the test's folder.
    void ask(bool save) {
        FileDialogRequest request{save,         save ? "Сохранить файл" : "Открыть файл",
                                  "*.khblevel", "Уровень",
                                  "",           save ? "level.khblevel" : ""};
        answers = 0;
        services->choose_file(request, [this](std::optional<std::string> path) {
            ++answers;
            answer = std::move(path);
        });
        ASSERT_NE(services->picker(), nullptr) << "no display: the game's own picker opens";
        ASSERT_TRUE(services->picker()->is_open());
        services->picker()->set_folder(folder.path());
    }

    test::TempFolder folder;
    UiFixture ui;
    Control* host = nullptr;
    std::unique_ptr<DesktopExchangeServices> services;
    std::optional<std::string> answer;
    int answers = 0;
};

TEST_F(LevelFilePickerTest, OpeningListsTheFoldersLevelFilesAndAPressChoosesOne) {
    ask(false);
    LevelFilePicker* picker = services->picker();
    EXPECT_EQ(picker->files(), (std::vector<std::string>{"a.khblevel", "b.khblevel"}));
    EXPECT_FALSE(picker->name_field()->is_visible());
    picker->file_buttons()[1]->press();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, folder / "b.khblevel");
    EXPECT_FALSE(picker->is_open());
    EXPECT_FALSE(services->is_choosing());
}

TEST_F(LevelFilePickerTest, SavingTakesTheTypedNameWithTheExtensionAndCancellingGivesNothing) {
    ask(true);
    LevelFilePicker* picker = services->picker();
    EXPECT_EQ(picker->name_field()->text(), "level.khblevel");
    picker->name_field()->set_text("  мой двор ");
    picker->choose();
    EXPECT_EQ(answer, folder / "мой двор.khblevel");

    // A name that would leave the folder is no name.
    ask(true);
    picker->name_field()->set_text("../elsewhere");
    picker->choose();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());

    ask(false);
    services->picker()->close();
    services->picker()->cancelled.emit();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());

    // A folder that cannot be listed shows no files.
    ask(false);
    picker->set_folder(folder / "missing");
    EXPECT_TRUE(picker->files().empty());
}

TEST_F(LevelFilePickerTest, ANewRequestEndsThePendingOneAsCancelled) {
    ask(false);
    int first = 0;
    std::optional<std::string> first_answer = std::string("unset");
    services->choose_file({}, [&](std::optional<std::string> p) {
        ++first;
        first_answer = p;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(services->is_choosing());
    services->picker()->set_folder(folder.path());
    services->picker()->file_buttons()[0]->press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(first_answer, folder / "a.khblevel");
}

}  // namespace
}  // namespace khv::game
