// The exchange dialog with a scripted clipboard and file dialog, in a running tree.
#include "game/editor/level_exchange_dialog.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_exchange_services.h"
#include "game/editor/level_thumbnail.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_fixtures.h"
#include "game/levels/level_library.h"
#include "platform/io/files.h"
#include "platform/ui/button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/label.h"
#include "platform/ui/text_edit.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// The first message answers text that does not decode as a level code, typed or pasted; the second
// answers a file that yields no valid level.
const std::string DAMAGED = "Код повреждён или создан другой версией игры.";
const std::string BAD_FILE = "Не удалось открыть уровень. Файл отсутствует или содержит ошибки.";

// A clipboard and a file dialog that the test answers. The clipboard answers at once unless `hold` is
// set, as a browser's answers in a later frame; then the test answers with answer_read / answer_write.
struct ScriptedServices : LevelExchangeServices {
    bool clipboard = true;
    bool hold = false;
    bool written = true;  // what a clipboard write answered at once comes to
    std::optional<std::string> clip;
    // The last request stays here after its answer, so a test can look at it before or after
    // answering.
    std::optional<FileDialogRequest> asked;
    // The three callbacks are set only while a request is unanswered; the helpers below clear them
    // as they answer.
    FileChosen pending;
    ClipboardTextRead reading;
    ClipboardWritten writing;
    int reads = 0, writes = 0;
    bool hand_over = true;
    std::optional<std::string> handed_over;

    bool has_clipboard() const override { return clipboard; }
    // The callback is stored first even when the answer follows at once, so both ways go through
    // answer_read and leave `reading` empty. A missing clipboard reads as empty text, not as a
    // refusal.
    void read_clipboard(ClipboardTextRead done) override {
        ++reads;
        reading = std::move(done);
        if (!hold) answer_read({false, clipboard ? clip.value_or("") : ""});
    }
    // The text reaches `clip` before the answer is given, so `clip` shows what was sent even when
    // the answer is a refusal.
    void write_clipboard(const std::string& text, ClipboardWritten done) override {
        ++writes;
        if (clipboard) clip = text;
        writing = std::move(done);
        if (!hold) answer_write(written);
    }
    void choose_file(const FileDialogRequest& request, FileChosen done) override {
        asked = request;
        pending = std::move(done);
    }
    bool file_written(const std::string& path) override {
        handed_over = path;
        return hand_over;
    }
    bool is_waiting() const override { return pending || reading || writing; }
    // A path stands for a chosen file and nullopt for a cancelled dialog. A refusal is a third
    // outcome that has no path to give, so tests send it through reply() directly.
    void answer(std::optional<std::string> path) {
        reply(path ? FileChoice::chosen(*path) : FileChoice::cancelled());
    }
    // The callback is moved out and the member cleared before the call, because the call may open
    // another file dialog and store a new callback, which a later clearing would erase. A
    // moved-from callback is not sure to be empty, so it is cleared by hand.
    void reply(const FileChoice& choice) {
        FileChosen done = std::move(pending);
        pending = nullptr;
        ASSERT_TRUE(done) << "no file dialog was open";
        done(choice);
    }
    // exchange empties the member before the callback runs, for the same reason as in reply().
    // Answering with no request open fails the test instead of calling an empty callback.
    void answer_read(ClipboardRead read) {
        ASSERT_TRUE(reading) << "no clipboard read was asked for";
        std::exchange(reading, nullptr)(std::move(read));
    }
    void answer_write(bool done) {
        ASSERT_TRUE(writing) << "no clipboard write was asked for";
        std::exchange(writing, nullptr)(done);
    }
};

class LevelExchangeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<LevelExchangeDialog>();
        auto scripted = std::make_unique<ScriptedServices>();
        // The plain pointer is taken before the services move into the dialog, which owns them
        // from then on. They are set before the dialog joins the tree, so the test has its own
        // clipboard and file dialog in place from the first frame.
        services = scripted.get();
        made->set_services(std::move(scripted));
        dialog = ui.tree.root()->add_child(std::move(made));
        ui.frames();
    }
    // Destroys the dialog and the services it owns, so `services` is not to be used after this.
    void TearDown() override { ui.tree.root()->remove_child(dialog).reset(); }
    // The check is called by hand, so the tests do not depend on set_text to start it.
    void type(const std::string& text) {
        dialog->code_field()->set_text(text);
        dialog->validate_code();
    }
    // Returns a value, so it uses EXPECT: gtest's fatal ASSERT macros need a void function. A
    // failed write marks the test as failed and goes on.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder / name;
        EXPECT_EQ(Files::write_file(path, text), ErrorCode::SUCCESS);
        return path;
    }

    test::TempFolder folder;
    UiFixture ui;
    LevelExchangeDialog* dialog = nullptr;
    ScriptedServices* services = nullptr;
};

