// Replacing files: one file at a time, and several files all or none.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "AtomicWrite.h"
#include "FileOps.h"
#include "FileSet.h"
#include "TestSupport.h"

using kvr::io::FileSet;
using kvr::test::errorNumberOf;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// Every entry of a folder: a file with its bytes, a folder as "<folder>".
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::directory_iterator(folder))
        all[e.path().filename().string()] = e.is_directory() ? "<folder>" : readBytes(e.path());
    return all;
}

void makeReadOnly(const fs::path& file) { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); }

unsigned modeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(ReplacingOneFile, TheOldFileGoesOnlyWhenTheNewOneIsWhole) {
    TempDir dir;
    const fs::path file = dir / "a.ini";
    writeBytes(file, "old");
    ::chmod(file.c_str(), 0640);
    EXPECT_EQ(kvr::io::replaceFileContents(file, "new"), 0);
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(modeOf(file), 0640u);
    // A link keeps pointing at the file, which is the one replaced.
    fs::create_symlink(file, dir / "link.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "link.ini", "newer"), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readBytes(file), "newer");
    // Nothing is left beside them.
    EXPECT_EQ(contents(dir.path()).size(), 2u);

    // A folder or a read-only file of that name is not replaced, whoever runs the program.
    fs::create_directory(dir / "b.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "b.ini", "x"), EISDIR);
    writeBytes(dir / "c.ini", "kept");
    makeReadOnly(dir / "c.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "c.ini", "x"), EROFS);
    EXPECT_EQ(readBytes(dir / "c.ini"), "kept");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "no" / "d.ini", "x"), ENOENT);
    EXPECT_EQ(contents(dir.path()).size(), 4u);
}

TEST(ReplacingOneFile, NewFilesGetWhatTheMaskAllowsFromAnyThreadAndALinkedFileKeepsItsPermissions) {
    TempDir dir;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Many new files from several threads at once: each gets read and write
    // for all that the mask lets through, and the mask stays as it was.
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&dir, t] {
            for (int i = 0; i < 250; ++i)
                EXPECT_EQ(kvr::io::replaceFileContents(dir / ("f" + std::to_string(t) + "_" + std::to_string(i)), "x",
                                                       false, false),
                          0);
        });
    for (std::thread& w : writers) w.join();
    const mode_t after = ::umask(mask);
    EXPECT_EQ(after, mask);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        ++files;
        EXPECT_EQ(modeOf(e.path()), 0666u & ~unsigned(mask)) << e.path();
    }
    EXPECT_EQ(files, 2000u);

    // Through a link: the file linked keeps its permissions; a link to a
    // folder is refused; a link to nothing is replaced by the file itself.
    const fs::path kept = dir / "kept.ini";
    writeBytes(kept, "old");
    ::chmod(kept.c_str(), 0604);
    fs::create_symlink(kept, dir / "to-kept.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "to-kept.ini", "new"), 0);
    EXPECT_EQ(modeOf(kept), 0604u);
    EXPECT_EQ(readBytes(kept), "new");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "folder", dir / "to-folder.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "to-folder.ini", "x"), EISDIR);
    fs::create_symlink(dir / "none.ini", dir / "to-none.ini");
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "to-none.ini", "made"), 0);
    EXPECT_FALSE(fs::is_symlink(dir / "to-none.ini"));
    EXPECT_EQ(readBytes(dir / "to-none.ini"), "made");
    EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

