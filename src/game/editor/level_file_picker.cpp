#include "game/editor/level_file_picker.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "game/editor/editor_style.h"
#include "platform/io/files.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// "*.khblevel" -> ".khblevel"; empty for no filter.
std::string suffix_of(const std::string& pattern) {
    return pattern.starts_with("*") ? pattern.substr(1) : std::string();
}

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0' && Files::is_folder(home)) return home;
    return Files::user_data_dir();
}

}  // namespace

LevelFilePicker::LevelFilePicker() : AcceptDialog("FilePicker") {
    set_text({});
    set_ok_button_text(tr("Выбрать"));
    add_button(tr("Отмена"), "cancel", false);
    set_close_on_back_request(true);
    EditorStyle::label(content(), tr("Папка"), 14, 700);
    _folder_field = content()->create_child<LineEdit>("Folder");
    _folder_field->set_custom_minimum_size({0, EditorStyle::CONTROL_HEIGHT});
    _folder_field->text_changed.connect(this, [this](const std::string& text) {
        _folder = text;
        refresh_list();
    });
    _scroll = content()->create_child<ScrollContainer>("Files");
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _name_label = EditorStyle::label(content(), tr("Имя файла"), 14, 700);
    _name = content()->create_child<LineEdit>("Name");
    _name->set_custom_minimum_size({0, EditorStyle::CONTROL_HEIGHT});
    // The OK button closes the dialog before `confirmed`; every other way out is a cancel.
    confirmed.connect(this, [this] { choose(); });
    canceled.connect(this, [this] { cancelled.emit(); });
    custom_action.connect(this, [this](const std::string&) { cancelled.emit(); });
}

void LevelFilePicker::open(const FileDialogRequest& request) {
    _request = request;
    set_title(request.title);
    _selected.clear();
    _name_label->set_visible(request.save);
    _name->set_visible(request.save);
    _name->set_text(request.save ? request.proposed_name : std::string());
    set_folder(_folder.empty() ? home_folder() : _folder);
    popup_centered(EditorStyle::dialog_size(*this, {700, 520}));
}

void LevelFilePicker::set_folder(const std::string& folder) {
    _folder = folder;
    _folder_field->set_text(folder);
    refresh_list();
}

void LevelFilePicker::refresh_list() {
    if (_list != nullptr) _scroll->remove_child(_list).reset();
    _buttons.clear();
    _files.clear();
    _empty = nullptr;
    _list = _scroll->create_child<VBoxContainer>("List");
    _list->set_h_size_flags(SIZE_EXPAND_FILL);
    _list->set_mouse_filter(MouseFilter::PASS);
    const std::string suffix = suffix_of(_request.filter_pattern);
    if (const std::optional<std::vector<std::string>> names = Files::list_files(_folder)) {
        for (const std::string& name : *names) {
            if (name.starts_with(".") || (!suffix.empty() && !name.ends_with(suffix)) ||
                name.size() == suffix.size())
                continue;
            _files.push_back(name);
            if (_files.size() >= MAX_LISTED) break;
        }
    }
    for (const std::string& name : _files) {
        Button* b = EditorStyle::button(_list, name, "File");
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->set_clip_text(true);
        b->pressed.connect(this, [this, name] {
            _selected = name;
            if (_request.save) {
                _name->set_text(name);
            } else {
                close();
                choose();
            }
        });
        _buttons.push_back(b);
    }
    if (_files.empty()) {
        _empty = EditorStyle::label(_list, tr("В этой папке нет уровней."), 14, 400, "Empty");
        _empty->set_autowrap(true);
    }
}

std::optional<std::string> LevelFilePicker::chosen_path() const {
    std::string name = _request.save ? trimmed(_name->text()) : _selected;
    if (name.empty() || name.find('/') != std::string::npos || _folder.empty()) return std::nullopt;
    const std::string suffix = suffix_of(_request.filter_pattern);
    if (_request.save && !suffix.empty() && !name.ends_with(suffix)) name += suffix;
    return Files::join(_folder, name);
}

void LevelFilePicker::choose() {
    const std::optional<std::string> path = chosen_path();
    if (is_open()) close();
    if (path) {
        chosen.emit(*path);
    } else {
        cancelled.emit();
    }
}

}  // namespace khv::game
