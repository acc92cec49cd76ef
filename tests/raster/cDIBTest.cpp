// The DIB bitmap class: BMP files and packed DIBs read with every property,
// written back byte for byte, its three messages, and reads and writes that
// fail without harm.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "Interaction.h"
#include "RasterTestPictures.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "cDIB.h"

namespace {

namespace fs = std::filesystem;
using raster::cDIB;
using raster_test::bmpFile;

// Bytes run 7, 38, 69, … (i * 31 + 7 mod 256), so a shifted or dropped byte shows up in
// byte-for-byte comparisons.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 31 + 7) & 0xFF);
    return s;
}

std::string grey16() {
    std::string table;
    // 16 entries of 4 bytes each give a 64-byte table, levels 0, 16, … 240.
    for (int i = 0; i < 16; ++i) table += std::string{char(i * 16), char(i * 16), char(i * 16), 0};
    return table;
}

TEST(cDIB, ReadsABmpWithEveryProperty) {
    kvr::test::TempDir dir;
    const std::string bits = pattern(32);
    // A 24-bit row of 5 pixels is 15 bytes, padded to 16; two rows make the 32 bytes, after the 54
    // bytes of headers and no colour table.
    const std::string file = bmpFile(5, 2, 24, 0, 54, "", bits);
    kvr::test::writeBytes(dir / "five.bmp", file);
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile((dir / "five.bmp").string()));
    // 19778 is the bytes 'B' (66) and 'M' (77) read as one little-endian 16-bit value.
    EXPECT_EQ(dib.FileType(), 19778);
    EXPECT_EQ(dib.SizeFileHeader(), int32_t(file.size()));
    EXPECT_EQ(dib.BitOffset(), 54);
    EXPECT_EQ(dib.SizeInfoHeader(), 40);
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.Planes(), 1);
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.Compression(), 0);
    EXPECT_EQ(dib.SizeImage(), 32) << "rows of 15 bytes padded to 16";
    EXPECT_EQ(dib.XPPM(), 2835);
    EXPECT_EQ(dib.YPPM(), 2835);
    EXPECT_EQ(dib.ClrUsed(), 0);
    EXPECT_EQ(dib.ClrImportant(), 0);
    EXPECT_EQ(dib.SizeBitmapInfo(), 40);
    ASSERT_NE(dib.PointerToBits(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib.PointerToBits()), 32), bits);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib.PointerToBitmapInfo()), 40), file.substr(14, 40));
}

TEST(cDIB, AnImageSizeOfNothingFollowsTheBitCount) {
    kvr::test::TempDir dir;
    struct Case {
        int16_t bpp;
        int32_t width, height;
        int32_t size;
    };
    // With no image size in the header it is derived from the rows padded to 4 bytes: 1 bit × 10
    // pixels is 2 bytes, padded to 4, × 3 rows = 12. At 16 bits, 10 bytes pad to 12, × 2 rows =
    // 24. A negative height (8 bits, -2) still gives two rows, 16.
    const Case cases[] = {{1, 10, 3, 12}, {4, 5, 2, 8}, {8, 5, 2, 16}, {16, 5, 2, 24},
                          {24, 5, 2, 32}, {32, 5, 2, 40}, {8, 5, -2, 16}};
    for (const Case& c : cases) {
        // Palette depths get 4 << bpp bytes of table, 2, 16 or 256 entries, and the bits start
        // after it.
        const std::string table = c.bpp <= 8 ? std::string(size_t(4) << c.bpp, '\x40') : "";
        const fs::path path = dir / "size.bmp";
        kvr::test::writeBytes(path, bmpFile(c.width, c.height, c.bpp, 0, uint32_t(54 + table.size()), table,
                                            pattern(size_t(c.size))));
        cDIB dib;
        ASSERT_TRUE(dib.CreateFromFile(path.string())) << c.bpp;
        EXPECT_EQ(dib.SizeImage(), c.size) << c.bpp << " bits, height " << c.height;
        EXPECT_EQ(dib.SizeBitmapInfo(), int32_t(40 + table.size())) << c.bpp;
    }
}

TEST(cDIB, WritesFilesThatReadBackByteForByte) {
    kvr::test::TempDir dir;
    const std::string table = grey16();
    // A 4-bit row of 7 pixels is 28 bits, 4 bytes, so 3 rows are 12.
    const std::string original = bmpFile(7, 3, 4, 12, uint32_t(54 + table.size()), table, pattern(12));
    kvr::test::writeBytes(dir / "in.bmp", original);
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile((dir / "in.bmp").string()));
    // Over a longer file: the file is replaced whole, no stale tail.
    kvr::test::writeBytes(dir / "out.bmp", std::string(5000, 'x'));
    ASSERT_TRUE(dib.WriteToFile((dir / "out.bmp").string()));
    EXPECT_EQ(kvr::test::readBytes(dir / "out.bmp"), original);
    cDIB again;
    ASSERT_TRUE(again.CreateFromFile((dir / "out.bmp").string()));
    EXPECT_EQ(again.SizeImage(), 12);
    EXPECT_EQ(again.BitCount(), 4);
    // Writing again from the re-read copy proves the round trip is stable.
    EXPECT_TRUE(again.WriteToFile((dir / "again.bmp").string()));
    EXPECT_EQ(kvr::test::readBytes(dir / "again.bmp"), original);
}

