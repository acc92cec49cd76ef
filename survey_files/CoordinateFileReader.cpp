#include "LargePages.h"
#include "CoordinateFileReader.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

#include "CoordinateFileNames.h"
#include "Errors.h"
#include "FastNumbers.h"
#include "Interaction.h"
#include "PointNotes.h"
#include "RecordFields.h"
#include "RtDate.h"
#include "RtError.h"
#include "RtNumber.h"
#include "TextFileBytes.h"

namespace BIGGPFIN {

namespace {

using namespace kvr::gpf;
using kvr::ui::KVR_Progometer;

constexpr const char* LineBreak = "\r\n";
constexpr const char* Title = "Reading Coordinate file";
constexpr int32_t HasNotes = DirectXHelper::RecordHasNotes;
constexpr int32_t CoordinatePoint = DirectXHelper::RecordCoordinatePoint;

enum class Member { V1Points, V2Points, V1Coords, V2Coords };

bool isVersion2(Member m) { return m == Member::V2Points || m == Member::V2Coords; }
bool fillsPoints(Member m) { return m == Member::V1Points || m == Member::V2Points; }

struct Targets {
    PagedArray<std::string>* Labels = nullptr;
    PagedArray<double>* X = nullptr;
    PagedArray<double>* Y = nullptr;
    PagedArray<double>* Z = nullptr;
    int32_t* count = nullptr;
    bool readNotes = false;
    PointNoteTable* notes = nullptr;
    int32_t* noteCount = nullptr;
    int32_t* noteColumns = nullptr;
    PagedArray<ModelPointRecord>* records = nullptr;
    KVR_Progometer* progress = nullptr;
    bool* succeeded = nullptr;
};

// The moment a line is read, as a date value (to the whole second). The
// clock is asked again every few hundred lines, far more often than a second.
class LineClock {
public:
    double now() {
        if ((lines_++ & 255) == 0) {
            const std::time_t t = std::time(nullptr);
            if (t != second_) {
                value_ = kvr::rt::Now();
                second_ = t;
            }
        }
        return value_;
    }

private:
    uint32_t lines_ = 0;
    std::time_t second_ = -1;
    double value_ = 0;
};

bool upperEquals(const char* p, const char* word, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != word[i]) return false;
    }
    return true;
}

size_t findLineWord(std::string_view s, size_t from) {
    if (s.size() < 6) return std::string_view::npos;
    for (size_t i = from; i + 6 <= s.size(); ++i)
        if (s[i] == ' ' && upperEquals(s.data() + i, " LINE ", 6)) return i;
    return std::string_view::npos;
}

// Every " LINE " (any letter case) replaced by "/", again until none is left.
// Returns the text to use: the field itself, or `scratch` when it changed.
std::string_view replaceLineWords(std::string_view field, std::string& scratch) {
    size_t at = findLineWord(field, 0);
    if (at == std::string_view::npos) return field;
    scratch.assign(field.data(), field.size());
    while (at != std::string_view::npos) {
        scratch.replace(at, 6, "/");
        at = findLineWord(scratch, at == 0 ? 0 : at - 1);
    }
    return scratch;
}

class Reader {
public:
    Reader(Member member, const std::string& fileName, const Targets& t) : m_(member), name_(fileName), t_(t) {}

