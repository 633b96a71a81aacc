#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/native_file_dialog.h"

namespace khv::platform {
class Control;
}

namespace khv::game {

class LevelFilePicker;

// What the exchange dialog needs from the platform: the clipboard and a file dialog. The desktop gets
// `DesktopExchangeServices`; a web build gives its own (the async clipboard, a download and a file input);
// tests give a scripted one.
class LevelExchangeServices {
public:
    // Called with the chosen path, or nothing when the player cancelled.
    using FileChosen = std::function<void(std::optional<std::string>)>;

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

// The desktop's clipboard (the display server's) and its own file dialog (zenity or kdialog) where one
// runs, else the game's own file picker, shown over `host` — always so on a machine without a display.
class DesktopExchangeServices : public LevelExchangeServices {
public:
    explicit DesktopExchangeServices(platform::Control& host);
    ~DesktopExchangeServices() override;

    bool has_clipboard() const override;
    std::optional<std::string> clipboard_text() const override;
    void set_clipboard_text(const std::string& text) override;
    void choose_file(const platform::FileDialogRequest& request, FileChosen done) override;
    void poll() override;
    bool is_choosing() const override { return static_cast<bool>(_done); }

    LevelFilePicker* picker() const { return _picker; }

private:
    void open_picker(const platform::FileDialogRequest& request);
    void deliver(std::optional<std::string> path);

    platform::Control& _host;
    platform::NativeFileDialog _native;
    platform::FileDialogRequest _last_request;
    LevelFilePicker* _picker = nullptr;
    FileChosen _done;
};

}  // namespace khv::game