TEST_F(LevelExchangeDialogTest, AValidDraftOpensInShareModeWithItsCodeSummaryAndCopy) {
    const LevelDefinition level = khv::testing::small_level();
    // A draft that can be shared opens with its code ready. The button of the current mode is off
    // and the other one is on, and copy, paste and add are shown according to the mode.
    dialog->show_exchange(level);
    ASSERT_TRUE(dialog->is_open());
    EXPECT_TRUE(dialog->is_sharing());
    EXPECT_TRUE(dialog->share_button()->is_disabled());
    EXPECT_FALSE(dialog->import_button()->is_disabled());
    EXPECT_EQ(dialog->code_field()->text(), LevelExchange::encode(level));
    EXPECT_EQ(dialog->summary_label()->text(),
              "Тестовый двор · собак: 2 · блоков: 2 · грузов: 1 · выстрелов: 4");
    EXPECT_EQ(dialog->completion_label()->text(),
              "Нет отметки прохождения\nПобеди в пробном бою, чтобы получить отметку.");
    EXPECT_TRUE(dialog->thumbnail()->is_visible());
    EXPECT_FALSE(dialog->review_label()->text().empty()) << "the fixture's blocks float";
    EXPECT_TRUE(dialog->copy_button()->is_visible());
    EXPECT_FALSE(dialog->paste_button()->is_visible());
    EXPECT_FALSE(dialog->add_button()->is_visible());

    dialog->copy_button()->press();
    EXPECT_EQ(services->clip, LevelExchange::encode(level));
    EXPECT_EQ(dialog->message(), "Код скопирован. Отправь его другу в сообщении.");

    int played = 0;
    dialog->play_requested.connect(dialog, [&] { ++played; });
    dialog->play_button()->press();
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(dialog->is_open());
}

TEST_F(LevelExchangeDialogTest, ADraftWithoutADogOpensInImportModeAndCannotBeShared) {
    LevelDefinition draft = khv::testing::small_level();
    draft.dog_positions.clear();
    draft.dog_house_materials.clear();
    draft.dog_house_types.clear();
    draft.dog_kinds.clear();
    // With nothing to share, the dialog opens for import and stays quiet; the reason appears only
    // once the player asks to share.
    dialog->show_exchange(draft);
    EXPECT_FALSE(dialog->is_sharing());
    EXPECT_TRUE(dialog->code_field()->text().empty());
    EXPECT_TRUE(dialog->add_button()->is_disabled());
    EXPECT_EQ(dialog->message(), "");

    dialog->share_button()->press();
    EXPECT_TRUE(dialog->is_sharing());
    EXPECT_TRUE(dialog->code_field()->text().empty());
    EXPECT_EQ(dialog->message(), "Для обмена укажи название и добавь хотя бы одну собаку.");
    EXPECT_EQ(dialog->summary_label()->text(), "");
    EXPECT_FALSE(dialog->thumbnail()->is_visible());
    for (Button* b : {dialog->copy_button(), dialog->save_file_button(), dialog->play_button()})
        EXPECT_TRUE(b->is_disabled()) << b->name();
    // A press on a disabled button does nothing, so the clipboard is still untouched and not
    // merely empty.
    dialog->copy_button()->press();
    EXPECT_FALSE(services->clip.has_value());
}

