/*
 * Reads, writes and merges the editor's feature symbol file. parseSymbolFile walks the bytes with
 * Stream, taking each name and count as items and each stroke as a whole line whose four fields go
 * through fieldValue, and fills the document's packed entry and stroke arrays; formatSymbolFile
 * turns them back into bytes. mergedSymbolFile parses both texts and appends only entries with new
 * names after the unchanged current bytes. The file operations raise read and write errors naming
 * the file inside StepRunner steps, and parse errors go to HandleFileError.
 */
#include "SymbolFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "Interaction.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"
#include "SymbolFileLines.h"

namespace symbol_editor {

namespace {

// Only space and tab are blanks between items; trimmed below strips spaces alone.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The file as a stream of items and lines. An item ends at a comma or at the
// end of its line, and reading it consumes that comma or line end, so the
// next read, item or line, starts right after it: a count line "2,x" leaves
// "x" as the next line.
class Stream {
public:
    // The view is not owned: the bytes must outlive the stream.
    explicit Stream(std::string_view bytes) : b_(bytes) {}
    bool ended() const { return pos_ >= b_.size(); }

    // One whole line without its end (CR LF, LF or CR).
    std::string_view line() {
        // At the end of the data this returns an empty view.
        const size_t start = pos_;
        while (pos_ < b_.size() && b_[pos_] != '\r' && b_[pos_] != '\n') ++pos_;
        const std::string_view l = b_.substr(start, pos_ - start);
        endLine();
        return l;
    }

    // One item; false when the file ended before it began.
    bool item(std::string_view& out) {
        while (pos_ < b_.size() && isBlank(b_[pos_])) ++pos_;
        if (ended()) return false;
        // A quoted item runs to its closing quote, or to the line end when there is none, so a
        // comma inside quotes ends nothing: in "a,b",3 the item is a,b and 3 is the next one.
        if (b_[pos_] == '"') {
            const size_t start = ++pos_;
            while (pos_ < b_.size() && b_[pos_] != '"' && b_[pos_] != '\r' && b_[pos_] != '\n') ++pos_;
            out = b_.substr(start, pos_ - start);
            if (pos_ < b_.size() && b_[pos_] == '"') ++pos_;
            // Whatever follows the closing quote up to the delimiter is not part of the item.
            while (pos_ < b_.size() && b_[pos_] != ',' && b_[pos_] != '\r' && b_[pos_] != '\n') ++pos_;
        } else {
            const size_t start = pos_;
            while (pos_ < b_.size() && b_[pos_] != ',' && b_[pos_] != '\r' && b_[pos_] != '\n') ++pos_;
            // An unquoted item loses its trailing blanks here and its leading ones above: "  12 ,"
            // gives 12.
            size_t end = pos_;
            while (end > start && isBlank(b_[end - 1])) --end;
            out = b_.substr(start, end - start);
        }
        // A comma leaves the rest of the line for the next read; at a line end the CR LF is
        // consumed too.
        if (pos_ < b_.size() && b_[pos_] == ',') ++pos_;
        else endLine();
        return true;
    }

private:
    // Consumes at most one CR and one LF, so a blank line that follows stays for the next read.
    void endLine() {
        if (pos_ < b_.size() && b_[pos_] == '\r') ++pos_;
        if (pos_ < b_.size() && b_[pos_] == '\n') ++pos_;
    }
    std::string_view b_;
    size_t pos_ = 0;
};

// Strips spaces only; a tab around a stroke field stays for the readers below.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The count item as a 16-bit whole number, halves to even.
int countOf(std::string_view item) { return kvr::rt::CInt(fieldValue(item)); }

}  // namespace

// "  3.5 " trims to 3.5 and is read by from_chars; "12abc" fails the fast path and goes to the
// runtime reader.
double fieldValue(std::string_view field) {
    const std::string_view t = trimmed(field);
    // An empty or all-space field is 0 without calling the runtime.
    if (t.empty()) return 0.0;
    const char c = t.front();
    // The common case, a plain number alone: the fast reader.
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
        // from_chars must consume the whole text and give a finite value; a partial read, a
        // leading + or an out-of-range number falls through to Val.
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v)) return v;
    }
    // Hexadecimal and octal forms of the runtime are no numbers in this file.
    for (char ch : t) {
        if (isBlank(ch)) continue;
        if (ch == '&') return 0.0;
        break;
    }
    return kvr::rt::Val(t);
}

