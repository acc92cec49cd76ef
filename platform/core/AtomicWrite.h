#pragma once
// Replacing files so that a failed write never destroys the old one: the
// program's one mechanism. A new file is written under a hidden name beside
// its target, flushed to disk and renamed over the target. A single file goes
// through replaceFileContents (or AtomicFileWriter when it is written in
// pieces); several files that belong together go through FileSet, which puts
// them in place all or none.
//
// Every writer shares the rules below: a symbolic link keeps pointing at the
// file it names, which is the one replaced; an existing file keeps its
// permissions; a folder or a read-only file of the target's name is not
// replaced.
#include <filesystem>
#include <string>
#include <string_view>

namespace kvr::io {

// Writes `bytes` as the whole content of `file`. Returns 0, or the errno of
// the step that failed (the old file is then as it was). The folder is
// tidied first (FileSet.h, tidyFolder) unless `tidy` is false (a writer of
// many files into one folder tidies it once itself). The new content is
// flushed to disk before it takes the name unless `flush` is false: for a
// scratch file that only lives while the program runs (the file still
// appears whole or not at all, but a crash of the machine may lose it).
int replaceFileContents(const std::filesystem::path& file, std::string_view bytes, bool tidy = true,
                        bool flush = true);

// Makes `file`, which must not exist, with `bytes` as its content and the
// permissions `mode`: written under a hidden name and then given its name
// (a hard link, which fails with EEXIST when the name is taken), so the file
// appears whole or not at all. Returns 0 or an errno.
int createNewFile(const std::filesystem::path& file, std::string_view bytes, unsigned mode);

// Makes `file`, which must not exist, with `bytes` as its content and the
// default permissions, for a scratch file that only lives while the program
// runs (not flushed to disk): written without a name and given its name
// once whole, so the file appears whole or not at all and no hidden name is
// made. Where the system makes no files without a name, written under a
// hidden name and renamed (replaceFileContents without tidy or flush).
// Returns 0 or an errno (EEXIST when the name is taken).
int createScratchFile(const std::filesystem::path& file, std::string_view bytes);

// The whole content of `file`. Returns 0, or the errno of the failure.
int readWholeFile(const std::filesystem::path& file, std::string& bytes);

// ---- The steps every writer takes ----

// The file that writing `file` replaces: `file` itself, or the file a
// symbolic link of that name points at.
std::filesystem::path replacementTarget(const std::filesystem::path& file);

// Whether `target` may be replaced: 0 when it does not exist or is a file
// that may be written; EISDIR when it is a folder; EROFS when it is a
// read-only file (no write permission for anyone, whoever runs the program).
int checkReplaceable(const std::filesystem::path& target);

// Creates a new, empty file under a hidden name beside `target` (a name that
// did not exist, with the target's name at its end and `kind` in it), with the
// permissions `target` has, or the default ones when it does not exist.
// Returns 0 with `hidden` named and `fd` open for writing, or an errno.
int createHiddenBeside(const std::filesystem::path& target, std::string_view kind, std::filesystem::path& hidden,
                       int& fd, bool tidy = true);

// Flushes a written file to disk and closes it. Returns 0 or an errno; the
// descriptor is closed either way.
int flushAndClose(int fd, const std::filesystem::path& file);

// The reason for an errno of these steps, as the user reads it.
std::string failureText(int err);

}  // namespace kvr::io
