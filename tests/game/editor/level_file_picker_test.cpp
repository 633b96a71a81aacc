// The game's own file picker behind the desktop services on a machine without a display.
#include "game/editor/level_file_picker.h"

#include <memory>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/editor/level_exchange_dialog.h"
#include "game/editor/level_exchange_services.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_fixtures.h"
#include "platform/io/files.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/line_edit.h"
#include "support/eventually.h"
#include "support/fake_portal.h"
#include "support/private_bus.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Only CHOSEN yields a path, so a cancelled and a failed choice both read as an empty optional in
// the tests.
std::optional<std::string> path_of(const FileChoice& choice) {
    if (choice.outcome == FileChoice::Outcome::CHOSEN) return choice.path;
    return std::nullopt;
}

class LevelFilePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree owns the host; the raw pointer stays valid until TearDown removes it.
        host = ui.tree.root()->add_child(std::make_unique<Control>("Host"));
        services = std::make_unique<DesktopExchangeServices>(*host);
        // Two levels written in reverse order, a hidden one, another extension, and a bare
        // "khblevel" with no dot before it: a correct listing keeps two of the five and sorts
        // them.
        for (const char* name : {"b.khblevel", "a.khblevel", ".hidden.khblevel", "notes.txt", "khblevel"})
            EXPECT_EQ(Files::write_file(folder / name, "{}"), ErrorCode::SUCCESS);
    }
    void TearDown() override {
        // The services were built on *host, so they are destroyed while it is still alive. Taking
        // the host out of the tree hands back its ownership, and reset() then destroys it.
        services.reset();
        ui.tree.root()->remove_child(host).reset();
    }
    // Asks for a file and points the picker at the test's folder.
    void ask(bool save) {
        // Saving differs from opening in the flag, the title and the suggested name, which the
        // picker puts in its name field.
        FileDialogRequest request{save,
                                  save ? "Сохранить файл" : "Открыть файл",
                                  "*.khblevel",
                                  "Уровень",
                                  "",
                                  save ? "level.khblevel" : "",
                                  ""};
        // Only the counter restarts. `answer` keeps the previous request's result until the
        // callback runs, so finding it empty after an earlier success shows that the new request
        // really answered.
        answers = 0;
        // The callback writes to fixture fields, which outlive the services; a request still
        // pending at TearDown therefore has valid targets.
        services->choose_file(request, [this](const FileChoice& choice) {
            ++answers;
            answer = path_of(choice);
        });
        // Fatal gtest assertions compile only in functions returning void, so ask() must stay void
        // and pass its results through the fixture.
        ASSERT_NE(services->picker(), nullptr) << "no display: the game's own picker opens";
        ASSERT_TRUE(services->picker()->is_open());
        // Done after opening, so the listing does not depend on the folder the picker started in.
        services->picker()->set_folder(folder.path());
    }

    // Members are destroyed in reverse order, so the folder on disk outlasts everything that might
    // still use it.
    test::TempFolder folder;
    UiFixture ui;
    Control* host = nullptr;
    std::unique_ptr<DesktopExchangeServices> services;
    std::optional<std::string> answer;
    // Counts callback runs per request, which catches a request answered twice as well as one not
    // answered.
    int answers = 0;
};

TEST_F(LevelFilePickerTest, OpeningListsTheFoldersLevelFilesAndAPressChoosesOne) {
    ask(false);
    LevelFilePicker* picker = services->picker();
    EXPECT_EQ(picker->files(), (std::vector<std::string>{"a.khblevel", "b.khblevel"}));
    EXPECT_FALSE(picker->name_field()->is_visible());
    // Buttons follow the order of files(), so index 1 is b.khblevel. One press is the whole
    // choice: it answers, closes the picker and ends the waiting.
    picker->file_buttons()[1]->press();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, folder / "b.khblevel");
    EXPECT_FALSE(picker->is_open());
    EXPECT_FALSE(services->is_waiting());
}

TEST_F(LevelFilePickerTest, SavingTakesTheTypedNameWithTheExtensionAndCancellingGivesNothing) {
    ask(true);
    LevelFilePicker* picker = services->picker();
    EXPECT_EQ(picker->name_field()->text(), "level.khblevel");
    // The outer spaces are trimmed, the inner one is kept, and the missing extension is appended.
    picker->name_field()->set_text("  мой двор ");
    picker->choose();
    EXPECT_EQ(answer, folder / "мой двор.khblevel");

    // A name that would leave the folder is no name.
    ask(true);
    // The refused name still ends the request: one answer, with no path, in place of the path left
    // by the previous save.
    picker->name_field()->set_text("../elsewhere");
    picker->choose();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());

    ask(false);
    // Closing and the cancelled signal together must produce exactly one answer, not one each.
    services->picker()->close();
    services->picker()->cancelled.emit();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());

    // A folder that cannot be listed shows no files.
    ask(false);
    // Ends with the request open, so TearDown also covers destroying the services while they wait.
    picker->set_folder(folder / "missing");
    EXPECT_TRUE(picker->files().empty());
}

