#pragma once

#include <functional>

namespace khv::platform {
class Control;
struct FileDialogRequest;
}  // namespace khv::platform

namespace khv::game {

class LevelFilePicker;
struct FileChoice;

// The game's own file picker on behalf of an exchange service: made on the host the first time it is
// needed and answering through `answer`. The picker belongs to the host, which outlives the service, so
// this cuts it loose (and closes it) when the service goes.
class HostedFilePicker {
public:
    using Answer = std::function<void(const FileChoice&)>;

    HostedFilePicker(platform::Control& host, Answer answer);
    ~HostedFilePicker();
    HostedFilePicker(const HostedFilePicker&) = delete;
    HostedFilePicker& operator=(const HostedFilePicker&) = delete;

    void open(const platform::FileDialogRequest& request);
    // Nothing until the first `open`.
    LevelFilePicker* picker() const { return _picker; }

private:
    platform::Control& _host;
    Answer _answer;
    LevelFilePicker* _picker = nullptr;
};

}  // namespace khv::game
