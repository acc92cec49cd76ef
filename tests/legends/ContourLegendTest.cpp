// The contour legend: intervals read from hand-made "Contours.ini" and
// "isopach.ini", the default interval written only into a file without
// intervals, the columns by trimmed name, and bad input.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "FileOps.h"
#include "LIB_API.h"
#include "LegendTestSupport.h"
#include "SaveFaults.h"

using namespace kvr::legends::test;

namespace {

// The nine column names a contour legend knows, in the order the expected rows below list them;
// row 1 of each table repeats them as given.
const char* const AllColumns = "Contours (m),Colour 1,Style,Thickness,Smooth,Display,Colour 2,Interval,Layer";

// Table rows are numbered from 1 and row 1 is the header, so each list below starts with the
// header text and then has one entry per interval.
std::vector<std::string> allRows(const KVRTable& t) {
    std::vector<std::string> rows;
    for (int r = 1; r <= t.rowCount(); ++r) rows.push_back(rowTexts(t, r));
    return rows;
}

// Back colours as "row,column:colour".
std::vector<std::string> backColours(const KVRTable& t) {
    // Each entry also carries the hatch after a slash, so "2,2:255/0" is colour 255 with hatch 0
    // in row 2, column 2.
    std::vector<std::string> out;
    for (const auto& c : t.cellBackColours())
        out.push_back(kvr::rt::CStr(c.row) + "," + kvr::rt::CStr(c.column) + ":" + kvr::rt::CStr(c.colour) + "/" +
                      kvr::rt::CStr(c.hatch));
    return out;
}

// Line-style samples as "row,column:style/thickness/colour/name/point size".
std::vector<std::string> samples(const KVRTable& t) {
    // Thickness and point size go through CStrSingle, so a thickness of 0.35 shows as "0.35" and
    // not with double-precision noise.
    std::vector<std::string> out;
    for (const auto& s : t.cellLineStyles())
        out.push_back(kvr::rt::CStr(s.row) + "," + kvr::rt::CStr(s.column) + ":" + kvr::rt::CStr(s.style) + "/" +
                      kvr::rt::CStrSingle(s.thickness) + "/" + kvr::rt::CStr(s.colour) + "/" + s.name + "/" +
                      kvr::rt::CStrSingle(s.pointSize));
    return out;
}

// Section keys come in mixed case; ".5=" has an empty value, "2.5=unused" has a value that is
// never shown, and "10" has no "=" but still counts as an interval. Section [10] holds bad values
// (text thickness, smooth 7, quoted colour, line style too large, empty anno colour and layer),
// and the tests below expect each of them to fall back or show blank.
const char* const HandMade =
    "; contours of the site\r\n"
    "[contour intervals]\r\n.5=\r\n2.5=unused\r\n10\r\n"
    "[.5]\r\nLINE STYLE=2.5\r\nColour=255\r\nSMOOTH=3\r\ndisplay=0\r\nannotate=2\r\nThickness=0.35\r\n"
    "anno colour=65280\r\nlayer=Main\r\n"
    "[2.5]\r\nline style=3\r\ncolour=16711680\r\nsmooth=1\r\nDisplay=-1\r\nAnnotate=1\r\nthickness=-1\r\n"
    "[10]\r\nthickness=abc\r\nsmooth=7\r\ncolour=\"12\"\r\nline style=99999\r\nAnno colour=\r\nLayer=\r\n";

}  // namespace