TEST_F(LevelFilePickerTest, ANewRequestEndsThePendingOneAsCancelled) {
    ask(false);
    // Despite their names these belong to the second request; `answers` and `answer` belong to the
    // first. They are locals captured by reference, so that request has to be answered before the
    // test returns.
    int first = 0;
    std::optional<std::string> first_answer = std::string("unset");
    services->choose_file({}, [&](const FileChoice& choice) {
        ++first;
        first_answer = path_of(choice);
    });
    // The old request is answered before choose_file returns, with no frame run in between, while
    // is_waiting() already speaks for the new one.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(services->is_waiting());
    // This request did not go through ask(), so the folder must be set by hand.
    services->picker()->set_folder(folder.path());
    services->picker()->file_buttons()[0]->press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(first_answer, folder / "a.khblevel");
}

TEST_F(LevelFilePickerTest, SubfoldersAreEnteredAndLeftButLinksToFoldersAreNotOffered) {
    // Making "дворы/зима" creates its parent as well.
    for (const char* name : {"дворы/зима", ".secret", "ящик"})
        ASSERT_EQ(Files::make_folder(folder / name), ErrorCode::SUCCESS);
    ASSERT_EQ(Files::write_file(folder / "дворы/зима/snow.khblevel", "{}"), ErrorCode::SUCCESS);
    // A link back to the folder itself would let the player walk down for ever.
    ASSERT_EQ(::symlink(folder.path().c_str(), (folder / "loop").c_str()), 0);

    ask(false);
    // This pointer is used again after later calls to ask(), so the test relies on one picker
    // serving all its requests.
    LevelFilePicker* picker = services->picker();
    // The hidden folder and the link are both missing from the list.
    EXPECT_EQ(picker->folders(), (std::vector<std::string>{"дворы", "ящик"}));
    picker->folder_buttons()[0]->press();
    EXPECT_EQ(picker->folder(), folder / "дворы");
    EXPECT_EQ(picker->folder_field()->text(), folder / "дворы");
    // The level lies one folder deeper, and the listing does not look into subfolders.
    EXPECT_TRUE(picker->files().empty());
    picker->folder_buttons()[0]->press();
    EXPECT_EQ(picker->files(), (std::vector<std::string>{"snow.khblevel"}));
    picker->file_buttons()[0]->press();
    EXPECT_EQ(answer, folder / "дворы/зима/snow.khblevel");

    // Up goes back the way the player came, to the top and no further.
    ask(true);
    // The "." and ".." parts are resolved on entry, so two presses of up lead from зима through
    // дворы to the test's folder.
    picker->set_folder(folder / "дворы/./зима/../зима");
    EXPECT_EQ(picker->folder(), folder / "дворы/зима");
    picker->up_button()->press();
    picker->up_button()->press();
    EXPECT_EQ(picker->folder(), folder.path());
    // Index 1 is "ящик". The suggested level.khblevel is still in the name field after all the
    // folder changes, so choose() needs no typing.
    picker->folder_buttons()[1]->press();
    picker->choose();
    EXPECT_EQ(answer, folder / "ящик/level.khblevel");
    ask(false);
    picker->set_folder("/");
    EXPECT_TRUE(picker->up_button()->is_disabled());
    // Called directly because a disabled button cannot show that go_up() itself stops at the root.
    picker->go_up();
    EXPECT_EQ(picker->folder(), "/");
    picker->close();
}

TEST_F(LevelFilePickerTest, AFolderWithTooManyLevelsIsListedInPartAndSaysSo) {
    ASSERT_EQ(Files::make_folder(folder / "many"), ErrorCode::SUCCESS);
    // The <= writes MAX_LISTED + 1 files, the smallest number that overflows the list. Counting
    // from 1000 keeps the first names equally long, so text order matches number order.
    for (size_t i = 0; i <= LevelFilePicker::MAX_LISTED; ++i)
        ASSERT_EQ(Files::write_file(folder / ("many/" + std::to_string(1000 + i) + ".khblevel"), "{}"),
                  ErrorCode::SUCCESS);
    ask(false);
    LevelFilePicker* picker = services->picker();
    EXPECT_FALSE(picker->is_partial());
    picker->set_folder(folder / "many");
    EXPECT_TRUE(picker->is_partial());
    EXPECT_EQ(picker->files().size(), LevelFilePicker::MAX_LISTED);
    EXPECT_EQ(picker->files().front(), "1000.khblevel");
    picker->close();
}

