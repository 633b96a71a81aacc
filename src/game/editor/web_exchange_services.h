#pragma once

#include <optional>
#include <string>

#include "game/editor/level_exchange_services.h"

namespace khv::platform {
class Control;
}

namespace khv::game {

class LevelFilePicker;

// The exchange dialog's services in a browser page: the async clipboard (the browser may refuse it, which
// the dialog says), a download of the written file for saving, and the browser's file input for opening,
// which reads at most one byte more than an exchange file may hold. A file input the browser will not
// show (no tap or key just before) gives way to the game's own picker over `host`, inside the page's
// files. Chosen and written files pass through a folder of the page's memory and are removed after use.
// Main thread.
class WebExchangeServices : public LevelExchangeServices {
public:
    // Where files pass on their way in and out of the page, unless given.
    static constexpr const char* PASSING_FOLDER = "/tmp/khvostoboi-exchange";

    explicit WebExchangeServices(platform::Control& host, std::string passing_folder = PASSING_FOLDER);
    ~WebExchangeServices() override;

    bool has_clipboard() const override { return true; }
    void read_clipboard(ClipboardTextRead done) override;
    void write_clipboard(const std::string& text, ClipboardWritten done) override;
    void choose_file(const platform::FileDialogRequest& request, FileChosen done) override;
    bool file_written(const std::string& path) override;
    void poll() override;
    bool is_waiting() const override;

    LevelFilePicker* picker() const { return _picker.picker(); }

private:
    void deliver(const FileChoice& choice);
    void deliver_opened(const std::string& bytes);

    std::string _folder;
    platform::FileDialogRequest _request;
    FileChosen _chosen;
    int _file_request = 0;
    ClipboardTextRead _read;
    int _read_request = 0;
    ClipboardWritten _written;
    int _write_request = 0;
    HostedFilePicker _picker;
};

}  // namespace khv::game
