#include "SaveFaults.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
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

enum class Way { Eio, Enospc, Kill, PowerCut };
const char* wayName(Way w) {
    switch (w) {
    case Way::Eio: return "EIO";
    case Way::Enospc: return "ENOSPC";
    case Way::Kill: return "kill before";
    case Way::PowerCut: return "power cut before";
    }
    return "?";
}

std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// What a machine whose power is cut keeps of the files a save writes: every
// file keeps the bytes it had at its last flush to disk (or before the save
// first wrote to it); names made, changed and removed are kept in their
// order (a journalling file system).
class PowerCut {
public:
    explicit PowerCut(fs::path folder) : folder_(std::move(folder)) {}
    // Called before each file call goes ahead.
    void before(ops::Call call, const fs::path& file) {
        const auto id = identity(file);
        if (!id) return;
        if (call == ops::Call::Write && !unflushed_.count(*id)) {
            std::error_code ec;
            unflushed_[*id] = fs::is_regular_file(file, ec) ? readBytes(file) : std::string();
        } else if (call == ops::Call::Sync || call == ops::Call::Truncate) {
            unflushed_.erase(*id);
        }
    }
    // The power goes: every unflushed file drops back to its flushed bytes.
    void cut() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder_, ec)) {
            if (!e.is_regular_file()) continue;
            const auto id = identity(e.path());
            if (!id) continue;
            const auto found = unflushed_.find(*id);
            if (found == unflushed_.end()) continue;
            const int fd = ::open(e.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) continue;
            const std::string& bytes = found->second;
            if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ::_exit(3);
            ::close(fd);
        }
    }

private:
    fs::path folder_;
    std::map<std::pair<dev_t, ino_t>, std::string> unflushed_;
};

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
    if (!saved || calls.empty()) return summary;
    if (s.together && s.files.size() > 1 && !s.reopen)
        ADD_FAILURE() << "a save of files that go together is checked without the program's reader of them";
    const auto nextOpen = [&] {
        if (s.reopen) s.reopen();
        else kvr::io::tidyFolder(s.folder);
    };

    // Questions that a failure asks are answered with Cancel, No or Abort.
    box.onUnexpected = [](const std::string&) {};
    // The calls, and one more place: right after the save returns (a power
    // cut only).
    for (size_t i = 0; i <= calls.size(); ++i) {
        for (const Way way : {Way::Eio, Way::Enospc, Way::Kill, Way::PowerCut}) {
            const bool afterSave = i == calls.size();
            if (afterSave && way != Way::PowerCut) continue;
            if (way == Way::PowerCut && !s.durable) continue;
            const CallSeen& at = calls[afterSave ? i - 1 : i];
            const std::string where =
                afterSave ? std::string("power cut right after the save returned")
                          : std::string(wayName(way)) + " at call " + std::to_string(i + 1) + " of " +
                                std::to_string(calls.size()) + " (" + ops::callName(at.call) + " " + at.file +
                                (at.role == ops::Role::Cleanup ? ", clean-up" : "") + ")";
            SCOPED_TRACE(where);
            emptyFolder(s.folder);
            s.prepare();
            bool success = false;
            bool savedBeforeCut = false;
            if (way == Way::Kill || way == Way::PowerCut) {
                std::fflush(nullptr);
                const pid_t child = ::fork();
                if (child < 0) {
                    ADD_FAILURE() << "no child process";
                    break;
                }
                if (child == 0) {
                    size_t n = 0;
                    PowerCut power(s.folder);
                    ops::setHook([&](ops::Call c, ops::Role, const fs::path& f, size_t) {
                        if (n++ == i) {
                            if (way == Way::PowerCut) power.cut();
                            ::_exit(77);
                        }
                        if (way == Way::PowerCut) power.before(c, f);
                        return ops::Fault{};
                    });
                    const bool ok = s.save();
                    if (afterSave) {
                        power.cut();
                        ::_exit(ok ? 78 : 79);
                    }
                    ::_exit(0);
                }
                int status = 0;
                EXPECT_EQ(::waitpid(child, &status, 0), child);
                if (afterSave) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 78) << "the save failed";
                    savedBeforeCut = true;
                } else {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 77) << "the call was not reached";
                }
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
            // The program's next open of the files (or the next save of the folder).
            nextOpen();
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
            if (savedBeforeCut) EXPECT_TRUE(allNew) << "a save that returned success is lost to a power cut";
            if (way != Way::Kill && way != Way::PowerCut) {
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
