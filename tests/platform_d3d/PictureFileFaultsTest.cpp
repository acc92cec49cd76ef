// The screen picture's file under a fault at every file call (SaveFaults.h):
// the picture is encoded in memory first, so a full disk can never leave a
// short picture in place of the old one while success is reported.
#include <gtest/gtest.h>

#include <vector>

#include "D3DTypes.h"
#include "D3DXPictureFile.h"
#include "SaveFaults.h"
#include "TestSupport.h"

TEST(PictureFileFaults, ThePictureIsOldOrNew) {
    kvr::test::TempDir dir;
    std::vector<uint32_t> pixels(64 * 48);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    for (const int32_t format : {D3DXIFF_BMP, D3DXIFF_PNG}) {
        SCOPED_TRACE(format);
        kvr::test::checkSaveUnderFaults({dir.path(), {"snap.pic"}, true,
                                         [&] { kvr::test::writeBytes(dir / "snap.pic", "old picture"); },
                                         [&] {
                                             try {
                                                 savePictureFile((dir / "snap.pic").string(), format, 64, 48, pixels);
                                                 return true;
                                             } catch (...) {
                                                 return false;
                                             }
                                         }});
    }
}
