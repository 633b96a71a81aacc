#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/app/file_dialog_request.h"
#include "platform/core/signal.h"
#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class Button;
class Label;
class LineEdit;
class ScrollContainer;
class VBoxContainer;
}  // namespace khv::platform

namespace khv::game {

// The game's own file picker, for where the desktop has no file dialog of its own (a machine without a
// display, without a portal, zenity and kdialog): a folder field (any folder may be typed) with a button
// to the folder above, the folder's subfolders (pressing one goes into it) and then its files of the
// request's filter as buttons, and for saving a name field. "Выбрать" emits `chosen` with the path;
// closing it any other way emits `cancelled`. Main thread only; lists one folder at a time, never reads a
// file. Links to folders are not offered as folders, so walking down never loops.
class LevelFilePicker : public platform::AcceptDialog {
public:
    // The most subfolders and the most files listed from one folder.
    static constexpr size_t MAX_LISTED = 200;
    // The most entries of one folder looked at; a larger folder is listed in part, and says so.
    static constexpr size_t MAX_SCANNED = 20000;

    LevelFilePicker();

    // Opens for `request` in the last folder used (at first the home folder).
    void open(const platform::FileDialogRequest& request);
    // Lists `folder` (a path, made absolute and free of "." and "..") and shows it in the folder field.
    void set_folder(const std::string& folder);
    const std::string& folder() const { return _folder; }
    // Goes to the folder above; nothing at the top.
    void go_up();
    // The subfolders and the files listed, by name.
    const std::vector<std::string>& folders() const { return _folders; }
    const std::vector<std::string>& files() const { return _files; }
    const std::vector<platform::Button*>& folder_buttons() const { return _folder_buttons; }
    const std::vector<platform::Button*>& file_buttons() const { return _buttons; }
    platform::Button* up_button() const { return _up; }
    // Whether the folder had more entries than were looked at.
    bool is_partial() const { return _partial; }
    platform::LineEdit* name_field() const { return _name; }
    platform::LineEdit* folder_field() const { return _folder_field; }
    // The path the dialog would choose now; nothing without a name.
    std::optional<std::string> chosen_path() const;
    // Presses "Выбрать".
    void choose();

    platform::Signal<const std::string&> chosen;
    platform::Signal<> cancelled;

private:
    void refresh_list();

    platform::FileDialogRequest _request;
    std::string _folder;
    std::string _selected;
    std::vector<std::string> _folders;
    std::vector<std::string> _files;
    std::vector<platform::Button*> _folder_buttons;
    std::vector<platform::Button*> _buttons;
    platform::Button* _up = nullptr;
    bool _partial = false;
    platform::LineEdit* _folder_field = nullptr;
    platform::LineEdit* _name = nullptr;
    platform::Label* _name_label = nullptr;
    platform::Label* _empty = nullptr;
    platform::ScrollContainer* _scroll = nullptr;
    platform::VBoxContainer* _list = nullptr;
    bool _choosing = false;
};

}  // namespace khv::game
