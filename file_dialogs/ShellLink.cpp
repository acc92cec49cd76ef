/*
 * Reads and writes the bytes of shell link (".lnk") files, and uses them for the dialog's
 * shortcuts, special folders and recent documents. Reader wraps the bytes and checks the bounds of
 * each of its reads, giving an empty optional past the end. parseShellLink walks the header, item
 * list, link information and string data in that order, moving one offset forward, and hands the
 * link information to readLinkInfo for the local and network paths. formatShellLink goes the other
 * way: a header, a link information section holding the target as a local base path, and UTF-16
 * strings. cShellLinkA copies a successful parse into its fields, and CreateLink writes
 * formatShellLink's bytes; addToRecentDocuments uses CreateLink in the Recent folder and then
 * trims the oldest shortcuts.
 */
#include "ShellLink.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <optional>
#include <system_error>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FileOps.h"
#include "FileView.h"
#include "KnownFolders.h"
#include "PathLayer.h"

namespace kvr::file_dialogs {

namespace {

namespace fs = std::filesystem;

// The fixed header's length, which is also its first field. parseShellLink refuses any file whose
// first four bytes differ, and the header fields that formatShellLink writes add up to exactly
// these 76 bytes.
constexpr uint32_t HeaderSize = 0x4C;
// The shell link class id, 00021401-0000-0000-C000-000000000046, as stored.
constexpr unsigned char LinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr uint32_t HasLinkTargetIDList = 0x1, HasLinkInfo = 0x2, HasName = 0x4, HasRelativePath = 0x8,
                   HasWorkingDir = 0x10, HasArguments = 0x20, HasIconLocation = 0x40, IsUnicode = 0x80,
                   ForceNoLinkInfo = 0x100;
// Link information flags.
constexpr uint32_t VolumeIDAndLocalBasePath = 0x1, CommonNetworkRelativeLinkAndPathSuffix = 0x2;

// Little-endian reads that refuse to leave the bytes.
class Reader {
public:
    // Holds a view only, so the bytes must outlive the Reader; parseShellLink uses it only within
    // the call.
    explicit Reader(std::string_view b) : b_(b) {}
    // Written as n <= size - at after checking at <= size, so at + n never overflows; e.g. size
    // 10, at 8, n 4 fails because 4 > 2.
    bool has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::optional<uint32_t> u32(size_t at) const {
        if (!has(at, 4)) return std::nullopt;
        uint32_t v = 0;
        // Assembles the four bytes from the highest down, so the bytes 78 56 34 12 give
        // 0x12345678.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b_[at + size_t(i)]);
        return v;
    }
    std::optional<uint16_t> u16(size_t at) const {
        if (!has(at, 2)) return std::nullopt;
        return uint16_t(static_cast<unsigned char>(b_[at]) | (static_cast<unsigned char>(b_[at + 1]) << 8));
    }
    // A NUL-ended text of single bytes that starts at `at` and ends before `end`.
    std::optional<std::string> ansiz(size_t at, size_t end) const {
        // Empty when the range is empty, when end lies past the bytes or when no NUL comes before
        // end. The text excludes the NUL and is converted from Windows-1252 to UTF-8.
        if (end > b_.size() || at >= end) return std::nullopt;
        const size_t nul = b_.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return std::nullopt;
        return cp1252::toUtf8(b_.substr(at, nul - at));
    }
    // A NUL-ended UTF-16 text likewise.
    std::optional<std::string> unicodez(size_t at, size_t end) const {
        if (end > b_.size()) return std::nullopt;
        std::u16string s;
        // Steps two bytes at a time while a whole unit fits before end, so the dereference of u16
        // always has a value. A trailing odd byte is ignored, and reaching end before a zero unit
        // gives no text.
        for (size_t p = at; p + 1 < end; p += 2) {
            const uint16_t ch = *u16(p);
            if (ch == 0) return utf8(s);
            s.push_back(char16_t(ch));
        }
        return std::nullopt;
    }
    std::string_view bytes() const { return b_; }