TEST(ReplacingOneFile, AWriterInPiecesKeepsTheOldFileUntilCommit) {
    TempDir dir;
    const fs::path file = dir / "a.gpf";
    writeBytes(file, "old;");
    {
        kvr::io::AtomicFileWriter w(file.string(), true);  // appending to what is there
        w.write("more");
        EXPECT_EQ(readBytes(file), "old;");
        w.commit();
    }
    EXPECT_EQ(readBytes(file), "old;more");
    {
        kvr::io::AtomicFileWriter w(file.string(), false);
        w.write("lost");
    }  // never committed
    EXPECT_EQ(readBytes(file), "old;more");
    EXPECT_EQ(contents(dir.path()).size(), 1u);

    fs::create_directory(dir / "b.gpf");
    writeBytes(dir / "c.gpf", "kept");
    makeReadOnly(dir / "c.gpf");
    EXPECT_EQ(errorNumberOf([&] { kvr::io::AtomicFileWriter w((dir / "b.gpf").string(), false); }), 75);
    EXPECT_EQ(errorNumberOf([&] { kvr::io::AtomicFileWriter w((dir / "c.gpf").string(), false); }), 70);
    EXPECT_EQ(errorNumberOf([&] { kvr::io::AtomicFileWriter w((dir / "no" / "d.gpf").string(), false); }), 76);
}

namespace {

class ReplacingAFileSet : public ::testing::Test {
protected:
    // Three old files, and a set that stages new content for each.
    void SetUp() override {
        for (const auto& n : names) writeBytes(dir / n, "old " + n);
        before = contents(dir.path());
    }
    // Stages and writes every file; false when staging one of them failed.
    int stageAll(FileSet& set) {
        for (const auto& n : names) {
            fs::path staged;
            if (const int err = set.stage(dir / n, staged)) return err;
            EXPECT_EQ(staged.parent_path(), dir.path());
            EXPECT_EQ(staged.filename().string().front(), '.');  // hidden
            writeBytes(staged, "new " + n);
        }
        return 0;
    }
    TempDir dir;
    const std::vector<std::string> names{"m.GPF", "m.TRI", "m.PRS"};
    std::map<std::string, std::string> before;
};

}  // namespace

TEST_F(ReplacingAFileSet, ACommitPutsEveryNewFileInPlaceAndLeavesNothingElse) {
    ::chmod((dir / "m.TRI").c_str(), 0600);
    fs::remove(dir / "m.PRS");  // a file that did not exist is created
    FileSet set;
    ASSERT_EQ(stageAll(set), 0);
    EXPECT_EQ(readBytes(dir / "m.GPF"), "old m.GPF");  // nothing replaced before the commit
    const FileSet::Result r = set.commit();
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{
                                        {"m.GPF", "new m.GPF"}, {"m.TRI", "new m.TRI"}, {"m.PRS", "new m.PRS"}}));
    EXPECT_EQ(modeOf(dir / "m.TRI"), 0600u);
}

TEST_F(ReplacingAFileSet, DiscardingLeavesTheOldFiles) {
    {
        FileSet set;
        ASSERT_EQ(stageAll(set), 0);
    }  // never committed
    EXPECT_EQ(contents(dir.path()), before);
}

