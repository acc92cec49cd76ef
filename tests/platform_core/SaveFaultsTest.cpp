// The platform's writers under a fault at every file call they make
// (SaveFaults.h): one file replaced, a file written in pieces, a sequential
// file, a set of files with one removed, INI values, the registry store and a
// file made new.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AtomicFileWriter.h"
#include "AtomicWrite.h"
#include "FileOps.h"
#include "FileSet.h"
#include "PrivateProfile.h"
#include "RegistryStore.h"
#include "RtFile.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using kvr::test::checkSaveUnderFaults;
using kvr::test::readBytes;
using kvr::test::SaveUnderTest;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

TEST(SaveFaults, OneFileReplaced) {
    TempDir dir;
    const auto s = checkSaveUnderFaults({dir.path(), {"a.ini"}, true, [&] { writeBytes(dir / "a.ini", "old bytes"); },
                                         [&] { return kvr::io::replaceFileContents(dir / "a.ini", "new bytes") == 0; }});
    EXPECT_GT(s.runs, 0);
}

// A scratch file replaced without a flush to disk: whole or absent under a
// fault at every call as any replaced file, and no flush is asked for.
TEST(SaveFaults, OneScratchFileReplacedWithoutFlush) {
    TempDir dir;
    const auto s = checkSaveUnderFaults({dir.path(), {"a.klb"}, true, [&] { writeBytes(dir / "a.klb", "old bytes"); },
                                         [&] { return kvr::io::replaceFileContents(dir / "a.klb", "new bytes", false, false) == 0; },
                                         nullptr, nullptr, /*durable=*/false});
    EXPECT_GT(s.runs, 0);
    int syncs = 0;
    kvr::io::ops::setHook([&](kvr::io::ops::Call call, kvr::io::ops::Role, const fs::path&, size_t) {
        if (call == kvr::io::ops::Call::Sync) ++syncs;
        return kvr::io::ops::Fault{};
    });
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "a.klb", "newer bytes", false, false), 0);
    EXPECT_EQ(kvr::io::replaceFileContents(dir / "b.ini", "flushed", false), 0);
    kvr::io::ops::setHook({});
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(readBytes(dir / "a.klb"), "newer bytes");
}

TEST(SaveFaults, AScratchFileMadeWholeOrNotAtAll) {
    TempDir dir;
    const auto s = checkSaveUnderFaults({dir.path(), {"a.klb"}, true, [] {},
                                         [&] { return kvr::io::createScratchFile(dir / "a.klb", "new bytes") == 0; },
                                         nullptr, nullptr, /*durable=*/false});
    EXPECT_GT(s.runs, 0);
    // Not flushed, never renamed; a name already taken keeps its file.
    std::vector<kvr::io::ops::Call> calls;
    kvr::io::ops::setHook([&](kvr::io::ops::Call call, kvr::io::ops::Role, const fs::path&, size_t) {
        calls.push_back(call);
        return kvr::io::ops::Fault{};
    });
    EXPECT_EQ(kvr::io::createScratchFile(dir / "b.klb", "bytes"), 0);
    EXPECT_EQ(kvr::io::createScratchFile(dir / "b.klb", "other bytes"), EEXIST);
    kvr::io::ops::setHook({});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kvr::io::ops::Call::Sync), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kvr::io::ops::Call::Rename), 0);
    EXPECT_EQ(readBytes(dir / "b.klb"), "bytes");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.klb", "b.klb"}));
}

TEST(SaveFaults, AFileWrittenInPieces) {
    TempDir dir;
    checkSaveUnderFaults({dir.path(), {"a.gpf"}, true, [&] { writeBytes(dir / "a.gpf", "old;"); }, [&] {
                              try {
                                  kvr::io::AtomicFileWriter w((dir / "a.gpf").string(), true);
                                  w.write("more");
                                  w.write(std::string(70000, 'x'));
                                  w.commit();
                                  return true;
                              } catch (...) {
                                  return false;
                              }
                          }});
}