TEST(ContourLegend, WithoutAFileTheDefaultIntervalIsWrittenAndShown) {
    WorldPicture w;
    LegendFolders folders;
    KVRLegend legend;
    // The box has top 28, left 1, width 36 and height 4; false picks Contours.ini over
    // isopach.ini.
    legend.CreateContourLegend(w.pic, 28, 1, 36, 4, AllColumns, false);
    const KVRTable& t = *legend.table();
    EXPECT_EQ(legend.LegendType(), 8);
    EXPECT_EQ(legend.Contour_Header(), AllColumns);
    EXPECT_EQ(allRows(t), (std::vector<std::string>{
                              "Contours (m)|Colour 1|Style|Thickness|Smooth|Display|Colour 2|Interval|Layer",
                              ".5|<none>|<none>|0.1|None|Yes|<none>|No|Contours"}));
    EXPECT_EQ(backColours(t), (std::vector<std::string>{"2,2:0/0", "2,7:0/0"}));
    // The line-style sample goes only into the Style column, drawn with the interval's thickness
    // of 0.1 and colour 0.
    EXPECT_EQ(samples(t), std::vector<std::string>{"2,3:0/0.1/0//0"});
    EXPECT_DOUBLE_EQ(t.columnWidth(9), 4);
    // The file written from nothing names its section "[Contour Intervals]", ends every line with
    // CRLF, and includes an "Anno interval" of 50 that no column shows.
    EXPECT_EQ(kvr::test::readBytes(folders.support / "Contours.ini"),
              "[Contour Intervals]\r\n.5=\r\n[.5]\r\nline style=.5\r\ncolour=0\r\nsmooth=0\r\nDisplay=-1\r\n"
              "Annotate=0\r\nthickness=.1\r\nAnno colour=0\r\nAnno interval=50\r\nLayer=Contours\r\n");
    // Only the file chosen by the last argument is touched.
    EXPECT_FALSE(std::filesystem::exists(folders.support / "isopach.ini"));
    legend.removeMe(w.pic);
    // removeMe clears every pixel the legend drew.
    EXPECT_TRUE(w.blank());
}

TEST(ContourLegend, HandMadeIntervalsWithKeysInAnyCase) {
    WorldPicture w;
    LegendFolders folders;
    for (const bool isopachs : {false, true}) {
        SCOPED_TRACE(isopachs ? "isopach.ini" : "Contours.ini");
        const std::string name = isopachs ? "isopach.ini" : "Contours.ini";
        // The same text goes into whichever file this pass reads. The file from the earlier pass
        // stays, but the flag picks the other one.
        folders.supportFile(name, HandMade);
        KVRLegend legend;
        // Blanks around names are ignored in matching and kept in the header.
        legend.CreateContourLegend(w.pic, 28, 1, 40, 8,
                                   " Isopachytes (ft) ,Colour 1,Style, Thickness,Smooth,Display,Colour 2,Interval,"
                                   "Layer,Unknown,colour 1",
                                   isopachs);
        const KVRTable& t = *legend.table();
        // Codes map to words: smooth 3 is Spline and 1 is Simple Curves, display 0 is No and -1 is
        // Yes, and annotate 2 is By Interval and 1 is By Area. Thickness -1 or "abc" falls back to
        // 0.1, an empty or missing layer falls back to Contours, and smooth 7 shows blank.
        EXPECT_EQ(allRows(t),
                  (std::vector<std::string>{
                      " Isopachytes (ft) |Colour 1|Style| Thickness|Smooth|Display|Colour 2|Interval|Layer|Unknown|"
                      "colour 1",
                      ".5|<none>|<none>|0.35|Spline|No|<none>|By Interval|Main|<none>|<none>",
                      "2.5|<none>|<none>|0.1|Simple Curves|Yes|<none>|By Area|Contours|<none>|<none>",
                      "10|<none>|<none>|0.1||No|<none>|No|Contours|<none>|<none>"}));
        // Without an anno colour, column 7 takes the interval's colour, as for 2.5 (16711680) and
        // 10. The quoted "12" reads as 12.
        EXPECT_EQ(backColours(t), (std::vector<std::string>{"2,2:255/0", "2,7:65280/0", "3,2:16711680/0",
                                                             "3,7:16711680/0", "4,2:12/0", "4,7:12/0"}));
        // Line style 2.5 reads as 2 (half to even); one beyond 16 bits as 0.
        EXPECT_EQ(samples(t), (std::vector<std::string>{"2,3:2/0.35/255//0", "3,3:3/0.1/16711680//0",
                                                         "4,3:0/0.1/12//0"}));
        EXPECT_EQ(kvr::test::readBytes(folders.support / name), HandMade);  // only read
        legend.removeMe(w.pic);
        EXPECT_TRUE(w.blank());
    }
}