TEST_F(LevelExchangeDialogTest, ImportReadsCodesStrictlyAndHandsOverACopy) {
    LevelDefinition level = khv::testing::small_level();
    level.record_author_completion(2, "classic", "scout");
    ASSERT_TRUE(level.is_author_completed());
    const std::string code = LevelExchange::encode(level);
    // The dialog opens with the unmarked level, so the author's mark seen further down can only
    // have come from the code.
    dialog->show_exchange(khv::testing::small_level());
    dialog->import_button()->press();
    EXPECT_FALSE(dialog->is_sharing());

    // Even one letter is judged as a full code, but an empty field is no error. Four characters
    // cut from the end are enough to refuse a code, and no summary is shown for it.
    type("K");
    EXPECT_EQ(dialog->message(), DAMAGED);
    EXPECT_TRUE(dialog->add_button()->is_disabled());
    type("");
    EXPECT_EQ(dialog->message(), "");
    type(code.substr(0, code.size() - 4));
    EXPECT_EQ(dialog->message(), DAMAGED);
    EXPECT_EQ(dialog->summary_label()->text(), "");

    type(code);
    const std::string clean = dialog->summary_label()->text();
    EXPECT_EQ(clean, "Тестовый двор · собак: 2 · блоков: 2 · грузов: 1 · выстрелов: 4");
    // The mark shows the same in import mode, without the hint to earn one.
    EXPECT_EQ(dialog->completion_label()->text(), "Пройден автором · бросков: 2");
    type("\n\n  " + code + "\n\n");
    EXPECT_EQ(dialog->summary_label()->text(), clean);
    EXPECT_EQ(dialog->message(), "");
    ASSERT_FALSE(dialog->add_button()->is_disabled());

    std::optional<LevelDefinition> handed;
    dialog->import_requested.connect(dialog, [&](const LevelDefinition& l) { handed = l; });
    dialog->add_button()->press();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->gameplay_fingerprint(), level.gameplay_fingerprint());
    EXPECT_FALSE(dialog->is_open());
}

TEST_F(LevelExchangeDialogTest, PastingTakesTheClipboardAndAnEmptyOrMissingOneGivesNoError) {
    const LevelDefinition level = khv::testing::small_level();
    dialog->show_exchange(level);
    dialog->import_button()->press();
    services->clip = "  " + LevelExchange::encode(level) + "\n";
    dialog->paste_button()->press();
    EXPECT_TRUE(dialog->incoming().has_value());
    EXPECT_FALSE(dialog->add_button()->is_disabled());

    // The first round starts with a valid level in the field, so it shows that an empty paste
    // clears the old one too. ScriptedServices turns the missing text into an empty one, so the
    // second round takes the same path.
    for (const std::optional<std::string>& clip :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        services->clip = clip;
        dialog->paste_button()->press();
        EXPECT_TRUE(dialog->code_field()->text().empty());
        EXPECT_FALSE(dialog->incoming().has_value());
        EXPECT_TRUE(dialog->add_button()->is_disabled());
        EXPECT_EQ(dialog->message(), "");
    }
    services->clip = "not a code";
    dialog->paste_button()->press();
    EXPECT_EQ(dialog->message(), DAMAGED);
}

TEST_F(LevelExchangeDialogTest, WithoutAClipboardBothClipboardButtonsStayOffButFilesWork) {
    // Set before the dialog opens, and the buttons are checked again after each change of mode,
    // because a switch must not turn them on again.
    services->clipboard = false;
    const LevelDefinition level = khv::testing::small_level();
    dialog->show_exchange(level);
    EXPECT_TRUE(dialog->copy_button()->is_disabled());
    dialog->import_button()->press();
    EXPECT_TRUE(dialog->paste_button()->is_disabled());
    dialog->share_button()->press();
    EXPECT_TRUE(dialog->copy_button()->is_disabled());
    dialog->copy_button()->press();
    EXPECT_FALSE(services->clip.has_value());

    // One file makes the round trip, saved in share mode and opened in import mode, and the
    // fingerprint shows that the gameplay came through unchanged.
    const std::string path = folder / "shared.khblevel";
    dialog->save_file_button()->press();
    services->answer(path);
    EXPECT_EQ(dialog->message(), "Файл готов. Отправь его другу.");
    dialog->import_button()->press();
    dialog->open_file_button()->press();
    services->answer(path);
    ASSERT_TRUE(dialog->incoming().has_value());
    EXPECT_EQ(dialog->incoming()->gameplay_fingerprint(), level.gameplay_fingerprint());
}

