/*
 * Implements the profile calls over a file parsed into a vector of lines, each holding its own
 * text and line end, so that writing the vector back gives every untouched byte as it was. Reads
 * go through loadForRead, which serves a parsed document kept in a process-wide map while stat
 * shows the same file, size and change times, and otherwise locates, opens, reads and parses it.
 * Writes open an Edit holding the path, the original bytes and the parsed lines, apply one or more
 * changes through applyChange, and commit replaces the file only when the serialized bytes differ,
 * first dropping the kept copy for that path.
 */
#include "PrivateProfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "AtomicWrite.h"
#include "FileSet.h"
#include "Cp1252.h"
#include "KnownFolders.h"
#include "PathLayer.h"
#include "RtText.h"

namespace kvr::ini {

namespace fs = std::filesystem;

namespace {

// The line end given to every line this code writes: new lines from makeLine, and an unended last
// line that gets a line after it.
constexpr std::string_view CRLF = "\r\n";
constexpr size_t npos = std::string::npos;

// CR and LF are not blanks here because parse has already split the text at them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names given to the calls lose their surrounding spaces (not tabs).
std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An argument ends at its first NUL, as a C string would: "ab\0cd" is taken as "ab".
std::string_view cutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != npos; }

// A UTF-8 argument as the file's Windows-1252 bytes.
std::string toFile(std::string_view utf8) { return kvr::cp1252::fromUtf8(cutAtNul(utf8)); }

// Letter case folding of Windows-1252 bytes.
unsigned char fold(unsigned char c) {
    // ASCII letters and the Windows-1252 capitals 0xC0 to 0xDE fold by adding 32 (0xC9 becomes
    // 0xE9); 0xD7 is not a letter, and 0xDF is above the range, so both stay.
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

// Byte-for-byte after folding, so names of different lengths never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Only one pair is removed, and only when both ends hold the same quote: 'a' gives a, "a' stays as
// it is, and a lone quote stays because the size is under 2.
std::string stripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// Stray is a non-blank line before the first section header; lookups only consider Entry lines, so
// stray lines are never found as keys.
enum class Kind { Blank, Comment, Section, Entry, Stray };

struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r", or "" for a last line without one
    Kind kind = Kind::Blank;
    std::string name;   // section or key name
    std::string value;  // the value with the blanks around it removed
    bool hasEquals = false;
};

// The section test comes first, so a line whose first non-blank character is '[' is a header even
// inside a section. A header without ']' takes the rest of the line as its name: "[abc" names abc.
// An entry without '=' is named by its whole trimmed text and has an empty value.
void classify(Line& l, bool inSection) {
    const std::string_view t = trimBlanks(l.text);
    l.name.clear();
    l.value.clear();
    l.hasEquals = false;
    if (t.empty()) {
        l.kind = Kind::Blank;
    } else if (t.front() == '[') {
        l.kind = Kind::Section;
        const std::string_view rest = t.substr(1);
        l.name = std::string(trimBlanks(rest.substr(0, rest.find(']'))));
    } else if (t.front() == ';') {
        l.kind = Kind::Comment;
    } else if (!inSection) {
        l.kind = Kind::Stray;
    } else {
        l.kind = Kind::Entry;
        const size_t eq = t.find('=');
        if (eq == npos) {
            l.name = std::string(t);
        } else {
            l.hasEquals = true;
            l.name = std::string(trimBlanks(t.substr(0, eq)));
            l.value = std::string(trimBlanks(t.substr(eq + 1)));
        }
    }
}

// Classified as inside a section, so a written key line is an Entry and a written "[name]" line is
// a Section.
Line makeLine(std::string text) {
    Line l;
    l.text = std::move(text);
    l.eol = std::string(CRLF);
    classify(l, true);
    return l;
}

struct Doc {
    std::vector<Line> lines;

