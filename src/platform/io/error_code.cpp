/*
 * Maps each error code to a fixed English text for logs.
 */
#include "platform/io/error_code.h"

namespace khv::platform {

// The views point at string literals, so they stay valid for the whole run and callers need not
// copy them.
std::string_view error_description(ErrorCode code) {
    // With no default case, a compiler that checks enum switches can warn when a new member has no
    // text here.
    switch (code) {
        case ErrorCode::SUCCESS:
            return "success";
        case ErrorCode::INVALID_PARAMETER:
            return "invalid parameter";
        case ErrorCode::INVALID_DATA:
            return "invalid data";
        case ErrorCode::ALREADY_IN_USE:
            return "already in use";
        case ErrorCode::FILE_NOT_FOUND:
            return "file not found";
        case ErrorCode::FILE_CANT_OPEN:
            return "cannot open file";
        case ErrorCode::FILE_CANT_READ:
            return "cannot read file";
        case ErrorCode::FILE_CANT_WRITE:
            return "cannot write file";
        case ErrorCode::FILE_TOO_LARGE:
            return "file too large";
        case ErrorCode::FILE_CANT_COPY:
            return "cannot copy file";
        case ErrorCode::FILE_CANT_RENAME:
            return "cannot rename file";
        case ErrorCode::CANT_CREATE_FOLDER:
            return "cannot create folder";
        case ErrorCode::FILE_CANT_REMOVE:
            return "cannot remove file";
    }
    // Reached when an integer that is no member was cast to ErrorCode.
    return "unknown error";
}

}  // namespace khv::platform
