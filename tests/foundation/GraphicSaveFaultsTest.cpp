// The foundation's writers under a fault at every file call (SaveFaults.h):
// a resource picture written out and a file copied over another.
#include <gtest/gtest.h>

#include "FileCopy.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "lib_GraphicLoad.h"

TEST(GraphicSaveFaults, ThePictureIsOldOrNew) {
    kvr::test::TempDir dir;
    kvr::test::checkSaveUnderFaults({dir.path(), {"logo.pic"}, true, [] {}, [&] {
                                         try {
                                             lib_GraphicLoad::extractResourceFile("KVR_LOGO", (dir / "logo.pic").string(),
                                                                                  "CUSTOM");
                                             return true;
                                         } catch (...) {
                                             return false;
                                         }
                                     }});
}

TEST(GraphicSaveFaults, ACopyIsOldOrNew) {
    kvr::test::TempDir dir, source;
    kvr::test::writeBytes(source / "Features.Ini", std::string(20000, 'f'));
    kvr::test::checkSaveUnderFaults({dir.path(), {"Features.ini"}, true,
                                     [&] { kvr::test::writeBytes(dir / "Features.ini", "old list"); },
                                     [&] {
                                         try {
                                             kvr::copyFile((source / "Features.Ini").string(),
                                                           (dir / "Features.ini").string());
                                             return true;
                                         } catch (...) {
                                             return false;
                                         }
                                     }});
}
