/*
 * Exercises Files against a real folder on disk: bounded whole-file reads, plain and atomic
 * writes, copy, rename, remove, folder listings, path helpers and the choice of the user data
 * folder. Tests on the fixture build names below its temporary folder with path(), prepare content
 * with put() and inspect results with get(), so write_file and read_text lie beneath many of the
 * other checks. Some cases prepare their state with raw POSIX calls for sparse files, pipes and
 * links. The data folder test changes variables through ScopedEnvironment, which restores them.
 */
#include "platform/io/files.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace khv::platform {
namespace {

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to build paths
    // from an unusable folder.
    void SetUp() override { ASSERT_TRUE(_dir.valid()); }
    std::string path(const std::string& name) const { return _dir / name; }
    void put(const std::string& name, const std::string& text) {
        ASSERT_EQ(Files::write_file(path(name), text), ErrorCode::SUCCESS) << name;
    }
    // Every failed read comes back as "<missing>", including a file over 1 MiB (1 << 20 = 1048576
    // bytes). An empty file gives "", so the two cases stay apart.
    std::string get(const std::string& name) const {
        return Files::read_text(path(name), 1 << 20).value_or("<missing>");
    }

    test::TempFolder _dir;
};

TEST_F(FilesTest, WritesAndReadsWholeFilesWithAnyBytes) {
    // The explicit length 9 keeps the NUL, at which a string built from the bare literal would
    // end. With the 200000 x's the content is 200009 bytes, and any handling that stops at zero or
    // translates line ends would show.
    const std::string bytes = std::string("KHB1:\0\xFF\r\n", 9) + std::string(200000, 'x');
    ASSERT_EQ(Files::write_file(path("a.bin"), bytes), ErrorCode::SUCCESS);
    std::string out = "stale";
    ASSERT_EQ(Files::read_file(path("a.bin"), bytes.size(), out), ErrorCode::SUCCESS);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(Files::file_length(path("a.bin")), bytes.size());
    // Writing again truncates: no tail of the longer content survives.
    put("a.bin", "short");
    EXPECT_EQ(get("a.bin"), "short");
    put("empty", "");
    EXPECT_EQ(get("empty"), "");
}

TEST_F(FilesTest, ReadsAFileOfExactlyTheBoundAndRefusesOneByteMore) {
    put("at", std::string(65536, 'a'));
    put("over", std::string(65537, 'a'));
    std::string out;
    EXPECT_EQ(Files::read_file(path("at"), 65536, out), ErrorCode::SUCCESS);
    EXPECT_EQ(out.size(), 65536u);
    // Starting from non-empty text proves that a refused read clears out, so a caller cannot take
    // old content for the file's.
    out = "stale";
    EXPECT_EQ(Files::read_file(path("over"), 65536, out), ErrorCode::FILE_TOO_LARGE);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Files::read_text(path("over"), 65536).has_value());
}

TEST_F(FilesTest, RefusesAHugeFileFromItsSizeWithoutReadingIt) {
    // A sparse file of 64 GiB: reading it, or even allocating room for it, would not finish in a test
    // (and would fail under the sanitizers), so success here means the size was checked first.
    const std::string huge = path("huge");
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 64 << 30 is 68719476736 bytes; the off_t operand keeps the shift out of 32-bit int, where it
    // would overflow. The result is kept in grown so that fd is closed before the ASSERT can
    // return.
    const bool grown = ::ftruncate(fd, off_t{64} << 30) == 0;
    ::close(fd);
    ASSERT_TRUE(grown);
    std::string out;
    EXPECT_EQ(Files::read_file(huge, 2 * 1024 * 1024, out), ErrorCode::FILE_TOO_LARGE);
    EXPECT_TRUE(out.empty());
}

TEST_F(FilesTest, ReadingReportsMissingFilesAndNonFiles) {
    std::string out;
    EXPECT_EQ(Files::read_file(path("missing.json"), 100, out), ErrorCode::FILE_NOT_FOUND);
    put("plain", "x");
    // Here a regular file stands where a folder is needed. The system reports this differently
    // from a plain missing name, yet both must come out as FILE_NOT_FOUND.
    EXPECT_EQ(Files::read_file(path("plain/under"), 100, out), ErrorCode::FILE_NOT_FOUND);
    ASSERT_EQ(Files::make_folder(path("folder")), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::read_file(path("folder"), 100, out), ErrorCode::FILE_CANT_OPEN);
    // Opening a pipe for reading normally waits for a writer, and none exists here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
    EXPECT_EQ(Files::read_file(path("pipe"), 100, out), ErrorCode::FILE_CANT_OPEN);  // and does not block
    EXPECT_EQ(Files::read_file("", 100, out), ErrorCode::INVALID_PARAMETER);
    // The length 8 keeps the embedded NUL. Passed on as a C string, the path would be cut to
    // "plain", so a path with a NUL is refused as a bad parameter.
    EXPECT_EQ(Files::read_file(std::string("plain\0.x", 8), 100, out), ErrorCode::INVALID_PARAMETER);
}

