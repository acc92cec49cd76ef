// Pictures from bytes and back through the picture library, for each kind of
// file the program meets, and damaged bytes that must give no picture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "lib_GraphicLoad.h"

namespace fs = std::filesystem;
namespace gl = lib_GraphicLoad;

namespace {

// A 16 x 12 picture of four quarters: red, green (top), blue, white (bottom).
const QSize SampleSize(16, 12);
QImage sample() {
    QImage image(SampleSize, QImage::Format_ARGB32);
    const QColor quarters[2][2] = {{QColor(255, 0, 0), QColor(0, 255, 0)}, {QColor(0, 0, 255), QColor(255, 255, 255)}};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) image.setPixelColor(x, y, quarters[y / 6][x / 8]);
    return image;
}

struct Kind {
    const char* extension;
    int tolerance;  // per channel; lossy formats differ a little
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.extension; }

class PictureKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(PictureKinds, WriteAndReadBackTheSamePicture) {
    const Kind k = GetParam();
    const std::string bytes = gl::pictureToBytes(sample(), k.extension);
    ASSERT_FALSE(bytes.empty());
    const auto back = gl::pictureFromBytes(bytes, std::string("x.") + k.extension);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), SampleSize);
    if (k.tolerance < 255) {
        for (QPoint p : {QPoint(0, 0), QPoint(3, 2), QPoint(12, 2), QPoint(3, 9), QPoint(12, 9), QPoint(15, 11)}) {
            const QColor want = sample().pixelColor(p), got = back->pixelColor(p);
            EXPECT_NEAR(got.red(), want.red(), k.tolerance) << p.x() << "," << p.y();
            EXPECT_NEAR(got.green(), want.green(), k.tolerance) << p.x() << "," << p.y();
            EXPECT_NEAR(got.blue(), want.blue(), k.tolerance) << p.x() << "," << p.y();
        }
    }
    // A file read gives the same picture.
    kvr::test::TempDir dir;
    const fs::path file = dir / (std::string("pic.") + k.extension);
    kvr::test::writeBytes(file, bytes);
    const auto fromFile = gl::pictureFromFile(file.string());
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->size(), SampleSize);

    // Damaged bytes never crash: cut short or overwritten they give no
    // picture or one of the stated size.
    for (size_t cut : {size_t(1), size_t(8), bytes.size() / 2, bytes.size() - 1}) {
        const auto part = gl::pictureFromBytes(std::string_view(bytes).substr(0, cut), file.string());
        if (part) EXPECT_EQ(part->size(), SampleSize) << "cut at " << cut;
    }
    std::string scrambled = bytes;
    for (size_t i = 16; i < scrambled.size(); i += 3) scrambled[i] = char(scrambled[i] ^ 0x5A);
    (void)gl::pictureFromBytes(scrambled, file.string());
}

// Targa carries no signature: lossless, read through its name.
INSTANTIATE_TEST_SUITE_P(Kinds, PictureKinds,
                         ::testing::Values(Kind{"bmp", 0}, Kind{"png", 0}, Kind{"tga", 0}, Kind{"jpg", 60},
                                           Kind{"gif", 40}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(PictureFromBytes, NothingFromEmptyForeignOrOversizedBytes) {
    EXPECT_FALSE(gl::pictureFromBytes("").has_value());
    EXPECT_FALSE(gl::pictureFromBytes("just some text, not a picture").has_value());
    EXPECT_FALSE(gl::pictureFromFile("/no/such/file.png").has_value());
    // A bitmap header that claims 100000 x 100000 pixels.
    std::string bmp = gl::pictureToBytes(sample(), "bmp");
    ASSERT_GE(bmp.size(), 26u);
    const uint32_t huge = 100000;
    std::memcpy(&bmp[18], &huge, 4);
    std::memcpy(&bmp[22], &huge, 4);
    EXPECT_FALSE(gl::pictureFromBytes(bmp).has_value());
    EXPECT_TRUE(gl::pictureToBytes(QImage(), "png").empty());
    EXPECT_TRUE(gl::pictureToBytes(sample(), "xyz").empty());
}

// Headers stating more pixels than are decoded: no picture, and the reason
// names the file and its size; the header alone is read.
TEST(PictureFromFile, RefusesAPictureBeyondTheLimitsFromItsHeader) {
    struct Case {
        const char* file;
        const char* size;
    };
    for (const Case& c : {Case{"pictures/large-area.bmp", "10246 x 11008 pixels (431 MB decoded)"},
                          Case{"pictures/tall.bmp", "32 x 4000000 pixels"}}) {
        const std::string path = kvr::test::fixture(c.file).string();
        std::string refusal;
        EXPECT_FALSE(gl::pictureFromFile(path, &refusal).has_value()) << c.file;
        EXPECT_NE(refusal.find("The picture " + path + " is " + c.size), std::string::npos) << refusal;
    }
    // Inside the limits: read, and no reason given.
    std::string refusal;
    EXPECT_TRUE(gl::pictureFromBytes(gl::pictureToBytes(sample(), "png"), "x.png", &refusal).has_value());
    EXPECT_EQ(refusal, "");
}

TEST(ExtractResourceFile, WritesEveryResourceAskedForAndKeepsExistingFiles) {
    kvr::test::TempDir dir;
    for (const char* id : {"KVR_LOGO", "kvrbgrnd", "PLUS", "MINUS", "MODELON", "MODELOFF", "BULBON", "BULBOFF", "inuse",
                           "alllayers", "add", "del", "lt"}) {
        const fs::path file = dir / (std::string(id) + ".pic");
        gl::extractResourceFile(id, file.string(), "CUSTOM");
        const auto picture = gl::pictureFromFile(file.string());
        EXPECT_TRUE(picture.has_value()) << id;
        if (std::string(id) == "KVR_LOGO" && picture) EXPECT_EQ(picture->size(), QSize(301, 237));
    }
    const fs::path existing = dir / "kept.gif";
    kvr::test::writeBytes(existing, "whatever was there");
    gl::extractResourceFile("kvrbgrnd", existing.string(), "CUSTOM");
    EXPECT_EQ(kvr::test::readBytes(existing), "whatever was there");
    EXPECT_EQ(kvr::test::errorNumberOf([&] { gl::extractResourceFile("NOPE", (dir / "n").string(), "CUSTOM"); }), 53);
    EXPECT_NE(kvr::test::errorNumberOf([&] { gl::extractResourceFile("PLUS", (dir / "no/dir/p").string(), "CUSTOM"); }),
              0);
}

}  // namespace
