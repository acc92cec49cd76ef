// Reading a file in pieces through the file layer: every read at every
// position gives exactly the file's bytes there, across the buffer's edges
// and past the end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FileReader.h"
#include "TestSupport.h"

using kvr::test::TempDir;
using kvr::test::writeBytes;

TEST(FileReader, ReadsAtAnyPositionExactlyTheFilesBytes) {
    TempDir dir;
    std::string bytes(200003, '\0');
    std::mt19937 random(94);
    for (char& c : bytes) c = char(random());
    writeBytes(dir / "big.bin", bytes);
    kvr::io::FileReader reader;
    ASSERT_EQ(reader.open(dir / "big.bin"), 0);
    EXPECT_EQ(reader.size(), bytes.size());
    EXPECT_EQ(reader.position(), 0u);
    // Pieces of every kind of length: empty, small, on and across the
    // buffer's size, larger than the file; positions anywhere and past the end.
    const std::vector<size_t> lengths = {0, 1, 2, 7, 4096, 65535, 65536, 65537, 131072, 150000, 250000};
    for (int step = 0; step < 600; ++step) {
        if (step % 3 == 0) reader.seek(random() % (bytes.size() + 1000));
        const uint64_t at = reader.position();
        const size_t length = lengths[random() % lengths.size()];
        std::string piece(length, '\x55');
        const size_t n = reader.read(piece.data(), length);
        const size_t expected = at >= bytes.size() ? 0 : std::min<size_t>(length, bytes.size() - size_t(at));
        ASSERT_EQ(n, expected) << "at " << at << " length " << length;
        ASSERT_EQ(piece.substr(0, n), bytes.substr(std::min<size_t>(at, bytes.size()), n)) << "at " << at;
        ASSERT_EQ(reader.position(), at + n);
        EXPECT_EQ(reader.error(), 0);
    }
    // Byte by byte from the start, as a decoder reads its header.
    reader.seek(0);
    std::string head;
    for (int i = 0; i < 100; ++i) {
        char c = 0;
        ASSERT_EQ(reader.read(&c, 1), 1u);
        head += c;
    }
    EXPECT_EQ(head, bytes.substr(0, 100));
}

TEST(FileReader, OpeningGivesTheErrnoOfAMissingFileOrAFolder) {
    TempDir dir;
    kvr::io::FileReader reader;
    EXPECT_EQ(reader.open(dir / "missing.bin"), ENOENT);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.open(dir.path()), EISDIR);
    EXPECT_FALSE(reader.isOpen());
    char c = 0;
    EXPECT_EQ(reader.read(&c, 1), 0u);
    writeBytes(dir / "empty.bin", "");
    ASSERT_EQ(reader.open(dir / "empty.bin"), 0);
    EXPECT_EQ(reader.size(), 0u);
    EXPECT_EQ(reader.read(&c, 1), 0u);
    // Opened again on another file, it reads that one from its start.
    writeBytes(dir / "two.bin", "ab");
    ASSERT_EQ(reader.open(dir / "two.bin"), 0);
    std::string two(2, ' ');
    EXPECT_EQ(reader.read(two.data(), 2), 2u);
    EXPECT_EQ(two, "ab");
}
