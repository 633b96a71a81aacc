#pragma once

#include <string_view>

namespace khv::platform {

// The result of every fallible operation of the engine and of the game's persistence. The numbers are
// stable: they are shown to the player in one editor message and appear in logs, so a member never
// changes its number and retired numbers are not reused. File failures keep their own code all the way
// up: a caller that cannot open a file returns FILE_CANT_OPEN, not a generic failure.
enum class ErrorCode : int {
    SUCCESS = 0,
    INVALID_PARAMETER = 1,  // an argument out of range, or a path outside its folder
    INVALID_DATA = 2,       // data that is not valid (a level that is not valid or not editable, bad text)
    ALREADY_IN_USE = 3,     // a key bound to another action

    FILE_NOT_FOUND = 10,      // the file or folder does not exist
    FILE_CANT_OPEN = 11,      // it exists but cannot be opened (permissions, not a regular file, ...)
    FILE_CANT_READ = 12,      // opened, but reading it failed
    FILE_CANT_WRITE = 13,     // opened for writing, but writing, flushing or closing failed
    FILE_TOO_LARGE = 14,      // larger than the bound the caller allows; refused before reading
    FILE_CANT_COPY = 15,      // copying over the target failed
    FILE_CANT_RENAME = 16,    // renaming over the target failed
    CANT_CREATE_FOLDER = 17,  // a folder or one of its parents could not be created
    FILE_CANT_REMOVE = 18,    // removing the file failed
};

// The number of a code, as shown to the player ("... (код 16)").
constexpr int error_number(ErrorCode code) { return static_cast<int>(code); }

// A short English description for logs (log lines are never translated), e.g. "cannot rename file".
// An unknown number gives "unknown error".
std::string_view error_description(ErrorCode code);

}  // namespace khv::platform
