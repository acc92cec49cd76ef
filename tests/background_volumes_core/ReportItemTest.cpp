// Volume report items: their lists, the defaults that reading stores, the
// text block byte for byte and the copy.
#include <gtest/gtest.h>

#include <string>

#include "ReportItem.h"
#include "RtFile.h"
#include "TestSupport.h"

namespace {

// Writes the item through WriteDataToFile into items.txt and returns the file's bytes, including a
// partial file after a failed write. The write's error number goes to error when asked. The file
// closes in its own scope before it is read back, so every buffered byte is on disk.
std::string written(const reportItem& item, kvr::test::TempDir& dir, int* error = nullptr) {
    const std::string path = (dir / "items.txt").string();
    {
        kvr::rt::SeqFile f(path, kvr::rt::FileMode::Output);
        const int e = kvr::test::errorNumberOf([&] { item.WriteDataToFile(f); });
        if (error) *error = e;
        f.close();
    }
    return kvr::test::readBytes(path);
}

}  // namespace

// A new item has no lists yet, so every query answers false. The colour and multiplier still read
// their defaults of 16777215 and 1.
TEST(VolumeReportItem, ANewItemAnswersFalseAndReadsItsDefaults) {
    reportItem item;
    EXPECT_FALSE(item.CutVolume());
    EXPECT_FALSE(item.FillVolume());
    EXPECT_FALSE(item.CutArea());
    EXPECT_FALSE(item.FillArea());
    EXPECT_FALSE(item.IsSurfaceInSeconday(1));
    EXPECT_FALSE(item.IsSurfaceInTertiary(1));
    EXPECT_EQ(item.MassHaulColour(), 16777215);
    EXPECT_EQ(item.Multiplyer(), 1);
    item.setMultiplyer(0.25);
    EXPECT_EQ(item.Multiplyer(), 0.25);
}

// Secondary keys are stored as text, so 4 and 4.0 find the same entry. Headings match without
// letter case, so the upper-case one is a duplicate and the lower-case remove deletes it. The
// heading texts are what CutVolume, FillArea and the like look for.
TEST(VolumeReportItem, ListsKeepOneEntryPerKeyWithoutLetterCase) {
    reportItem item;
    item.AddSecondary(4);
    item.AddSecondary(4);
    ASSERT_TRUE(item.Secondary);
    EXPECT_EQ(item.Secondary->size(), 1u);
    EXPECT_EQ(item.Secondary->key(0), "4");
    EXPECT_TRUE(item.IsSurfaceInSeconday(4));
    EXPECT_TRUE(item.IsSurfaceInSeconday(4.0));
    item.AddHeading("Cut m\u00b3");
    item.AddHeading("CUT M\u00b3");
    EXPECT_EQ(item.dataHeadings->size(), 1u);
    EXPECT_TRUE(item.CutVolume());
    item.AddHeading("Fill surface Area m\u00b2");
    EXPECT_TRUE(item.FillArea());
    EXPECT_FALSE(item.CutArea());
    item.AddItemsToAdd("A");
    item.AddItemsToAdd("A");
    EXPECT_EQ(item.itemsToAdd->size(), 1u);
    item.AddDepth(1.5);
    item.RemoveDepth(1.5);
    EXPECT_TRUE(item.IncludeDepths->empty());
    item.RemoveHeading("cut m\u00b3");
    EXPECT_FALSE(item.CutVolume());
    item.RemoveSecondary(4);
    EXPECT_FALSE(item.IsSurfaceInSeconday(4));

    // initialise keeps a column of 5 and makes a row of 0 into 1.
    reportItem placed;
    placed.ExcelColumn = 5;
    placed.initialise();
    EXPECT_EQ(placed.ExcelColumn, 5);
    EXPECT_EQ(placed.ExcelRow, 1);

    // tearDown keeps the add and subtract lists until the next add makes all anew.
    reportItem torn;
    torn.AddItemsToAdd("B");
    torn.AddSecondary(2);
    torn.tearDown();
    EXPECT_FALSE(torn.Secondary);
    ASSERT_TRUE(torn.itemsToAdd);
    EXPECT_EQ(torn.itemsToAdd->size(), 1u);
    torn.RemoveSecondary(2);  // nothing to remove from, and no failure
    torn.AddHeading("Fill m\u00b3");
    ASSERT_TRUE(torn.Secondary && torn.IncludeDepths);
    EXPECT_TRUE(torn.Secondary->empty());
    EXPECT_TRUE(torn.itemsToAdd->empty());
    EXPECT_EQ(torn.dataHeadings->size(), 1u);
}