// A browser answers the clipboard in a later frame, and may refuse it.
TEST_F(LevelExchangeDialogTest, ALaterOrRefusedClipboardAnswerIsShownWhenItComes) {
    const LevelDefinition level = khv::testing::small_level();
    const std::string code = LevelExchange::encode(level);
    const std::string COPIED = "Код скопирован. Отправь его другу в сообщении.";
    const std::string COPY_REFUSED = "Браузер не дал скопировать код. Сохрани уровень в файл и отправь его.";
    const std::string PASTE_REFUSED = "Браузер не дал прочитать буфер обмена. Открой уровень из файла.";
    services->hold = true;
    dialog->show_exchange(level);

    dialog->copy_button()->press();
    EXPECT_EQ(dialog->message(), "") << "nothing is copied before the clipboard answers";
    dialog->copy_button()->press();
    EXPECT_EQ(services->writes, 1) << "a second press while the first waits must not ask again";
    // A frame goes by without an answer. The callback must still be there, since the dialog may
    // not give up by itself.
    ui.frames();
    ASSERT_TRUE(services->writing) << "the dialog stopped waiting on its own";
    services->answer_write(false);
    EXPECT_EQ(dialog->message(), COPY_REFUSED);
    // The refusal has ended the waiting, so a new press asks again and can succeed.
    dialog->copy_button()->press();
    services->answer_write(true);
    EXPECT_EQ(dialog->message(), COPIED);

    dialog->import_button()->press();
    dialog->paste_button()->press();
    dialog->paste_button()->press();
    EXPECT_EQ(services->reads, 1);
    // The first member marks a refusal. It is told apart from an empty clipboard, which gives no
    // message.
    services->answer_read({true, {}});
    EXPECT_EQ(dialog->message(), PASTE_REFUSED);
    EXPECT_TRUE(dialog->code_field()->text().empty());

    dialog->paste_button()->press();
    services->answer_read({false, "\n" + code + "\n"});
    ASSERT_TRUE(dialog->incoming().has_value());
    EXPECT_EQ(dialog->incoming()->gameplay_fingerprint(), level.gameplay_fingerprint());
    EXPECT_EQ(dialog->message(), "");

    // A read answered after the player went back to sharing leaves the shared code as it is.
    dialog->paste_button()->press();
    // The mode changes while the read is pending. The late text belongs to an import that is no
    // longer open, so it must replace neither the shared code nor the message.
    dialog->share_button()->press();
    services->answer_read({false, "KHB1:AAAA"});
    EXPECT_EQ(dialog->code_field()->text(), code);
    EXPECT_EQ(dialog->message(), "");
}

TEST_F(LevelExchangeDialogTest, SavingAFileAsksWithTheFilterAndReportsTheOutcome) {
    const LevelDefinition level = khv::testing::small_level();
    dialog->show_exchange(level);
    dialog->save_file_button()->press();
    ASSERT_TRUE(services->asked);
    EXPECT_TRUE(services->asked->save);
    EXPECT_EQ(services->asked->title, "Сохранить файл");
    EXPECT_EQ(services->asked->proposed_name, "level.khblevel");
    EXPECT_EQ(services->asked->filter_pattern, "*.khblevel");
    EXPECT_EQ(services->asked->filter_description, "Уровень «Хвостобой»");
    EXPECT_EQ(services->asked->media_type, "application/json");

    // A cancelled dialog writes nothing and says nothing.
    services->answer(std::nullopt);
    EXPECT_EQ(dialog->message(), "");

    const std::string path = folder / "level.khblevel";
    dialog->save_file_button()->press();
    services->answer(path);
    EXPECT_EQ(dialog->message(), "Файл готов. Отправь его другу.");
    // The file holds the level's JSON document and not the code that the field shows.
    EXPECT_EQ(Files::read_text(path, LevelExchange::MAX_BYTES), LevelExchange::document(level));
    EXPECT_EQ(services->handed_over, path) << "the written file is handed over (a browser's download)";

    // A written file that cannot be handed over (a download the browser did not start) is no success.
    services->hand_over = false;
    // The file is written again over the first one and only the handing over fails, yet the player
    // sees the same message as for a failed write.
    dialog->save_file_button()->press();
    services->answer(path);
    EXPECT_EQ(dialog->message(), "Не удалось сохранить файл. Выбери другую папку.");
    services->hand_over = true;
    services->handed_over.reset();

    // A folder in the way, and a folder that does not exist.
    for (const std::string& bad : {folder.path(), folder / "missing/level.khblevel"}) {
        dialog->save_file_button()->press();
        services->answer(bad);
        EXPECT_EQ(dialog->message(), "Не удалось сохранить файл. Выбери другую папку.") << bad;
        EXPECT_FALSE(services->handed_over) << "a file that was not written is not handed over";
    }
}

