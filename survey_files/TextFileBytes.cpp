#include "TextFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "FileSet.h"
#include "Cp1252.h"
#include "RtError.h"

namespace kvr::gpf {

namespace {

class Fd {
public:
    explicit Fd(const std::string& path) {
        if (const int err = kvr::io::openForReading(path, fd_)) rt::raiseFromErrno(err);
    }
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

size_t readUpTo(int fd, char* dst, size_t want) {
    size_t got = 0;
    while (got < want) {
        const ssize_t r = ::read(fd, dst + got, want - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            rt::raiseFromErrno(errno);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// Bytes of w equal to the byte repeated in `pattern`: 0x80 in each.
[[maybe_unused]] inline uint64_t equalBytes(uint64_t w, uint64_t pattern) {
    const uint64_t x = w ^ pattern;
    return ~(((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & 0x8080808080808080ULL;
}

// The length of the valid UTF-8 sequence at p (which starts with a byte of
// 0x80 or above), or 0 when it is not one.
size_t utf8Sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    int extra;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) extra = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3, cp = c & 0x07;
    else return 0;
    if (end - p <= extra) return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return static_cast<size_t>(extra) + 1;
}

// One pass over the text: bytes beyond ASCII and whether they form valid
// UTF-8, NUL bytes, and carriage returns that do not stand before a line feed.
struct Scan {
    bool nonAscii = false;
    bool validUtf8 = true;
    bool holdsNul = false;
    bool loneCR = false;
};

Scan scanText(std::string_view s) {
    Scan r;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
#if !defined(__SSE2__)
    constexpr uint64_t CRs = 0x0D0D0D0D0D0D0D0DULL, LFs = 0x0A0A0A0A0A0A0A0AULL;
#endif
    uint64_t nul = 0, lone = 0;
    size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Sixty-four bytes at a time while they are ASCII, the findings
        // gathered in registers.
        if (n - i >= 65) {
            const __m128i zero = _mm_setzero_si128(), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
            __m128i nuls = zero, lones = zero;
            const auto load = [p](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
            while (n - i >= 65) {
                const __m128i a = load(i), b = load(i + 16), c = load(i + 32), d = load(i + 48);
                if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
                nuls = _mm_or_si128(nuls, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero)),
                                                       _mm_or_si128(_mm_cmpeq_epi8(c, zero), _mm_cmpeq_epi8(d, zero))));
                const auto lone = [&](__m128i v, size_t at) {
                    return _mm_andnot_si128(_mm_cmpeq_epi8(load(at), lf), _mm_cmpeq_epi8(v, cr));
                };
                lones = _mm_or_si128(lones, _mm_or_si128(_mm_or_si128(lone(a, i + 1), lone(b, i + 17)),
                                                         _mm_or_si128(lone(c, i + 33), lone(d, i + 49))));
                i += 64;
            }
            nul |= static_cast<unsigned>(_mm_movemask_epi8(nuls));
            lone |= static_cast<unsigned>(_mm_movemask_epi8(lones));
            if (i >= n) break;
        }
        // Sixteen bytes at a time while they are ASCII.
        if (n - i >= 17) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(v) == 0) {
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
                nul |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
                lone |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))) &
                        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n'))));
                i += 16;
                continue;
            }
        }
#else
        if (n - i >= 9) {
            uint64_t w, next;
            std::memcpy(&w, p + i, 8);
            std::memcpy(&next, p + i + 1, 8);
            if (!(w & 0x8080808080808080ULL)) {
                nul |= equalBytes(w, 0);
                lone |= equalBytes(w, CRs) & ~equalBytes(next, LFs);
                i += 8;
                continue;
            }
        }
#endif
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == 0) r.holdsNul = true;
            if (c == '\r' && (i + 1 == n || p[i + 1] != '\n')) r.loneCR = true;
            ++i;
            continue;
        }
        r.nonAscii = true;
        const size_t len = r.validUtf8 ? utf8Sequence(p + i, p + n) : 0;
        if (len == 0) {
            r.validUtf8 = false;
            ++i;
        } else {
            i += len;
        }
    }
    r.holdsNul |= nul != 0;
    r.loneCR |= lone != 0;
    return r;
}

}  // namespace