TEST_F(ReplacingAFileSet, AFailureAtAnyFileLeavesEveryOldFileAsItWas) {
    using Step = FileSet::Step;
    enum class Obstacle { None, Folder, ReadOnly };
    const struct Case {
        const char* what;
        Obstacle obstacle;       // put at the file's name
        bool afterStaging;       // the obstacle appears between staging and commit
        Step step;               // else the step that fails for that file
        int err;
        bool atStage;            // the failure shows when staging
        std::string reason;
    } cases[] = {
        {"a folder of its name", Obstacle::Folder, false, Step::Stage, 0, true, "a folder has that name"},
        {"a read-only file", Obstacle::ReadOnly, false, Step::Stage, 0, true, "it is read-only"},
        {"a folder appears", Obstacle::Folder, true, Step::Stage, 0, false, "a folder has that name"},
        {"made read-only", Obstacle::ReadOnly, true, Step::Stage, 0, false, "it is read-only"},
        {"no new file", Obstacle::None, false, Step::Stage, EACCES, true, "Permission denied"},
        {"not flushed", Obstacle::None, false, Step::Flush, EIO, false, "Input/output error"},
        {"old not moved", Obstacle::None, false, Step::MoveAside, EACCES, false, "Permission denied"},
        {"new not moved in", Obstacle::None, false, Step::PutInPlace, EXDEV, false, "Invalid cross-device link"},
        // The disk-full text is the one the runtime error shows.
        {"disk full", Obstacle::None, false, Step::Flush, ENOSPC, false, "Disk full"},
    };
    for (const Case& c : cases) {
        for (const std::string& failing : names) {
            SCOPED_TRACE(std::string(c.what) + " at " + failing);
            for (const auto& n : names) {
                fs::remove_all(dir / n);
                writeBytes(dir / n, "old " + n);
            }
            const fs::path target = dir / failing;
            const auto obstruct = [&] {
                if (c.obstacle == Obstacle::Folder) {
                    fs::remove(target);
                    fs::create_directory(target);
                } else if (c.obstacle == Obstacle::ReadOnly) {
                    makeReadOnly(target);
                }
            };
            if (!c.afterStaging) obstruct();
            const auto expected = contents(dir.path());
            FileSet::setFailureHook([&](Step step, const fs::path& t) {
                return c.err && step == c.step && t == target ? c.err : 0;
            });
            FileSet set;
            const int staged = stageAll(set);
            if (c.atStage) {
                EXPECT_EQ(kvr::io::failureText(staged), c.reason);
                set.discard();
            } else {
                ASSERT_EQ(staged, 0);
                if (c.afterStaging) obstruct();
                const FileSet::Result r = set.commit();
                EXPECT_FALSE(r.committed);
                EXPECT_TRUE(r.restored);
                EXPECT_EQ(r.failed, target);
                EXPECT_EQ(r.reason(), c.reason);
                ASSERT_EQ(r.files.size(), 3u);
                for (const auto& f : r.files) EXPECT_EQ(f.state, FileSet::State::AsBefore);
            }
            if (c.afterStaging) {
                EXPECT_EQ(contents(dir.path()).at(failing), c.obstacle == Obstacle::Folder ? "<folder>" : "old " + failing);
            } else {
                EXPECT_EQ(contents(dir.path()), expected);
            }
            EXPECT_EQ(contents(dir.path()).size(), 3u);  // no hidden file left behind
            fs::permissions(target, fs::perms::owner_all);
        }
    }
}

TEST_F(ReplacingAFileSet, AFileThatHadNoOldOneIsRemovedWhenTheCommitFails) {
    fs::remove(dir / "m.TRI");
    FileSet::setFailureHook([&](FileSet::Step step, const fs::path& t) {
        return step == FileSet::Step::PutInPlace && t == dir / "m.PRS" ? EIO : 0;
    });
    FileSet set;
    ASSERT_EQ(stageAll(set), 0);
    const FileSet::Result r = set.commit();
    EXPECT_FALSE(r.committed);
    EXPECT_TRUE(r.restored);
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{{"m.GPF", "old m.GPF"}, {"m.PRS", "old m.PRS"}}));
}