    // Converts UTF-16 to UTF-8; a high half followed by a low half becomes one code point, e.g.
    // D83D DE00 gives 0x1F600 and then the four bytes F0 9F 98 80.
    static std::string utf8(const std::u16string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            uint32_t cp = s[i];
            if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp < 0xE000) {
                cp = 0xFFFD;  // a lone half of a pair
            }
            if (cp < 0x80) {
                out += char(cp);
            } else if (cp < 0x800) {
                out += char(0xC0 | (cp >> 6));
                out += char(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out += char(0xE0 | (cp >> 12));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
            } else {
                out += char(0xF0 | (cp >> 18));
                out += char(0x80 | ((cp >> 12) & 0x3F));
                out += char(0x80 | ((cp >> 6) & 0x3F));
                out += char(0x80 | (cp & 0x3F));
            }
        }
        return out;
    }

private:
    std::string_view b_;
};

// Converts UTF-8 to UTF-16 for writing; a code point from 0x10000 up becomes a pair, e.g. 0x1F600
// gives D83D DE00.
std::u16string utf16(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        // True when the byte k places on exists and has the 10xxxxxx form of a continuation byte;
        // a lead byte whose continuations are incomplete falls through to the single-byte case.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu), n = 2;
        } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu),
            n = 3;
        } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu),
            n = 4;
        } else {
            // Not UTF-8: the byte as Windows-1252.
            const std::u16string one = [&] {
                const std::string u = cp1252::toUtf8(s.substr(i, 1));
                return utf16(u);
            }();
            out += one;
            // Only the one byte is used up, so the bytes after a broken sequence are decoded
            // afresh.
            i += 1;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += n;
    }
    return out;
}

// Lowest byte first, e.g. 0x4C becomes 4C 00 00 00, which is what Reader::u32 reads back.
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
void put16(std::string& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}
// Each UTF-16 unit as two little-endian bytes, with no terminator; callers add the zero unit where
// the format needs one.
void putUnicode(std::string& b, const std::u16string& s) {
    for (char16_t ch : s) put16(b, uint16_t(ch));
}

// Joins a base and a suffix as the shell does: one "\" between them when
// neither provides it.
std::string joined(const std::string& base, const std::string& suffix) {
    // An empty suffix leaves the base as it is. "\\server\share" and "a.gpf" give
    // "\\server\share\a.gpf", while "C:\" and "a.gpf" give "C:\a.gpf" with no second separator.
    if (suffix.empty()) return base;
    if (!base.empty() && (base.back() == '\\' || base.back() == '/')) return base + suffix;
    return base + "\\" + suffix;
}

