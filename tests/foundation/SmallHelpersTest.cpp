#include <gtest/gtest.h>

#include <functional>

#include "RtError.h"
#include "RtFile.h"
#include "TestSupport.h"
#include "mxtDXutils.h"
#include "mxtutils.h"

using kvr::test::errorNumberOf;

TEST(TextHelpers, ExtensionsContainingNullsAndRemoval) {
    struct Ext {
        const char* name;
        const char* ext;
    } exts[] = {{"wood.tga", "tga"}, {"C:\\tex\\grass.final.BMP", "BMP"}, {"noext", ""}, {"ends.", ""}};
    for (const auto& e : exts) EXPECT_EQ(mxtDXutils::getFileExtension(e.name), e.ext) << e.name;

    struct Contains {
        kvr::rt::Variant text, find;
        int32_t mode;
        bool found;
    } contains[] = {
        {"Borehole Layer", "layer", 1, true}, {"Borehole Layer", "layer", 0, false},
        {"Borehole Layer", "Layer", 0, true}, {"abc", "", 0, true},
        {1234.5, "4.5", 0, true},             {"abc", "abcd", 1, false},
    };
    for (const auto& c : contains)
        EXPECT_EQ(mxtDXutils::containsText(c.text, c.find, c.mode), c.found) << c.text.toText() << "/" << c.find.toText();

    using namespace std::string_literals;
    EXPECT_EQ(mxtDXutils::trimAtNull("C:\\data\0\0\0garbage"s), "C:\\data");
    EXPECT_EQ(mxtDXutils::trimAtNull("\0"s), "");
    EXPECT_EQ(errorNumberOf([] { mxtDXutils::trimAtNull("no terminator"); }), 5);

    EXPECT_EQ(mxtDXutils::removeText("a-b--c", "-"), "abc");
    EXPECT_EQ(mxtDXutils::removeText("LAYER layer", "layer"), "LAYER ");
    EXPECT_EQ(mxtDXutils::removeText("aaa", "aa"), "a");
    EXPECT_EQ(mxtDXutils::removeText("same", ""), "same");
}

TEST(SmallHelpers, ColoursPathsVectorsAndPixels) {
    EXPECT_EQ(mxtutils::swapRedBlue(0x00112233), 0x00332211);
    EXPECT_EQ(mxtutils::swapRedBlue(0x000000FF), 0x00FF0000);
    EXPECT_EQ(mxtutils::swapRedBlue(static_cast<int32_t>(0x80AABBCC)), static_cast<int32_t>(0x80CCBBAA));
    EXPECT_LT(mxtutils::swapRedBlue(static_cast<int32_t>(0xFF000001)), 0);

    struct PathCase {
        const char* path;
        const char* drive;
        const char* afterDrive;
    } paths[] = {
        {"C:\\data\\jobs\\model.gpf", "C:", "\\data\\jobs\\"},
        {"C:\\x", "C:", "\\"},
        {"/home/survey/jobs/model.gpf", "", "/home/survey/jobs/"},
        {"model.gpf", "", ""},
        {"D:model.gpf", "D:", ""},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(mxtutils::getDrivePart(p.path), p.drive) << p.path;
        EXPECT_EQ(mxtutils::getPathAfterDrive(p.path), p.afterDrive) << p.path;
    }

    EXPECT_EQ(mxtutils::formatVector(500000.25, 6000000.5, -999), "(500000.25, 6000000.5, -999)");
    EXPECT_EQ(mxtutils::formatVector("a", kvr::rt::Variant(), 0.1), "(a, , 0.1)");

    // Headless, the screen is taken as 15 twips per pixel.
    EXPECT_EQ(mxtutils::toPixelsX(1440), 96);
    EXPECT_EQ(mxtutils::toPixelsY(29), 1);
    EXPECT_EQ(mxtutils::toPixelsX(-29), -1);
}

TEST(SmallHelpers, ValueToText) {
    using kvr::Value;
    EXPECT_EQ(mxtutils::valueToText(Value::array({1, 2, 3})), "[1, 2, 3]");
    EXPECT_EQ(mxtutils::valueToText(Value::array({"a", Value::array({0.5})})), "[a, [0.5]]");
    EXPECT_EQ(mxtutils::valueToText(Value::nothing()), "()");
    EXPECT_EQ(mxtutils::valueToText(Value()), "");
    EXPECT_EQ(mxtutils::valueToText(6000000.125), "6000000.125");
    EXPECT_EQ(errorNumberOf([] { mxtutils::valueToText(Value::array({})); }), 9);
}

TEST(SmallHelpers, FindLineContainingConsumesTheLinesRead) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "strings.stg", "FORMAT - 2\r\nfirst\r\nsecond caf\xE9\r\nthird\r\n");
    kvr::rt::SeqFile file((dir / "strings.stg").string(), kvr::rt::FileMode::Input);
    EXPECT_EQ(mxtutils::findLineContaining(file, "sec"), "second caf\xC3\xA9");
    EXPECT_EQ(mxtutils::findLineContaining(file, "FORMAT"), "");  // already passed
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(mxtutils::findLineContaining(file, ""), "");
}