// The desktop's dialogs behind the exchange dialog: what the portal chose is opened as a picked file
// would be, and with no desktop dialog at all the game's own picker opens.
TEST(DesktopExchangeServices, APortalsChoiceReachesTheDialogAndWithoutAnyDesktopDialogThePickerOpens) {
    khv::testing::PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    test::TempFolder folder;
    const LevelDefinition level = khv::testing::small_level();
    const std::string path = folder / "двор друга.khblevel";
    ASSERT_EQ(LevelExchange::write_file(level, path), ErrorCode::SUCCESS);
    // A portal answers with a URI, not a path: the escapes are the UTF-8 bytes of "двор друга"
    // with %20 for the space, and the file is found only once they are decoded.
    khv::testing::FakePortal portal(
        bus.address(), khv::testing::FakePortal::Answer::CHOOSE,
        "file://" + folder.path() + "/%D0%B4%D0%B2%D0%BE%D1%80%20%D0%B4%D1%80%D1%83%D0%B3%D0%B0.khblevel");
    ASSERT_TRUE(portal.ready());

    UiFixture ui;
    // Ownership moves from here to the tree, and that of the services to the dialog, so raw
    // pointers are taken before each move.
    auto made = std::make_unique<LevelExchangeDialog>();
    LevelExchangeDialog* dialog = made.get();
    auto owned = std::make_unique<DesktopExchangeServices>(
        *dialog, true, NativeFileDialog::Options{bus.address(), folder.path()});
    DesktopExchangeServices* services = owned.get();
    dialog->set_services(std::move(owned));
    ui.tree.root()->add_child(std::move(made));
    dialog->show_exchange(LevelDefinition{});
    dialog->open_file_button()->press();
    ASSERT_TRUE(services->is_waiting());
    // The window goes on drawing frames while the portal's dialog is up.
    EXPECT_TRUE(khv::testing::eventually([&] {
        ui.frames();
        return !services->is_waiting();
    }));
    EXPECT_EQ(services->native().kind(), NativeFileDialog::Kind::PORTAL);
    ASSERT_TRUE(dialog->incoming().has_value());
    // Comparing fingerprints proves the file was read, not merely that a path arrived.
    EXPECT_EQ(dialog->incoming()->gameplay_fingerprint(), level.gameplay_fingerprint());
    // The portal answered, so the fallback was not even created.
    EXPECT_EQ(services->picker(), nullptr);

    // A place elsewhere than this computer is refused in the dialog's message line, the level kept.
    {
        khv::testing::FakePortal elsewhere(bus.address(), khv::testing::FakePortal::Answer::CHOOSE,
                                           "sftp://friend/двор.khblevel");
        ASSERT_TRUE(elsewhere.ready());
        dialog->open_file_button()->press();
        EXPECT_TRUE(khv::testing::eventually([&] {
            ui.frames();
            return !services->is_waiting();
        }));
        EXPECT_EQ(dialog->message(), "Выбранный файл не на этом компьютере. Выбери файл в обычной папке.");
        ASSERT_TRUE(dialog->incoming().has_value());
        EXPECT_EQ(dialog->incoming()->gameplay_fingerprint(), level.gameplay_fingerprint());
    }

    // No bus and no dialog program: the game's own picker, in the same request.
    auto bare = std::make_unique<DesktopExchangeServices>(
        *dialog, true, NativeFileDialog::Options{std::string(), folder.path()});
    // Redirected before set_services() replaces the old object, so nothing below reads the
    // previous services.
    services = bare.get();
    dialog->set_services(std::move(bare));
    dialog->open_file_button()->press();
    ASSERT_NE(services->picker(), nullptr);
    EXPECT_TRUE(services->picker()->is_open());
    services->picker()->set_folder(folder.path());
    ASSERT_EQ(services->picker()->files(), (std::vector<std::string>{"двор друга.khblevel"}));
    // The picker opens over the exchange dialog and covers it, its list with room for its rows.
    ui.frames();
    EXPECT_EQ(services->picker()->size(), dialog->size());
    EXPECT_GT(services->picker()->file_buttons()[0]->size().y, 0.0f);
    EXPECT_TRUE(services->picker()->file_buttons()[0]->is_visible_in_tree());
    // Removed while the tree, the bus and the folder still exist; the services go with the dialog
    // that owns them.
    ui.tree.root()->remove_child(dialog).reset();
}

}  // namespace
}  // namespace khv::game