// A section that holds only a comment still counts as having no intervals, so the default is added
// there. Lines before it, other sections and the comment all survive.
TEST(ContourLegend, TheDefaultGoesOnlyIntoAFileWithoutIntervalsKeepingEveryOtherLine) {
    WorldPicture w;
    LegendFolders folders;
    const std::string before = "; kept\r\n[Other]\r\na=1\r\n[Contour Intervals]\r\n; no keys\r\n";
    folders.supportFile("isopach.ini", before);
    KVRLegend legend;
    legend.CreateContourLegend(w.pic, 28, 1, 36, 4, "Isopachytes (m),Layer", true);
    EXPECT_EQ(allRows(*legend.table()), (std::vector<std::string>{"Isopachytes (m)|Layer", ".5|Contours"}));
    const std::string after = kvr::test::readBytes(folders.support / "isopach.ini");
    // rfind at position 0 checks that the file still starts with every line that came before the
    // new keys.
    EXPECT_EQ(after.rfind("; kept\r\n[Other]\r\na=1\r\n[Contour Intervals]\r\n", 0), 0u);
    EXPECT_NE(after.find("; no keys\r\n"), std::string::npos);
    std::vector<std::string> keys;
    int32_t count = 0;
    // Exactly one key under the section, which is the .5 added by the legend.
    LIB_API::getIniKeys("Contour Intervals", (folders.support / "isopach.ini").string(), keys, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(LIB_API::getIniString(".5", "Anno interval", (folders.support / "isopach.ini").string(), "", 1024), "50");
    EXPECT_EQ(LIB_API::getIniString("Other", "a", (folders.support / "isopach.ini").string(), "", 1024), "1");
    // A second legend only reads.
    KVRLegend again;
    // With .5 now present, a second legend finds an interval and leaves the file byte for byte as
    // it was.
    again.CreateContourLegend(w.pic, 28, 1, 36, 4, "Isopachytes (m),Layer", true);
    EXPECT_EQ(kvr::test::readBytes(folders.support / "isopach.ini"), after);
}

// When every file operation fails, the write is abandoned, but the legend still shows the default
// row.
TEST(ContourLegend, AFileThatCannotTakeTheDefaultStillShowsIt) {
    WorldPicture w;
    LegendFolders folders;
    const std::string before = "[Contour Intervals]\r\n";
    folders.supportFile("Contours.ini", before);
    // The hook answers every call, whatever its kind, role or path, with EACCES.
    kvr::io::ops::setHook([](kvr::io::ops::Call, kvr::io::ops::Role, const std::filesystem::path&, size_t) {
        return kvr::io::ops::Fault{EACCES, 0};
    });
    KVRLegend legend;
    legend.CreateContourLegend(w.pic, 28, 1, 36, 4, AllColumns, false);
    // The hook is cleared before the checks, so the file can be read back below.
    kvr::io::ops::setHook(nullptr);
    EXPECT_EQ(rowTexts(*legend.table(), 2), ".5|<none>|<none>|0.1|None|Yes|<none>|No|Contours");
    EXPECT_EQ(kvr::test::readBytes(folders.support / "Contours.ini"), before);
}

// checkSaveUnderFaults runs the setup, then the legend, under injected faults. The check passes
// only if one interval exists with layer Contours.
TEST(ContourLegendFaults, TheDefaultIntervalIsWrittenWholeOrNotAtAll) {
    WorldPicture w;
    LegendFolders folders;
    const std::string file = (folders.support / "Contours.ini").string();
    kvr::test::checkSaveUnderFaults(
        {folders.support.path(), {"Contours.ini"}, true,
         [&] { kvr::test::writeBytes(file, "; settings\r\n[Contour Intervals]\r\n"); },
         [&] {
             KVRLegend legend;
             legend.CreateContourLegend(w.pic, 28, 1, 36, 4, AllColumns, false);
             std::vector<std::string> keys;
             int32_t count = 0;
             LIB_API::getIniKeys("Contour Intervals", file, keys, count);
             return count == 1 && LIB_API::getIniString(".5", "Layer", file, "", 1024) == "Contours";
         }});
}