    void run() {
        std::optional<kvr::ui::HourglassCursor> hourglass;
        if (!fillsPoints(m_)) hourglass.emplace();
        *t_.succeeded = false;
        file_ = resolveCoordinateFileName(name_);
        if (existingFile(file_).empty()) {
            finishProgress();
            return;
        }
        if (t_.progress) t_.progress->start();

        Errors::StepRunner run(Title);
        bool loaded = false;
        run.step([&] {
            bytes_ = readWholeFileBytes(file_);
            loaded = true;
        });
        if (!loaded) {
            finishProgress();
            return;
        }
        // The start of the file decides whether it is text at all; the rest
        // is checked a stretch at a time just ahead of the lines read.
        const EncodingCheck enc = detectEncodingHead(bytes_.view());
        encoding_ = enc.encoding;
        ascii_ = true;
        noNul_ = true;
        loneCR_ = false;
        checkedTo_ = enc.textStart;
        if (enc.encoding == TextEncoding::NotText) {
            refuse("at line " + std::to_string(enc.badLine) +
                   ": it is not text in Windows-1252 or UTF-8 (it may be a binary file or in another encoding).");
            return;
        }
        if (bytes_.size == enc.textStart) {
            refuse("at line 1: the file is empty.");
            return;
        }

        // Only a file that will be read changes the counts.
        if (m_ != Member::V2Points) *t_.count = 0;
        if (t_.readNotes && fillsPoints(m_)) {
            *t_.noteColumns = 1;
            noteHighestPoint();
        }
        startSizes();
        const bool completed = readLines(enc.textStart, run);
        // Every array as large as meant, however the read ended.
        run.step([&] { make(INT32_MAX); });
        *t_.succeeded = completed;
        finishProgress();
    }

private:
    // Checks the text up to `upTo` (an offset) at least. Until a byte beyond
    // ASCII turns up, what the text checked so far holds stands for the whole
    // file: the lines within it read the same either way. At the first such
    // byte the whole file is checked and its encoding settled.
    void checkText(size_t upTo) {
        constexpr size_t Stretch = 64 * 1024;
        const size_t size = bytes_.size;
        const char* const text = bytes_.data.get();
        while (checkedTo_ < upTo && checkedTo_ < size) {
            size_t to = std::min(size, std::max(checkedTo_ + Stretch, upTo));
            // A carriage return ends a stretch only at the end of the file.
            while (to < size && text[to - 1] == '\r') ++to;
            const TextTraits traits = scanTextTraits({text + checkedTo_, to - checkedTo_});
            if (traits.nonAscii) {
                const EncodingCheck whole = detectEncoding(bytes_.view());
                encoding_ = whole.encoding;
                ascii_ = whole.ascii;
                noNul_ = !whole.holdsNul;
                loneCR_ = whole.loneCR;
                checkedTo_ = size;
                return;
            }
            noNul_ = noNul_ && !traits.holdsNul;
            loneCR_ = loneCR_ || traits.loneCR;
            checkedTo_ = to;
        }
    }

    void decode(std::string& out, std::string_view raw) const {
        // Clearing and appending copies short text into place without the
        // general replacement's checks.
        if (ascii_) {
            out.clear();
            out.append(raw.data(), raw.size());
        } else {
            decodeText(out, raw, encoding_);
        }
    }

    void finishProgress() {
        if (t_.progress) t_.progress->finish();
    }

    void refuse(const std::string& why) {
        kvr::ui::msgBox("Cannot read the coordinate file" + std::string(LineBreak) + file_ + LineBreak + why,
                        kvr::ui::vbExclamation);
        finishProgress();
    }