    // Splits at CR LF, lone LF or lone CR: "a\r\r\nb" gives "a" ended by "\r", "" ended by "\r\n",
    // and "b" with no line end. inSection becomes true at the first header and stays true.
    static Doc parse(std::string_view bytes) {
        Doc d;
        bool inSection = false;
        size_t pos = 0;
        while (pos < bytes.size()) {
            const size_t brk = bytes.find_first_of("\r\n", pos);
            Line l;
            if (brk == npos) {
                l.text = std::string(bytes.substr(pos));
                pos = bytes.size();
            } else {
                l.text = std::string(bytes.substr(pos, brk - pos));
                const size_t eolLen = (bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1;
                l.eol = std::string(bytes.substr(brk, eolLen));
                pos = brk + eolLen;
            }
            classify(l, inSection);
            if (l.kind == Kind::Section) inSection = true;
            d.lines.push_back(std::move(l));
        }
        return d;
    }

    // Concatenating text and eol of each line reproduces parse's input exactly when no line was
    // changed.
    std::string serialize() const {
        std::string out;
        for (const Line& l : lines) {
            out += l.text;
            out += l.eol;
        }
        return out;
    }

    // The first header of that name wins; npos when there is none.
    size_t findSection(std::string_view name) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Section && sameName(lines[i].name, name)) return i;
        return npos;
    }

    // The index of the next header, or lines.size(); the section's body, comments and blank lines
    // included, lies between header and this index.
    size_t sectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
        return i;
    }

    size_t findEntry(size_t header, std::string_view key) const {
        const size_t end = sectionEnd(header);
        for (size_t i = header + 1; i < end; ++i)
            if (lines[i].kind == Kind::Entry && sameName(lines[i].name, key)) return i;
        return npos;
    }

    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == Kind::Section) names.push_back(l.name);
        return names;
    }

    // Without this, a line pushed after an unended last line would be joined onto it when
    // serialized.
    void ensureFinalLineEnd() {
        if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = std::string(CRLF);
    }

    // The same guard as ensureFinalLineEnd, for the line the new one follows; at equal to
    // lines.size() appends.
    void insert(size_t at, Line l) {
        if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = std::string(CRLF);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
    }

    void appendSection(std::string_view section) {
        ensureFinalLineEnd();
        lines.push_back(makeLine("[" + std::string(section) + "]"));
    }
};

// Parsed files, kept while the file on disk is unchanged: the same file (device
// and inode), size and times of change.
struct Cached {
    // The device and inode recognize a file replaced under the same name, which size and times
    // alone might not.
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};  // moves with every write, even one whose times are set back
    std::shared_ptr<const Doc> doc;
};

// Keyed by path string: loadForRead stores under the resolved path, so keptCopy only finds a copy
// when the caller passes that exact string.
std::map<std::string, Cached>& cache() {
    static std::map<std::string, Cached> c;
    return c;
}

// A name with no separator and no drive letter is looked for in the configuration folder.
bool isBareName(std::string_view file) {
    return !kvr::path::startsWithDrive(file) && file.find_first_of("/\\") == npos;
}

// Any letter case of win.ini is created as lower-case "win.ini"; other new names keep the case
// given.
std::string bareNameOnDisk(std::string_view file) {
    return kvr::rt::equalsNoCase(file, "win.ini") ? std::string("win.ini") : std::string(file);
}

// The configuration folder is created for bare names because resolveForWrite needs the folder to
// exist; an existing file matching without regard to case is reused.
std::optional<fs::path> locateForWrite(std::string_view file) {
    if (file.empty()) return std::nullopt;
    if (isBareName(file)) {
        const fs::path dir = kvr::folders::configDir();
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (auto existing = kvr::path::resolveExisting((dir / std::string(file)).string())) return existing;
        return dir / bareNameOnDisk(file);
    }
    return kvr::path::resolveForWrite(file);
}

