#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/editor/hosted_file_picker.h"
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
// `DesktopExchangeServices`, the browser `WebExchangeServices` (the async clipboard, a download and a
// file input); tests give a scripted one. Answers may come in a later frame, from `poll`.
class LevelExchangeServices {
public:
    using FileChosen = std::function<void(const FileChoice&)>;
    // What reading the clipboard came to: its text (empty when it holds none), or a refusal (a browser
    // that was not allowed to read it).
    struct ClipboardRead {
        bool refused = false;
        std::string text;
    };
    using ClipboardTextRead = std::function<void(ClipboardRead)>;
    // Called with whether the text is on the clipboard now.
    using ClipboardWritten = std::function<void(bool written)>;

    virtual ~LevelExchangeServices() = default;
    virtual bool has_clipboard() const = 0;
    // Reads the clipboard's text; `done` runs at once or in a later frame (from `poll`), exactly once.
    virtual void read_clipboard(ClipboardTextRead done) = 0;
    // Puts `text` on the clipboard; `done` runs at once or in a later frame (from `poll`), exactly once.
    virtual void write_clipboard(const std::string& text, ClipboardWritten done) = 0;
    // Asks the player for a file; `done` runs at once or in a later frame (from `poll`), exactly once.
    virtual void choose_file(const platform::FileDialogRequest& request, FileChosen done) = 0;
    // The dialog has written the file chosen for saving at `path`: a browser hands it to the player as a
    // download. False when the player cannot get the file after all.
    virtual bool file_written(const std::string& path) {
        (void)path;
        return true;
    }
    // Once a frame while an answer is pending.
    virtual void poll() {}
    // Whether an answer (a file choice, a clipboard read or write) is pending.
    virtual bool is_waiting() const { return false; }
};

// The services of the platform the game runs on, showing any picker of its own over `host`.
std::unique_ptr<LevelExchangeServices> platform_exchange_services(platform::Control& host);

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
    void read_clipboard(ClipboardTextRead done) override;
    void write_clipboard(const std::string& text, ClipboardWritten done) override;
    void choose_file(const platform::FileDialogRequest& request, FileChosen done) override;
    void poll() override;
    bool is_waiting() const override { return static_cast<bool>(_done); }

    LevelFilePicker* picker() const { return _picker.picker(); }
    // The desktop's dialog, for telling which of its choices answered.
    const platform::NativeFileDialog& native() const { return _native; }

private:
    void deliver(const FileChoice& choice);

    bool _desktop_dialogs = true;
    platform::NativeFileDialog _native;
    platform::FileDialogRequest _last_request;
    FileChosen _done;
    HostedFilePicker _picker;
};

}  // namespace khv::game