// A path below a regular file cannot be created by anyone, root included, so these cases hold on every
// machine, unlike permission bits.
TEST_F(FilesTest, FailuresInAFolderThatCannotBeWrittenKeepTheirOwnCodes) {
    put("blocker", "a file where a folder should be");
    const std::string locked = path("blocker/profile.json");
    // Both writers fail on their first open, since the parent is a file: the atomic one cannot
    // create its temporary file beside the target and so never reaches the rename.
    EXPECT_EQ(Files::write_file(locked, "{}"), ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(Files::write_file_atomic(locked, "{}"), ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(Files::make_folder(path("blocker/levels/deep")), ErrorCode::CANT_CREATE_FOLDER);
    EXPECT_EQ(Files::make_folder(path("blocker")), ErrorCode::CANT_CREATE_FOLDER);
    put("source", "data");
    EXPECT_EQ(Files::copy_file(path("source"), locked), ErrorCode::FILE_CANT_COPY);
    EXPECT_EQ(Files::rename_file(path("source"), locked), ErrorCode::FILE_CANT_RENAME);
    EXPECT_EQ(get("source"), "data");
    EXPECT_EQ(Files::copy_file(path("missing"), path("copy")), ErrorCode::FILE_CANT_COPY);
    EXPECT_FALSE(Files::exists(path("copy")));
    EXPECT_EQ(Files::rename_file(path("missing"), path("renamed")), ErrorCode::FILE_CANT_RENAME);
    EXPECT_EQ(Files::remove_file(path("missing")), ErrorCode::FILE_NOT_FOUND);
    ASSERT_EQ(Files::make_folder(path("folder")), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::remove_file(path("folder")), ErrorCode::FILE_CANT_REMOVE);
    EXPECT_TRUE(Files::is_folder(path("folder")));
}

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    put("profile.json", "old");
    ASSERT_EQ(Files::write_file_atomic(path("profile.json"), "new"), ErrorCode::SUCCESS);
    EXPECT_EQ(get("profile.json"), "new");
    // Without a third argument the temporary file is the target's name plus ".tmp", in the same
    // folder.
    EXPECT_FALSE(Files::exists(path("profile.json.tmp")));

    ASSERT_EQ(Files::write_file_atomic(path("lvl.json"), "level", path(".saving_1.json")),
              ErrorCode::SUCCESS);
    EXPECT_EQ(get("lvl.json"), "level");
    EXPECT_FALSE(Files::exists(path(".saving_1.json")));
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldTargetAndRemovesItsTemporaryFile) {
    // A non-empty folder at the target: the temporary file is written, the rename over it must fail.
    ASSERT_EQ(Files::make_folder(path("target/inside")), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::write_file_atomic(path("target"), "new"), ErrorCode::FILE_CANT_RENAME);
    EXPECT_FALSE(Files::exists(path("target.tmp")));
    EXPECT_TRUE(Files::is_folder(path("target/inside")));

    put("keep.json", "old");
    put("blocker", "a file where a folder should be");
    // If the temporary file and the target were one file, writing the first would destroy the old
    // content before the rename, so the call is refused.
    EXPECT_EQ(Files::write_file_atomic(path("keep.json"), "new", path("keep.json")),
              ErrorCode::INVALID_PARAMETER);
    EXPECT_EQ(Files::write_file_atomic(path("keep.json"), "new", path("blocker/x.tmp")),
              ErrorCode::FILE_CANT_OPEN);
    EXPECT_EQ(get("keep.json"), "old");
}

TEST_F(FilesTest, NewFilesAreCreatedAfreshNeverThroughWhatLiesAtTheirName) {
    // A link planted at a temporary name, a file left there by a killed save, a link to a missing file:
    // what the name pointed to stays untouched, and the new file is a plain file of its own.
    put("victim", "precious");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    const std::vector<Case> cases = {
        {"link to a file",
         [&](const std::string& at) { ASSERT_EQ(::symlink(path("victim").c_str(), at.c_str()), 0); }},
        {"link to nowhere",
         [&](const std::string& at) { ASSERT_EQ(::symlink(path("nowhere").c_str(), at.c_str()), 0); }},
        {"leftover file",
         [&](const std::string& at) { ASSERT_EQ(Files::write_file(at, "half a sa"), ErrorCode::SUCCESS); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string temp = path("target.json.tmp");
        ::unlink(temp.c_str());
        c.plant(temp);
        // If the call wrote through the link, "victim" would change in the first case and
        // "nowhere" would appear in the second; the checks below look for both.
        ASSERT_EQ(Files::write_new_file(temp, "new"), ErrorCode::SUCCESS);
        struct stat info {};
        // lstat describes the name itself, whereas stat would follow a surviving link and report
        // the regular file behind it.
        ASSERT_EQ(::lstat(temp.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(get("target.json.tmp"), "new");
        EXPECT_EQ(get("victim"), "precious");
        EXPECT_FALSE(Files::exists(path("nowhere")));

        ::unlink(temp.c_str());
        // The unlink above is needed because write_new_file left its file at this name, and
        // symlink() fails on a name that exists.
        c.plant(temp);
        ASSERT_EQ(Files::write_file_atomic(path("target.json"), "atomic"), ErrorCode::SUCCESS);
        EXPECT_EQ(get("target.json"), "atomic");
        EXPECT_EQ(get("victim"), "precious");
        EXPECT_FALSE(Files::exists(temp));
    }
}

TEST_F(FilesTest, RenameAndCopyReplaceTheTarget) {
    put("a", "alpha");
    put("b", "bravo, longer");
    ASSERT_EQ(Files::copy_file(path("a"), path("b")), ErrorCode::SUCCESS);
    EXPECT_EQ(get("b"), "alpha");
    EXPECT_EQ(get("a"), "alpha");
    put("c", "charlie");
    ASSERT_EQ(Files::rename_file(path("c"), path("a")), ErrorCode::SUCCESS);
    EXPECT_EQ(get("a"), "charlie");
    EXPECT_FALSE(Files::exists(path("c")));
    // Copying a file onto itself must not truncate it.
    ASSERT_EQ(Files::copy_file(path("a"), path("a")), ErrorCode::SUCCESS);
    EXPECT_EQ(get("a"), "charlie");
    ASSERT_EQ(Files::remove_file(path("a")), ErrorCode::SUCCESS);
    EXPECT_FALSE(Files::exists(path("a")));
}

TEST_F(FilesTest, ListsOnlyFilesSortedByCodePoint) {
    EXPECT_FALSE(Files::list_files(path("levels")).has_value());
    ASSERT_EQ(Files::make_folder(path("levels/sub")), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::list_files(path("levels")), std::vector<std::string>{});
    for (const char* name :
         {"level_10.json", "Z.json", "level_2.json", ".saving_1.json", "я.json", "a.json"}) {
        put(std::string("levels/") + name, "{}");
    }
    // Names compare character by character, not as numbers: "level_10" comes before "level_2"
    // because '1' (0x31) is less than '2' (0x32). By the same rule '.' (0x2E), 'Z' (0x5A) and 'a'
    // (0x61) lead, and я (U+044F) ends the list.
    EXPECT_EQ(Files::list_files(path("levels")),
              (std::vector<std::string>{".saving_1.json", "Z.json", "a.json", "level_10.json", "level_2.json",
                                        "я.json"}));
    EXPECT_FALSE(Files::list_files(path("levels/a.json")).has_value());
    EXPECT_FALSE(Files::file_length(path("levels/sub")).has_value());
    EXPECT_TRUE(Files::is_file(path("levels/a.json")));
    EXPECT_FALSE(Files::is_file(path("levels/sub")));
}

TEST_F(FilesTest, AFolderListingKeepsFilesAndRealFoldersApartAndStopsAtItsBound) {
    EXPECT_FALSE(Files::list_folder(path("yard"), 100).has_value());
    for (const char* folder : {"yard/b", "yard/a", "yard/.hidden", "elsewhere"})
        ASSERT_EQ(Files::make_folder(path(folder)), ErrorCode::SUCCESS);
    for (const char* name : {"yard/z.khblevel", "yard/c.txt", "elsewhere/x.khblevel"}) put(name, "{}");
    // A link to a folder (here its own parent, a loop) is no folder to walk into; a link to a file is a file.
    ASSERT_EQ(::symlink(path("yard").c_str(), path("yard/loop").c_str()), 0);
    ASSERT_EQ(::symlink(path("elsewhere/x.khblevel").c_str(), path("yard/x.khblevel").c_str()), 0);
    ASSERT_EQ(::symlink(path("nowhere").c_str(), path("yard/dangling").c_str()), 0);
    const std::optional<Files::FolderListing> listing = Files::list_folder(path("yard"), 100);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->folders, (std::vector<std::string>{".hidden", "a", "b"}));
    EXPECT_EQ(listing->files, (std::vector<std::string>{"c.txt", "x.khblevel", "z.khblevel"}));
    EXPECT_TRUE(listing->complete);

    // Eight entries in all: a bound of three looks at three of them, whichever the system gives first.
    const std::optional<Files::FolderListing> cut = Files::list_folder(path("yard"), 3);
    ASSERT_TRUE(cut.has_value());
    EXPECT_FALSE(cut->complete);
    // Three entries were looked at, but loop and dangling go into no list, so as little as one
    // name may be here; the test can set only an upper limit.
    EXPECT_LE(cut->files.size() + cut->folders.size(), 3u);
    // The bound is inclusive: 3 folders, 3 files and 2 unlisted links make 8 entries, which fit a
    // bound of 8.
    EXPECT_TRUE(Files::list_folder(path("yard"), 8)->complete);
    EXPECT_FALSE(Files::list_folder(path("yard/c.txt"), 100).has_value());
}

TEST(Files, PathHelpersJoinAndSplit) {
    EXPECT_EQ(Files::join("a/b", "c.json"), "a/b/c.json");
    EXPECT_EQ(Files::join("a/b/", "c.json"), "a/b/c.json");
    EXPECT_EQ(Files::join("", "c.json"), "c.json");
    EXPECT_EQ(Files::parent_folder("a/b/c.json"), "a/b");
    EXPECT_EQ(Files::parent_folder("c.json"), "");
    EXPECT_EQ(Files::parent_folder("/c.json"), "/");
}

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        // Only the first call for a name saves the old value. A second set() would otherwise store
        // the test's own value, and the destructor would restore that.
        if (!_saved.count(name)) {
            const char* old = std::getenv(name);
            // The value is copied at once because a later setenv or unsetenv may invalidate the
            // pointer from getenv. nullopt records that the variable was not set.
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

TEST(Files, UserDataDirFollowsTheOverrideThenXdgThenHome) {
    struct Case {
        const char* override_dir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The override is used as it is, without its trailing slash; the XDG and home folders get the
    // program's own subfolder. Empty counts as unset, and a relative XDG value is passed over:
    // "relative/share" gives the path under /home/p.
    const std::vector<Case> cases = {
        {"/tmp/khv-data", "/x/share", "/home/p", "/tmp/khv-data"},
        {"/tmp/khv-data/", nullptr, "/home/p", "/tmp/khv-data"},
        {"", "/x/share", "/home/p", "/x/share/khvostoboi"},
        {nullptr, "/x/share/", "/home/p", "/x/share/khvostoboi"},
        {nullptr, "relative/share", "/home/p", "/home/p/.local/share/khvostoboi"},
        {nullptr, "", "/home/p", "/home/p/.local/share/khvostoboi"},
        {nullptr, nullptr, "/home/p/", "/home/p/.local/share/khvostoboi"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment env;
        env.set("KHVOSTOBOI_DATA_DIR", c.override_dir);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(Files::user_data_dir(), c.expected) << c.expected;
    }
    // A relative override is taken from the folder the program runs in and stays there, so the profile
    // and the levels do not move when the current folder changes.
    ScopedEnvironment env;
    env.set("KHVOSTOBOI_DATA_DIR", "relative/data/");
    // The first call runs before the folder changes, which anchors the path. Resolved afresh from
    // "/", the second call would give "/relative/data".
    const std::string first = Files::user_data_dir();
    EXPECT_EQ(first, std::filesystem::current_path().string() + "/relative/data");
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path("/");
    EXPECT_EQ(Files::user_data_dir(), first);
    // The current folder belongs to the whole process, so it is put back for later tests. A failed
    // EXPECT does not return, so this line is still reached.
    std::filesystem::current_path(started);
}

}  // namespace
}  // namespace khv::platform