TEST(SaveFaults, ASequentialFileReplaced) {
    TempDir dir;
    checkSaveUnderFaults({dir.path(), {"kvrline.dat"}, true, [&] { writeBytes(dir / "kvrline.dat", "old"); }, [&] {
                              try {
                                  kvr::rt::SeqFile f;
                                  f.openReplacing((dir / "kvrline.dat").string());
                                  f.print("\"-DASH,dashes\"");
                                  f.print(std::string(9000, '1'));
                                  f.close();
                                  return true;
                              } catch (...) {
                                  return false;
                              }
                          }});
}

TEST(SaveFaults, ASetOfFilesWithOneNewAndOneRemoved) {
    TempDir dir;
    checkSaveUnderFaults({dir.path(),
                          {"m.GPF", "m.TRI", "m.PRS", "m.bht"},
                          true,
                          [&] {
                              writeBytes(dir / "m.GPF", "old gpf");
                              writeBytes(dir / "m.TRI", "old tri");
                              writeBytes(dir / "m.bht", "old bht");
                          },
                          [&] {
                              kvr::io::FileSet set;
                              for (const char* n : {"m.GPF", "m.TRI", "m.PRS"})
                                  if (set.stageBytes(dir / n, std::string("new ") + n) != 0) return false;
                              if (set.stageRemoval(dir / "m.bht") != 0) return false;
                              return set.commit().committed;
                          },
                          nullptr,
                          [&] {
                              std::string bytes;
                              (void)kvr::io::readWholeFile(dir / "m.GPF", bytes);
                          }});
}

TEST(SaveFaults, IniValuesOneAndSeveral) {
    TempDir dir;
    const auto prepare = [&] { writeBytes(dir / "s.ini", "[a]\r\nx=1\r\n; kept\r\n[b]\r\ny=2\r\n"); };
    checkSaveUnderFaults({dir.path(), {"s.ini"}, true, prepare, [&] {
                              return kvr::ini::WritePrivateProfileString("a", "x", "10", (dir / "s.ini").string());
                          }});
    checkSaveUnderFaults({dir.path(), {"s.ini"}, true, prepare, [&] {
                              return kvr::ini::WritePrivateProfileStrings(
                                  {{"a", "x", "10"}, {"b", "y", std::nullopt}, {"c", "z", "3"}}, (dir / "s.ini").string());
                          }});
    checkSaveUnderFaults({dir.path(), {"s.ini"}, true, prepare, [&] {
                              return kvr::ini::WritePrivateProfileSection("b", std::string("p=1\0q=2\0", 8),
                                                                          (dir / "s.ini").string());
                          }});
}

TEST(SaveFaults, TheRegistryStoreAndADamagedStoreKeptAside) {
    kvr::test::ConfigDirScope config;
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        checkSaveUnderFaults({config.dir.path(),
                              {"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.corrupt"},
                              true,
                              [&] {
                                  writeBytes(config.dir / "HKEY_LOCAL_MACHINE.reg",
                                             damaged ? "KVR3D REGISTRY 1\n[SOFTWARE]\n\"a\"=dword:zz\n"
                                                     : "KVR3D REGISTRY 1\n[SOFTWARE]\n");
                                  writeBytes(config.dir / "HKEY_LOCAL_MACHINE.reg.corrupt", "an older damaged store");
                              },
                              [&] {
                                  return kvr::reg::createKey(kvr::reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\New") == kvr::reg::ERROR_SUCCESS;
                              },
                              nullptr,
                              [] { (void)kvr::reg::keyExists(kvr::reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\New"); }});
    }
}

TEST(SaveFaults, AFileMadeNew) {
    TempDir dir;
    checkSaveUnderFaults({dir.path(), {"key"}, true, [] {}, [&] {
                              return kvr::io::createNewFile(dir / "key", std::string(32, 'k'), 0600) == 0;
                          }});
}
