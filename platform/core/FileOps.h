#pragma once
// The file calls that every save of the program makes, in one place: the
// replacing mechanism (AtomicWrite.h, AtomicFileWriter.h, FileSet.h) and the
// writers that stream into its hidden files go through these functions and
// no other, so that a test can fail any one of them (or end the process just
// before it) and check what a save leaves behind.
//
// Each call says whether it carries the save's data or only tidies up after
// it: a failed data call fails the save; a failed clean-up is noted and the
// save stands.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::io::ops {

enum class Call { Create, Write, Sync, Close, Link, Rename, Remove, SyncFolder, Truncate };
enum class Role { Data, Cleanup };

const char* callName(Call call);

// What a test makes of a call: err 0 lets it run; otherwise it fails with
// err, a Write after writing `written` of its bytes (at most all but one).
struct Fault {
    int err = 0;
    size_t written = 0;
};
using Hook = std::function<Fault(Call call, Role role, const std::filesystem::path& file, size_t bytes)>;
// For tests; program state resets remove it.
void setHook(Hook hook);

// Creates a new file from `pattern` (mkostemps: six X before a tail of
// `tailLength` characters), opened for writing. Returns 0 or an errno.
int createUnique(std::string& pattern, int tailLength, int& fd, Role role = Role::Data);
// The same with the permissions `mode` as the process's file mode mask lets
// them through (as a new file of that mode gets them).
int createUnique(std::string& pattern, int tailLength, int& fd, unsigned mode, Role role = Role::Data);
// Writes every byte; 0 or an errno.
int writeAll(int fd, std::string_view bytes, const std::filesystem::path& file);
// Opens an existing file for writing in place (a file that only grows by
// appends and the update of a count in its header), nothing truncated; the
// call the hook sees is a Create. Returns 0 with `fd` open, or an errno
// (ENOENT when the file does not exist).
int openForUpdate(const std::filesystem::path& file, int& fd);
// Writes every byte at `offset` of the file; 0 or an errno (the hook sees a
// Write).
int writeAllAt(int fd, std::string_view bytes, long long offset, const std::filesystem::path& file);
// Cuts the file back to `length` bytes (what a failed append added goes),
// and flushes it; 0 or an errno.
int truncate(int fd, long long length, const std::filesystem::path& file, Role role = Role::Cleanup);
// Flushes the file to disk; 0 or an errno.
int sync(int fd, const std::filesystem::path& file, Role role = Role::Data);
// Closes the descriptor (it is closed whatever the answer); 0 or an errno.
int close(int fd, const std::filesystem::path& file, Role role = Role::Data);
// A second name for a file; 0 or an errno.
int link(const std::filesystem::path& from, const std::filesystem::path& to, Role role = Role::Data);
// A new file without a name in `folder`, opened for writing, that is to
// become `file` (the call the hook sees is a Create of `file`). Returns 0
// with `fd` open, or an errno (EOPNOTSUPP, EISDIR or EINVAL where the
// system or the folder's file system makes no such files).
int createUnnamed(const std::filesystem::path& folder, const std::filesystem::path& file, int& fd,
                  Role role = Role::Data);
// Gives the unnamed file open as `fd` the name `to`, which must be free
// (EEXIST when it is taken); the hook sees a Link. 0 or an errno.
int linkUnnamed(int fd, const std::filesystem::path& to, Role role = Role::Data);
int rename(const std::filesystem::path& from, const std::filesystem::path& to, Role role = Role::Data);
int remove(const std::filesystem::path& file, Role role = Role::Cleanup);
// Makes the names in a folder durable; 0 or an errno.
int syncFolder(const std::filesystem::path& folder, Role role = Role::Cleanup);

// Hidden files (".kvr-...") this process made and still uses: a save in
// progress, never a leftover. The calls above keep the list; a file made
// otherwise is added with keep().
void keep(const std::filesystem::path& hidden);
void release(const std::filesystem::path& hidden);
bool inUse(const std::filesystem::path& hidden);
// Held while a folder is tidied, so that no hidden file is made meanwhile.
std::recursive_mutex& hiddenFilesLock();

// A clean-up that failed: shown on the error stream and kept for tests
// (the last few), never a failure of the save.
void noteCleanup(const std::string& text);
const std::vector<std::string>& cleanupNotes();

}  // namespace kvr::io::ops