TEST_F(ReplacingAFileSet, WhenPuttingBackFailsTheResultSaysWhereEachFileIsAndTheNextTidyMendsIt) {
    using Step = FileSet::Step;
    using State = FileSet::State;
    const struct Case {
        bool linksRefused;       // a file system without hard links: old files are renamed aside
        Step failing;            // fails for `failingFile`
        std::string failingFile;
        Step undoFailing;        // fails for the first file
        State firstState;
        std::string firstHolds;  // what is under the first file's name
    } cases[] = {
        {false, Step::PutInPlace, "m.PRS", Step::Restore, State::New, "new m.GPF"},
        {true, Step::PutInPlace, "m.PRS", Step::Restore, State::New, "new m.GPF"},
        {true, Step::PutInPlace, "m.GPF", Step::Restore, State::Missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        for (const auto& n : names) writeBytes(dir / n, "old " + n);
        FileSet::setFailureHook([&](Step step, const fs::path& t) {
            if (step == c.failing && t == dir / c.failingFile) return EIO;
            if (step == c.undoFailing && t == dir / "m.GPF") return EIO;
            return 0;
        });
        kvr::io::ops::setHook([&](kvr::io::ops::Call call, kvr::io::ops::Role, const fs::path&, size_t) {
            return kvr::io::ops::Fault{c.linksRefused && call == kvr::io::ops::Call::Link ? EPERM : 0, 0};
        });
        FileSet set;
        ASSERT_EQ(stageAll(set), 0);
        const FileSet::Result r = set.commit();
        kvr::io::ops::setHook(nullptr);
        FileSet::setFailureHook(nullptr);
        EXPECT_FALSE(r.committed);
        EXPECT_FALSE(r.restored);
        ASSERT_EQ(r.files.size(), 3u);
        EXPECT_EQ(r.files[0].target, dir / "m.GPF");
        EXPECT_EQ(r.files[0].state, c.firstState);
        ASSERT_FALSE(r.files[0].backup.empty());
        EXPECT_EQ(readBytes(r.files[0].backup), "old m.GPF");  // the old content is kept where it says
        if (c.firstHolds.empty()) EXPECT_FALSE(fs::exists(dir / "m.GPF"));
        else EXPECT_EQ(readBytes(dir / "m.GPF"), c.firstHolds);
        for (size_t i : {1u, 2u}) {
            EXPECT_EQ(r.files[i].state, State::AsBefore);
            EXPECT_EQ(readBytes(r.files[i].target), "old " + names[i]);
        }
        // The backup and the commit record stay for the next tidy of the
        // folder, which puts every old file back and leaves nothing else.
        EXPECT_EQ(contents(dir.path()).size(), c.firstHolds.empty() ? 4u : 5u);
        const kvr::io::TidyReport tidy = kvr::io::tidyFolder(dir.path());
        EXPECT_EQ(tidy.undone, 1);
        EXPECT_TRUE(tidy.notes.empty());
        EXPECT_EQ(contents(dir.path()), before);
    }
}

TEST_F(ReplacingAFileSet, NoFileIsMissingWhileTheOldOnesAreKeptAside) {
    // Every old file keeps its name until its new one replaces it: a failure
    // while keeping them leaves every file in place.
    FileSet::setFailureHook([&](FileSet::Step step, const fs::path& t) {
        return step == FileSet::Step::MoveAside && t == dir / "m.PRS" ? EIO : 0;
    });
    kvr::io::ops::setHook([&](kvr::io::ops::Call call, kvr::io::ops::Role, const fs::path&, size_t) {
        if (call == kvr::io::ops::Call::Rename || call == kvr::io::ops::Call::Link)
            for (const auto& n : names) EXPECT_TRUE(fs::exists(dir / n)) << n;
        return kvr::io::ops::Fault{};
    });
    FileSet set;
    ASSERT_EQ(stageAll(set), 0);
    const FileSet::Result r = set.commit();
    EXPECT_FALSE(r.committed);
    EXPECT_TRUE(r.restored);
    EXPECT_EQ(contents(dir.path()), before);
}

TEST(ReplacingFiles, ThePartialFileOfAKilledSaveGoesOnTheNextSave) {
    TempDir dir;
    writeBytes(dir / "site.gpf", "old");
    writeBytes(dir / "other.gpf", "other");
    // A save killed by the file-size limit part-way through (in a child
    // process, which the limit's signal ends as it would the program).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit small {};
        small.rlim_cur = small.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        kvr::io::replaceFileContents(dir / "site.gpf", std::string(100000, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    ASSERT_EQ(contents(dir.path()).size(), 3u);  // the partial hidden file is left

    // The next save in the folder, of whichever file, removes it.
    ASSERT_EQ(kvr::io::replaceFileContents(dir / "other.gpf", "other 2"), 0);
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{{"other.gpf", "other 2"}, {"site.gpf", "old"}}));
    ASSERT_EQ(kvr::io::replaceFileContents(dir / "site.gpf", "new"), 0);
    EXPECT_EQ(contents(dir.path()), (std::map<std::string, std::string>{{"other.gpf", "other 2"}, {"site.gpf", "new"}}));
}