    // Reads every line; false when the read was cancelled or left.
    bool readLines(size_t start, Errors::StepRunner& run) {
        const char* const begin = bytes_.data.get();
        const char* const end = begin + bytes_.size;
        readable_ = end + FileBytes::Padding;
        fileLength_ = static_cast<int64_t>(bytes_.size);
        const char* p = begin + start;
        const char* nextLF = nullptr;  // the next line feed at or after p, found once per stretch
        int lastPercent = 0;
        bool headerPending = isVersion2(m_);
        while (p < end) {
            // One line: up to CR, LF or CR LF.
            if (nextLF < p) {
                const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
                nextLF = lf ? static_cast<const char*>(lf) : end;
                const size_t through = static_cast<size_t>(nextLF - begin) + 1;
                if (through > checkedTo_) checkText(through);
            }
            const char* lineEnd = nextLF;
            // Carriage returns only in front of line feeds (or none at all): each
            // line ends at the next line feed. Otherwise a lone CR ends a line too.
            if (!loneCR_) {
                if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
            } else if (const void* cr = std::memchr(p, '\r', static_cast<size_t>(nextLF - p))) {
                lineEnd = static_cast<const char*>(cr);
            }
            const char* after = lineEnd;
            bool terminated = lineEnd < end;
            if (terminated) after += (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1;
            const std::string_view raw(p, static_cast<size_t>(lineEnd - p));
            p = after;
            consumed_ = static_cast<int64_t>(after - begin);
            ++lineNo_;

            if (headerPending) {
                headerPending = false;
            } else {
                const std::string_view line = trimSpaces(raw);
                if (!line.empty() && !readRecord(line, !terminated, run)) return false;
            }

            if (t_.progress) {
                const int percent = static_cast<int>(consumed_ * 100 / fileLength_);
                if (percent != lastPercent) {
                    t_.progress->setPercentDone(percent);
                    lastPercent = percent;
                }
                if (t_.progress->Cancel()) return false;
            }
        }
        return true;
    }

    // One non-empty line; false when reading must stop.
    bool readRecord(std::string_view line, bool unterminatedLast, Errors::StepRunner& run) {
        const int32_t n = *t_.count + 1;
        if (n >= made_ && !run.step([&] {
                if (n >= room_) grow(n, kvr::pageOf(n));
                make(kvr::pageOf(n) + MakeAhead);
            }))
            return false;

        const int nf = fields_.split(line, noNul_);
        bool valid = m_ == Member::V1Coords ? nf == 4 : nf >= (isVersion2(m_) ? 5 : 4);
        if (valid) {
            // A number beyond the range of a double is an overflow (error 6).
            const int first = isVersion2(m_) ? 3 : 2;
            x_ = y_ = z_ = 0;
            if (!run.step([&] {
                    try {
                        valid = number(fields_[first], x_) && number(fields_[first + 1], y_) &&
                                number(fields_[first + 2], z_);
                    } catch (const kvr::rt::Error& e) {
                        // The box names the file and the line the number stands on.
                        kvr::rt::raise(e.number(), kvr::rt::standardDescription(e.number()) + " in " + file_,
                                       static_cast<int32_t>(std::min<int64_t>(lineNo_, INT32_MAX)));
                    }
                }))
                return false;
        }
        // A last line cut short inside a quoted field.
        if (valid && unterminatedLast && fields_.quoteUnclosed()) valid = false;
        if (!valid) {
            const int answer = kvr::ui::msgBox("Invalid Line in" + std::string(LineBreak) + file_ + LineBreak +
                                                   "at line " + std::to_string(lineNo_) + "." + LineBreak +
                                                   "Will ignore it.",
                                               kvr::ui::vbOKCancel | kvr::ui::vbExclamation);
            return answer != kvr::ui::vbCancel;
        }

        *t_.count = n;
        const bool stored = run.step([&] {
            (*t_.X)[n] = x_;
            (*t_.Y)[n] = y_;
            (*t_.Z)[n] = z_;
            if (m_ == Member::V1Points) storeVersion1(n, line);
            else if (m_ == Member::V2Points) storeVersion2(n);
        });
        if (!stored) {
            *t_.count = n - 1;
            return false;
        }
        return true;
    }

    // A coordinate field: its leading number; empty reads as 0, text with no
    // number makes the line invalid.
    bool number(std::string_view field, double& value) const {
        if (field.empty()) {
            value = 0;
            return true;
        }
        return readLeadingNumber(field, value, readable_);
    }

    // The arrays grow in two steps. Their size as the reader means to leave
    // it (the last page of each, below) is set by grow() from the estimate;
    // the room is reserved at once, but the pages are created a few at a time
    // just ahead of the points written into them and the rest when the read
    // ends, so that each array is written once, while it is in the cache.
    static constexpr int32_t MakeAhead = 4;

    void startSizes() {
        lastX_ = t_.X->lastPage();
        lastY_ = t_.Y->lastPage();
        lastZ_ = t_.Z->lastPage();
        if (fillsPoints(m_)) {
            lastLabels_ = t_.Labels->lastPage();
            lastRecords_ = t_.records->lastPage();
        }
        noteRoom();
    }

    // Creates the pages of each array up to `upTo`, within the size meant for it.
    void make(int32_t upTo) {
        const auto upToPage = [upTo](auto& a, int32_t last) {
            const int32_t want = std::min(upTo, last);
            if (a.lastPage() < want) a.redimPreserve(want);
        };
        upToPage(*t_.X, lastX_);
        upToPage(*t_.Y, lastY_);
        upToPage(*t_.Z, lastZ_);
        if (fillsPoints(m_)) {
            upToPage(*t_.Labels, lastLabels_);
            upToPage(*t_.records, lastRecords_);
        }
        made_ = std::min({t_.X->capacity(), t_.Y->capacity(), t_.Z->capacity()});
        if (fillsPoints(m_)) made_ = std::min({made_, t_.Labels->capacity(), t_.records->capacity()});
    }

    void grow(int32_t n, int32_t page) {
        noteRoom();
        const bool needed = lastX_ < page || lastY_ < page || lastZ_ < page ||
                            (fillsPoints(m_) && (lastLabels_ < page || lastRecords_ < page));
        if (!needed) return;
        // New last page: the file's length over the bytes read so far, times
        // the current page, plus 2; never more than the rest of the file could fill.
        double estimate = std::nearbyint(static_cast<double>(fileLength_) / static_cast<double>(consumed_) * page) + 2;
        if (estimate <= page) estimate = page + 1;
        const int64_t minRecordBytes = isVersion2(m_) ? 5 : 4;
        const double cap = static_cast<double>(kvr::pageOf(n + (fileLength_ - consumed_) / minRecordBytes)) + 1;
        if (estimate > cap) estimate = cap > page ? cap : page;
        if (estimate > 2147483647.0 / kvr::PageSize) kvr::rt::raise(kvr::rt::Overflow);
        const int32_t last = static_cast<int32_t>(estimate);
        const auto reserve = [page, last](auto& a, int32_t& meant) {
            if (meant >= page) return;
            a.reservePages(last);
            kvr::files::adviseLargePages(a.data(), (static_cast<size_t>(last) + 1) * kvr::PageSize * sizeof(*a.data()));
            meant = last;
        };
        reserve(*t_.X, lastX_);
        reserve(*t_.Y, lastY_);
        reserve(*t_.Z, lastZ_);
        if (fillsPoints(m_)) {
            reserve(*t_.Labels, lastLabels_);
            reserve(*t_.records, lastRecords_);
            // Room for as many notes as the rest of the file is likely to hold.
            if (t_.readNotes && *t_.noteCount > 0) {
                const double notes = static_cast<double>(*t_.noteCount) * static_cast<double>(last + 1) / page;
                if (notes < 1e9) {
                    const auto upper = static_cast<int32_t>(notes) + 100;
                    t_.notes->reserve(upper);
                    // The table's storage starts at entry 0.
                    if (t_.notes->upperBound() >= 0)
                        kvr::files::adviseLargePages(const_cast<DirectXHelper::PointNoteEntry*>(&(*t_.notes)[0]),
                                         (static_cast<size_t>(upper) + 1) * sizeof(DirectXHelper::PointNoteEntry));
                }
            }
        }
        noteRoom();
    }

    void noteRoom() {
        const auto room = [](int32_t last) { return (static_cast<int64_t>(last) + 1) * kvr::PageSize; };
        room_ = std::min({room(lastX_), room(lastY_), room(lastZ_)});
        if (fillsPoints(m_)) room_ = std::min({room_, room(lastLabels_), room(lastRecords_)});
    }

    void setRecord(int32_t n, bool marked) {
        ModelPointRecord& r = (*t_.records)[n];
        r.Target = 0;
        r.Dat = clock_.now();
        r.flag = CoordinatePoint | (marked ? HasNotes : 0);
    }

    // The highest point that holds a note before the read. A later point has
    // none but those its own line gives it, in rising note numbers, so an
    // empty note changes nothing there and is not set at all.
    void noteHighestPoint() {
        highestNoted_ = 0;
        const int32_t count = *t_.noteCount;
        if (count > t_.notes->upperBound()) {
            highestNoted_ = INT32_MAX;  // the table's own checks decide
            return;
        }
        for (int32_t i = 1; i <= count; ++i) highestNoted_ = std::max(highestNoted_, (*t_.notes)[i].notePtindex);
    }

    void setNote(int32_t n, std::string_view raw, int32_t noteNumber, bool commaEscape) {
        if (raw.empty() && n > highestNoted_) return;
        std::string text;
        decode(text, raw);
        if (commaEscape && !isAsciiText(text)) {
            for (size_t at = text.find("\xC2\xAC"); at != std::string::npos; at = text.find("\xC2\xAC", at + 1))
                text.replace(at, 2, ",");
        }
        const bool holdsText = !text.empty();
        BIGPDFIN::SetPointNote(*t_.notes, *t_.noteCount, n, std::move(text), noteNumber, &noteCursor_);
        if (holdsText && noteNumber > *t_.noteColumns) *t_.noteColumns = noteNumber;
    }

    void storeVersion2(int32_t n) {
        decode(pointLabel_, replaceLineWords(fields_[1], scratch_));
        (*t_.records)[n].PtNo = pointLabel_;
        decode((*t_.Labels)[n], fields_[2]);
        const int nf = fields_.count();
        setRecord(n, nf > 5);
        if (nf <= 5 || !t_.readNotes) return;
        noteCursor_ = {};

        bool quoted = false;
        for (int k = 6; k <= nf && !quoted; ++k) quoted = fields_[k].find('"') != std::string_view::npos;
        if (!quoted) {
            // The note fields as they are; the joined form below would give the same.
            if (nf == 6 && fields_[6].empty()) return;
            for (int k = 6; k <= nf; ++k) setNote(n, fields_[k], k - 5, true);
            return;
        }
        // Join the note fields, commas inside them written as the escape
        // character, and split the joined text again. The escape as the
        // decoded text will hold it: a Windows-1252 byte is decoded to UTF-8,
        // an ASCII file's bytes are taken as they are. While the text checked
        // so far (this line included) is ASCII, the notes read the same
        // whatever the rest of the file holds: the escape comes back as a
        // comma in either encoding. So the rest is not checked here.
        const char* escape = (encoding_ == TextEncoding::Utf8 || ascii_) ? "\xC2\xAC" : "\xAC";
        joined_.clear();
        for (int k = 6; k <= nf; ++k) {
            if (k > 6) joined_ += ',';
            for (char c : fields_[k]) {
                if (c == ',') joined_ += escape;
                else joined_ += c;
            }
        }
        if (joined_.empty()) return;
        const int count = notesFields_.split(joined_);
        for (int k = 1; k <= count; ++k) setNote(n, notesFields_[k], k, true);
    }

    void storeVersion1(int32_t n, std::string_view line) {
        const std::string_view code = replaceLineWords(fields_[1], scratch_);
        size_t digits = 0;
        while (digits < code.size() && code[digits] >= '0' && code[digits] <= '9') ++digits;
        decode((*t_.Labels)[n], code.substr(digits));
        kvr::ShortText& label = (*t_.records)[n].PtNo;
        if (digits == 0) {
            label.clear();
        } else if (digits <= 15) {
            size_t z = 0;
            while (z + 1 < digits && code[z] == '0') ++z;
            label = code.substr(z, digits - z);
        } else {
            label = kvr::rt::formatFixed(kvr::rt::Val(code.substr(0, digits)), 0);
        }

        const int nf = fields_.count();
        bool marked = false;
        int offset = 0;
        rest_.clear();
        bool inlineNote = false;
        if (t_.readNotes && fields_[4].find('"') != std::string_view::npos) {
            // The first note follows the level directly, in double quotes.
            const size_t from = code.size() + fields_[2].size() + fields_[3].size() + 2;  // position P, from 0
            const size_t open = line.find('"', from);
            if (open != std::string_view::npos) {
                inlineNote = true;
                const size_t close = line.find('"', open + 1);
                std::string_view note;
                if (close != std::string_view::npos) {
                    note = line.substr(open + 1, close - open - 1);
                    if (close + 2 < line.size()) rest_.assign(line.substr(close + 2));
                } else {
                    // No closing quote: the note is the rest of the level field,
                    // the fields after it are further notes.
                    const std::string_view f4 = fields_[4];
                    note = f4.substr(f4.find('"') + 1);
                    joinFrom(5);
                }
                setNote(n, note, 1, false);
                marked = true;
                offset = 1;
            }
        }
        if (!inlineNote) {
            if (nf >= 5) marked = true;
            if (t_.readNotes) joinFrom(5);
        }
        setRecord(n, marked);
        if (t_.readNotes && !rest_.empty()) {
            const int count = notesFields_.split(rest_);
            for (int k = 1; k <= count; ++k) setNote(n, notesFields_[k], k + offset, false);
        }
    }

    void joinFrom(int first) {
        rest_.clear();
        for (int k = first; k <= fields_.count(); ++k) {
            if (k > first) rest_ += ',';
            rest_.append(fields_[k].data(), fields_[k].size());
        }
    }

    const Member m_;
    const std::string name_;
    Targets t_;
    std::string file_;
    FileBytes bytes_;
    TextEncoding encoding_ = TextEncoding::Windows1252;
    bool ascii_ = false;
    bool noNul_ = false;
    bool loneCR_ = true;
    size_t checkedTo_ = 0;  // the text is checked up to here (an offset)
    const char* readable_ = nullptr;  // the end of the bytes that may be read
    int64_t fileLength_ = 0;
    int64_t consumed_ = 0;
    int64_t lineNo_ = 0;
    RecordFields fields_;
    RecordFields notesFields_;
    std::string scratch_;
    std::string pointLabel_;  // a point number as decoded, before it goes into its record
    std::string joined_;
    std::string rest_;
    double x_ = 0, y_ = 0, z_ = 0;
    LineClock clock_;
    int64_t room_ = 0;  // elements every filled array is meant to hold, 0 included
    int64_t made_ = 0;  // elements every filled array holds now
    int32_t lastX_ = 0, lastY_ = 0, lastZ_ = 0, lastLabels_ = 0, lastRecords_ = 0;  // last pages meant
    int32_t highestNoted_ = INT32_MAX;
    BIGPDFIN::NoteChainCursor noteCursor_;  // the end of the current line's note chain
};

Targets pointTargets(PagedArray<std::string>& Labels, PagedArray<double>& X, PagedArray<double>& Y,
                     PagedArray<double>& Z, int32_t& NumPts, bool readNotes, PointNoteTable& notes,
                     int32_t& noteCount, int32_t& noteColumns, PagedArray<ModelPointRecord>& records,
                     KVR_Progometer* progress, bool& succeeded) {
    Targets t;
    t.Labels = &Labels;
    t.X = &X;
    t.Y = &Y;
    t.Z = &Z;
    t.count = &NumPts;
    t.readNotes = readNotes;
    t.notes = &notes;
    t.noteCount = &noteCount;
    t.noteColumns = &noteColumns;
    t.records = &records;
    t.progress = progress;
    t.succeeded = &succeeded;
    return t;
}

Targets coordTargets(PagedArray<double>& X, PagedArray<double>& Y, PagedArray<double>& Z, int32_t& count,
                     bool& succeeded, KVR_Progometer* progress) {
    Targets t;
    t.X = &X;
    t.Y = &Y;
    t.Z = &Z;
    t.count = &count;
    t.progress = progress;
    t.succeeded = &succeeded;
    return t;
}

// The first line of the file, up to CR or LF, without a UTF-8 byte-order
// mark; nullopt for an empty file.
std::optional<std::string> firstLine(const std::string& file) {
    std::string head;
    for (size_t want = 4096;; want *= 4) {
        head = readFilePrefix(file, want);
        if (head.find_first_of("\r\n") != std::string::npos || head.size() < want) break;
    }
    if (head.empty()) return std::nullopt;
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) head.erase(0, 3);
    const size_t end = head.find_first_of("\r\n");
    if (end != std::string::npos) head.resize(end);
    return head;
}

}  // namespace