TEST_F(LevelExchangeDialogTest, OpeningAFileTakesOnlyAValidLevelWithinTheSizeLimit) {
    const LevelDefinition level = khv::testing::small_level();
    LevelDefinition invalid = level;
    invalid.shots = 0;
    std::string document = LevelExchange::document(level);
    std::string oversized = document;
    // Spaces before the last character leave the JSON well formed, so the size alone decides. The
    // file is longer than MAX_BYTES by the length of the document.
    oversized.insert(oversized.size() - 1, std::string(LevelExchange::MAX_BYTES, ' '));
    struct Case {
        const char* what;
        std::string path;
        bool reads;
    };
    const Case cases[] = {
        {"an exchange file", write("good.khblevel", document), true},
        {"an oversized file", write("big.khblevel", oversized), false},
        {"a file that is not a level", write("notes.khblevel", "hello, friend"), false},
        {"an invalid level",
         write("invalid.khblevel",
               [&] {
                   // The file still parses, but zero shots make the level invalid, so a check of
                   // the values has to refuse it. If the text were not found, replace would throw.
                   std::string d = document;
                   const std::string from = "\"shots\":4";
                   return d.replace(d.find(from), from.size(), "\"shots\":0");
               }()),
         false},
        {"a missing file", folder / "missing.khblevel", false},
    };
    dialog->show_exchange(level);
    dialog->import_button()->press();
    for (const Case& c : cases) {
        // Text is left in the field on purpose, so an empty field afterwards shows that the failed
        // file cleared it.
        type("leftover");
        dialog->open_file_button()->press();
        ASSERT_TRUE(services->asked);
        EXPECT_FALSE(services->asked->save);
        EXPECT_EQ(services->asked->title, "Открыть файл");
        EXPECT_EQ(services->asked->proposed_name, "");
        services->answer(c.path);
        EXPECT_EQ(dialog->incoming().has_value(), c.reads) << c.what;
        if (c.reads) {
            // An opened file is turned into its code, so the field looks the same as after pasting
            // the level.
            EXPECT_EQ(dialog->code_field()->text(), LevelExchange::encode(level)) << c.what;
            EXPECT_EQ(dialog->message(), "") << c.what;
        } else {
            EXPECT_TRUE(dialog->code_field()->text().empty()) << c.what;
            EXPECT_EQ(dialog->message(), BAD_FILE) << c.what;
            EXPECT_TRUE(dialog->add_button()->is_disabled()) << c.what;
        }
    }
    // Cancelling the open dialog keeps what the field holds.
    type(LevelExchange::encode(level));
    // A cancel is no failure: the code stays, while a file that cannot be read clears the field.
    dialog->open_file_button()->press();
    services->answer(std::nullopt);
    EXPECT_TRUE(dialog->incoming().has_value());
}

TEST_F(LevelExchangeDialogTest, AChoiceThatIsNoLocalFileIsRefusedWithItsOwnMessageInBothModes) {
    const std::string NOT_LOCAL = "Выбранный файл не на этом компьютере. Выбери файл в обычной папке.";
    const LevelDefinition level = khv::testing::small_level();
    dialog->show_exchange(level);
    dialog->save_file_button()->press();
    services->reply(FileChoice::refused());
    EXPECT_EQ(dialog->message(), NOT_LOCAL);
    // Unlike a cancel, a refusal is reported, but it too leaves the folder empty.
    EXPECT_TRUE(Files::list_files(folder.path())->empty());

    dialog->import_button()->press();
    type(LevelExchange::encode(level));
    dialog->open_file_button()->press();
    services->reply(FileChoice::refused());
    EXPECT_EQ(dialog->message(), NOT_LOCAL);
    // What the field held stays, ready to be added.
    EXPECT_EQ(dialog->code_field()->text(), LevelExchange::encode(level));
    EXPECT_FALSE(dialog->add_button()->is_disabled());
}

