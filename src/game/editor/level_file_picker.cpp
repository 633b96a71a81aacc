#include "game/editor/level_file_picker.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// The card's height (px) beside the list: the title, the folder row and the buttons; the name field when
// saving; and the least the list is given.
constexpr float LIST_RESERVE = 230.0f;
constexpr float NAME_RESERVE = 70.0f;
constexpr float MIN_LIST_HEIGHT = 96.0f;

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

// `folder` made absolute with "." and ".." resolved by the text alone, so that going up from a folder
// reached through a link leads back where the player came from.
std::string tidy_folder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) return folder;
    std::string tidy = absolute.lexically_normal().string();
    while (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
    return tidy;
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
    auto* row = content()->create_child<HBoxContainer>("FolderRow");
    row->add_theme_constant_override("separation", 6);
    _folder_field = row->create_child<LineEdit>("Folder");
    _folder_field->set_custom_minimum_size({0, EditorStyle::CONTROL_HEIGHT});
    _folder_field->set_h_size_flags(SIZE_EXPAND_FILL);
    // Typing lists what the typed folder holds; the text stays as typed until a folder is entered.
    _folder_field->text_changed.connect(this, [this](const std::string& text) {
        _folder = text;
        refresh_list();
    });
    _up = EditorStyle::button(row, tr("Папка выше"), "Up");
    _up->pressed.connect(this, [this] { go_up(); });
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
    const Vec2 size = EditorStyle::dialog_size(*this, {700, 520});
    // The list takes the card's height that the title, the folder row, the name and the buttons leave;
    // the card scrolls as a whole where even a short list does not fit.
    const float rest = request.save ? LIST_RESERVE + NAME_RESERVE : LIST_RESERVE;
    _scroll->set_custom_minimum_size({0, std::max(MIN_LIST_HEIGHT, size.y - rest)});
    popup_centered(size);
}

void LevelFilePicker::set_folder(const std::string& folder) {
    _folder = tidy_folder(folder);
    _folder_field->set_text(_folder);
    refresh_list();
}

void LevelFilePicker::go_up() {
    const std::string here = tidy_folder(_folder);
    if (here == "/") return;
    set_folder(Files::parent_folder(here));
}

void LevelFilePicker::refresh_list() {
    if (_list != nullptr) _scroll->remove_child(_list).reset();
    _buttons.clear();
    _folder_buttons.clear();
    _files.clear();
    _folders.clear();
    _partial = false;
    _empty = nullptr;
    _list = _scroll->create_child<VBoxContainer>("List");
    _list->set_h_size_flags(SIZE_EXPAND_FILL);
    _list->set_mouse_filter(MouseFilter::PASS);
    _up->set_disabled(_folder.empty() || tidy_folder(_folder) == "/");
    const std::string suffix = suffix_of(_request.filter_pattern);
    if (const std::optional<Files::FolderListing> listing = Files::list_folder(_folder, MAX_SCANNED)) {
        _partial = !listing->complete;
        for (const std::string& name : listing->folders) {
            if (name.starts_with(".")) continue;
            if (_folders.size() >= MAX_LISTED) {
                _partial = true;
                break;
            }
            _folders.push_back(name);
        }
        for (const std::string& name : listing->files) {
            if (name.starts_with(".") || (!suffix.empty() && !name.ends_with(suffix)) ||
                name.size() == suffix.size())
                continue;
            if (_files.size() >= MAX_LISTED) {
                _partial = true;
                break;
            }
            _files.push_back(name);
        }
    }
    for (const std::string& name : _folders) {
        // A folder's name ends in a slash, as a path to it would.
        // Folders wear the orange of the way onward, files the ink of the choice.
        Button* b = EditorStyle::button(_list, name + "/", "Folder", true);
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->set_clip_text(true);
        b->pressed.connect(this, [this, name] { set_folder(Files::join(tidy_folder(_folder), name)); });
        _folder_buttons.push_back(b);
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
    if (_partial) {
        Label* cut =
            EditorStyle::label(_list, tr("Показаны не все: папка слишком большая."), 14, 400, "Partial");
        cut->set_autowrap(true);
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