FileBytes readWholeFileBytes(const std::string& path) {
    Fd fd(path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) rt::raiseFromErrno(errno);
    if (S_ISDIR(st.st_mode)) rt::raise(rt::PathFileAccessError);
    FileBytes bytes;
    size_t capacity = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    bytes.data.reset(new char[capacity + FileBytes::Padding]);
    bytes.size = readUpTo(fd.get(), bytes.data.get(), capacity);
    // The file may have grown since it was measured.
    while (bytes.size == capacity) {
        char probe[65536];
        const size_t more = readUpTo(fd.get(), probe, sizeof probe);
        if (more == 0) break;
        std::unique_ptr<char[]> bigger(new char[capacity * 2 + more + FileBytes::Padding]);
        std::memcpy(bigger.get(), bytes.data.get(), bytes.size);
        std::memcpy(bigger.get() + bytes.size, probe, more);
        bytes.data = std::move(bigger);
        bytes.size += more;
        capacity = capacity * 2 + more;
        bytes.size += readUpTo(fd.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
    }
    return bytes;
}

std::string readWholeFile(const std::string& path) {
    const FileBytes bytes = readWholeFileBytes(path);
    return std::string(bytes.view());
}

std::string readFilePrefix(const std::string& path, size_t maxBytes) {
    Fd fd(path);
    std::string bytes(maxBytes, '\0');
    bytes.resize(readUpTo(fd.get(), bytes.data(), maxBytes));
    return bytes;
}

TextTraits scanTextTraits(std::string_view stretch) {
    const Scan scan = scanText(stretch);
    return {scan.nonAscii, scan.holdsNul, scan.loneCR};
}

EncodingCheck detectEncoding(std::string_view bytes) {
    EncodingCheck r = detectEncodingHead(bytes);
    if (r.encoding == TextEncoding::NotText) return r;
    const Scan scan = scanText(bytes.substr(r.textStart));
    if (r.textStart == 0 && scan.nonAscii && scan.validUtf8) r.encoding = TextEncoding::Utf8;
    r.ascii = !scan.nonAscii;
    r.holdsNul = scan.holdsNul;
    r.loneCR = scan.loneCR || (!bytes.empty() && bytes.back() == '\r');
    return r;
}

EncodingCheck detectEncodingHead(std::string_view bytes) {
    EncodingCheck r;
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        r.encoding = TextEncoding::NotText;
        r.badLine = 1;
        return r;
    }
    const std::string_view head = bytes.substr(0, std::min<size_t>(bytes.size(), 4096));
    const size_t nul = head.find('\0');
    if (nul != std::string_view::npos) {
        // Lines end at CR, LF or CR LF.
        int line = 1;
        for (size_t i = 0; i < nul; ++i) {
            if (head[i] == '\n') ++line;
            else if (head[i] == '\r' && !(i + 1 < nul && head[i + 1] == '\n')) ++line;
        }
        r.encoding = TextEncoding::NotText;
        r.badLine = line;
        return r;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        r.encoding = TextEncoding::Utf8;
        r.textStart = 3;
    }
    r.ascii = true;
    return r;
}

void decodeText(std::string& out, std::string_view raw, TextEncoding encoding) {
    if (encoding != TextEncoding::Windows1252 || isAsciiText(raw)) out.assign(raw.data(), raw.size());
    else out = cp1252::toUtf8(raw);
}

bool encodableAs1252(std::string_view utf8) {
    if (isAsciiText(utf8)) return true;
    return cp1252::toUtf8(cp1252::fromUtf8(utf8)) == utf8;
}

}  // namespace kvr::gpf