// All seven fields must agree; any difference sends the read down the full path.
bool sameFile(const Cached& slot, const struct stat& st) {
    return slot.dev == st.st_dev && slot.ino == st.st_ino && slot.size == st.st_size &&
           slot.mtime.tv_sec == st.st_mtim.tv_sec && slot.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           slot.ctime.tv_sec == st.st_ctim.tv_sec && slot.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// The program reads its settings files hundreds of times while it starts. A
// file named by the exact path it has on disk, whose content is in memory and
// which is the same file of the same size and time of change as when it was
// read, is served from memory after a look at its folder and at the file: no
// name search, no opening. The folder is looked at first, as every read does,
// so that an interrupted commit there is settled before the copy is trusted.
// Anything else takes the full road below.
std::shared_ptr<const Doc> keptCopy(std::string_view file) {
    // Only a name that needs no search qualifies: one with a slash and no backslash or drive
    // letter.
    if (file.empty() || isBareName(file) || kvr::path::startsWithDrive(file) || file.find('\\') != npos) return nullptr;
    const std::string name(file);
    const auto slot = cache().find(name);
    if (slot == cache().end() || !slot->second.doc) return nullptr;
    kvr::io::settleFolderOf(name);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(slot->second, st)) return nullptr;
    return slot->second.doc;
}

std::shared_ptr<const Doc> loadForRead(std::string_view file) {
    // cutAtNul is applied again for the locate step because keptCopy sees the cut name only.
    if (auto kept = keptCopy(cutAtNul(file))) return kept;
    const auto p = locateProfile(cutAtNul(file));
    if (!p) return nullptr;
    // Opened through the file layer even when the copy in memory is kept:
    // an interrupted commit of the file is settled before it is looked at.
    struct stat st {};
    int fd = -1;
    // A nonzero result means the file could not be opened, and the read then behaves as for a
    // missing file.
    if (kvr::io::openForReading(*p, fd) != 0) return nullptr;
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    // A folder of that name reads as no file.
    if (!statted || S_ISDIR(st.st_mode)) return nullptr;
    // operator[] creates an empty slot when there is none; a matching slot here also serves names,
    // such as bare names, that keptCopy passes by.
    Cached& slot = cache()[p->string()];
    if (slot.doc && sameFile(slot, st)) return slot.doc;
    std::string bytes;
    // The slot is erased even when operator[] just made it, so no empty slot remains.
    if (kvr::io::readWholeFile(*p, bytes) != 0) {
        cache().erase(p->string());
        return nullptr;
    }
    auto doc = std::make_shared<const Doc>(Doc::parse(bytes));
    // Kept only when its time of change is old enough (past the file
    // system's clock steps) that a later write cannot carry the same time.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds since the epoch. 50000000 is 50 ms: a file whose mtime or ctime is 10 ms old is
    // parsed and returned but not kept, so the next read parses it again.
    const auto nanos = [](const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; };
    if (nanos(now) - nanos(st.st_ctim) > 50000000LL && nanos(now) - nanos(st.st_mtim) > 50000000LL)
        slot = Cached{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, doc};
    else
        cache().erase(p->string());
    return doc;
}

// A file opened for a change: its current content and where it goes back.
struct Edit {
    fs::path path;
    // The bytes read, so commit can skip a write that changes nothing.
    std::string original;
    // False for a new file, whose doc stays empty.
    bool existed = false;
    Doc doc;
};

// A missing file gives an empty document to write; an existing one that cannot be read gives
// nothing, so the write fails.
std::optional<Edit> openForEdit(std::string_view file) {
    const auto p = locateForWrite(cutAtNul(file));
    if (!p) return std::nullopt;
    Edit e;
    e.path = *p;
    std::error_code ec;
    e.existed = fs::exists(*p, ec);
    if (e.existed) {
        if (kvr::io::readWholeFile(*p, e.original) != 0) return std::nullopt;
        e.doc = Doc::parse(e.original);
    }
    return e;
}

bool commit(const Edit& e) {
    const std::string bytes = e.doc.serialize();
    // No write when an existing file would get its own bytes back. A missing file is always
    // written, even empty, e.g. after deleting a key in a file that did not exist.
    if (e.existed && bytes == e.original) return true;
    // Dropped first, so the kept parse of the old content is not served after the replace.
    cache().erase(e.path.string());
    return kvr::io::replaceFileContents(e.path, bytes) == 0;
}

