// The browser's exchange services where no page answers (the desktop test run): every clipboard request
// is refused at once, saving hands the written file to a download that cannot start, and opening falls
// back to the game's own picker. The page's own answers are checked in the browser (./test web).
#include "game/editor/web_exchange_services.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/editor/level_file_picker.h"
#include "platform/io/files.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

class WebExchangeServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = ui.tree.root()->add_child(std::make_unique<Control>("Host"));
        services = std::make_unique<WebExchangeServices>(*host, passing);
    }
    void TearDown() override {
        services.reset();
        ui.tree.root()->remove_child(host).reset();
    }
    void choose(FileDialogRequest request) {
        answers = 0;
        services->choose_file(request, [this](const FileChoice& choice) {
            ++answers;
            answer = choice.outcome == FileChoice::Outcome::CHOSEN ? std::optional<std::string>(choice.path)
                                                                   : std::nullopt;
        });
    }

    test::TempFolder folder;
    std::string passing = folder / "passing";
    UiFixture ui;
    Control* host = nullptr;
    std::unique_ptr<WebExchangeServices> services;
    std::optional<std::string> answer;
    int answers = 0;
};

TEST_F(WebExchangeServicesTest, WithoutAPageTheClipboardIsRefusedAtOnce) {
    int reads = 0, writes = 0;
    services->read_clipboard([&](LevelExchangeServices::ClipboardRead read) {
        ++reads;
        EXPECT_TRUE(read.refused);
        EXPECT_TRUE(read.text.empty());
    });
    services->write_clipboard("KHB1:AAAA", [&](bool written) {
        ++writes;
        EXPECT_FALSE(written);
    });
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(services->is_waiting());
}

TEST_F(WebExchangeServicesTest, SavingWritesInThePassingFolderUnderThePlainProposedName) {
    const struct {
        std::string proposed, kept;
    } cases[] = {{"level.khblevel", "level.khblevel"},
                 {"../../elsewhere/mine.khblevel", "mine.khblevel"},
                 {"..", "level.khblevel"},
                 {"", "level.khblevel"}};
    for (const auto& c : cases) {
        choose({true, "Сохранить файл", "*.khblevel", "Уровень", "application/json", c.proposed, ""});
        ASSERT_EQ(answers, 1) << c.proposed << ": a download needs no choice";
        EXPECT_EQ(answer, Files::join(passing, c.kept)) << c.proposed;
        ASSERT_EQ(Files::write_file(*answer, "{}"), ErrorCode::SUCCESS);
        // No page, no download: the file is not handed over, and it does not stay behind either.
        EXPECT_FALSE(services->file_written(*answer));
        EXPECT_FALSE(Files::exists(*answer));
    }
    EXPECT_FALSE(services->is_waiting());
}

TEST_F(WebExchangeServicesTest, AFileInputThePageCannotShowGivesWayToTheGamesOwnPicker) {
    ASSERT_EQ(Files::write_file(folder / "a.khblevel", "{}"), ErrorCode::SUCCESS);
    choose({false, "Открыть файл", "*.khblevel", "Уровень", "application/json", "", ""});
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(services->is_waiting());
    LevelFilePicker* picker = services->picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->is_open());
    picker->set_folder(folder.path());
    ASSERT_EQ(picker->files(), (std::vector<std::string>{"a.khblevel"}));
    picker->file_buttons()[0]->press();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, folder / "a.khblevel");
    EXPECT_FALSE(services->is_waiting());
}

}  // namespace
}  // namespace khv::game