TEST(cDIB, AFailedWriteReturnsFalse) {
    kvr::test::TempDir dir;
    cDIB dib;
    // A packed DIB is the file without its 14-byte file header: the info header followed by the
    // bits.
    const std::string packed = bmpFile(10, 25, 16, 1000, 54, "", pattern(1000)).substr(14);
    ASSERT_TRUE(dib.CreateFromPackedDIBPointer(std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size())));
    fs::create_directory(dir / "folder.bmp");
    // A path under a missing folder, a path that is a folder, and an empty path must each fail.
    EXPECT_FALSE(dib.WriteToFile((dir / "no such folder" / "x.bmp").string()));
    EXPECT_FALSE(dib.WriteToFile((dir / "folder.bmp").string()));
    EXPECT_FALSE(dib.WriteToFile(""));
}

TEST(cDIB, PackedDibs) {
    const std::string bits = pattern(1000);
    struct Case {
        int16_t bpp;
        uint32_t size;
        size_t available;
        bool taken;
    };
    // 1040 bytes is the 40-byte info header plus 1000 bits. One byte short, an image size of 0, or
    // a depth of 8 or 15 is refused.
    const Case cases[] = {{8, 1000, 1040, false},   // colour-table pictures are refused
                          {15, 1000, 1040, false},  {16, 0, 1040, false},  {16, 1000, 1039, false},
                          {16, 1000, 1040, true},   {32, 1000, 1040, true}};
    for (const Case& c : cases) {
        const std::string packed = bmpFile(10, 25, c.bpp, c.size, 54, "", bits).substr(14);
        cDIB dib;
        const bool taken =
            dib.CreateFromPackedDIBPointer(std::span(reinterpret_cast<const uint8_t*>(packed.data()), c.available));
        EXPECT_EQ(taken, c.taken) << c.bpp << " " << c.available;
        // The info header is copied before the checks, so even a refused DIB reports its depth
        // while its bitmap info size stays 0.
        EXPECT_EQ(dib.BitCount(), c.bpp) << "the info header is taken either way";
        if (!taken) {
            EXPECT_EQ(dib.SizeBitmapInfo(), 0);
            continue;
        }
        // A taken DIB is given a file header: 14 + 40 + 1000 = 1054 bytes, bits at 54 with no
        // colour table.
        EXPECT_EQ(dib.SizeFileHeader(), 1054);
        EXPECT_EQ(dib.BitOffset(), 54);
        EXPECT_EQ(dib.SizeBitmapInfo(), 40);
        EXPECT_EQ(dib.FileType(), 19778);
        kvr::test::TempDir dir;
        ASSERT_TRUE(dib.WriteToFile((dir / "p.bmp").string()));
        const std::string written = kvr::test::readBytes(dir / "p.bmp");
        ASSERT_EQ(written.size(), 1054u);
        EXPECT_EQ(written.substr(54), bits);
        EXPECT_EQ(written.substr(14, 40), packed.substr(0, 40));
    }
}