// Writers of the call's buffer.
uint32_t putText(std::string& buffer, std::string_view text, uint32_t size) {
    buffer.clear();
    if (size == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    buffer = kvr::cp1252::toUtf8(text.substr(0, n));
    buffer.push_back('\0');
    return static_cast<uint32_t>(n);
}

// Each item carries its NUL and the buffer gets one more. Items "ab" and "cd" with size 5:
// "ab\0cd\0" does not fit, is cut to "ab\0", ended by "\0" and the final NUL, and the count is 3.
// An empty list gives "\0\0" and 0; a size under 2 gives size NULs.
uint32_t putList(std::string& buffer, const std::vector<std::string>& items, uint32_t size) {
    std::string joined;
    for (const std::string& item : items) {
        joined += item;
        joined.push_back('\0');
    }
    buffer.clear();
    if (size < 2) {
        buffer.assign(size, '\0');
        return 0;
    }
    uint32_t count = static_cast<uint32_t>(joined.size());
    if (joined.size() + 1 > size) {
        joined.resize(size - 2);
        joined.push_back('\0');
        count = size - 2;
    }
    if (joined.empty()) joined.push_back('\0');
    buffer = kvr::cp1252::toUtf8(joined);
    buffer.push_back('\0');
    return count;
}

// Only spaces are removed from the end, not tabs; a null default becomes "".
std::string defaultOf(Arg def) {
    if (!def) return {};
    std::string d = toFile(*def);
    while (!d.empty() && d.back() == ' ') d.pop_back();
    return d;
}

// The value of a key (quotes stripped) or nothing.
std::optional<std::string> lookup(const Doc* doc, std::string_view section, std::string_view key) {
    if (!doc) return std::nullopt;
    const size_t h = doc->findSection(trimSpaces(toFile(section)));
    if (h == npos) return std::nullopt;
    const size_t e = doc->findEntry(h, trimSpaces(toFile(key)));
    if (e == npos) return std::nullopt;
    return stripQuotes(doc->lines[e].value);
}

// Unsigned arithmetic wraps modulo 2^32: "-12x" gives -12, "abc" gives 0, "4294967297" gives 1.
int32_t leadingInt(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && isBlank(v[i])) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + static_cast<uint32_t>(v[i] - '0');
    if (negative) n = 0u - n;
    return static_cast<int32_t>(n);
}

}  // namespace

fs::path winIniPath() { return kvr::folders::configDir() / "win.ini"; }

// A name with a folder goes to resolveExisting as given, which refuses drive letters and matches
// letter case.
std::optional<fs::path> locateProfile(std::string_view file) {
    if (file.empty()) return std::nullopt;
    if (isBareName(file)) return kvr::path::resolveExisting((kvr::folders::configDir() / std::string(file)).string());
    return kvr::path::resolveExisting(file);
}

// A missing file gives an empty list for names, and the default for a value.
uint32_t GetPrivateProfileString(Arg section, Arg key, Arg defaultText, std::string& buffer, uint32_t size,
                                 std::string_view file) {
    const auto doc = loadForRead(file);
    if (!section) return putList(buffer, doc ? doc->sectionNames() : std::vector<std::string>{}, size);
    if (!key) {
        std::vector<std::string> keys;
        if (doc) {
            const size_t h = doc->findSection(trimSpaces(toFile(*section)));
            if (h != npos)
                for (size_t i = h + 1, end = doc->sectionEnd(h); i < end; ++i)
                    if (doc->lines[i].kind == Kind::Entry && !doc->lines[i].name.empty())
                        keys.push_back(doc->lines[i].name);
        }
        if (keys.empty()) return putText(buffer, defaultOf(defaultText), size);
        return putList(buffer, keys, size);
    }
    const auto value = lookup(doc.get(), *section, *key);
    return putText(buffer, value ? *value : defaultOf(defaultText), size);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view file) {
    const auto doc = loadForRead(file);
    const auto value = lookup(doc.get(), section, key);
    // A value without digits, such as "abc", gives 0 and not the default.
    if (!value || value->empty()) return defaultValue;
    return leadingInt(*value);
}