// Reads the link information section starting at `at`; returns its size.
std::optional<uint32_t> readLinkInfo(const Reader& r, size_t at, ShellLinkData& out) {
    // Size, header size and flags are the section's first three words. The section must fit in the
    // bytes and be at least 0x1C long, and its header must lie within it; otherwise the whole link
    // is refused.
    const auto size = r.u32(at);
    const auto headerSize = r.u32(at + 4);
    const auto flags = r.u32(at + 8);
    if (!size || !headerSize || !flags || *size < 0x1C || !r.has(at, *size) || *headerSize < 0x1C ||
        *headerSize > *size)
        return std::nullopt;
    const size_t end = at + *size;
    const auto off = [&](size_t field) { return r.u32(at + field); };
    // A header of 0x24 bytes or more carries the extra Unicode offsets at 0x1C and 0x20; a shorter
    // header has only the ANSI ones.
    const bool unicodeOffsets = *headerSize >= 0x24;
    std::string suffix;
    // The common path suffix: an offset of zero means there is none, and a Unicode suffix, when
    // present, replaces the ANSI one.
    if (const auto o = off(0x18); o && *o) {
        if (*o >= *size) return std::nullopt;
        auto s = r.ansiz(at + *o, end);
        if (!s) return std::nullopt;
        suffix = *s;
    }
    if (unicodeOffsets) {
        if (const auto o = off(0x20); o && *o) {
            if (*o >= *size) return std::nullopt;
            auto s = r.unicodez(at + *o, end);
            if (!s) return std::nullopt;
            suffix = *s;
        }
    }
    // With a local base path, the volume entry at offset 0x0C must fit in the section and be at
    // least 16 bytes long. Only the base path at 0x10, or its Unicode form at 0x1C, is used,
    // joined with the suffix.
    if (*flags & VolumeIDAndLocalBasePath) {
        const auto volume = off(0x0C);
        const auto base = off(0x10);
        if (!volume || !base || *volume >= *size || *base >= *size) return std::nullopt;
        const auto volumeSize = r.u32(at + *volume);
        if (!volumeSize || *volumeSize < 0x10 || *volumeSize > *size - *volume) return std::nullopt;
        auto local = r.ansiz(at + *base, end);
        if (!local) return std::nullopt;
        if (unicodeOffsets) {
            if (const auto o = off(0x1C); o && *o) {
                if (*o >= *size) return std::nullopt;
                auto u = r.unicodez(at + *o, end);
                if (!u) return std::nullopt;
                local = u;
            }
        }
        out.localPath = joined(*local, suffix);
    }
    // With a network share, the entry's offset is at 0x14. Its size (at least 0x14) and its name
    // offset at +8 must stay within the section, and its texts are read only up to the entry's
    // end.
    if (*flags & CommonNetworkRelativeLinkAndPathSuffix) {
        const auto net = off(0x14);
        if (!net || *net >= *size) return std::nullopt;
        const size_t n = at + *net;
        const auto netSize = r.u32(n);
        const auto netNameOffset = r.u32(n + 8);
        if (!netSize || *netSize < 0x14 || *netSize > *size - *net || !netNameOffset || *netNameOffset >= *netSize)
            return std::nullopt;
        const size_t netEnd = n + *netSize;
        auto name = r.ansiz(n + *netNameOffset, netEnd);
        if (!name) return std::nullopt;
        // A name offset beyond 0x14 means the entry holds a Unicode name offset at +0x14; the
        // Unicode name then replaces the ANSI one.
        if (*netNameOffset > 0x14) {
            if (const auto o = r.u32(n + 0x14); o && *o) {
                if (*o >= *netSize) return std::nullopt;
                auto u = r.unicodez(n + *o, netEnd);
                if (!u) return std::nullopt;
                name = u;
            }
        }
        out.networkPath = joined(*name, suffix);
    }
    // The caller steps past the section by the size declared in it, not by what was read.
    return *size;
}

// The environment variable wins when it is set and not empty; otherwise the result is "Public"
// under the home folder.
std::string publicShareDir() {
    const char* v = std::getenv("XDG_PUBLICSHARE_DIR");
    if (v && *v) return v;
    return (folders::homeDir() / "Public").string();
}

}  // namespace