TEST(VolumeReportItem, TheTextBlockIsWrittenByteForByte) {
    kvr::test::TempDir dir;
    reportItem item;
    item.Name = "Main cut";
    item.ItemType = 3;
    item.primaryGroup = "Earthworks";
    item.secondaryGroup = "Zone A";
    item.AddHeading("Cut m\u00b3");
    item.AddHeading("Fill m\u00b3");
    item.AddSecondary(1);
    item.AddSecondary(2);
    item.FactorMethod = 1;
    item.setMultiplyer(0.5);
    // Each line ends in CRLF and the block is braced. List entries follow their label line, and
    // "depths" alone has no colon. The superscripts given to AddHeading in UTF-8 come out as the
    // single bytes \xb3 and \xb2.
    const std::string expected =
        "{\r\nitem name=Main cut\r\nitem is=3\r\nprimary group=Earthworks\r\nsecondary group=Zone A\r\n"
        "mass haul colour=16777215\r\nmultiply=0.5\r\nmultiply method=1\r\nexclude from mass haul=0\r\n"
        "excel map=0\r\nexcel column=1\r\nexcel row=1\r\ndecimal places=0\r\n"
        "secondary items:\r\n1\r\n2\r\ntertiary items:\r\nheadings:\r\nCut m\xb3\r\nFill m\xb3\r\n"
        "item derived=0\r\nadd:\r\nsubtract:\r\ndepths\r\n}\r\n";
    EXPECT_EQ(written(item, dir), expected);

    // Every list, derived flags and fractional numbers with the full stop.
    reportItem derived;
    derived.Name = "Net";
    derived.ItemDerived = true;
    derived.ExcludeFromMassHaul = true;
    derived.mapExcel = true;
    derived.ExcelColumn = 4;
    derived.ExcelRow = 12;
    derived.decimalPlaces = 2;
    derived.setMassHaulColour(255);
    derived.setMultiplyer(1.25);
    derived.AddTertiary(7);
    derived.AddHeading("Cut plan Area m\u00b2");
    derived.AddItemsToAdd("Main cut");
    derived.AddItemsToSubtract("Main fill");
    derived.AddDepth(0.5);
    derived.AddDepth(12);
    // Numbers use the full stop and carry no trailing zeros: 1.25, 0.5, and the depth 12 written
    // as 12.
    EXPECT_EQ(written(derived, dir),
              "{\r\nitem name=Net\r\nitem is=0\r\nprimary group=\r\nsecondary group=\r\nmass haul colour=255\r\n"
              "multiply=1.25\r\nmultiply method=0\r\nexclude from mass haul=1\r\nexcel map=1\r\nexcel column=4\r\n"
              "excel row=12\r\ndecimal places=2\r\nsecondary items:\r\ntertiary items:\r\n7\r\nheadings:\r\n"
              "Cut plan Area m\xb2\r\nitem derived=1\r\nadd:\r\nMain cut\r\nsubtract:\r\nMain fill\r\ndepths\r\n"
              "0.5\r\n12\r\n}\r\n");

    // An item without its lists fails there, after the lines before them.
    reportItem bare;
    bare.Name = "x";
    int error = 0;
    // An item never given a list has no list objects. The write stops with error 91 when it
    // reaches the secondary items, and the file already holds every line up to decimal places.
    const std::string partial = written(bare, dir, &error);
    EXPECT_EQ(error, 91);
    EXPECT_EQ(partial.substr(partial.size() - 18), "decimal places=0\r\n");
}

TEST(VolumeReportItem, AWriteThatFailsPassesTheFilesErrorToTheCaller) {
    reportItem item;
    item.AddHeading("Cut m\u00b3");
    const int error = kvr::test::errorNumberOf([&] {
        // /dev/full accepts the open but fails when data is written with no space left, so
        // errorNumberOf returns a nonzero number; the exact number is left unchecked.
        kvr::rt::SeqFile f("/dev/full", kvr::rt::FileMode::Output);
        item.WriteDataToFile(f);
        f.close();
    });
    EXPECT_NE(error, 0);
}

TEST(VolumeReportItem, ACopyKeepsEveryField) {
    reportItem src;
    src.Name = "Item";
    src.ItemType = 7;
    src.mapExcel = true;
    src.ExcelColumn = 3;
    src.ExcelRow = 9;
    src.decimalPlaces = 3;
    src.primaryGroup = "P";
    src.secondaryGroup = "S";
    src.FactorMethod = 4;
    src.ItemDerived = true;
    src.ItemIsVolume = true;
    src.ExcludeFromMassHaul = true;
    src.AddSecondary(1);
    src.AddTertiary(2);
    src.AddHeading("Fill m\u00b3");
    src.AddItemsToAdd("A");
    src.AddItemsToSubtract("B");
    src.AddDepth(2.5);

    reportItem copy;
    copy.Name = "old";
    // ClassConstructor copies src into its argument, overwriting the old Name. Comparing both
    // written blocks checks every written field at once. ItemIsVolume is not written, so it is
    // checked by itself, as are the default colour and multiplier the copy keeps.
    src.ClassConstructor(copy);
    kvr::test::TempDir dir;
    EXPECT_EQ(written(copy, dir), written(src, dir));
    EXPECT_TRUE(copy.ItemIsVolume);
    EXPECT_EQ(copy.MassHaulColour(), 16777215);
    EXPECT_EQ(copy.Multiplyer(), 1);

    // A source without entries gives a copy that was never initialised.
    reportItem empty;
    empty.Name = "E";
    reportItem emptyCopy;
    // A source with no list entries was never initialised, and the copy follows it: it has no
    // lists and initialised() is false, yet Name is still copied.
    empty.ClassConstructor(emptyCopy);
    EXPECT_FALSE(emptyCopy.initialised());
    EXPECT_FALSE(emptyCopy.Secondary);
    EXPECT_EQ(emptyCopy.Name, "E");
}