ReadOutcome parseSymbolFile(std::string_view bytes, EditorDocument& doc) {
    doc.makeEmpty();
    ReadOutcome outcome;
    Stream in(bytes);
    int32_t s = 0;
    try {
        // Each pass reads one entry: a name item, a count item, then that many stroke lines.
        while (!in.ended()) {
            std::string_view name;
            bool found = false;
            // Empty items, such as blank lines, empty quotes or stray commas, are skipped; running
            // out of items ends the read with no error.
            while (in.item(name))
                if (!name.empty()) {
                    found = true;
                    break;
                }
            if (!found) break;
            int kind = PointSymbolKind;
            // The prefix sets the kind and is dropped from the stored name; a name without one
            // keeps its first character and is a point symbol.
            if (name.front() == '-') kind = LineStyleKind, name.remove_prefix(1);
            else if (name.front() == '.') name.remove_prefix(1);
            std::string_view countItem;
            // A name with no count after it is the past-end error; its entry has not been added
            // yet.
            if (!in.item(countItem))
                throw kvr::rt::Error(kvr::rt::InputPastEndOfFile,
                                     kvr::rt::standardDescription(kvr::rt::InputPastEndOfFile));
            // A count that is no 16-bit number raises here, also before the entry is added.
            const int n = countOf(countItem);
            const int i = doc.entryCount();
            // The per-entry arrays grow 51 past the index needed, so they are not resized for
            // every entry; names and kinds grow by push_back.
            if (size_t(i) >= doc.firstStroke.size()) doc.resizeEntryArrays(size_t(i) + 51);
            doc.names.push_back(kvr::cp1252::toUtf8(name));
            doc.kinds.push_back(kind);
            // Strokes are packed: each entry's first slot is s, the number of strokes read before
            // it.
            doc.firstStroke[size_t(i)] = s;
            doc.strokeCount[size_t(i)] = 0;
            // The store grows to at least 200 slots past s, plus one: s = 150, n = 10 and a store
            // of 155 give 351. A count of 0 or less skips this and reads no strokes.
            if (n > 0 && size_t(s) + size_t(n) > size_t(doc.storeSize()))
                doc.resizeStore(size_t(std::max(s + n, s + 200)) + 1);
            int read = 0;
            // A count larger than the lines left stops at the end; each line is taken whole, so a
            // blank line still counts as a stroke of zeros.
            for (int j = 0; j < n && !in.ended(); ++j) {
                const std::string_view line = in.line();
                double v[4] = {0, 0, 0, 0};
                size_t start = 0;
                // Only the first four comma-separated fields are read: 1,2 gives 1,2,0,0, and text
                // after a fourth comma is ignored.
                for (int f = 0; f < 4; ++f) {
                    const size_t comma = line.find(',', start);
                    v[f] = fieldValue(line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                          : comma - start));
                    if (comma == std::string_view::npos) break;
                    start = comma + 1;
                }
                const size_t slot = size_t(s + j);
                doc.strokeX1[slot] = v[0];
                doc.strokeY1[slot] = v[1];
                doc.strokeX2[slot] = v[2];
                doc.strokeY2[slot] = v[3];
                ++read;
            }
            // The count stored is the number read, not n; if fieldValue raises inside the loop,
            // the entry stays with the 0 set above.
            doc.strokeCount[size_t(i)] = read;
            s += read;
        }
    } catch (const kvr::rt::Error& e) {
        outcome.error = e.number();
        outcome.description = e.what();
    }
    // tailFeature is the last entry's index, -1 for an empty file; no entry is shown after a read.
    doc.tailFeature = doc.entryCount() - 1;
    doc.shownFeature = -1;
    return outcome;
}

