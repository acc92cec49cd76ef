/*
 * Loads a bitmap from a BMP file or a packed DIB and writes it back as a BMP file. The bitmap is
 * held as three parts: the file header, the bitmap info (everything from the info header up to the
 * bits), and the bits. CreateFromFile checks the file's existence, access, headers, size limits
 * and offsets before reading anything large, and shows a message box on each refusal. Members are
 * set only after every read succeeds. WriteToFile writes the three parts in order, so the stored
 * bits offset must equal 14 plus the size of the bitmap info.
 */
#include "cDIB.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "AtomicFileWriter.h"
#include "FileSet.h"
#include "Interaction.h"
#include "PathLayer.h"
#include "PictureLimits.h"
#include "RtError.h"

namespace raster {

namespace {

// These are the byte sizes of the bitmap file header and the info header; together they make the
// 54 used for a packed DIB.
constexpr size_t FileHeaderBytes = 14;
constexpr size_t InfoHeaderBytes = 40;
const std::string CrLf = "\r\n";

// Values are read and written byte by byte in little-endian order, whatever the host's byte order
// or alignment.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A file opened for reading, closed on every path.
struct ReadFile {
    int fd = -1;
    ~ReadFile() {
        if (fd >= 0) ::close(fd);
    }
    // Reads exactly `n` bytes at `offset`; false at the end of the file or on an error.
    bool readAt(uint8_t* to, size_t n, uint64_t offset) const {
        while (n > 0) {
            // pread leaves the file position alone. Short reads are looped over, an interrupted
            // call is retried, and a read of 0 bytes means the end of the file.
            const ssize_t got = ::pread(fd, to, n, off_t(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            to += got, n -= size_t(got), offset += uint64_t(got);
        }
        return true;
    }
};

// Returns false so that callers can write return refuse(...).
bool refuse(const std::string& text, int icon) {
    kvr::ui::msgBox(text, icon, kvr::ui::ProgramTitle);
    return false;
}

}  // namespace

cDIB::FileHeader cDIB::fileHeaderFrom(const uint8_t* b) {
    return {int16_t(u16(b)), u32(b + 2), u16(b + 6), u16(b + 8), u32(b + 10)};
}

cDIB::InfoHeader cDIB::infoHeaderFrom(const uint8_t* b) {
    InfoHeader h;
    h.size = u32(b);
    h.width = int32_t(u32(b + 4));
    h.height = int32_t(u32(b + 8));
    h.planes = int16_t(u16(b + 12));
    h.bitCount = int16_t(u16(b + 14));
    h.compression = u32(b + 16);
    h.sizeImage = u32(b + 20);
    h.xPelsPerMeter = int32_t(u32(b + 24));
    h.yPelsPerMeter = int32_t(u32(b + 28));
    h.clrUsed = u32(b + 32);
    h.clrImportant = u32(b + 36);
    return h;
}

void cDIB::putFileHeader(const FileHeader& h, uint8_t* b) {
    put16(b, uint16_t(h.type));
    put32(b + 2, h.size);
    put16(b + 6, h.reserved1);
    put16(b + 8, h.reserved2);
    put32(b + 10, h.bitsOffset);
}

void cDIB::putInfoHeader(const InfoHeader& h, uint8_t* b) {
    put32(b, h.size);
    put32(b + 4, uint32_t(h.width));
    put32(b + 8, uint32_t(h.height));
    put16(b + 12, uint16_t(h.planes));
    put16(b + 14, uint16_t(h.bitCount));
    put32(b + 16, h.compression);
    put32(b + 20, h.sizeImage);
    put32(b + 24, uint32_t(h.xPelsPerMeter));
    put32(b + 28, uint32_t(h.yPelsPerMeter));
    put32(b + 32, h.clrUsed);
    put32(b + 36, h.clrImportant);
}

bool cDIB::CreateFromFile(const std::string& fileName) {
    using namespace kvr::ui;
    // The file exists when its length can be read.
    const auto path = kvr::path::hasWildcard(fileName) ? std::nullopt : kvr::path::resolveExisting(fileName);
    std::error_code ec;
    const uint64_t length = path ? std::filesystem::file_size(*path, ec) : 0;
    if (!path || ec) return refuse("File does not exist:" + CrLf + fileName, vbCritical);

    ReadFile file;
    if (const int err = kvr::io::openForReading(*path, file.fd)) {
        // Permission errors are reported as a locked file. Any other error is shown with its
        // standard runtime description.
        if (err == EACCES || err == EPERM)
            return refuse("File is locked - cannot access:" + CrLf + fileName, vbCritical);
        return refuse(kvr::rt::standardDescription(kvr::rt::numberFromErrno(err)), vbInformation);
    }
    const std::string notBitmap = "File is not a supported bitmap format:" + CrLf + fileName;

    uint8_t head[FileHeaderBytes + InfoHeaderBytes] = {};
    if (!file.readAt(head, FileHeaderBytes, 0)) return refuse(notBitmap, vbInformation);
    const FileHeader fh = fileHeaderFrom(head);
    if (fh.type != BitmapFileType) return refuse(notBitmap, vbInformation);
    if (!file.readAt(head + FileHeaderBytes, InfoHeaderBytes, FileHeaderBytes)) return refuse(notBitmap, vbInformation);
    InfoHeader ih = infoHeaderFrom(head + FileHeaderBytes);

    // The rows of a top-down bitmap run the other way; its size is the same.
    const uint64_t rows = ih.height < 0 ? uint64_t(-int64_t(ih.height)) : uint64_t(ih.height);
    // Negative values are refused before they are cast to unsigned.
    if (ih.width < 0 || ih.bitCount < 0) return refuse(notBitmap, vbInformation);
    // A bit count of 0 is treated as 1 for the size limit check. A non-empty reason refuses the
    // file.
    if (const std::string why =
            kvr::picture::sizeRefusal(fileName, uint64_t(ih.width), rows, uint64_t(std::max<int16_t>(ih.bitCount, 1)));
        !why.empty())
        return refuse(why, vbInformation);
    // Rows are padded to 32 bits. A 3-pixel row at 24 bits is 72 bits, which rounds up to 96 bits
    // or 12 bytes, times the number of rows.
    if (ih.sizeImage == 0)
        ih.sizeImage = uint32_t((uint64_t(ih.width) * uint64_t(ih.bitCount) + 31) / 32 * 4 * rows);
    // The colour table and the bits must lie within the file.
    if (fh.bitsOffset < FileHeaderBytes + InfoHeaderBytes || fh.bitsOffset > length ||
        uint64_t(ih.sizeImage) > length - fh.bitsOffset || ih.sizeImage > kvr::picture::MaxDecodedBytes)
        return refuse(notBitmap, vbInformation);

    std::vector<uint8_t> bits(ih.sizeImage);
    // Everything from the info header up to the bits, so a colour table is kept with it.
    std::vector<uint8_t> bitmapInfo(fh.bitsOffset - FileHeaderBytes);
    if (!file.readAt(bits.data(), bits.size(), fh.bitsOffset) ||
        !file.readAt(bitmapInfo.data(), bitmapInfo.size(), FileHeaderBytes))
        return refuse(notBitmap, vbInformation);
    // The info header as read; the image size computed above is the class's own.
    file_ = fh;
    info_ = ih;
    bits_ = std::move(bits);
    bitmapInfo_ = std::move(bitmapInfo);
    return true;
}

bool cDIB::CreateFromPackedDIBPointer(std::span<const uint8_t> packed) {
    // A packed DIB has the info header followed directly by the bits. Bit counts of 15 or less are
    // refused, as is a sizeImage that is 0 or has its top bit set.
    if (packed.size() < InfoHeaderBytes) return false;
    info_ = infoHeaderFrom(packed.data());
    if (info_.bitCount <= 15 || int32_t(info_.sizeImage) <= 0) return false;
    // The subtraction cannot wrap because size was checked against InfoHeaderBytes above.
    if (packed.size() - InfoHeaderBytes < info_.sizeImage) return false;
    bits_.assign(packed.begin() + InfoHeaderBytes, packed.begin() + InfoHeaderBytes + info_.sizeImage);
    bitmapInfo_.assign(packed.begin(), packed.begin() + InfoHeaderBytes);
    // There is no colour table, so the bits start at 54 = 14 + 40 and the file size is the bits
    // plus 54.
    file_ = {BitmapFileType, info_.sizeImage + 54, 0, 0, 54};
    return true;
}

bool cDIB::WriteToFile(const std::string& fileName) const {
    try {
        const auto target = kvr::path::resolveForWrite(fileName);
        if (!target) return false;
        // Only commit() produces the file. Any exception, including one from a write, ends in
        // false.
        kvr::io::AtomicFileWriter out(target->string(), false);
        uint8_t head[FileHeaderBytes];
        putFileHeader(file_, head);
        out.write({reinterpret_cast<const char*>(head), sizeof head});
        out.write({reinterpret_cast<const char*>(bitmapInfo_.data()), bitmapInfo_.size()});
        out.write({reinterpret_cast<const char*>(bits_.data()), bits_.size()});
        out.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace raster
