#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/levels/level_definition.h"
#include "platform/core/signal.h"
#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class Button;
class Label;
class TextEdit;
}  // namespace khv::platform

namespace khv::game {

class LevelExchangeServices;
struct FileChoice;
class LevelThumbnail;

// "Обмен уровнями": sharing levels between players. In share mode it shows the exchange code of a copy of
// the editor's draft, copies it to the clipboard, saves it as an exchange file or starts a test round; in
// import mode it reads a pasted or typed code or an opened exchange file, shows what the level holds and
// asks the editor to add it to the library. It never changes the draft or the library itself. The
// clipboard and the file dialog come from `LevelExchangeServices` (the desktop's unless set). Main thread.
class LevelExchangeDialog : public platform::AcceptDialog {
public:
    static constexpr std::string_view PROPOSED_NAME = "level.khblevel";

    LevelExchangeDialog();
    ~LevelExchangeDialog() override;

    // Replaces the platform's services (tests, another platform). Set before the dialog opens.
    void set_services(std::unique_ptr<LevelExchangeServices> services);
    LevelExchangeServices& services();

    // Keeps a copy of `level` and opens centred: in share mode when it is valid, else in import mode.
    void show_exchange(const LevelDefinition& level);
    // Opens again as it was left (the editor, after an import it could not save).
    void show_again();
    void set_sharing(bool sharing);
    bool is_sharing() const { return _sharing; }
    // The message line (the editor writes an import failure into it and shows the dialog again).
    void set_message(const std::string& text);
    std::string message() const;

    // The code field's text changed (typing, pasting, opening a file): decodes it in import mode.
    void validate_code();

    // The buttons' actions (each does nothing while its button is disabled or hidden, and copying or
    // pasting nothing while the clipboard has not answered the one before).
    void copy_code();
    void paste_code();
    void save_file();
    void open_file();
    void add_to_library();
    void play();

    const LevelDefinition& source() const { return _source; }
    const std::optional<LevelDefinition>& incoming() const { return _incoming; }
    platform::TextEdit* code_field() const { return _code; }
    platform::Label* summary_label() const { return _summary; }
    platform::Label* completion_label() const { return _completion; }
    platform::Label* review_label() const { return _review; }
    LevelThumbnail* thumbnail() const { return _thumbnail; }
    platform::Button* share_button() const { return _share_mode; }
    platform::Button* import_button() const { return _import_mode; }
    platform::Button* copy_button() const { return _copy; }
    platform::Button* paste_button() const { return _paste; }
    platform::Button* save_file_button() const { return _save_file; }
    platform::Button* open_file_button() const { return _open_file; }
    platform::Button* add_button() const { return _add; }
    platform::Button* play_button() const { return _play; }

    platform::Signal<const LevelDefinition&> import_requested;
    platform::Signal<> play_requested;

protected:
    void _process(double delta) override;

private:
    void set_code(const std::string& code);
    void show_summary(const LevelDefinition* level);
    void on_file_saved(const FileChoice& choice);
    void on_file_opened(const FileChoice& choice);

    std::unique_ptr<LevelExchangeServices> _services;
    LevelDefinition _source;
    std::optional<LevelDefinition> _incoming;
    bool _sharing = true;
    bool _setting_code = false;
    bool _copying = false;  // a clipboard write is waiting for its answer
    bool _pasting = false;  // a clipboard read is waiting for its answer

    platform::Button* _share_mode = nullptr;
    platform::Button* _import_mode = nullptr;
    LevelThumbnail* _thumbnail = nullptr;
    platform::Label* _summary = nullptr;
    platform::Label* _completion = nullptr;
    platform::Label* _review = nullptr;
    platform::TextEdit* _code = nullptr;
    platform::Button* _copy = nullptr;
    platform::Button* _paste = nullptr;
    platform::Button* _save_file = nullptr;
    platform::Button* _open_file = nullptr;
    platform::Button* _add = nullptr;
    platform::Button* _play = nullptr;
    platform::Label* _message = nullptr;
};

}  // namespace khv::game