bool parseShellLink(std::string_view bytes, ShellLinkData& out) {
    const Reader r(bytes);
    // r.u32(0) is empty for fewer than four bytes and then compares unequal, so short input fails
    // here. has then ensures the whole header is present, which keeps the unchecked dereferences
    // of header fields below in range.
    if (r.u32(0) != HeaderSize || !r.has(0, HeaderSize)) return false;
    // The class id fills bytes 4 to 19, right after the size.
    for (size_t i = 0; i < 16; ++i)
        if (static_cast<unsigned char>(bytes[4 + i]) != LinkClsid[i]) return false;
    // Flags are at 0x14, and the icon index, show command and hot key at 0x38, 0x3C and 0x40.
    // These go into out even if a later section fails.
    const uint32_t flags = *r.u32(0x14);
    out.iconIndex = static_cast<int32_t>(*r.u32(0x38));
    out.showCommand = static_cast<int32_t>(*r.u32(0x3C));
    out.hotKey = *r.u16(0x40);
    size_t at = HeaderSize;
    // The item list is skipped whole; its 16-bit length counts the bytes after the length itself.
    if (flags & HasLinkTargetIDList) {
        const auto n = r.u16(at);
        if (!n || !r.has(at + 2, *n)) return false;
        at += 2 + size_t(*n);
    }
    // ForceNoLinkInfo makes an existing section be stepped over by its declared size without
    // reading any path from it.
    if ((flags & HasLinkInfo) && !(flags & ForceNoLinkInfo)) {
        const auto n = readLinkInfo(r, at, out);
        if (!n) return false;
        at += *n;
    } else if (flags & HasLinkInfo) {
        const auto n = r.u32(at);
        if (!n || *n < 4 || !r.has(at, *n)) return false;
        at += *n;
    }
    // The target as the shell gives it with the network form preferred.
    out.target = !out.networkPath.empty() ? out.networkPath : out.localPath;
    const bool unicode = flags & IsUnicode;
    const std::pair<uint32_t, std::string*> strings[] = {{HasName, &out.description},
                                                         {HasRelativePath, &out.relativePath},
                                                         {HasWorkingDir, &out.workingDir},
                                                         {HasArguments, &out.arguments},
                                                         {HasIconLocation, &out.iconFile}};
    // Each string whose flag is set follows in this fixed order, as a 16-bit character count and
    // then the characters with no terminator; e.g. a Unicode count of 5 takes 12 bytes including
    // the count. has covers the unchecked u16 reads.
    for (const auto& [flag, field] : strings) {
        if (!(flags & flag)) continue;
        const auto count = r.u16(at);
        if (!count) return false;
        const size_t n = size_t(*count) * (unicode ? 2 : 1);
        if (!r.has(at + 2, n)) return false;
        if (unicode) {
            std::u16string s;
            for (size_t i = 0; i < *count; ++i) s.push_back(char16_t(*r.u16(at + 2 + 2 * i)));
            *field = Reader::utf8(s);
        } else {
            *field = cp1252::toUtf8(bytes.substr(at + 2, n));
        }
        at += 2 + n;
    }
    // Whatever follows the strings is left unread, so trailing bytes never cause a failure.
    return true;
}