std::string formatSymbolFile(const EditorDocument& doc) {
    std::string text;
    // The reserve is an estimate of 48 bytes per stroke and 24 per entry.
    text.reserve(size_t(doc.nextFreeSlot()) * 48 + size_t(doc.entryCount()) * 24);
    for (int i = 0; i < doc.entryCount(); ++i) {
        text += '"';
        text += FeatFile::kindPrefix(doc.isLine(i));
        text += doc.names[size_t(i)];
        text += "\"\r\n";
        // Only the slots first..first+n-1 of each entry are written, so a store slot outside every
        // entry's range never reaches the file.
        const int32_t n = doc.strokeCount[size_t(i)];
        text += FeatFile::symbolCountLine(n);
        text += "\r\n";
        const int32_t first = doc.firstStroke[size_t(i)];
        for (int32_t k = first; k < first + n; ++k)
            FeatFile::appendSymbolStrokeLine(text, doc.strokeX1[size_t(k)], doc.strokeY1[size_t(k)],
                                             doc.strokeX2[size_t(k)], doc.strokeY2[size_t(k)]);
    }
    // Names are held as UTF-8; the text is converted only when some byte is not ASCII, since ASCII
    // is the same in both encodings.
    if (!kvr::cp1252::isAscii(text)) text = kvr::cp1252::fromUtf8(text);
    return text;
}

// A read error is ignored here: the names parsed before it are returned, their prefixes already
// removed.
std::vector<std::string> namesInFile(std::string_view bytes) {
    EditorDocument d;
    parseSymbolFile(bytes, d);
    return d.names;
}

std::string mergedSymbolFile(std::string_view current, std::string_view other, int* appended) {
    std::vector<std::string> known;
    // Names are compared after LCase, so letter case is ignored; parse errors in either text are
    // ignored and the entries read before them are used.
    for (const std::string& n : namesInFile(current)) known.push_back(kvr::rt::LCase(n));
    EditorDocument add;
    parseSymbolFile(other, add);
    EditorDocument out;
    for (int i = 0; i < add.entryCount(); ++i) {
        const std::string key = kvr::rt::LCase(add.names[size_t(i)]);
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        // An appended name counts from now on: a second entry of it is not appended.
        known.push_back(key);
        const std::vector<Stroke> strokes = add.strokesOf(i);
        // Each new entry starts at out's next free slot and gets its strokes copied there, so out
        // holds only the new entries, packed, and only out is formatted.
        const int k = out.appendEntry(add.names[size_t(i)], add.kinds[size_t(i)], out.nextFreeSlot());
        std::vector<RowValues> none;
        out.storeRows(k, none, add.isLine(i));
        int32_t slot = out.firstStroke[size_t(k)];
        // Room for the copied strokes is made before the loop writes them.
        out.ensureSlot(slot + int32_t(strokes.size()), 100);
        for (const Stroke& st : strokes) {
            out.strokeX1[size_t(slot)] = st.x1;
            out.strokeY1[size_t(slot)] = st.y1;
            out.strokeX2[size_t(slot)] = st.x2;
            out.strokeY2[size_t(slot)] = st.y2;
            ++slot;
        }
        out.strokeCount[size_t(k)] = int32_t(strokes.size());
    }
    // Receives the number of new entries, 0 when every name was already known.
    if (appended) *appended = out.entryCount();
    std::string result(current);
    // A line end goes between the texts only when something is appended and current does not
    // already end in CR or LF; current is copied as it is, never re-formatted.
    if (out.entryCount() > 0 && !result.empty() && result.back() != '\n' && result.back() != '\r') result += "\r\n";
    result += formatSymbolFile(out);
    return result;
}

// Bytes are checked unsigned, so UTF-8 letters at 0x80 and above pass; a double quote would end
// the name when read back, and a CR or LF would split its line.
bool isStorableName(std::string_view name) {
    for (unsigned char c : name)
        if (c == '"' || c < 0x20 || c == 0x7F) return false;
    return true;
}

