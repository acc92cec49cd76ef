// Every way the program reads a file puts an interrupted commit of its folder
// back together first: a set of two files killed between its renames (one
// file new, one old, a save that never said "saved") reads, through any of
// them, as the whole old set.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AtomicWrite.h"
#include "FileOps.h"
#include "FileReader.h"
#include "FileSet.h"
#include "PrivateProfile.h"
#include "RtFile.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
namespace ops = kvr::io::ops;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

bool hiddenLeft(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".kvr-", 0) == 0) return true;
    return false;
}

// Saves a.ini and b.ini together in a child process killed at the first
// file call `killedAt` picks; what the save left is still in the folder.
void killTheSave(const fs::path& dir, const std::function<bool(ops::Call, const fs::path&)>& killedAt) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ops::setHook([&](ops::Call c, ops::Role, const fs::path& f, size_t) {
            if (killedAt(c, f)) ::_exit(77);
            return ops::Fault{};
        });
        kvr::io::FileSet set;
        if (set.stageBytes(dir / "a.ini", "[s]\r\nk=new a\r\n") || set.stageBytes(dir / "b.ini", "[s]\r\nk=new b\r\n"))
            ::_exit(1);
        set.commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 77);
    ASSERT_TRUE(hiddenLeft(dir));
}

// Saves a.ini and b.ini together in a child process killed just before
// b.ini is renamed into place: a.ini new, b.ini old, the record left.
// `warm` runs once the old files are there.
void killBetweenTheRenames(const fs::path& dir, const std::function<void()>& warm = {}) {
    writeBytes(dir / "a.ini", "[s]\r\nk=old a\r\n");
    writeBytes(dir / "b.ini", "[s]\r\nk=old b\r\n");
    if (warm) warm();
    killTheSave(dir, [](ops::Call c, const fs::path& f) { return c == ops::Call::Rename && f.filename() == "b.ini"; });
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(readBytes(dir / "a.ini"), "[s]\r\nk=new a\r\n");
    ASSERT_EQ(readBytes(dir / "b.ini"), "[s]\r\nk=old b\r\n");
}

}  // namespace

TEST(ReadersRecover, EveryWayOfReadingFinishesAnInterruptedCommitFirst) {
    struct Reader {
        const char* name;
        std::function<std::string(const fs::path&)> read;
    };
    const std::vector<Reader> readers = {
        {"readWholeFile",
         [](const fs::path& f) {
             std::string bytes;
             EXPECT_EQ(kvr::io::readWholeFile(f, bytes), 0);
             return bytes;
         }},
        {"openForReading",
         [](const fs::path& f) {
             int fd = -1;
             EXPECT_EQ(kvr::io::openForReading(f, fd), 0);
             char buf[64];
             const ssize_t n = ::read(fd, buf, sizeof buf);
             ::close(fd);
             return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
         }},
        {"readFileBytes", [](const fs::path& f) { return kvr::rt::readFileBytes(f.string()); }},
        {"FileReader",
         [](const fs::path& f) {
             kvr::io::FileReader reader;
             EXPECT_EQ(reader.open(f), 0);
             std::string bytes(size_t(reader.size()), '\0');
             bytes.resize(reader.read(bytes.data(), bytes.size()));
             return bytes;
         }},
        {"SeqFile input",
         [](const fs::path& f) {
             kvr::rt::SeqFile in(f.string(), kvr::rt::FileMode::Input);
             std::string all, line;
             while (!in.eof()) {
                 line = in.lineInput();
                 all += line + "\r\n";
             }
             return all;
         }},
        {"INI value, the file's old content already in memory",
         [](const fs::path& f) {
             std::string v;
             kvr::ini::GetPrivateProfileString("s", "k", "", v, 64, f.string());
             return "[s]\r\nk=" + std::string(v.c_str()) + "\r\n";
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        // A reader that keeps what it read sees the old file first.
        killBetweenTheRenames(dir.path(), [&] {
            std::string old;
            kvr::ini::GetPrivateProfileString("s", "k", "", old, 64, (dir / "a.ini").string());
            ASSERT_EQ(std::string(old.c_str()), "old a");
        });
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(r.read(dir / "a.ini"), "[s]\r\nk=old a\r\n");
        EXPECT_EQ(readBytes(dir / "b.ini"), "[s]\r\nk=old b\r\n");
        EXPECT_FALSE(hiddenLeft(dir.path())) << "the commit's hidden files stay";
    }
}

TEST(ReadersRecover, OpeningAnyFileOfTheFolderTidiesIt) {
    // A file that no set names, in the folder of an interrupted commit.
    TempDir dir;
    killBetweenTheRenames(dir.path());
    if (::testing::Test::HasFatalFailure()) return;
    writeBytes(dir / "other.txt", "x");
    std::string bytes;
    EXPECT_EQ(kvr::io::readWholeFile(dir / "other.txt", bytes), 0);
    EXPECT_EQ(readBytes(dir / "a.ini"), "[s]\r\nk=old a\r\n");
    EXPECT_FALSE(hiddenLeft(dir.path()));
    // And a file that is not there at all.
    killBetweenTheRenames(dir.path());
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(kvr::io::readWholeFile(dir / "missing.txt", bytes), ENOENT);
    EXPECT_FALSE(hiddenLeft(dir.path()));
}

TEST(ReadersRecover, ASettingsFileServedFromMemoryStillSettlesItsFolder) {
    // b.ini is read, and kept in memory, before a save of a.ini and b.ini is
    // killed after its record is written and before it touches either file:
    // b.ini is as it was, so its copy is still good, but reading it must
    // clear what the killed save left in the folder.
    TempDir dir;
    writeBytes(dir / "a.ini", "[s]\r\nk=old a\r\n");
    writeBytes(dir / "b.ini", "[s]\r\nk=old b\r\n");
    const std::string b = (dir / "b.ini").string();
    const auto readB = [&] {
        std::string v;
        kvr::ini::GetPrivateProfileString("s", "k", "", v, 64, b);
        return std::string(v.c_str());
    };
    // A copy is kept only of a file whose times are past the file system's
    // clock steps (50 ms).
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ASSERT_EQ(readB(), "old b");
    killTheSave(dir.path(), [](ops::Call c, const fs::path&) { return c == ops::Call::Link; });
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(readB(), "old b");
    EXPECT_FALSE(hiddenLeft(dir.path())) << "the killed save's hidden files stay";
    EXPECT_EQ(readBytes(dir / "a.ini"), "[s]\r\nk=old a\r\n");
}