std::string formatShellLink(const ShellLinkData& link, uint32_t fileAttributes, uint32_t fileSize,
                            uint64_t writeTime) {
    // No item list is written, so the link information starts right at 0x4C. Each string flag is
    // set only for a non-empty field, which matches the loop that writes the strings.
    uint32_t flags = HasLinkInfo | IsUnicode;
    if (!link.description.empty()) flags |= HasName;
    if (!link.relativePath.empty()) flags |= HasRelativePath;
    if (!link.workingDir.empty()) flags |= HasWorkingDir;
    if (!link.arguments.empty()) flags |= HasArguments;
    if (!link.iconFile.empty()) flags |= HasIconLocation;
    std::string b;
    put32(b, HeaderSize);
    b.append(reinterpret_cast<const char*>(LinkClsid), 16);
    put32(b, flags);
    put32(b, fileAttributes);
    for (int i = 0; i < 2; ++i) put32(b, 0), put32(b, 0);  // creation and access times
    // The write time split into its low and high words.
    put32(b, uint32_t(writeTime & 0xFFFFFFFFu));
    put32(b, uint32_t(writeTime >> 32));
    put32(b, fileSize);
    put32(b, uint32_t(link.iconIndex));
    put32(b, uint32_t(link.showCommand));
    // The hot key, then two reserved bytes and two reserved words, which complete the 76 bytes.
    put16(b, link.hotKey);
    put16(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Link information: a fixed-drive volume without a label and the target
    // as the local base path, in the code page and (exactly) in UTF-16.
    const std::string ansi = cp1252::fromUtf8(link.target);
    const std::u16string wide = utf16(link.target);
    // The section's layout, worked for the target "C:\a": the nine header words end at 36, the
    // 17-byte volume entry (16 bytes plus an empty label) ends at 53, the ANSI path with its NUL
    // ends at 58, and the empty ANSI suffix takes byte 58. One pad byte puts the UTF-16 path at
    // 60, its five units end at 70, and the empty UTF-16 suffix makes the size 72.
    const uint32_t header = 0x24;
    const uint32_t volumeSize = 0x11;
    const uint32_t volumeAt = header;
    const uint32_t baseAt = volumeAt + volumeSize;
    const uint32_t suffixAt = baseAt + uint32_t(ansi.size()) + 1;
    uint32_t wideAt = suffixAt + 1;
    const uint32_t pad = wideAt % 2;
    wideAt += pad;
    const uint32_t wideSuffixAt = wideAt + uint32_t(wide.size() + 1) * 2;
    const uint32_t size = wideSuffixAt + 2;
    // The fields follow readLinkInfo's offsets: size, header size, flags, volume at 0x0C, base at
    // 0x10, no network entry at 0x14, then the suffix, the Unicode base and the Unicode suffix.
    put32(b, size);
    put32(b, header);
    put32(b, VolumeIDAndLocalBasePath);
    put32(b, volumeAt);
    put32(b, baseAt);
    put32(b, 0);
    put32(b, suffixAt);
    put32(b, wideAt);
    put32(b, wideSuffixAt);
    // The volume entry: size, drive type, serial, and the label offset 0x10, which points at the
    // NUL right after these four words.
    put32(b, volumeSize);
    put32(b, 3);  // a fixed drive
    put32(b, 0);  // serial number
    put32(b, 0x10);
    b += '\0';  // empty label
    b += ansi;
    b += '\0';
    b += '\0';  // empty suffix
    if (pad) b += '\0';
    putUnicode(b, wide);
    put16(b, 0);
    put16(b, 0);  // empty suffix
    // The same order as parseShellLink's table; a string longer than 65535 UTF-16 units is cut to
    // fit the 16-bit count.
    for (const std::string* s : {&link.description, &link.relativePath, &link.workingDir, &link.arguments,
                                 &link.iconFile}) {
        if (s->empty()) continue;
        std::u16string w = utf16(*s);
        if (w.size() > 0xFFFF) w.resize(0xFFFF);
        put16(b, uint16_t(w.size()));
        putUnicode(b, w);
    }
    put32(b, 0);  // the end of the (empty) extra data
    return b;
}

// Only the combined target becomes the exe name; localPath and networkPath are not kept
// separately.
void cShellLinkA::store(const ShellLinkData& d) {
    exeName_ = d.target;
    workingDir_ = d.workingDir;
    exeArgs_ = d.arguments;
    description_ = d.description;
    hotKey_ = d.hotKey;
    iconFile_ = d.iconFile;
    iconIndex_ = d.iconIndex;
    showCommand_ = d.showCommand;
    relativePath_ = d.relativePath;
}

bool cShellLinkA::GetLinkInfo(const std::string& sLinkFile) {
    if (sLinkFile.empty()) return false;
    // path::resolveExisting gives the file to read; when it gives nothing, the call fails with
    // nothing changed.
    const auto found = path::resolveExisting(sLinkFile);
    if (!found) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*found, ec)) return false;
    // A shortcut is a few kilobytes; anything far larger is no shortcut.
    const auto size = fs::file_size(*found, ec);
    // 16u << 20 is 16 MiB; the check also fails when the size cannot be read.
    if (ec || size > (16u << 20)) return false;
    std::string bytes;
    if (io::readWholeFile(*found, bytes) != 0) return false;
    ShellLinkData d;
    // Parsing fills a fresh ShellLinkData, and store runs only on success, so a failed read leaves
    // earlier values in place.
    const bool ok = parseShellLink(bytes, d);
    if (ok) store(d);
    return ok;
}

