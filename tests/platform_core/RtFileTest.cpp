#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "RtDate.h"
#include "RtError.h"
#include "RtFile.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

using namespace kvr::rt;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

TEST(SeqFile, LineInputEndsLinesAtCrLfCrOrLf) {
    using namespace std::string_literals;
    TempDir dir;
    writeBytes(dir / "a.txt", "one\r\ntwo\rthree\nfour\n\r\n\xB0 deg\0nul\r\nlast"s);
    SeqFile f(dir.str() + "/a.txt", FileMode::Input);
    std::vector<std::string> lines;
    while (!f.eof()) lines.push_back(f.lineInput());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "\xC2\xB0 deg\0nul"s, "last"}));
    EXPECT_EQ(errorNumberOf([&] { f.lineInput(); }), 62);
    EXPECT_EQ(errorNumberOf([&] { f.print("x"); }), 54);
    f.close();
    EXPECT_EQ(errorNumberOf([&] { f.eof(); }), 52);

    writeBytes(dir / "empty.txt", "");
    SeqFile e(dir.str() + "/empty.txt", FileMode::Input);
    EXPECT_TRUE(e.eof());
    writeBytes(dir / "crlf.txt", "a\r\n");
    SeqFile g(dir.str() + "/crlf.txt", FileMode::Input);
    EXPECT_EQ(g.lineInput(), "a");
    EXPECT_TRUE(g.eof());
}

TEST(SeqFile, InputFieldsWithQuotes) {
    TempDir dir;
    writeBytes(dir / "f.txt", "\"x,y\", 12.5 , abc  ,\"q\" junk,\r\n  \"open\r\n1 2,3\n,\"\xB0\"\n-4.5e1");
    SeqFile f(dir.str() + "/f.txt", FileMode::Input);
    EXPECT_EQ(f.inputText(), "x,y");
    EXPECT_EQ(f.inputNumber(), 12.5);
    EXPECT_EQ(f.inputText(), "abc");
    EXPECT_EQ(f.inputText(), "q");
    EXPECT_EQ(f.inputText(), "");  // the empty field between the last comma and the line end
    // A quote runs to the next quote, line ends included; what follows the
    // closing quote up to the line end is skipped.
    EXPECT_EQ(f.inputText(), "open\r\n1 2,3\n,");
    EXPECT_EQ(f.inputNumber(), -45);
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(errorNumberOf([&] { f.inputText(); }), 62);

    writeBytes(dir / "n.txt", "1 2,3\r\n4");
    SeqFile n(dir.str() + "/n.txt", FileMode::Input);
    EXPECT_EQ(n.inputNumber(), 1);
    EXPECT_EQ(n.inputNumber(), 2);
    EXPECT_EQ(n.inputNumber(), 3);
    EXPECT_EQ(n.inputNumber(), 4);
    EXPECT_TRUE(n.eof());
}

TEST(SeqFile, PrintAndWriteProduceTheRuntimesBytes) {
    TempDir dir;
    const std::string name = dir.str() + "/out.txt";
    {
        SeqFile f(name, FileMode::Output);
        f.print("a\xC2\xB0");
        f.printNumber(12);
        f.printNumber(-1.5);
        f.printLine();
        f.printText("ab");
        f.printZone();
        f.printText("c");
        EXPECT_EQ(f.column(), 16);
        f.printZone();
        f.printNumber(1);
        f.printLine();
        f.writeFields({"a\xE2\x82\xAC", 1.5, Variant(), Variant::fromDate(DateSerial(2001, 1, 5)), -2});
        f.close();
    }
    EXPECT_EQ(readBytes(name), "a\xB0\r\n 12 -1.5 \r\nab            c              1 \r\n\"a\x80\",1.5,,#2001-01-05#,-2\r\n");

    SeqFile a(name, FileMode::Append);
    a.print("more");
    a.close();
    EXPECT_EQ(readBytes(name).substr(readBytes(name).size() - 6), "more\r\n");
}

TEST(SeqFile, OpenFailuresRaiseTheRuntimesNumbers) {
    TempDir dir;
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str() + "/none.txt", FileMode::Input); }), 53);
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str() + "/nodir/x.txt", FileMode::Input); }), 76);
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str() + "/nodir/x.txt", FileMode::Output); }), 76);
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str(), FileMode::Input); }), 75);
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str(), FileMode::Output); }), 75);
    EXPECT_EQ(errorNumberOf([&] { SeqFile("", FileMode::Input); }), 52);
    writeBytes(dir / "x.txt", "x");
    SeqFile f(dir.str() + "/x.txt", FileMode::Input);
    EXPECT_EQ(errorNumberOf([&] { f.open(dir.str() + "/x.txt", FileMode::Input); }), 55);
    if (::geteuid() != 0) {
        ::chmod((dir / "x.txt").c_str(), 0444);
        EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str() + "/x.txt", FileMode::Output); }), 75);
    }
}

TEST(SeqFile, DiskFullIsReportedNotLost) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
    SeqFile f("/dev/full", FileMode::Output);
    f.print("data");
    EXPECT_EQ(errorNumberOf([&] { f.close(); }), 61);
    EXPECT_FALSE(f.isOpen());
}

TEST(SeqFile, ReplacingKeepsTheOldFileUntilClosed) {
    TempDir dir;
    const std::string name = dir.str() + "/model.gpf";
    writeBytes(name, "old\r\n");
    ::chmod(name.c_str(), 0640);
    {
        SeqFile f;
        f.openReplacing(name);
        f.print("half");
        f.discard();
    }
    EXPECT_EQ(readBytes(name), "old\r\n");
    {
        SeqFile f;
        f.openReplacing(name);
        f.print("half");
    }  // destroyed without close: nothing replaced
    EXPECT_EQ(readBytes(name), "old\r\n");
    SeqFile f;
    f.openReplacing(name);
    f.print("new");
    f.close();
    EXPECT_EQ(readBytes(name), "new\r\n");
    struct stat st {};
    ::stat(name.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    writeFileBytesReplacing(name, std::string("\x01\x02", 2));
    EXPECT_EQ(readFileBytes(name), std::string("\x01\x02", 2));
}

TEST(SeqFile, NamesWithBackslashesAndAnotherCaseFindTheFile) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Coord");
    writeBytes(dir / "Coord" / "Site.GPF", "a\r\n");
    std::string name = dir.str() + "\\COORD\\site.gpf";
    SeqFile in(name, FileMode::Input);
    EXPECT_EQ(in.lineInput(), "a");
    // A new file in an existing folder keeps the name as given; one in a missing folder is 76.
    SeqFile out(dir.str() + "\\coord\\New.txt", FileMode::Output);
    out.close();
    EXPECT_TRUE(std::filesystem::exists(dir / "Coord" / "New.txt"));
    EXPECT_EQ(errorNumberOf([&] { SeqFile(dir.str() + "/nowhere/x.txt", FileMode::Output); }), PathNotFound);
}
