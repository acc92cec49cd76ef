// Nothing of the placed raster images reaches the files yet: a presentation
// file's [Raster Data] lines are read and saved exactly as they stand.
#include <gtest/gtest.h>

#include "PRESENT.h"
#include "TestSupport.h"

namespace {

// The lines of a section, from its heading to the next heading.
std::string sectionOf(const std::string& text, const std::string& heading) {
    const size_t start = text.find(heading);
    if (start == std::string::npos) return {};
    const size_t end = text.find("\n[", start + heading.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

TEST(RasterDataKept, RasterLinesAreSavedByteForByte) {
    const std::string raster =
        "[Raster Data]\r\n"
        "raster1=/jobs/site/aerial photo.tif,500000.125,6000000.5,1.5707963267949\r\n"
        "Raster2 = \"plan, scanned.bmp\" ,0,-1e-3,,\r\n"
        "extra=;not a comment\r\n";
    const std::string text = "[Surface]\r\nName=ground\r\n" + raster + "[Text Culling]\r\nenable=1\r\n";
    PRESENT::PresentationData data;
    ASSERT_TRUE(PRESENT::ReadPresentationText(text, "site.prs", data));
    kvr::test::TempDir dir;
    const std::string saved = (dir / "saved.prs").string();
    ASSERT_EQ(PRESENT::SavePresentationFile(saved, data, {}), 0);
    EXPECT_EQ(sectionOf(kvr::test::readBytes(saved), "[Raster Data]"), raster);
}

}  // namespace