bool cShellLinkA::CreateLink(const std::string& sLinkDesc, const std::string& sLinkFile, const std::string& sExeFile,
                             const std::string& sWorkDir, const std::string& sExeArgs, int32_t IconIdx,
                             int32_t iHotKey, int32_t eShow) {
    if (sLinkFile.empty() || sExeFile.empty()) return false;
    ShellLinkData d;
    d.target = sExeFile;
    // The icon is taken from the target itself, at the given index.
    d.iconFile = sExeFile;
    d.iconIndex = IconIdx;
    d.showCommand = eShow;
    d.hotKey = uint16_t(iHotKey);
    d.workingDir = sWorkDir;
    d.arguments = sExeArgs;
    d.description = sLinkDesc;
    // The target's kind, size and time, as the shell records them.
    uint32_t attributes = 0x20, size = 0;
    uint64_t time = 0;
    struct stat st {};
    if (::stat(sExeFile.c_str(), &st) == 0) {
        attributes = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
        size = S_ISDIR(st.st_mode) ? 0 : uint32_t(st.st_size);
        // FILETIME: 100-nanosecond steps since 1601.
        time = (uint64_t(st.st_mtime) + 11644473600ull) * 10000000ull;
    }
    // The whole file is replaced in one call; a non-zero result from io::replaceFileContents
    // counts as failure.
    return io::replaceFileContents(sLinkFile, formatShellLink(d, attributes, size, time)) == 0;
}

// The window argument is unused, and the 16-bit number is widened to the int32_t one.
std::string cShellLinkA::GetSystemFolderPath(int32_t, int16_t folderId) const { return specialFolderPath(folderId); }

std::string specialFolderPath(int32_t folderId) {
    // Numbers without a case of their own, CSIDL_DRIVES among them, give an empty string.
    switch (folderId) {
    case CSIDL_DESKTOP: return folders::desktopDir().string();
    case CSIDL_PERSONAL: return folders::documentsDir().string();
    case CSIDL_COMMON_DOCUMENTS: return publicShareDir();
    case CSIDL_RECENT: {
        const fs::path recent = folders::configDir() / "Recent";
        std::error_code ec;
        // Made when missing so a shortcut can be written into it; an error here is ignored and the
        // path is still returned.
        fs::create_directories(recent, ec);
        return recent.string();
    }
    default: return {};
    }
}

std::string specialFolderShown(int32_t folderId) {
    // The desktop and My Computer give their virtual folders; any other number falls through to
    // its real folder.
    if (folderId == CSIDL_DESKTOP) return DesktopFolder;
    if (folderId == CSIDL_DRIVES) return MyComputerFolder;
    return specialFolderPath(folderId);
}

}  // namespace kvr::file_dialogs

namespace kvr::file_dialogs {

bool addToRecentDocuments(const std::string& file, int limit) {
    namespace fs = std::filesystem;
    if (file.empty()) return false;
    const std::string recent = specialFolderPath(CSIDL_RECENT);
    // The shortcut is named after the part behind the last "/", e.g. "/data/a.gpf" gives
    // "a.gpf.lnk", so a later file with the same name replaces it. A path ending in "/" has no
    // name and fails.
    const size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.empty()) return false;
    cShellLinkA link;
    // Empty description, working folder and arguments, icon index 0, no hot key and show command
    // 1.
    if (!link.CreateLink("", (fs::path(recent) / (name + ".lnk")).string(), file, "", "", 0, 0, 1)) return false;
    // Past the limit the oldest shortcuts go.
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> links;
    // Only ".lnk" files, in any letter case, are counted; a listing error ends the scan, and only
    // what was found is trimmed.
    for (fs::directory_iterator it(recent, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string ext = p.extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".lnk") continue;
        std::error_code tec;
        // When the time cannot be read, the error_code overload gives file_time_type::min(), so
        // that shortcut sorts as the oldest.
        links.emplace_back(fs::last_write_time(p, tec), p);
    }
    // A negative limit keeps them all. Sorting puts the oldest first, ties broken by path; with
    // limit 150 and 152 shortcuts, i runs over 0 and 1 and the two oldest are removed. The results
    // of the removals are not checked.
    if (limit >= 0 && links.size() > size_t(limit)) {
        std::sort(links.begin(), links.end());
        for (size_t i = 0; i + size_t(limit) < links.size(); ++i) io::ops::remove(links[i].second);
    }
    return true;
}

}  // namespace kvr::file_dialogs
