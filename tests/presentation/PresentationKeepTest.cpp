// A presentation file saved again comes back as it went: without an edit the
// same bytes, with an edit only the lines of what was edited.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Interaction.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace PRESENT;

namespace {

fs::path samples() { return kvr::test::samplesFolder(); }

using kvr::test::linesOf;

// The lines of `after` that differ from `before` at the same place (both
// with the same number of lines).
std::vector<std::string> changedLines(const std::string& before, const std::string& after) {
    const auto a = linesOf(before), b = linesOf(after);
    // A differing line count is reported here as a failure, but the comparison still runs over the
    // lines both texts have.
    EXPECT_EQ(a.size(), b.size());
    std::vector<std::string> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) out.push_back(b[i]);
    return out;
}

// Reads the file and saves it over itself; its bytes before.
std::string readAndSave(const fs::path& file, int maxLayer, const std::function<void(PresentationData&)>& edit = {}) {
    // Read before the data is loaded and saved, since the save overwrites this same file.
    const std::string before = kvr::test::readBytes(file);
    PresentationData d;
    EXPECT_TRUE(ReadPresentationFile(file.string(), d));
    // The edit runs between reading and saving; the empty default means the data is saved exactly
    // as it was read.
    if (edit) edit(d);
    SaveArguments args;
    args.maxLayer = maxLayer;
    EXPECT_EQ(SavePresentationFile(file.string(), d, args), 0);
    return before;
}

TEST(PresentationKeep, TheSampleSavedWithoutAnEditIsTheSameByteForByte) {
    kvr::test::TempDir dir;
    // The sample is copied into a temporary folder so that saving over the file leaves the sample
    // untouched.
    fs::copy(samples() / "job" / "Coord" / "site.prs", dir / "site.prs");
    const std::string before = readAndSave(dir / "site.prs", 3);
    EXPECT_EQ(kvr::test::readBytes(dir / "site.prs"), before);
}

TEST(PresentationKeep, OneSurfaceColourEditChangesOnlyThatSurfacesLine) {
    kvr::test::TempDir dir;
    fs::copy(samples() / "job" / "Coord" / "site.prs", dir / "site.prs");
    const std::string before =
        readAndSave(dir / "site.prs", 3, [](PresentationData& d) { d.surfaces[2].fillColour = 255; });
    const std::string after = kvr::test::readBytes(dir / "site.prs");
    // The expected line ends in \r because the file's lines end in \r\n and the comparison keeps
    // the \r.
    EXPECT_EQ(changedLines(before, after), (std::vector<std::string>{" 2,255,255,-1,0,Carriageway,0,-1\r"}));
    // Surface 0 and the dimension's offset are as the file had them.
    EXPECT_NE(after.find("\r\n 0,16711680,255,-1,0,,0,-1\r\n"), std::string::npos);
    // The -3 after 10.5 is the dimension's offset, in the same field layout as the dimension test
    // below.
    EXPECT_NE(after.find(",10.5,-3,1,0,"), std::string::npos);
}

TEST(PresentationKeep, ADimensionKeepsItsOffsetAsItWasRead) {
    PresentationData d;
    // The input ends its lines with \n alone, while the written text uses \r\n.
    ASSERT_TRUE(ReadPresentationText("[Dimensions]\n531205,181405,10.2,531235,181425,10.5,-3,1,0,1,1,0,E\n", "t.prs", d));
    ASSERT_TRUE(d.dimensions && d.dimensions->size() == 1);
    EXPECT_EQ(d.dimensions->front().record().offset, -3.0);
    const std::string text = PresentationText(d, SaveArguments{});
    // The comma after E shows that more fields are written after the ones read. The search checks
    // only that the read fields, -3 among them, come back unchanged.
    EXPECT_NE(text.find("\r\n531205,181405,10.2,531235,181425,10.5,-3,1,0,1,1,0,E,"), std::string::npos) << text;
}

TEST(PresentationKeep, IgnoreOnABadFieldLeavesOnlyThatValueOut) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const PresentationData&)> check;
    };
    const Case cases[] = {
        {"a surface's seventh field that is no whole number", "[Surfaces]\n 1,5,6,-1,2.5,Ground,x,0\n",
         [](const PresentationData& d) {
             // Starting from the starting surface keeps `extraValue` at its starting value, since
             // its bad field "x" is ignored and the other fields are read.
             SurfaceSetting expected = startingSurfaces()[1];
             expected.fillColour = 5;
             expected.cutColour = 6;
             expected.visible = -1;
             expected.dip = 2.5;
             expected.name = "Ground";
             expected.extraFlag = 0;
             EXPECT_EQ(d.surfaces[1], expected);
         }},
        {"a surface colour beyond 32 bits", "[Surfaces]\n 1,99999999999,6,0,1,Top,3,-1\n",
         [](const PresentationData& d) {
             // Fill colour 99999999999 is out of range and left out; the fields after it are still
             // read.
             EXPECT_EQ(d.surfaces[1].cutColour, 6);
             EXPECT_EQ(d.surfaces[1].name, "Top");
             EXPECT_EQ(d.surfaces[1].extraValue, 3);
         }},
        {"a column text flag that is no flag", "[Column Text]\nmaybe,1.5,0,2,3,True,Arial,255,,Name\n",
         [](const PresentationData& d) {
             ASSERT_EQ(d.columnTexts.size(), 1u);
             EXPECT_EQ(d.columnTexts[0].height, 1.5f);
             EXPECT_TRUE(d.columnTexts[0].follow);
             EXPECT_EQ(d.columnTexts[0].name, "Name");
         }},
        {"a free text height beyond a single", "[Free Text]\n1,2,3,1e300,0,,Arial,Hello,255\n",
         [](const PresentationData& d) {
             ASSERT_EQ(d.freeTexts.size(), 1u);
             EXPECT_EQ(d.freeTexts[0].text, "Hello");
             EXPECT_EQ(d.freeTexts[0].colour, 255);
             // The height 1e300 is too large for a float, so only it is dropped; X, Y and Z come
             // from 1,2,3.
             EXPECT_EQ(d.freeTexts[0].Z, 3);
         }},
    };
    for (const Case& c : cases) {
        // Reset before each case so that the count of shown reports and the queued answers belong
        // to this case alone.
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
        PresentationData d;
        EXPECT_TRUE(ReadPresentationText(c.text, "t.prs", d)) << c.what;
        // Each case holds exactly one bad field, so exactly one report is expected.
        EXPECT_EQ(kvr::test::ui().shown().size(), 1u) << c.what;
        c.check(d);
    }
}

TEST(PresentationKeep, SectionsCarriedUnreadKeepTheirBlanksAndTheirPlace) {
    PresentationData d;
    // [Mine] is a section the reader does not know, and the surface line has only three fields.
    ASSERT_TRUE(ReadPresentationText("[Surfaces]\n 0,1,2\n[Mine]\n  indented=1\n\tTabbed, two\n[Surface Textures]\n0,\n",
                                     "t.prs", d));
    const std::string text = PresentationText(d, SaveArguments{});
    // The expected text has the short surface line filled out to eight fields, then an empty line,
    // then [Mine] with its spaces and tab unchanged, still placed before [Surface Textures].
    EXPECT_NE(text.find("\r\n 0,1,2,0,0,,-1,0\r\n\r\n[Mine]\r\n  indented=1\r\n\tTabbed, two\r\n[Surface Textures]\r\n"),
              std::string::npos)
        << text;
}

}  // namespace
