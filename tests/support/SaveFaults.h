#pragma once
// Running a save under fault injection at every file call it makes
// (FileOps.h), four ways: the call fails with EIO; it fails with ENOSPC
// (a write after half of its bytes); the process is killed just before it
// (in a child process); the power is cut just before it (in a child process:
// every byte written since the file's last flush to disk is dropped, as a
// machine that stops loses it), and once more right after the save returns.
// After each run, and after the program's next open of the files (`reopen`:
// the program's own reader; the tidy a save of the folder does where no
// reader is given), every file of the save holds its old bytes or its new
// bytes (never a truncated or missing file), the files of a save that goes
// together are all old or all new (and all old after a failed data call),
// no hidden file is left, a save that reported success left every new file
// (also after a power cut), and a failed data call was reported.
//
// A save of several files that go together must give `reopen`: its files are
// put back together by the reader that opens them, or the check fails.
//
// The table of the program's writers (tests/platform_core/WritersTableTest.cpp)
// names, for each writer, the test that runs it here.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvr::test {

struct SaveUnderTest {
    // The folder every file of the save lies in (a fresh test folder).
    std::filesystem::path folder;
    // The files of the save (names in `folder`), checked old or new.
    std::vector<std::string> files;
    // Whether they go together: all old or all new.
    bool together = true;
    // Puts the old files in place (the folder is emptied before).
    std::function<void()> prepare;
    // Runs the save; true when it reported success.
    std::function<bool()> save;
    // For content that differs from run to run (salts, keys): what of a
    // file's bytes is compared. The bytes themselves when not given.
    std::function<std::string(const std::string& file, const std::string& bytes)> compared = nullptr;
    // The program's next open of the files after the fault: its own reader
    // of them, run as the program runs it (which finishes or undoes an
    // interrupted commit before it reads, FileSet.h, openForReading).
    std::function<void()> reopen = nullptr;
    // False for a scratch file that is not flushed to disk (it only lives
    // while the program runs): no power cut is tried.
    bool durable = true;
};

struct FaultRunSummary {
    int calls = 0;  // file calls the save makes
    int runs = 0;   // faulted runs checked
};

// Runs `s` once to learn its calls and its new files (the save must succeed
// and change at least one file), then under every fault. Failures are
// reported through gtest with the call and the fault named.
FaultRunSummary checkSaveUnderFaults(const SaveUnderTest& s);

// What lies in a folder: each file with its bytes.
std::map<std::string, std::string> folderFiles(const std::filesystem::path& folder);

}  // namespace kvr::test
