// The bench settings of volume calculations, read from "Quorvel.ini" in the
// support folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BenchVolumeSettings.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

namespace {

// One initialise call's outcome: the three scalars and, in rising order, every number from -2 to
// 300 that BenchSurface accepts, so each case compares the surfaces as one vector.
struct Read {
    double slope;
    int16_t direction;
    double distance;
    std::vector<int> surfaces;
};

// ProgramFolder is global, so each call points it at this case's folder before reading; an empty
// file name writes nothing and leaves initialise to its defaults.
Read readWith(kvr::test::TempDir& dir, const std::string& fileName, const std::string& text) {
    kvr::ProgramFolder = dir.str() + "/";
    if (!fileName.empty()) kvr::test::writeBytes(dir / fileName, text);
    BenchVolumeSettings s;
    s.initialise();
    Read r{s.MinimumSlope, s.Direction, s.Distance, {}};
    for (int i = -2; i <= 300; ++i)
        if (s.BenchSurface(i)) r.surfaces.push_back(i);
    return r;
}

}  // namespace

// The defaults are slope 2, direction 0, distance 1 and no surfaces. Section and file names match
// in any letter case. Surfaces round half to even (2.5 to 2, 3.5 and 4.5 to 4) and are kept only
// within 0 to 255, so 300, -1 and 255.5 drop out. Direction -1 reads as 1.
TEST(BenchVolumeSettings, TheSettingsReadAsTheirLeadingNumbersWithDefaults) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        Read expected;
    } cases[] = {
        {"no file", "", "", {2, 0, 1, {}}},
        {"no section", "Quorvel.ini", "[other]\r\nslope=5\r\n", {2, 0, 1, {}}},
        {"the Part's surfaces", "Quorvel.ini",
         "[bench settings]\r\nsurfaces=1, 3,x,300,,4.5\r\n", {2, 0, 1, {1, 3, 4}}},
        {"slope with a unit, direction -1", "Quorvel.ini",
         "[Bench Settings]\r\nslope=1.5m\r\ndirection=-1\r\ndistance=2.25\r\n", {1.5, 1, 2.25, {}}},
        {"direction 0.0, empty slope, letters for distance", "Quorvel.ini",
         "[bench settings]\r\nslope=\r\ndirection=0.0\r\ndistance=abc\r\n", {2, 0, 0, {}}},
        {"negative and rounded surfaces", "quorvel.INI",
         "[bench settings]\r\nsurfaces=-1,0,2.5,3.5,255,255.5,-0.4\r\n", {2, 0, 1, {0, 2, 4, 255}}},
        {"a number past the double range", "Quorvel.ini",
         "[bench settings]\r\nslope=1e999\r\nsurfaces=1e999,7\r\n", {2, 0, 1, {7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvr::test::TempDir dir;
        const Read r = readWith(dir, c.file, c.text);
        EXPECT_EQ(r.slope, c.expected.slope);
        EXPECT_EQ(r.direction, c.expected.direction);
        EXPECT_EQ(r.distance, c.expected.distance);
        EXPECT_EQ(r.surfaces, c.expected.surfaces);
    }
}

// A second initialise adds its surfaces to those of the first read instead of replacing them,
// while MinimumSlope takes the later value.
TEST(BenchVolumeSettings, ALaterReadAddsSurfacesAndClearsNone) {
    kvr::test::TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    kvr::test::writeBytes(dir / "Quorvel.ini", "[bench settings]\r\nsurfaces=1,2\r\n");
    BenchVolumeSettings s;
    s.initialise();
    kvr::test::writeBytes(dir / "Quorvel.ini", "[bench settings]\r\nsurfaces=9\r\nslope=3\r\n");
    s.initialise();
    EXPECT_TRUE(s.BenchSurface(1) && s.BenchSurface(2) && s.BenchSurface(9));
    EXPECT_EQ(s.MinimumSlope, 3);
    EXPECT_FALSE(s.BenchSurface(-1));
    EXPECT_FALSE(s.BenchSurface(256));
}
