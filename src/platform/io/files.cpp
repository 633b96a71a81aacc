/*
 * Reads, writes, copies and lists files through POSIX calls and std::filesystem, reporting
 * failures as error codes or empty results. Paths given to file operations first pass usable_path,
 * and FileDescriptor closes what was opened on early returns. The careful way to save is
 * write_file_atomic: write_new_file fills and syncs a temporary file, rename_file puts it over the
 * target, and sync_folder flushes the folder entry. The content folder and application name are
 * shared by the whole process; user_data_dir reads the name on each call, so it should be set
 * beforehand.
 */
#include "platform/io/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/environment.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace khv::platform {
namespace {

// Marks an operation that may change files: in the browser the per-user folder lives in the page's
// storage, which the page writes back after every such operation (the page coalesces the requests of
// one frame), so a closed tab loses nothing. Elsewhere the system keeps the files and this does nothing.
struct ChangeNote {
#if defined(__EMSCRIPTEN__)
    // Runs when the operation returns, on failure too. The operations declare the note before
    // their descriptors, so those are closed by the time the page is asked to store the files.
    ~ChangeNote() {
        EM_ASM({
            if (Module["persistFiles"]) Module["persistFiles"]();
        });
    }
#endif
};

// The copy buffer's size, and the most read_file grows its buffer by in one step.
constexpr std::size_t CHUNK = 64 * 1024;

// A NUL inside the string would end c_str() early, and the system call would act on a different,
// shorter path.
bool usable_path(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

// An unset variable and an empty one both come back as an empty string.
std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An open descriptor that is closed on every way out of a function.
class FileDescriptor {
public:
    // Takes ownership of fd; a negative value from a failed open is accepted and not closed.
    explicit FileDescriptor(int fd) : _fd(fd) {}
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // Closes now and reports whether the close succeeded (a close can report a late write error).
    bool close() {
        const int fd = _fd;
        // Forgotten before closing, so the destructor cannot close the number again after another
        // open has reused it.
        _fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

// A signal can interrupt the open, so EINTR starts it again. On any other failure errno is left
// for the caller to inspect. The mode counts only with O_CREAT, and the process's umask narrows
// it.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// write may accept only part of the data, so the loop continues from the bytes done so far.
bool write_all(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A request of at most 1 GiB keeps the byte count within ssize_t even where that has 32
        // bits.
        const std::size_t n = std::min(data.size() - done, std::size_t{1} << 30);
        const ssize_t written = ::write(fd, data.data() + done, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress counts as failure, as the loop could otherwise spin forever.
        if (written == 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

namespace {
std::string& content_folder() {
    // A local static is built on first use, so calls made while other globals are being
    // initialised work too.
    static std::string folder;
    return folder;
}
std::string& application() {
    static std::string name = "app";
    return name;
}
}  // namespace

const std::string& Files::content_dir() { return content_folder(); }

void Files::set_content_dir(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // By now trailing slashes are gone, except that a lone "/" is kept: "/data//" is stored as
    // "/data".
    content_folder() = std::move(folder);
}

const std::string& Files::application_name() { return application(); }

void Files::set_application_name(std::string name) { application() = std::move(name); }

// Follows the link that Linux keeps to the running program; empty where that link cannot be read.
std::string Files::executable_dir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// A non-empty DATA_DIR wins and is used without the application name. Otherwise the name is
// appended to XDG_DATA_HOME, or to .local/share under the home folder: HOME=/home/u and the name
// "app" give /home/u/.local/share/app. The folder is only named here, not created.
std::string Files::user_data_dir() {
    std::string dir = Environment::get("DATA_DIR");
    if (!dir.empty() && dir.front() != '/') {
        // Taken from the current folder of the first call and kept, so a later change of the current
        // folder cannot move the player's files.
        static const std::string start_folder = [] {
            std::error_code error;
            const std::filesystem::path here = std::filesystem::current_path(error);
            return error ? std::string("/") : here.string();
        }();
        dir = join(start_folder, dir);
    }
    if (dir.empty()) {
        std::string base = env_text("XDG_DATA_HOME");
        // Relative values are invalid by the XDG rules and are ignored.
        if (base.empty() || base.front() != '/') {
            std::string home = env_text("HOME");
            if (home.empty()) {
                // HOME can be missing, for example in a service, so the user database is asked
                // next.
                if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
            }
            base = join(home, ".local/share");
        }
        dir = join(base, application());
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Adds a slash only where one is missing. An absolute name gets no special treatment: "/a" and
// "/b" give "/a//b". An empty name leaves the folder with a trailing slash.
std::string Files::join(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

// Works on the text alone: "/a/b" gives "/a", "/b" gives "/", and "b" gives an empty string, which
// sync_folder takes as the current folder.
std::string Files::parent_folder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// out is emptied first and filled only on success, so a failed read leaves no partial data in it.
ErrorCode Files::read_file(const std::string& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    // O_NONBLOCK keeps the open itself from waiting on a pipe; it is refused just below.
    FileDescriptor fd(open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        return (errno == ENOENT || errno == ENOTDIR) ? ErrorCode::FILE_NOT_FOUND : ErrorCode::FILE_CANT_OPEN;
    }
    struct stat info {};
    // Asking the open descriptor rather than the path makes sure that the file checked is the file
    // read. Folders and pipes can be opened for reading and are turned away here.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ErrorCode::FILE_CANT_OPEN;
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > max_bytes)
        return ErrorCode::FILE_TOO_LARGE;

    // Read one byte past the bound so that a file that grew since fstat is caught.
    const std::size_t limit = max_bytes < SIZE_MAX ? max_bytes + 1 : SIZE_MAX;
    std::string data;
    // The spare byte lets an unchanged file finish without growing the buffer: 10 bytes get a
    // buffer of 11, the first read can return 10 and the next one returns 0.
    data.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used > max_bytes) return ErrorCode::FILE_TOO_LARGE;
            // used is at most max_bytes here, so at least one byte is added. A read into no space
            // would return 0 and look like the end of the file.
            data.resize(used + std::min(limit - used, CHUNK));
        }
        const ssize_t got = ::read(fd.get(), data.data() + used, data.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ErrorCode::FILE_CANT_READ;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        if (used > max_bytes) return ErrorCode::FILE_TOO_LARGE;
    }
    data.resize(used);
    out = std::move(data);
    return ErrorCode::SUCCESS;
}

// Drops the reason for a failure; callers that need it use read_file. The bytes are not checked as
// text.
std::optional<std::string> Files::read_text(const std::string& path, std::size_t max_bytes) {
    std::string out;
    if (read_file(path, max_bytes, out) != ErrorCode::SUCCESS) return std::nullopt;
    return out;
}

// Overwrites in place: O_TRUNC empties the old file at the open, so a later failure leaves it
// short. Use write_file_atomic where the old content must survive a failure.
ErrorCode Files::write_file(const std::string& path, std::string_view data, bool sync) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    FileDescriptor fd(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) return ErrorCode::FILE_CANT_OPEN;
    bool ok = write_all(fd.get(), data);
    if (ok && sync) ok = ::fsync(fd.get()) == 0;
    // close stands first so that it runs even after a failed write.
    ok = fd.close() && ok;
    return ok ? ErrorCode::SUCCESS : ErrorCode::FILE_CANT_WRITE;
}

// O_EXCL makes the open succeed only if this call creates the file, so the data cannot land in an
// existing file or go through a link left at that path.
ErrorCode Files::write_new_file(const std::string& path, std::string_view data) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    constexpr int FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int opened = open_retrying(path.c_str(), FLAGS, 0666);
    if (opened < 0 && errno == EEXIST) {
        // unlink removes a link itself, never what it points to.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ErrorCode::FILE_CANT_OPEN;
        // Tried only once more; if something has taken the name again, the call reports
        // FILE_CANT_OPEN.
        opened = open_retrying(path.c_str(), FLAGS, 0666);
    }
    FileDescriptor fd(opened);
    if (!fd.valid()) return ErrorCode::FILE_CANT_OPEN;
    bool ok = write_all(fd.get(), data);
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    return ok ? ErrorCode::SUCCESS : ErrorCode::FILE_CANT_WRITE;
}

// Readers of path see either the old content or the new, not a mixture. temp_path must be on the
// same file system as path, because rename cannot cross file systems.
ErrorCode Files::write_file_atomic(const std::string& path, std::string_view data,
                                   const std::string& temp_path) {
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    const std::string temp = temp_path.empty() ? path + ".tmp" : temp_path;
    // With equal paths, write_new_file would delete the very file that is to be kept until the
    // rename.
    if (!usable_path(temp) || temp == path) return ErrorCode::INVALID_PARAMETER;
    // write_new_file syncs the data before the rename; otherwise a crash could leave the final
    // name on a file whose content had not reached the disk.
    ErrorCode result = write_new_file(temp, data);
    if (result == ErrorCode::SUCCESS) result = rename_file(temp, path);
    if (result != ErrorCode::SUCCESS) {
        // The outcome of this cleanup is ignored, so the caller gets the error that stopped the
        // save.
        if (is_file(temp)) remove_file(temp);
        return result;
    }
    // Makes the rename itself durable. A failure here is not reported, as the new content is
    // already in place.
    sync_folder(path);
    return ErrorCode::SUCCESS;
}

// Takes the path of a file and syncs the folder that holds it.
void Files::sync_folder(const std::string& path) {
    if (!usable_path(path)) return;
    const std::string folder = parent_folder(path);
    FileDescriptor fd(
        open_retrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// An existing file at the target is replaced in one step.
ErrorCode Files::rename_file(const std::string& from, const std::string& to) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(from) || !usable_path(to)) return ErrorCode::INVALID_PARAMETER;
    return ::rename(from.c_str(), to.c_str()) == 0 ? ErrorCode::SUCCESS : ErrorCode::FILE_CANT_RENAME;
}

// Copies content only, not times or permissions, and does not sync. The target is truncated first,
// so a failure midway leaves it incomplete.
ErrorCode Files::copy_file(const std::string& from, const std::string& to) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(from) || !usable_path(to)) return ErrorCode::INVALID_PARAMETER;
    FileDescriptor source(open_retrying(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!source.valid()) return ErrorCode::FILE_CANT_COPY;
    struct stat from_info {};
    if (::fstat(source.get(), &from_info) != 0 || !S_ISREG(from_info.st_mode))
        return ErrorCode::FILE_CANT_COPY;
    // Truncating the target would empty the source when both are the same file.
    struct stat to_info {};
    // Device and inode together identify a file, so this also catches links and different
    // spellings of one path.
    if (::stat(to.c_str(), &to_info) == 0 && to_info.st_dev == from_info.st_dev &&
        to_info.st_ino == from_info.st_ino) {
        return ErrorCode::SUCCESS;
    }
    FileDescriptor target(open_retrying(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!target.valid()) return ErrorCode::FILE_CANT_COPY;
    std::string buffer(CHUNK, '\0');
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return ErrorCode::FILE_CANT_COPY;
        }
        if (got == 0) break;
        if (!write_all(target.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return ErrorCode::FILE_CANT_COPY;
        }
    }
    // Closed explicitly because the destructor would drop a write error that shows up only at the
    // close.
    return target.close() ? ErrorCode::SUCCESS : ErrorCode::FILE_CANT_COPY;
}

// Removes a link rather than its target. A missing file has its own code, so callers can treat it
// as already done; a folder gives FILE_CANT_REMOVE.
ErrorCode Files::remove_file(const std::string& path) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    if (::unlink(path.c_str()) == 0) return ErrorCode::SUCCESS;
    return errno == ENOENT ? ErrorCode::FILE_NOT_FOUND : ErrorCode::FILE_CANT_REMOVE;
}

ErrorCode Files::make_folder(const std::string& path) {
    [[maybe_unused]] const ChangeNote note;
    if (!usable_path(path)) return ErrorCode::INVALID_PARAMETER;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return ErrorCode::CANT_CREATE_FOLDER;
    // create_directories reports no error for a folder that already exists, so success rests on
    // what is there now.
    return is_folder(path) ? ErrorCode::SUCCESS : ErrorCode::CANT_CREATE_FOLDER;
}

// stat follows links, so a link whose target is gone counts as missing.
bool Files::exists(const std::string& path) {
    struct stat info {};
    return usable_path(path) && ::stat(path.c_str(), &info) == 0;
}

bool Files::is_file(const std::string& path) {
    struct stat info {};
    return usable_path(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Files::is_folder(const std::string& path) {
    struct stat info {};
    return usable_path(path) && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Seconds since the epoch. lstat does not follow links, so a link gives nothing here, while
// file_length measures its target.
std::optional<std::int64_t> Files::modified_time(const std::string& path) {
    struct stat info {};
    if (!usable_path(path) || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtime);
}

std::optional<std::uint64_t> Files::file_length(const std::string& path) {
    struct stat info {};
    if (!usable_path(path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// Nothing means that the folder could not be read; an empty folder gives an empty list.
std::optional<std::vector<std::string>> Files::list_files(const std::string& folder) {
    if (!usable_path(folder)) return std::nullopt;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    const std::filesystem::directory_iterator end;
    while (it != end) {
        std::error_code kind_error;
        // Links to regular files are included. An entry whose kind cannot be read is left out
        // without failing the listing.
        if (it->is_regular_file(kind_error)) names.push_back(it->path().filename().string());
        it.increment(error);
        // A failed increment turns the iterator into the end, so without this check a cut-off list
        // would pass for a whole one.
        if (error) return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Reading stops after max_entries, so a huge folder costs a bounded amount of work. Which entries
// a cut-off listing holds depends on the order the system returns them in; only the result is
// sorted.
std::optional<Files::FolderListing> Files::list_folder(const std::string& folder, std::size_t max_entries) {
    if (!usable_path(folder)) return std::nullopt;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    FolderListing listing;
    std::size_t seen = 0;
    bool failed = false;
    while (true) {
        // readdir tells its end from a failure by errno alone.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            // Noted at once, because closedir may change errno.
            failed = errno != 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Entries of other kinds count too. With a limit of 2, a folder of two entries is
        // complete, and a third entry ends the listing as incomplete.
        if (seen++ == max_entries) {
            listing.complete = false;
            break;
        }
        // The entry's kind comes with the listing on most file systems; only an unknown kind or a link
        // costs a look. The entry itself, not what a link points to, tells a folder.
        unsigned char kind = entry->d_type;
        struct stat info {};
        if (kind == DT_UNKNOWN) {
            const std::string path = join(folder, name);
            // An entry may vanish between the listing and this look, and is then skipped.
            if (::lstat(path.c_str(), &info) != 0) continue;
            kind = S_ISDIR(info.st_mode)   ? DT_DIR
                   : S_ISLNK(info.st_mode) ? DT_LNK
                   : S_ISREG(info.st_mode) ? DT_REG
                                           : 0;
        }
        if (kind == DT_DIR) {
            listing.folders.emplace_back(name);
        } else if (kind == DT_REG) {
            listing.files.emplace_back(name);
        } else if (kind == DT_LNK) {
            const std::string path = join(folder, name);
            // A link to a regular file is listed as a file; a link to a folder or to nothing
            // appears in neither list.
            if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) listing.files.emplace_back(name);
        }
    }
    ::closedir(dir);
    // Checked after closedir so that the folder handle is released on failure as well.
    if (failed) return std::nullopt;
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

}  // namespace khv::platform