namespace {

// The file error of a failed read or write, naming the file: the file error
// box names it in its title, and an error that box does not know (such as
// "Permission denied" for a write-protected file) goes to the general error
// box, which shows only the description.
[[noreturn]] void raiseForFile(int err, const std::string& file) {
    const int32_t n = kvr::rt::numberFromErrno(err);
    throw kvr::rt::Error(n, kvr::rt::standardDescription(n) + ": " + file);
}

std::string readBytesOrRaise(const std::string& file) {
    // An empty name is refused as a bad file name before any file call.
    if (file.empty()) throw kvr::rt::Error(kvr::rt::BadFileName, kvr::rt::standardDescription(kvr::rt::BadFileName));
    std::string bytes;
    // The read reports failure as an errno-style code, which raiseForFile turns into a runtime
    // error naming the file.
    const int err = kvr::io::readWholeFile(kvr::rt::resolvePath(file), bytes);
    if (err != 0) raiseForFile(err, file);
    return bytes;
}

void writeOrRaise(const std::string& file, std::string_view bytes) {
    if (file.empty()) throw kvr::rt::Error(kvr::rt::BadFileName, kvr::rt::standardDescription(kvr::rt::BadFileName));
    const int err = kvr::io::replaceFileContents(kvr::rt::resolvePath(file), bytes);
    if (err != 0) raiseForFile(err, file);
}

}  // namespace

bool readFeatureFile(const std::string& file, EditorDocument& doc) {
    // The hourglass object lives until the function returns.
    const kvr::ui::HourglassCursor hourglass;
    // Emptied first, so a file that cannot be read leaves the document empty.
    doc.makeEmpty();
    Errors::StepRunner run = Errors::StepRunner::forFile(file, EditorTitle);
    std::string bytes;
    bool read = false;
    // read is set only when the lambda finishes, so a failed read returns false below.
    run.step([&] {
        bytes = readBytesOrRaise(file);
        read = true;
    });
    if (!read) return false;
    // Parse errors arrive in the outcome rather than as a step and go to the file error box with
    // this file's name; the entries read before the error stay.
    const ReadOutcome outcome = parseSymbolFile(bytes, doc);
    if (outcome.error == 0) return true;
    Errors::HandleFileError({outcome.error, outcome.description, 0}, file, EditorTitle);
    return false;
}

bool saveFeatureFile(const std::string& file, const EditorDocument& doc) {
    const kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run = Errors::StepRunner::forFile(file, EditorTitle);
    std::string bytes;
    // Formatting is its own step, so a formatting error stops the save before anything is written.
    if (!run.step([&] { bytes = formatSymbolFile(doc); })) return false;
    bool written = false;
    run.step([&] {
        writeOrRaise(file, bytes);
        written = true;
    });
    return written;
}

bool mergeFeatureFile(const std::string& file, const std::string& other) {
    const kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run = Errors::StepRunner::forFile(file, EditorTitle);
    std::string current, added;
    bool read = false;
    run.step([&] {
        current = readBytesOrRaise(file);
        read = true;
    });
    if (!read) return false;
    read = false;
    // The runner now names other, so a failed read of it is reported for that file.
    run.setFileName(other);
    run.step([&] {
        added = readBytesOrRaise(other);
        read = true;
    });
    if (!read) return false;
    // other is parsed in full before anything is written: an error in it refuses the whole merge
    // instead of appending the entries before the error. current is not checked.
    EditorDocument check;
    const ReadOutcome outcome = parseSymbolFile(added, check);
    if (outcome.error != 0) {
        Errors::HandleFileError({outcome.error, outcome.description, 0}, other, EditorTitle);
        return false;
    }
    // The name goes back to file, so a write error names the file being replaced.
    run.setFileName(file);
    const std::string merged = mergedSymbolFile(current, added);
    bool written = false;
    run.step([&] {
        writeOrRaise(file, merged);
        written = true;
    });
    return written;
}

}  // namespace symbol_editor