int16_t CheckCoordinateVersion(const std::string& fileName, bool& ceMark) {
    const std::string file = resolveCoordinateFileName(fileName);
    if (existingFile(file).empty()) return 0;
    Errors::StepRunner run("Check Coordinate Version");
    std::optional<std::string> line;
    bool read = false;
    if (!run.step([&] {
            line = firstLine(file);
            read = true;
        }))
        return 0;
    if (!read || !line) return 1;  // nothing read: no header
    std::string upper = *line;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    const bool header = upper.compare(0, 21, ";KVR GROUND PLOT FILE") == 0 &&
                        upper.size() >= 22 && upper.find("VERSION 2", 22) != std::string::npos;
    if (header) {
        ceMark = upper.find("(CE)") != std::string::npos;
        return 2;
    }
    ceMark = false;
    return 1;
}

void ReadGPFFile(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                 PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                 PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                 PagedArray<ModelPointRecord>& records, KVR_Progometer* progress, bool& succeeded, bool& ceMark) {
    if (existingFile(resolveCoordinateFileName(fileName)).empty()) {
        succeeded = false;
        return;
    }
    const int16_t version = CheckCoordinateVersion(fileName, ceMark);
    if (version == 2)
        ReadGPFVersion2Points(fileName, Labels, X, Y, Z, NumPts, readNotes, notes, noteCount, noteColumns, records,
                              progress, succeeded);
    else
        ReadGPFVersion1Points(fileName, Labels, X, Y, Z, NumPts, readNotes, notes, noteCount, noteColumns, records,
                              progress, succeeded);
}