// The messages, each naming the file after a line break, and a failed read
// that leaves the bitmap as it was.
TEST(cDIB, AFailedReadShowsItsMessageAndChangesNothing) {
    kvr::test::TempDir dir;
    // The good bitmap read first is what every failed read below must leave in place.
    const std::string good = bmpFile(5, 2, 24, 32, 54, "", pattern(32));
    kvr::test::writeBytes(dir / "good.bmp", good);
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile((dir / "good.bmp").string()));
    const std::string notBitmap = "File is not a supported bitmap format:\r\n";
    std::string jpegLike = good;
    jpegLike[0] = char(0xFF), jpegLike[1] = char(0xD8);
    struct Case {
        const char* name;
        std::string bytes;  // none: no file
        std::string message;
        int icon;
    };
    // Short is cut inside the 54 header bytes, cut is one byte short of the bits, past points the
    // bits beyond the end of the file and before points them inside the headers. Wide is 40000 × 3
    // = 120000 bytes a row. No file is written for an entry without bytes.
    const Case cases[] = {
        {"missing.bmp", {}, "File does not exist:\r\n", kvr::ui::vbCritical},
        {"photo.bmp", jpegLike, notBitmap, kvr::ui::vbInformation},
        {"short.bmp", good.substr(0, 30), notBitmap, kvr::ui::vbInformation},
        {"cut.bmp", good.substr(0, good.size() - 1), notBitmap, kvr::ui::vbInformation},
        {"past.bmp", bmpFile(5, 2, 24, 32, 5000, "", pattern(32)), notBitmap, kvr::ui::vbInformation},
        {"before.bmp", bmpFile(5, 2, 24, 32, 20, "", pattern(32)), notBitmap, kvr::ui::vbInformation},
        {"negative.bmp", bmpFile(-5, 2, 24, 32, 54, "", pattern(32)), notBitmap, kvr::ui::vbInformation},
        {"wide.bmp", bmpFile(40000, 1, 24, 0, 54, "", pattern(120000)), "The picture ", kvr::ui::vbInformation},
        {"*.bmp", {}, "File does not exist:\r\n", kvr::ui::vbCritical},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        if (!c.bytes.empty()) kvr::test::writeBytes(path, c.bytes);
        // The message log is cleared so that exactly one message is counted for each read.
        kvr::test::ui().reset();
        EXPECT_FALSE(dib.CreateFromFile(path)) << c.name;
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << c.name;
        const auto& shown = kvr::test::ui().shown()[0];
        EXPECT_EQ(shown.text.rfind(c.message, 0), 0u) << c.name << ": " << shown.text;
        EXPECT_NE(shown.text.find(path), std::string::npos) << c.name;
        EXPECT_EQ(kvr::ui::iconOf(shown.style), c.icon) << c.name;
        EXPECT_EQ(shown.title, kvr::ui::ProgramTitle);
        // Nothing of the failed read is kept.
        EXPECT_EQ(dib.Width(), 5) << c.name;
        EXPECT_EQ(dib.SizeImage(), 32) << c.name;
        EXPECT_EQ(dib.BitOffset(), 54) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dib.PointerToBits()), 32), pattern(32)) << c.name;
    }
}

TEST(cDIB, AFileThatCannotBeOpenedIsLocked) {
    kvr::test::TempDir dir;
    const fs::path path = dir / "locked.bmp";
    kvr::test::writeBytes(path, bmpFile(5, 2, 24, 32, 54, "", pattern(32)));
    // With no permissions the file exists but cannot be opened by its owner.
    fs::permissions(path, fs::perms::none);
    // The superuser opens any file: the read is made as another user, who may
    // pass through the test's folders but not read the file.
    const uid_t was = geteuid();
    std::vector<std::pair<fs::path, fs::perms>> opened;
    if (was == 0) {
        // Every folder from the temp folder up to, but not including, /tmp is opened to others,
        // and its old permissions are kept to restore afterwards.
        for (fs::path p = dir.path(); p.has_relative_path() && p != "/tmp"; p = p.parent_path()) {
            opened.emplace_back(p, fs::status(p).permissions());
            fs::permissions(p, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
        }
        // The group is dropped before the user, because once the effective user is no longer 0 the
        // group cannot be changed; they are restored the other way round.
        ASSERT_EQ(setegid(65534), 0);
        ASSERT_EQ(seteuid(65534), 0);
    }
    cDIB dib;
    const bool read = dib.CreateFromFile(path.string());
    if (was == 0) {
        ASSERT_EQ(seteuid(0), 0);
        ASSERT_EQ(setegid(0), 0);
    }
    for (const auto& [p, perms] : opened) fs::permissions(p, perms);
    EXPECT_FALSE(read);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "File is locked - cannot access:\r\n" + path.string());
    EXPECT_EQ(kvr::ui::iconOf(kvr::test::ui().shown()[0].style), kvr::ui::vbCritical);
    // The fresh bitmap was never filled, so its bitmap info size stays 0.
    EXPECT_EQ(dib.SizeBitmapInfo(), 0);
}

TEST(DibFileFaults, TheBitmapIsOldOrNew) {
    kvr::test::TempDir dir, source;
    const std::string table = grey16();
    // 64 pixels at 4 bits is 32 bytes a row, × 64 rows = 2048.
    kvr::test::writeBytes(source / "in.bmp", bmpFile(64, 64, 4, 2048, uint32_t(54 + table.size()), table, pattern(2048)));
    cDIB dib;
    ASSERT_TRUE(dib.CreateFromFile((source / "in.bmp").string()));
    // The first lambda lays an older, longer file at the target; the second is the save being
    // tested, returning whether WriteToFile succeeded.
    kvr::test::checkSaveUnderFaults({dir.path(), {"out.bmp"}, true,
                                     [&] { kvr::test::writeBytes(dir / "out.bmp", "an older, longer picture"); },
                                     [&] { return dib.WriteToFile((dir / "out.bmp").string()); }});
}

}  // namespace
