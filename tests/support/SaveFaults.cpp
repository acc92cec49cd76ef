#include "SaveFaults.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileOps.h"
#include "FileSet.h"
#include "TestSupport.h"

namespace kvr::test {

namespace fs = std::filesystem;
namespace ops = kvr::io::ops;

namespace {

struct CallSeen {
    ops::Call call;
    ops::Role role;
    std::string file;
    size_t bytes;
};

using FileStates = std::map<std::string, std::optional<std::string>>;

FileStates snapshot(const SaveUnderTest& s) {
    FileStates out;
    for (const std::string& f : s.files) {
        std::error_code ec;
        if (!fs::is_regular_file(s.folder / f, ec)) {
            out[f] = std::nullopt;
            continue;
        }
        const std::string bytes = readBytes(s.folder / f);
        out[f] = s.compared ? s.compared(f, bytes) : bytes;
    }
    return out;
}

void emptyFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
}

std::vector<std::string> hiddenLeft(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().rfind(".kvr-", 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

std::string shown(const std::optional<std::string>& v) {
    if (!v) return "(missing)";
    return std::to_string(v->size()) + " bytes";
}

enum class Way { Eio, Enospc, Kill };
const char* wayName(Way w) { return w == Way::Eio ? "EIO" : w == Way::Enospc ? "ENOSPC" : "kill before"; }

}  // namespace

std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) all[e.path().filename().string()] = readBytes(e.path());
    return all;
}

FaultRunSummary checkSaveUnderFaults(const SaveUnderTest& s) {
    FaultRunSummary summary;
    auto& box = ui();
    const auto quiet = box.onUnexpected;

    // The save as it runs without a fault: its calls and its new files.
    emptyFolder(s.folder);
    s.prepare();
    const FileStates before = snapshot(s);
    std::vector<CallSeen> calls;
    ops::setHook([&](ops::Call c, ops::Role r, const fs::path& f, size_t bytes) {
        calls.push_back({c, r, f.filename().string(), bytes});
        return ops::Fault{};
    });
    const bool saved = s.save();
    ops::setHook(nullptr);
    const FileStates after = snapshot(s);
    EXPECT_TRUE(saved) << "the save fails without a fault";
    EXPECT_NE(before, after) << "the save changes nothing";
    EXPECT_TRUE(hiddenLeft(s.folder).empty()) << "a save leaves hidden files";
    EXPECT_FALSE(calls.empty()) << "the save makes no call through the file layer";
    summary.calls = static_cast<int>(calls.size());
    if (!saved) return summary;

    // Questions that a failure asks are answered with Cancel, No or Abort.
    box.onUnexpected = [](const std::string&) {};
    for (size_t i = 0; i < calls.size(); ++i) {
        for (const Way way : {Way::Eio, Way::Enospc, Way::Kill}) {
            const CallSeen& at = calls[i];
            const std::string where = std::string(wayName(way)) + " at call " + std::to_string(i + 1) + " of " +
                                      std::to_string(calls.size()) + " (" + ops::callName(at.call) + " " + at.file +
                                      (at.role == ops::Role::Cleanup ? ", clean-up" : "") + ")";
            SCOPED_TRACE(where);
            emptyFolder(s.folder);
            s.prepare();
            bool success = false;
            if (way == Way::Kill) {
                std::fflush(nullptr);
                const pid_t child = ::fork();
                if (child < 0) {
                    ADD_FAILURE() << "no child process";
                    break;
                }
                if (child == 0) {
                    size_t n = 0;
                    ops::setHook([&](ops::Call, ops::Role, const fs::path&, size_t) {
                        if (n++ == i) ::_exit(77);
                        return ops::Fault{};
                    });
                    s.save();
                    ::_exit(0);
                }
                int status = 0;
                EXPECT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 77) << "the call was not reached";
            } else {
                size_t n = 0;
                ops::setHook([&](ops::Call c, ops::Role, const fs::path&, size_t bytes) {
                    if (n++ != i) return ops::Fault{};
                    if (way == Way::Eio) return ops::Fault{EIO, 0};
                    return ops::Fault{ENOSPC, c == ops::Call::Write ? bytes / 2 : 0};
                });
                success = s.save();
                ops::setHook(nullptr);
            }
            // The next open (or save) of the folder.
            kvr::io::tidyFolder(s.folder);
            const FileStates now = snapshot(s);
            bool allOld = true, allNew = true;
            for (const std::string& f : s.files) {
                const bool isOld = now.at(f) == before.at(f), isNew = now.at(f) == after.at(f);
                EXPECT_TRUE(isOld || isNew) << f << " holds neither its old nor its new bytes: " << shown(now.at(f))
                                            << " (old " << shown(before.at(f)) << ", new " << shown(after.at(f))
                                            << ")";
                allOld = allOld && isOld;
                allNew = allNew && isNew;
            }
            if (s.together) EXPECT_TRUE(allOld || allNew) << "the files are a mix of old and new";
            EXPECT_EQ(hiddenLeft(s.folder), std::vector<std::string>{}) << "hidden files are left";
            if (way != Way::Kill) {
                if (success) EXPECT_TRUE(allNew) << "success reported without the new files";
                if (at.role == ops::Role::Data) {
                    EXPECT_FALSE(success) << "a failed data call is not reported";
                    // Files that do not go together may be new one by one
                    // (a key made on first use before the store it signs).
                    if (s.together) EXPECT_TRUE(allOld) << "a failed save changed files";
                } else {
                    EXPECT_TRUE(success) << "a failed clean-up failed the save";
                }
            }
            ++summary.runs;
            if (::testing::Test::HasFailure()) {
                box.onUnexpected = quiet;
                return summary;
            }
        }
    }
    box.onUnexpected = quiet;
    std::printf("save under faults: %d file calls, %d faulted runs checked\n", summary.calls, summary.runs);
    return summary;
}

}  // namespace kvr::test
