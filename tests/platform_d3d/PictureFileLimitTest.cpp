// Picture files whose header states more pixels than the program decodes:
// refused from the header, with a reason naming the file and its size, before
// the pixels take their memory; a picture inside the limits loads as ever.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "D3DTypes.h"
#include "D3DXPictureFile.h"
#include "RtError.h"
#include "TestSupport.h"

namespace {

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(PictureFileLimits, AHeaderBeyondTheLimitsIsRefusedBeforeItsPixels) {
    struct Case {
        const char* file;
        const char* size;
    };
    // 66 bytes stating 10246 x 11008 (430 MB of pixels); 119 bytes stating 32 x 4000000.
    for (const Case& c : {Case{"pictures/large-area.bmp", "10246 x 11008 pixels"},
                          Case{"pictures/tall.bmp", "32 x 4000000 pixels"}}) {
        const std::string path = kvr::test::fixture(c.file).string();
        const long before = peakKilobytes();
        try {
            (void)loadPictureFile(path);
            ADD_FAILURE() << "loaded " << c.file;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), D3DXERR_INVALIDDATA);
            EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(c.size), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("16384 pixels a side and 256 MB"), std::string::npos) << e.description();
        }
        // Nothing near the stated size was allocated (the peak grows by less than 32 MB).
        EXPECT_LT(peakKilobytes() - before, 32 * 1024) << c.file;
    }
}

TEST(PictureFileLimits, APictureInsideTheLimitsLoads) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "wide.bmp").string();
    savePictureFile(file, D3DXIFF_BMP, 4000, 2, std::vector<uint32_t>(8000, 0xFF102030));
    const D3DXPicture pic = loadPictureFile(file);
    EXPECT_EQ(pic.width, 4000u);
    EXPECT_EQ(pic.height, 2u);
    EXPECT_EQ(pic.argb[7999], 0xFF102030u);
}

}  // namespace