namespace {

// A key line as a section's listing gives it (Windows-1252).
std::string listed(const Line& l) { return l.hasEquals ? l.name + "=" + l.value : l.name; }

}  // namespace

uint32_t GetPrivateProfileSection(std::string_view section, std::string& buffer, uint32_t size,
                                  std::string_view file) {
    std::vector<std::string> items;
    if (const auto doc = loadForRead(file)) {
        const size_t h = doc->findSection(trimSpaces(toFile(section)));
        if (h != npos)
            for (size_t i = h + 1, end = doc->sectionEnd(h); i < end; ++i)
                if (doc->lines[i].kind == Kind::Entry) items.push_back(listed(doc->lines[i]));
    }
    return putList(buffer, items, size);
}

std::optional<HeldSection> GetPrivateProfileSectionAsHeld(std::string_view section, std::string_view file) {
    const auto doc = loadForRead(file);
    if (!doc) return std::nullopt;
    const size_t h = doc->findSection(trimSpaces(toFile(section)));
    if (h == npos) return std::nullopt;
    HeldSection held;
    // The header as the file's bytes with its own line end, not rebuilt from the name.
    held.header = doc->lines[h].text + doc->lines[h].eol;
    for (size_t i = h + 1, end = doc->sectionEnd(h); i < end; ++i) {
        const Line& l = doc->lines[i];
        if (l.kind == Kind::Entry) held.lines.push_back({l.text + l.eol, kvr::cp1252::toUtf8(listed(l))});
    }
    return held;
}

uint32_t GetPrivateProfileSectionNames(std::string& buffer, uint32_t size, std::string_view file) {
    const auto doc = loadForRead(file);
    return putList(buffer, doc ? doc->sectionNames() : std::vector<std::string>{}, size);
}

namespace {

// Makes one change in the document; false when it is refused.
bool applyChange(Doc& doc, std::string_view section, Arg key, Arg value) {
    // Checked here as well because the batch calls reach applyChange without
    // WritePrivateProfileString's check.
    for (const Arg& a : {Arg(section), key, value})
        if (a && hasLineBreak(cutAtNul(*a))) return false;
    const std::string sec(trimSpaces(toFile(section)));
    const size_t h = doc.findSection(sec);

    if (!key) {  // delete the section's header and keys
        if (h == npos) return true;
        const size_t end = doc.sectionEnd(h);
        // Entries are erased from the end backwards so that indices still to be visited keep their
        // places; comments and blank lines stay.
        for (size_t i = end; i-- > h + 1;)
            if (doc.lines[i].kind == Kind::Entry) doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(h));
        // Lines that followed the header now follow the previous section.
        return true;
    }

    const std::string k(trimSpaces(toFile(*key)));
    if (!value) {  // delete the key
        if (h == npos) return true;
        const size_t e = doc.findEntry(h, k);
        if (e == npos) return true;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(e));
        return true;
    }

    const std::string v = toFile(*value);
    // A missing section is appended with the key as its only line.
    if (h == npos) {
        doc.appendSection(sec);
        doc.lines.push_back(makeLine(k + "=" + v));
    } else if (const size_t e = doc.findEntry(h, k); e != npos) {
        // The key keeps the spelling the file has, but the line is rebuilt: leading blanks go and
        // the line end becomes CR LF.
        doc.lines[e] = makeLine(doc.lines[e].name + "=" + v);
    } else {
        // A new key goes after the section's last entry, or right after the header when there is
        // none, so comments and blank lines that end the section stay after it.
        size_t at = h + 1;
        for (size_t i = h + 1, end = doc.sectionEnd(h); i < end; ++i)
            if (doc.lines[i].kind == Kind::Entry) at = i + 1;
        doc.insert(at, makeLine(k + "=" + v));
    }
    return true;
}

Arg argOf(const std::optional<std::string>& s) { return s ? Arg(*s) : Arg(); }

}  // namespace