void ReadGPFVersion1Points(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                           PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                           PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                           PagedArray<ModelPointRecord>& records, KVR_Progometer* progress, bool& succeeded) {
    Reader(Member::V1Points, fileName,
           pointTargets(Labels, X, Y, Z, NumPts, readNotes, notes, noteCount, noteColumns, records, progress,
                        succeeded))
        .run();
}

void ReadGPFVersion2Points(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                           PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                           PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                           PagedArray<ModelPointRecord>& records, KVR_Progometer* progress, bool& succeeded) {
    Reader(Member::V2Points, fileName,
           pointTargets(Labels, X, Y, Z, NumPts, readNotes, notes, noteCount, noteColumns, records, progress,
                        succeeded))
        .run();
}

void ReadGPFVersion1Coords(const std::string& fileName, PagedArray<double>& X, PagedArray<double>& Y,
                           PagedArray<double>& Z, int32_t& count, bool& succeeded, KVR_Progometer* progress) {
    Reader(Member::V1Coords, fileName, coordTargets(X, Y, Z, count, succeeded, progress)).run();
}

void ReadGPFVersion2Coords(const std::string& fileName, PagedArray<double>& X, PagedArray<double>& Y,
                           PagedArray<double>& Z, int32_t& count, bool& succeeded, KVR_Progometer* progress) {
    Reader(Member::V2Coords, fileName, coordTargets(X, Y, Z, count, succeeded, progress)).run();
}

}  // namespace BIGGPFIN
