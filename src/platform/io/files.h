#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/error_code.h"

namespace khv::platform {

// Whole-file access for the game's persistence. Every operation opens, works and closes within the one
// call, runs synchronously on the calling thread, never throws and reports through ErrorCode. Paths are
// UTF-8 texts; an empty path or one holding a NUL character is refused with INVALID_PARAMETER.
//
// Which code each operation reports:
//   read_file      FILE_NOT_FOUND, FILE_CANT_OPEN (also: not a regular file), FILE_TOO_LARGE, FILE_CANT_READ
//   write_file     FILE_CANT_OPEN (also: the folder is missing), FILE_CANT_WRITE
//   write_new_file FILE_CANT_OPEN (also: a file that is there cannot be removed), FILE_CANT_WRITE
//   write_file_atomic  as write_new_file for the temporary file, then FILE_CANT_RENAME
//   copy_file      FILE_CANT_COPY          rename_file  FILE_CANT_RENAME
//   remove_file    FILE_NOT_FOUND, FILE_CANT_REMOVE
//   make_folder    CANT_CREATE_FOLDER
class Files {
public:
    // What one folder holds, as `list_folder` found it.
    struct FolderListing {
        std::vector<std::string> files;    // regular files (also through a link), sorted by byte value
        std::vector<std::string> folders;  // real folders, never links to one, sorted by byte value
        bool complete = true;              // false when the folder held more entries than were looked at
    };

    // The per-user data directory, without a trailing slash: the program's DATA_DIR variable
    // (Environment) when set and not empty (every test sets it; a relative value is taken from the current
    // folder of the first call, so every call of one run names the same place even when later code changes
    // the current folder), otherwise $XDG_DATA_HOME/NAME when that is an absolute path, otherwise
    // ~/.local/share/NAME, NAME being the application's name. Read from the environment on every call;
    // never created here.
    static std::string user_data_dir();
    // The application's name for its per-user folder ("app" until the application sets it at start).
    static const std::string& application_name();
    static void set_application_name(std::string name);
    // The folder of the application's content (data files, fonts, catalogs), without a trailing slash, as
    // the application chose it at start; empty before that.
    static const std::string& content_dir();
    static void set_content_dir(std::string folder);
    // The folder holding the running executable (from the system), empty when it cannot be told.
    static std::string executable_dir();
    // `folder` + "/" + `name` (no doubled slash when `folder` ends in one; `name` alone when `folder` is
    // empty).
    static std::string join(std::string_view folder, std::string_view name);
    // The folder part of a path: "a/b/c.json" -> "a/b", "c.json" -> "", "/c" -> "/".
    static std::string parent_folder(std::string_view path);

    // Reads the whole file into `out` (cleared first). The size is checked before anything is read: a
    // file longer than `max_bytes` is refused with FILE_TOO_LARGE and not read; a file that grows past
    // the bound while it is read is refused too. Only regular files are read (a folder or a pipe gives
    // FILE_CANT_OPEN). On failure `out` is left empty.
    static ErrorCode read_file(const std::string& path, std::size_t max_bytes, std::string& out);
    // The same as a value; nothing on any failure.
    static std::optional<std::string> read_text(const std::string& path, std::size_t max_bytes);

    // Writes `data` as the whole file in place (created or truncated), then flushes it to the system and,
    // with `sync`, to the disk. The file's error state at the end is the result: SUCCESS only when every
    // byte was written and the file closed cleanly. A failed write may leave a partial file behind.
    static ErrorCode write_file(const std::string& path, std::string_view data, bool sync = false);
    // Creates `path` as a new file and writes `data` to it, then flushes it to the disk. The file is
    // created exclusively and never through a symbolic link: whatever is found at `path` (a file left by
    // a killed save, a planted link) is removed first and the creation tried once more, so nothing that
    // the name pointed to is ever written. For temporary files that a rename then moves into place.
    static ErrorCode write_new_file(const std::string& path, std::string_view data);
    // Writes `data` to a temporary sibling (`temp_path`, default `path` + ".tmp") by write_new_file, then
    // renames it over `path` and syncs the folder. `path` holds either its old content or all of the new one,
    // never a mix. On any failure the temporary file is removed and the failing step's code is returned.
    static ErrorCode write_file_atomic(const std::string& path, std::string_view data,
                                       const std::string& temp_path = {});

    // Makes a finished rename or creation of `path` survive a crash by syncing the folder that holds it;
    // a folder that cannot be synced is no failure.
    static void sync_folder(const std::string& path);
    // Renames `from` to `to`, atomically replacing a file at `to`. Both must be on one file system.
    static ErrorCode rename_file(const std::string& from, const std::string& to);
    // Copies the regular file `from` over `to` (created or truncated). Copying a file onto itself succeeds
    // and changes nothing.
    static ErrorCode copy_file(const std::string& from, const std::string& to);
    // Removes a file (not a folder).
    static ErrorCode remove_file(const std::string& path);
    // Creates the folder and every missing parent; an existing folder is SUCCESS.
    static ErrorCode make_folder(const std::string& path);

    static bool exists(const std::string& path);
    static bool is_file(const std::string& path);
    static bool is_folder(const std::string& path);
    // When a regular file was last changed, in Unix seconds; nothing when it is missing or not a file.
    static std::optional<std::int64_t> modified_time(const std::string& path);
    // The length in bytes of a regular file; nothing when it is missing or not a regular file.
    static std::optional<std::uint64_t> file_length(const std::string& path);
    // The names (not paths) of the regular files directly in `folder`, sorted by byte value (code-point
    // order), hidden names included. Nothing when the folder cannot be opened (e.g. it does not exist).
    static std::optional<std::vector<std::string>> list_files(const std::string& folder);
    // The names of the regular files and of the folders directly in `folder`, hidden names included,
    // looking at no more than `max_entries` entries. A symbolic link to a folder is not listed as a folder,
    // so going down the folders can never loop. Nothing when the folder cannot be opened.
    static std::optional<FolderListing> list_folder(const std::string& folder, std::size_t max_entries);
};

}  // namespace khv::platform
