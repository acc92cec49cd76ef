/*
 * Checks the settings-file functions that follow the Windows profile calls.
 * GetPrivateProfileString and its relatives read values, key lists, section names and whole
 * sections; the Write functions change only the lines they concern; the win.ini forms use a file
 * in the configuration folder. Each test writes its files into a TempDir and compares the bytes
 * read or written, so line ends, comments and spacing are part of every expectation. Buffers
 * holding several names separate them with NULs, which the helpers turn into comparable text.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <string>

#include "PrivateProfile.h"
#include "TestSupport.h"

using kvr::test::ConfigDirScope;

using namespace kvr::ini;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// Reads with "Not Found" as the default and keeps only the text before the first NUL, since the
// call leaves a NUL after the value.
std::string get(const std::string& section, const std::string& key, const std::string& file, uint32_t size = 1024) {
    std::string buf;
    GetPrivateProfileString(section, key, "Not Found", buf, size, file);
    return buf.substr(0, buf.find('\0'));
}

// The NUL-separated list a call wrote, as one text with "|" for each NUL.
std::string visible(const std::string& buffer) {
    std::string s = buffer;
    for (char& c : s)
        if (c == '\0') c = '|';
    return s;
}

// A Windows-1252 settings file with the layouts the suite's files show.
std::string sampleFile(const std::string& eol) {
    // Each line tries one reading rule: a key before any section, both kinds of quotes and a
    // mismatched pair, an empty value, a line with no =, a duplicate key, blanks and tabs around
    // =, a commented key, a value holding =, a padded section name and a second header in other
    // case.
    const char* lines[] = {
        "; leading comment",
        "stray=before any section",
        "[Settings]",
        "Scale Factor = 1.5",
        "Quoted=\"  spaced  \"",
        "Single='x'",
        "Mixed=\"x'",
        "Empty=",
        "NoEquals",
        "Dup=first",
        "Dup=second",
        "  Indented\t=\tyes  ",
        ";Commented=no",
        "Two=a=b",
        "",
        "[  Spaced Section  ]",
        "a=1",
        "[settings]",
        "Late=ignored",
        "[Latin]",
        "Caf\xE9=\xE9\xB0",
    };
    std::string s;
    for (const char* l : lines) s += std::string(l) + eol;
    return s;
}

}  // namespace

// Names match without regard to case or surrounding blanks. A value loses blanks at both ends and
// one matching pair of double or single quotes, while a mismatched pair stays. The first duplicate
// wins, a line without = reads as empty, and keys under the second header spelled settings are not
// found.
TEST(PrivateProfile, ReadsValuesAsWindowsDoesWithEitherLineEnd) {
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"settings", "scale factor", "1.5"},
        {"  SETTINGS ", " Scale Factor  ", "1.5"},
        {"Settings", "Quoted", "  spaced  "},
        {"Settings", "Single", "x"},
        {"Settings", "Mixed", "\"x'"},
        {"Settings", "Empty", ""},
        {"Settings", "NoEquals", ""},
        {"Settings", "Dup", "first"},
        {"Settings", "Indented", "yes"},
        {"Settings", ";Commented", "Not Found"},
        {"Settings", "Commented", "Not Found"},
        {"Settings", "Two", "a=b"},
        {"Settings", "Late", "Not Found"},
        {"Settings", "stray", "Not Found"},
        {"Spaced Section", "A", "1"},
        {"latin", "CAF\xC3\x89", "\xC3\xA9\xC2\xB0"},
        {"Missing", "a", "Not Found"},
    };
    TempDir tmp;
    for (const std::string eol : {"\r\n", "\n"}) {
        const std::string file = (tmp / "kvr.ini").string();
        writeBytes(file, sampleFile(eol));
        for (const auto& c : cases)
            EXPECT_EQ(get(c.section, c.key, file), c.expected) << c.section << "/" << c.key << " eol " << eol.size();
    }
}

// Without a file the default is copied with its trailing blanks cut and its length, 4, returned
// with a NUL after it; no default gives 0 and one NUL. A drive-letter name and a folder read as
// missing files.
TEST(PrivateProfile, MissingFileGivesTheDefaultAndBlankTailOfDefaultIsCut) {
    TempDir tmp;
    std::string buf;
    EXPECT_EQ(GetPrivateProfileString("a", "b", "dflt  ", buf, 100, (tmp / "none.ini").string()), 4u);
    EXPECT_EQ(buf, std::string("dflt\0", 5));
    EXPECT_EQ(GetPrivateProfileString("a", "b", std::nullopt, buf, 100, (tmp / "none.ini").string()), 0u);
    EXPECT_EQ(buf, std::string(1, '\0'));
    EXPECT_EQ(get("a", "b", "C:\\Data\\kvr.ini"), "Not Found");
    EXPECT_EQ(get("a", "b", tmp.str()), "Not Found");  // a folder is no settings file
}

TEST(PrivateProfile, ResultsAreCutToTheBufferSize) {
    TempDir tmp;
    const std::string file = (tmp / "long.ini").string();
    writeBytes(file, "[s]\r\nlong=" + std::string(1500, 'x') + "\r\nk1=1\r\nk2=2\r\nk3=3\r\n");
    std::string buf;
    // Size 1024 holds 1023 characters plus the NUL, so the 1500-character value is cut and 1023
    // returned; size 0 writes nothing.
    EXPECT_EQ(GetPrivateProfileString("s", "long", "", buf, 1024, file), 1023u);
    EXPECT_EQ(buf, std::string(1023, 'x') + '\0');
    EXPECT_EQ(GetPrivateProfileString("s", "long", "", buf, 0, file), 0u);
    EXPECT_EQ(buf, "");

    // With no key, each key is followed by a NUL and the list by one more; the count leaves out
    // that last NUL: 5 + 3 + 3 + 3 = 14.
    EXPECT_EQ(GetPrivateProfileString("s", std::nullopt, "", buf, 4096, file), 14u);
    EXPECT_EQ(visible(buf), "long|k1|k2|k3||");
    // Size 8 cuts the list to 6 bytes, "long", a NUL and "k", and still ends it with two NULs,
    // filling all 8.
    EXPECT_EQ(GetPrivateProfileString("s", std::nullopt, "", buf, 8, file), 6u);
    EXPECT_EQ(visible(buf), "long|k||");
    EXPECT_EQ(GetPrivateProfileString(std::nullopt, std::nullopt, "", buf, 100, file), 2u);
    EXPECT_EQ(visible(buf), "s||");
}

TEST(PrivateProfile, ListsKeysSectionsAndWholeSections) {
    TempDir tmp;
    const std::string file = (tmp / "kvr.ini").string();
    writeBytes(file, sampleFile("\r\n"));
    std::string buf;
    // Keys are listed as spelled in the file, duplicates included; commented lines, the key before
    // any section and keys under the later settings header are not.
    GetPrivateProfileString("SETTINGS", std::nullopt, "Not Found", buf, 4096, file);
    EXPECT_EQ(visible(buf), "Scale Factor|Quoted|Single|Mixed|Empty|NoEquals|Dup|Dup|Indented|Two||");
    // A missing section, or one without keys, gives the default.
    GetPrivateProfileString("Missing", std::nullopt, "Not Found", buf, 4096, file);
    EXPECT_EQ(visible(buf), "Not Found|");
    // Both headers, Settings and settings, are listed, and the padded name without its blanks.
    GetPrivateProfileSectionNames(buf, 4096, file);
    EXPECT_EQ(visible(buf), "Settings|Spaced Section|settings|Latin||");
    GetPrivateProfileSection("spaced section", buf, 4096, file);
    EXPECT_EQ(visible(buf), "a=1||");
    // A whole section gives each key=value line with the blanks around the key and = cut, quotes
    // kept and comment lines left out; a missing section returns 0 and two NULs.
    GetPrivateProfileSection("Settings", buf, 4096, file);
    EXPECT_EQ(visible(buf),
              "Scale Factor=1.5|Quoted=\"  spaced  \"|Single='x'|Mixed=\"x'|Empty=|NoEquals|Dup=first|Dup=second|"
              "Indented=yes|Two=a=b||");
    EXPECT_EQ(GetPrivateProfileSection("Missing", buf, 4096, file), 0u);
    EXPECT_EQ(visible(buf), "||");
}

// For each line, the held form gives its exact bytes with the line end and the text the section
// listing shows; both must agree for CR LF, LF and CR files. The Latin line's bytes stay as on
// disk while its text is the form the reads give. Settings holds its ten key lines, and a missing
// section or file gives an empty result.
TEST(PrivateProfile, ASectionAsHeldGivesItsLinesBytesAndTheirListing) {
    TempDir tmp;
    const std::string file = (tmp / "kvr.ini").string();
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(eol.size() == 2 ? "CR LF" : eol == "\n" ? "LF" : "CR");
        writeBytes(file, sampleFile(eol));
        for (const char* section : {"SETTINGS", "Latin"}) {
            const auto held = GetPrivateProfileSectionAsHeld(section, file);
            ASSERT_TRUE(held);
            std::string listed, bytes;
            for (const HeldLine& l : held->lines) {
                listed += l.text + '\0';
                bytes += l.bytes;
            }
            std::string buf;
            GetPrivateProfileSection(section, buf, 4096, file);
            EXPECT_EQ(listed + '\0', buf);
            if (std::string(section) == "Latin") {
                EXPECT_EQ(held->header, "[Latin]" + eol);
                EXPECT_EQ(bytes, "Caf\xE9=\xE9\xB0" + eol);
            } else {
                EXPECT_EQ(held->header, "[Settings]" + eol);
                ASSERT_EQ(held->lines.size(), 10u);  // the comment left out
                EXPECT_EQ(held->lines[8].bytes, "  Indented\t=\tyes  " + eol);
            }
        }
    }
    EXPECT_FALSE(GetPrivateProfileSectionAsHeld("Missing", file));
    EXPECT_FALSE(GetPrivateProfileSectionAsHeld("Settings", (tmp / "none.ini").string()));
}

// Leading digits with an optional minus are read and the rest ignored, 12mm giving 12. A value
// without digits gives 0 but an empty one the default, and quotes are removed first. 4294967297 is
// 2^32 + 1 and comes back as 1.
TEST(PrivateProfile, IntegersReadTheLeadingDigits) {
    TempDir tmp;
    const std::string file = (tmp / "n.ini").string();
    writeBytes(file, "[n]\nplain=42\nunit=12mm\nneg=-5\nword=abc\nempty=\nquoted=\"7\"\nbig=4294967297\n");
    const struct {
        const char* key;
        int32_t expected;
    } cases[] = {{"plain", 42}, {"unit", 12}, {"neg", -5}, {"word", 0}, {"empty", 99}, {"missing", 99}, {"quoted", 7}, {"big", 1}};
    for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 99, file), c.expected) << c.key;
}

// Traced on the LF file, a written key=value line ends in CR LF and loses the old spacing, even
// for the same value. A new key goes after the section's last key, before its blank line. Adding
// after a last line with no end first gives it CR LF, and a new section goes at the end. Deleting
// a missing key changes no byte, and deleting a section removes its header and lines but not the
// comment above it.
TEST(PrivateProfile, WritesChangeOnlyTheirOwnLines) {
    // LF line ends, a comment, odd spacing, a byte that is no text and no line end at the end.
    const std::string original =
        "; keep me\n[One]\nA = 1\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z";
    const struct {
        const char* what;
        Arg section, key, value;
        const char* expected;
    } cases[] = {
        {"replace", "one", "a", "2", "; keep me\n[One]\nA=2\r\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z"},
        {"add key", "ONE", "B", "new", "; keep me\n[One]\nA = 1\nB=new\r\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z"},
        {"add after last line", "Two", "y", "v",
         "; keep me\n[One]\nA = 1\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z\r\ny=v\r\n"},
        {"new section", "Three", "k", "caf\xC3\xA9",
         "; keep me\n[One]\nA = 1\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z\r\n[Three]\r\nk=caf\xE9\r\n"},
        {"delete key", "one", "A", std::nullopt, "; keep me\n[One]\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z"},
        {"delete missing key", "One", "nope", std::nullopt, nullptr},
        {"delete section", "TWO", std::nullopt, std::nullopt, "; keep me\n[One]\nA = 1\n\n; note\n"},
        {"same value", "One", "A", "1", "; keep me\n[One]\nA=1\r\n\n; note\n[Two]\nx=\"q\"\n\x01\xFF junk\xE9\nlast=z"},
    };
    TempDir tmp;
    const std::string file = (tmp / "job.ini").string();
    for (const auto& c : cases) {
        writeBytes(file, original);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, std::string_view(file))) << c.what;
        EXPECT_EQ(readBytes(file), c.expected ? std::string(c.expected) : original) << c.what;
    }
}

// Section and key are trimmed when written, and a new file starts with its header in CR LF.
// Section text is NUL-separated lines ended by one more NUL. It replaces the old key lines where
// the first one stood and keeps the comment ;c, and a missing section is added at the end.
TEST(PrivateProfile, AWrittenValueReadsBackAndSectionsCanBeReplaced) {
    TempDir tmp;
    const std::string file = (tmp / "new.ini").string();
    EXPECT_TRUE(WritePrivateProfileString(" jobs ", " Contract ", "/home/me/Job 1", std::string_view(file)));
    EXPECT_EQ(readBytes(file), "[jobs]\r\nContract=/home/me/Job 1\r\n");
    EXPECT_EQ(get("JOBS", "contract", file), "/home/me/Job 1");

    writeBytes(file, "[m]\na=1\n;c\nb=2\n[n]\nz=9\n");
    EXPECT_TRUE(WritePrivateProfileSection("M", std::string_view("x=1\0y=2\0\0", 9), file));
    EXPECT_EQ(readBytes(file), "[m]\nx=1\r\ny=2\r\n;c\n[n]\nz=9\n");
    EXPECT_TRUE(WritePrivateProfileSection("new", std::string_view("k=v\0", 4), file));
    EXPECT_EQ(readBytes(file), "[m]\nx=1\r\ny=2\r\n;c\n[n]\nz=9\n[new]\r\nk=v\r\n");
}

// A value or section name with a line break, or section text with one inside a line, is refused
// and every byte stays. A key holding = or a section holding ] is written as given: read back,
// "k=x=v" is key k with value x=v, and "[t]u]" is section t.
TEST(PrivateProfile, BadWritesLeaveTheFileAsItWas) {
    TempDir tmp;
    const std::string file = (tmp / "s.ini").string();
    const std::string original = "[s]\r\na=1\r\n";
    writeBytes(file, original);
    EXPECT_FALSE(WritePrivateProfileString("s", "a", "two\r\n[lines]", std::string_view(file)));
    EXPECT_FALSE(WritePrivateProfileString("s\n", "a", "x", std::string_view(file)));
    EXPECT_FALSE(WritePrivateProfileSection("s", std::string_view("a=1\nb=2\0", 8), file));
    EXPECT_EQ(readBytes(file), original);
    // Missing folder, drive letter, a folder in place of the file.
    EXPECT_FALSE(WritePrivateProfileString("s", "a", "1", (tmp / "no" / "s.ini").string()));
    EXPECT_FALSE(WritePrivateProfileString("s", "a", "1", "C:\\kvr.ini"));
    std::filesystem::create_directory(tmp / "dir.ini");
    EXPECT_FALSE(WritePrivateProfileString("s", "a", "1", (tmp / "dir.ini").string()));
    // Names with "=" or "]" are written as they stand; nothing else changes.
    EXPECT_TRUE(WritePrivateProfileString("s", "k=x", "v", std::string_view(file)));
    EXPECT_TRUE(WritePrivateProfileString("t]u", "k", "v", std::string_view(file)));
    EXPECT_EQ(readBytes(file), original + "k=x=v\r\n[t]u]\r\nk=v\r\n");
    EXPECT_EQ(get("s", "a", file), "1");
    EXPECT_EQ(get("s", "k", file), "x=v");
    EXPECT_EQ(get("t", "k", file), "v");
}

// The backslashed name in other case reaches the existing file and the write goes into it, so the
// folder still holds one file.
TEST(PrivateProfile, FileNamesIgnoreCaseAndTakeBackslashes) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "Support");
    writeBytes(tmp / "Support" / "Render.ini", "[Files]\r\nFile1=a.gpf\r\n");
    const std::string windowsStyle = tmp.str() + "\\SUPPORT\\render.INI";
    EXPECT_EQ(get("files", "file1", windowsStyle), "a.gpf");
    EXPECT_TRUE(WritePrivateProfileString("Files", "File2", "b.gpf", std::string_view(windowsStyle)));
    EXPECT_EQ(readBytes(tmp / "Support" / "Render.ini"), "[Files]\r\nFile1=a.gpf\r\nFile2=b.gpf\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp / "Support"), {}), 1);
}

// The Profile calls use win.ini in the scope's configuration folder, and a private call named
// "WIN.INI" reaches the same file, so a value written one way reads back the other.
TEST(PrivateProfile, TheWindowsProfileIsWinIniInTheConfigurationFolder) {
    ConfigDirScope config;
    EXPECT_EQ(winIniPath(), config.dir / "win.ini");
    std::string buf;
    GetProfileString("KVR Programs", "Path", "Not Found", buf, 256);
    EXPECT_EQ(buf.substr(0, buf.find('\0')), "Not Found");
    EXPECT_TRUE(WriteProfileString("KVR Programs", "Path", "/opt/kvr"));
    EXPECT_EQ(readBytes(config.dir / "win.ini"), "[KVR Programs]\r\nPath=/opt/kvr\r\n");
    EXPECT_EQ(get("kvr programs", "path", "WIN.INI"), "/opt/kvr");
    EXPECT_TRUE(WritePrivateProfileString("KVR Programs", "Other", "1", "WIN.INI"));
    EXPECT_EQ(GetProfileInt("KVR Programs", "Other", 0), 1);
}

// The second read must give the new value, not the one the first read saw.
TEST(PrivateProfile, ReadsSeeChangesMadeBehindTheirBack) {
    TempDir tmp;
    const std::string file = (tmp / "c.ini").string();
    writeBytes(file, "[s]\na=1\n");
    EXPECT_EQ(get("s", "a", file), "1");
    writeBytes(file, "[s]\na=22\n");
    EXPECT_EQ(get("s", "a", file), "22");
}

// A file read once is served from memory while it stays the same file; each
// way it can change behind the reader's back (a new file of the same size and
// times put in its place, an edit in place that keeps the size and sets the
// times back, its removal) and another spelling of its name read what the
// disk holds. The pauses let each file's times settle, so its copy is kept.
TEST(PrivateProfile, AFileKeptInMemoryReadsAsTheDiskHoldsIt) {
    TempDir tmp;
    const std::string file = (tmp / "Kept.ini").string();
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(80)); };
    // Copies access and modification times to the nanosecond, so a changed file can carry the
    // times of another.
    const auto copyTimes = [](const std::string& from, const std::string& to) {
        struct stat st {};
        ASSERT_EQ(::stat(from.c_str(), &st), 0);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, to.c_str(), times, 0), 0);
    };
    writeBytes(file, "[s]\na=1\n");
    settle();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(get("s", "a", file), "1");

    const std::string other = (tmp / "other").string();
    writeBytes(other, "[s]\na=2\n");
    copyTimes(file, other);
    // rename puts a new file with the same size and the old times in place of the kept one, and
    // the read still gives a=2.
    ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
    EXPECT_EQ(get("s", "a", file), "2");
    settle();
    EXPECT_EQ(get("s", "a", file), "2");

    const std::string stamp = (tmp / "stamp").string();
    writeBytes(stamp, "");
    copyTimes(file, stamp);
    // a=3 has the same length as a=2, so with its times set back only the content differs.
    writeBytes(file, "[s]\na=3\n");
    copyTimes(stamp, file);
    EXPECT_EQ(get("s", "a", file), "3");

    EXPECT_EQ(get("s", "a", (tmp / "KEPT.INI").string()), "3");
    std::remove(file.c_str());
    EXPECT_EQ(get("s", "a", file), "Not Found");
}

// The 512 bytes of (i * 7) & 0xFF hold no section, so lookups give the default and no section
// names, and a write appends CR LF and the new section after every original byte.
TEST(PrivateProfile, ABinaryFileReadsAsHavingNothingAndLosesNoByteToAWrite) {
    TempDir tmp;
    const std::string file = (tmp / "binary.ini").string();
    std::string bytes;
    for (int i = 0; i < 512; ++i) bytes.push_back(static_cast<char>((i * 7) & 0xFF));
    writeBytes(file, bytes);
    EXPECT_EQ(get("s", "k", file), "Not Found");
    std::string buf;
    EXPECT_EQ(GetPrivateProfileSectionNames(buf, 100, file), 0u);
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", std::string_view(file)));
    EXPECT_EQ(readBytes(file), bytes + "\r\n[s]\r\nk=v\r\n");
    EXPECT_EQ(get("s", "k", file), "v");
}
