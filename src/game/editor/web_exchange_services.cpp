#include "game/editor/web_exchange_services.h"

#include <memory>
#include <utility>

#include "game/editor/level_file_picker.h"
#include "game/levels/level_exchange.h"
#include "platform/app/web_page.h"
#include "platform/io/files.h"
#include "platform/ui/control.h"

namespace khv::game {

using namespace platform;

namespace {

// The file input's filter: the pattern's extension ("*.khblevel" -> ".khblevel") and the media type.
std::string accept_of(const FileDialogRequest& request) {
    std::string accept;
    if (request.filter_pattern.rfind("*.", 0) == 0) accept = request.filter_pattern.substr(1);
    if (!request.media_type.empty()) accept += (accept.empty() ? "" : ",") + request.media_type;
    return accept;
}

// The last part of a name, so a proposed name cannot lead out of the passing folder.
std::string plain_name(const std::string& name, const char* fallback) {
    const size_t slash = name.find_last_of('/');
    std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
    return plain.empty() || plain == "." || plain == ".." ? std::string(fallback) : plain;
}

}  // namespace

WebExchangeServices::WebExchangeServices(Control& host, std::string passing_folder)
    : _folder(std::move(passing_folder)),
      _picker(host, [this](const FileChoice& choice) { deliver(choice); }) {}

WebExchangeServices::~WebExchangeServices() {
    for (int request : {_file_request, _read_request, _write_request})
        if (request != 0) WebPage::forget(request);
}

void WebExchangeServices::read_clipboard(ClipboardTextRead done) {
    // One read at a time: a new one ends the one before as refused.
    if (_read) {
        WebPage::forget(_read_request);
        std::exchange(_read, nullptr)({true, {}});
    }
    _read = std::move(done);
    _read_request = WebPage::read_clipboard(LevelExchange::MAX_CODE_LENGTH);
    poll();
}

void WebExchangeServices::write_clipboard(const std::string& text, ClipboardWritten done) {
    if (_written) {
        WebPage::forget(_write_request);
        std::exchange(_written, nullptr)(false);
    }
    _written = std::move(done);
    _write_request = WebPage::write_clipboard(text);
    poll();
}

void WebExchangeServices::choose_file(const FileDialogRequest& request, FileChosen done) {
    // One choice at a time: a new request ends the one before as cancelled.
    if (_chosen) deliver(FileChoice::cancelled());
    _chosen = std::move(done);
    _request = request;
    Files::make_folder(_folder);
    if (request.save) {
        // A download needs no choice: the dialog writes the file here and file_written hands it over.
        deliver(
            FileChoice::chosen(Files::join(_folder, plain_name(request.proposed_name, "level.khblevel"))));
        return;
    }
    _file_request = WebPage::choose_file(accept_of(request), LevelExchange::MAX_BYTES);
    poll();
}

bool WebExchangeServices::file_written(const std::string& path) {
    std::string bytes;
    const bool read = Files::read_file(path, LevelExchange::MAX_BYTES, bytes) == ErrorCode::SUCCESS;
    Files::remove_file(path);
    const size_t slash = path.find_last_of('/');
    return read && WebPage::download(path.substr(slash == std::string::npos ? 0 : slash + 1),
                                     _request.media_type, bytes);
}

void WebExchangeServices::poll() {
    if (_read) {
        WebPage::Answer answer = WebPage::poll(_read_request);
        if (answer.state != WebPage::State::PENDING) {
            _read_request = 0;
            std::exchange(_read, nullptr)({answer.state != WebPage::State::DONE, std::move(answer.bytes)});
        }
    }
    if (_written) {
        const WebPage::Answer answer = WebPage::poll(_write_request);
        if (answer.state != WebPage::State::PENDING) {
            _write_request = 0;
            std::exchange(_written, nullptr)(answer.state == WebPage::State::DONE);
        }
    }
    if (_chosen && _file_request != 0) {
        WebPage::Answer answer = WebPage::poll(_file_request);
        switch (answer.state) {
            case WebPage::State::PENDING:
                break;
            case WebPage::State::DONE:
                _file_request = 0;
                deliver_opened(answer.bytes);
                break;
            case WebPage::State::CANCELLED:
                _file_request = 0;
                deliver(FileChoice::cancelled());
                break;
            case WebPage::State::REFUSED:
                // The browser would not show its chooser: the game's own picker takes over.
                _file_request = 0;
                _picker.open(_request);
                break;
        }
    }
}

bool WebExchangeServices::is_waiting() const {
    return static_cast<bool>(_chosen) || static_cast<bool>(_read) || static_cast<bool>(_written);
}

void WebExchangeServices::deliver_opened(const std::string& bytes) {
    const std::string path = Files::join(_folder, "opened.khblevel");
    // A file that could not be passed on is not there: the dialog says that it could not be opened.
    if (Files::write_file(path, bytes) != ErrorCode::SUCCESS) Files::remove_file(path);
    deliver(FileChoice::chosen(path));
    Files::remove_file(path);
}

void WebExchangeServices::deliver(const FileChoice& choice) {
    if (_file_request != 0) WebPage::forget(std::exchange(_file_request, 0));
    FileChosen done = std::move(_chosen);
    _chosen = nullptr;
    if (done) done(choice);
}

}  // namespace khv::game