bool WritePrivateProfileString(Arg section, Arg key, Arg value, Arg file) {
    // The file is not consulted: all three null returns false whatever the file.
    if (!section && !key && !value) {
        // Every read checks its copy in memory against the file on disk, and
        // a copy is kept only while that check can tell a change: nothing
        // held can be older than the file, so nothing needs dropping.
        return false;
    }
    if (!section || !file) return false;
    for (const Arg& a : {section, key, value})
        if (a && hasLineBreak(cutAtNul(*a))) return false;
    auto edit = openForEdit(*file);
    if (!edit) return false;
    if (!applyChange(edit->doc, *section, key, value)) return false;
    return commit(*edit);
}

// Nothing is written; the kept copy is dropped when the bytes differ, since the caller is expected
// to write them. A missing file counts as changed.
std::optional<ProfileBytes> ProfileWithChanges(const std::vector<ProfileChange>& changes, std::string_view file) {
    auto edit = openForEdit(file);
    if (!edit) return std::nullopt;
    for (const ProfileChange& c : changes)
        if (!applyChange(edit->doc, c.section, argOf(c.key), argOf(c.value))) return std::nullopt;
    ProfileBytes out;
    out.file = edit->path;
    out.bytes = edit->doc.serialize();
    out.changed = !edit->existed || out.bytes != edit->original;
    if (out.changed) cache().erase(edit->path.string());
    return out;
}

bool WritePrivateProfileStrings(const std::vector<ProfileChange>& changes, std::string_view file) {
    auto edit = openForEdit(file);
    if (!edit) return false;
    for (const ProfileChange& c : changes)
        if (!applyChange(edit->doc, c.section, argOf(c.key), argOf(c.value))) return false;
    return commit(*edit);
}

bool WritePrivateProfileSection(std::string_view section, std::string_view lines, std::string_view file) {
    std::vector<std::string> entries;
    for (size_t pos = 0; pos < lines.size();) {
        const size_t nul = lines.find('\0', pos);
        const std::string_view one = lines.substr(pos, nul == npos ? npos : nul - pos);
        // An empty entry ends the list: "a=1\0\0b=2" gives only "a=1". Entries are kept as given,
        // not trimmed.
        if (one.empty()) break;
        if (hasLineBreak(one)) return false;
        entries.push_back(kvr::cp1252::fromUtf8(one));
        if (nul == npos) break;
        pos = nul + 1;
    }
    const std::string_view secArg = cutAtNul(section);
    // Both checks come before the file is opened, so a refused call reads nothing.
    if (hasLineBreak(secArg)) return false;

    auto edit = openForEdit(file);
    if (!edit) return false;
    Doc& doc = edit->doc;
    const std::string sec(trimSpaces(toFile(secArg)));
    const size_t h = doc.findSection(sec);
    if (h == npos) {
        doc.appendSection(sec);
        for (std::string& e : entries) doc.lines.push_back(makeLine(std::move(e)));
        return commit(*edit);
    }
    size_t at = npos;
    // Iterating backwards, at ends as the lowest index erased. A section holding a=1, ;c, b=2
    // becomes ;c, with the new entries inserted before it.
    for (size_t i = doc.sectionEnd(h); i-- > h + 1;)
        if (doc.lines[i].kind == Kind::Entry) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
            at = i;
        }
    if (at == npos) at = h + 1;
    // at++ keeps the entries in the given order.
    for (std::string& e : entries) doc.insert(at++, makeLine(std::move(e)));
    return commit(*edit);
}

uint32_t GetProfileString(Arg section, Arg key, Arg defaultText, std::string& buffer, uint32_t size) {
    return GetPrivateProfileString(section, key, defaultText, buffer, size, winIniPath().string());
}

int32_t GetProfileInt(std::string_view section, std::string_view key, int32_t defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, winIniPath().string());
}

// win.ini's path holds a folder, so the write goes through resolveForWrite, which needs the folder
// to exist; it is created first.
bool WriteProfileString(Arg section, Arg key, Arg value) {
    std::error_code ec;
    fs::create_directories(kvr::folders::configDir(), ec);
    const std::string path = winIniPath().string();
    return WritePrivateProfileString(section, key, value, std::string_view(path));
}

}  // namespace kvr::ini