// The editor's side: an imported level goes to the library through the replacement guard.
class LevelEditorImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("KHVOSTOBOI_DATA_DIR")) _old = old;
        setenv("KHVOSTOBOI_DATA_DIR", folder.path().c_str(), 1);
        auto made = std::make_unique<LevelEditor>();
        made->recovery_path = folder / "editor_draft.json";
        editor = ui.tree.root()->add_child(std::move(made));
        ui.frames();
        // The exchange dialog belongs to the editor, so its services are swapped once the editor
        // exists. The scripted ones keep the test away from the real clipboard and file dialogs.
        auto scripted = std::make_unique<ScriptedServices>();
        editor->exchange_dialog()->set_services(std::move(scripted));
    }
    void TearDown() override {
        // The editor is destroyed before the variable goes back, so it does not live on with the
        // real data folder.
        ui.tree.root()->remove_child(editor).reset();
        if (_old.empty())
            unsetenv("KHVOSTOBOI_DATA_DIR");
        else
            setenv("KHVOSTOBOI_DATA_DIR", _old.c_str(), 1);
    }
    // Takes the player's way through the dialog, from the header button to the add button. The
    // ASSERT leaves only this function, so a caller goes on after a failure here.
    void import(const LevelDefinition& level) {
        editor->header_button("Exchange")->press();
        LevelExchangeDialog* dialog = editor->exchange_dialog();
        ASSERT_TRUE(dialog->is_open());
        dialog->import_button()->press();
        dialog->code_field()->set_text(LevelExchange::encode(level));
        dialog->validate_code();
        dialog->add_button()->press();
    }

    test::TempFolder folder;
    UiFixture ui;
    LevelEditor* editor = nullptr;

private:
    std::string _old;
};

TEST_F(LevelEditorImportTest, AnImportedLevelIsSavedToTheLibraryAndBecomesTheDraft) {
    const LevelDefinition level = khv::testing::small_level();
    import(level);
    // The start draft is clean, so the level goes in without a question. The draft is now tied to
    // the new file and equal to it, hence not dirty.
    ASSERT_EQ(LevelLibrary::list_levels().size(), 1u);
    EXPECT_EQ(editor->current_path(), LevelLibrary::list_levels()[0].path);
    EXPECT_EQ(editor->draft().gameplay_fingerprint(), level.gameplay_fingerprint());
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_EQ(editor->status_text(), "Уровень добавлен в «Мои уровни» · Тестовый двор");

    // A dirty draft asks first; keeping it changes nothing.
    editor->draft().title = "Другой";
    // The title was set before this call, so it is already part of the state that undo would
    // restore. The change from 4 to 5 shots is the step itself.
    editor->begin_edit();
    editor->draft().shots = 5;
    editor->finish_edit();
    ASSERT_TRUE(editor->is_dirty());
    import(level);
    ASSERT_TRUE(editor->confirmation()->is_open());
    editor->confirmation()->cancel_button()->press();
    // The library still has one level after the cancel, so the question comes before the import is
    // saved, not between saving and opening.
    EXPECT_EQ(LevelLibrary::list_levels().size(), 1u);
    EXPECT_EQ(editor->draft().shots, 5);
}

TEST_F(LevelEditorImportTest, AFailedLibrarySaveKeepsTheDraftAndShowsTheErrorInTheDialogAgain) {
    // A file where the library's folder should be.
    ASSERT_EQ(Files::write_file(LevelLibrary::DIRECTORY(), "in the way"), ErrorCode::SUCCESS);
    // The draft is clean, so the import runs straight into the failing save. The level has to be
    // saved before it may replace the draft; a failed save therefore leaves draft and path as they
    // were.
    const LevelDefinition before = editor->draft();
    import(khv::testing::small_level());
    EXPECT_EQ(editor->draft(), before);
    EXPECT_TRUE(editor->current_path().empty());
    const std::string status = editor->status_text();
    EXPECT_TRUE(status.starts_with("Не удалось сохранить уровень: ошибка ")) << status;
    // Adding a level closes the dialog, so it has to be opened again to show the error where the
    // player was working. Its message is the same text as the status line.
    EXPECT_TRUE(editor->exchange_dialog()->is_open());
    EXPECT_EQ(editor->exchange_dialog()->message(), status);
}

}  // namespace
}  // namespace khv::game
