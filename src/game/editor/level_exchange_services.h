#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/file_dialog_request.h"
#include "platform/app/native_file_dialog.h"

namespace khv::platform {
class Control;
}

namespace khv::game {

class LevelFilePicker;

// What came of asking the player for a file.
struct FileChoice {
    enum class Outcome { CHOSEN, CANCELLED, REFUSED };
    Outcome outcome = Outcome::CANCELLED;
    // The chosen path when CHOSEN.
    std::string path;

    static FileChoice chosen(std::string path) { return {Outcome::CHOSEN, std::move(path)}; }
    static FileChoice cancelled() { return {}; }
    // The dialog chose something that is no file on this computer (another scheme or host).
    static FileChoice refused() { return {Outcome::REFUSED, {}}; }
};

// What the exchange dialog needs from the platform: the clipboard and a file dialog. The desktop gets
// `DesktopExchangeServices`; a web build gives its own (the async clipboard, a download and a file input);
// tests give a scripted one.
class LevelExchangeServices {
public:
    using FileChosen = std::function<void(const FileChoice&)>;

    virtual ~LevelExchangeServices() = default;
    virtual bool has_clipboard() const = 0;
    // The clipboard's text; nothing when there is no clipboard or no text on it.
    virtual std::optional<std::string> clipboard_text() const = 0;
    virtual void set_clipboard_text(const std::string& text) = 0;
    // Asks the player for a file; `done` runs at once or in a later frame (from `poll`), exactly once.
    virtual void choose_file(const platform::FileDialogRequest& request, FileChosen done) = 0;
    // Once a frame while a choice is pending.
    virtual void poll() {}
    // Whether a choice is pending.
    virtual bool is_choosing() const { return false; }
};

// The desktop's clipboard (the display server's) and its own file dialog (the portal, zenity or kdialog,
// whichever answers first), else the game's own file picker, shown over `host` — always so on a machine
// without a display, unless `desktop_dialogs` says otherwise. The host must outlive the services.
class DesktopExchangeServices : public LevelExchangeServices {
public:
    explicit DesktopExchangeServices(platform::Control& host);
    // `desktop_dialogs`: whether the desktop's dialogs are tried at all; `options` says where they are.
    DesktopExchangeServices(platform::Control& host, bool desktop_dialogs,
                            platform::NativeFileDialog::Options options);
    ~DesktopExchangeServices() override;

    bool has_clipboard() const override;
    std::optional<std::string> clipboard_text() const override;
    void set_clipboard_text(const std::string& text) override;
    void choose_file(const platform::FileDialogRequest& request, FileChosen done) override;
    void poll() override;
    bool is_choosing() const override { return static_cast<bool>(_done); }

    LevelFilePicker* picker() const { return _picker; }
    // The desktop's dialog, for telling which of its choices answered.
    const platform::NativeFileDialog& native() const { return _native; }

private:
    void open_picker(const platform::FileDialogRequest& request);
    void deliver(const FileChoice& choice);

    platform::Control& _host;
    bool _desktop_dialogs = true;
    platform::NativeFileDialog _native;
    platform::FileDialogRequest _last_request;
    LevelFilePicker* _picker = nullptr;
    FileChosen _done;
};

}  // namespace khv::game
