#pragma once

#include <string>

namespace khv::platform {

// What a file dialog asks for: a file to open or a place to save, with one filter. The texts are the
// caller's, already translated; nothing here names the application.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter_pattern;      // "*.ext"; empty for every file
    std::string filter_description;  // shown beside the pattern
    std::string media_type;          // the filter's media type, for dialogs that show one
    std::string proposed_name;       // saving only: the name offered
    // The window the dialog belongs to, as the desktop portal names windows ("x11:1a2b003"); empty when
    // the caller cannot tell.
    std::string parent_window;
};

}  // namespace khv::platform
