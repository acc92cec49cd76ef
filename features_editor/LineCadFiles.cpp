/*
 * Reads and writes LineCad line-style files. Each entry is a header line (marker character, name,
 * comma, description), then a stroke count, then that many lines of four comma-separated numbers.
 * ReadLineCadEntries reads the raw entries with their file positions and the file's bytes.
 * ReadCadLineStyles appends the kept entries to the symbol tables. ReadLineCadFile fills a
 * CadStyleTable whose parallel arrays and rows are kept in step. SaveLineCadFile checks every row,
 * writes CP-1252 text through a staged file set, reads it back and only then commits.
 * DeleteLineCadEntry removes one row and its header.
 */
#include "LineCadFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "Errors.h"
#include "FileSet.h"
#include "Interaction.h"
#include "FileNamedErrors.h"
#include "LIB_FILE.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_Autocad {

namespace {

// Gives the text before the first comma, or the whole line when there is none.
std::string beforeComma(const std::string& line) {
    const size_t comma = line.find(',');
    return comma == std::string::npos ? line : line.substr(0, comma);
}

// The first `most` fields of a line split at its commas (empty fields kept).
std::vector<std::string> splitAtCommas(const std::string& line, size_t most) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < most) {
        const size_t comma = line.find(',', start);
        // Empty fields are kept and anything after the most-th field is dropped; for example,
        // "1,,3,4,5" with most 4 gives "1", "", "3", "4".
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

}  // namespace

namespace {

// Reads one entry from where the file stands: the name line, the count and
// as many stroke lines as it announces (0 for those past the end).
void readEntry(kvr::rt::SeqFile& f, LineCadEntry& e) {
    // The entry is reset so that nothing carries over from the previous one.
    e = LineCadEntry{};
    e.begin = f.position();
    e.name = beforeComma(f.inputText());
    e.count = kvr::rt::CInt(f.inputNumber());
    for (int s = 0; s < e.count; ++s) {
        std::array<float, 4> row{};
        // Values past the end of the file read as 0, so a cut-short entry still holds count rows.
        for (float& v : row) v = f.eof() ? 0.0f : static_cast<float>(f.inputNumber());
        e.strokes.push_back(row);
    }
    e.end = f.position();
    // An entry is kept only if it has strokes and a name that is not blank after its first
    // character; a bare "-" is dropped.
    e.kept = e.count > 0 && !kvr::rt::Trim(e.name.size() > 1 ? e.name.substr(1) : std::string()).empty();
}

}  // namespace

bool ReadLineCadEntries(const std::string& fileName, std::vector<LineCadEntry>& entries, std::string& bytes) {
    entries.clear();
    bytes.clear();
    std::error_code ec;
    // A missing or non-regular file returns false with both outputs empty.
    if (fileName.empty() || !std::filesystem::is_regular_file(kvr::rt::resolvePath(fileName), ec)) return false;
    const kvr::ui::HourglassCursor busy;
    kvr::rt::SeqFile f;
    Errors::StepRunner run("Reading Cad Feature Definitions");
    bool whole = run.step([&] {
        f.open(fileName, kvr::rt::FileMode::Input);
        bytes = kvr::rt::readFileBytes(fileName);
    });
    // The entries are read only when opening and reading the bytes both succeeded.
    whole = whole && run.step([&] {
        while (!f.eof()) {
            LineCadEntry e;
            readEntry(f, e);
            entries.push_back(std::move(e));
        }
    });
    // The bytes must be those the entries were read from.
    if (!whole || run.anyFailure() || run.lastAnswer() || static_cast<int64_t>(bytes.size()) != f.length()) {
        // Any failure leaves both the entries and the bytes empty, so a caller never holds one
        // without the other.
        entries.clear();
        bytes.clear();
        return false;
    }
    return true;
}

void ReadCadLineStyles(const std::string& fileName, std::vector<std::string>& styleNames, int32_t& lastStyle,
                       FeatFile::FeatureSymbolTables& t) {
    // lastStyle ends at the number of entries appended minus one, so -1 means none were appended.
    lastStyle = -1;
    styleNames.clear();
    if (fileName.empty() || !LIB_FILE::fileExists(fileName)) return;
    const kvr::ui::HourglassCursor busy;
    int r = 0;
    // r is the last stroke row in use (the sum of the counts of definitions 1 to lastfeat, with
    // negative counts taken as 0); new strokes go from r + 1.
    for (int k = 1; k <= t.lastfeat && k < static_cast<int>(t.LinesPerFeatureDef.size()); ++k)
        r += std::max<int>(0, t.LinesPerFeatureDef[static_cast<size_t>(k)]);
    kvr::rt::SeqFile f;
    Errors::StepRunner run("Reading Cad Feature Definitions");
    if (!run.step(namingFile(fileName, [&] { f.open(fileName, kvr::rt::FileMode::Input); }))) return;
    // An entry cut short by an error is not kept: the names handed back and
    // the definitions appended stay in step. Entries that are not kept leave
    // nothing behind.
    run.step(namingFile(fileName, [&] {
        while (!f.eof()) {
            LineCadEntry e;
            readEntry(f, e);
            if (!e.kept) continue;
            // The new definition goes right after lastfeat; the name and count tables grow 100
            // ahead of need.
            const size_t k = static_cast<size_t>(t.lastfeat) + 1;
            if (k >= t.FeatureDefNames.size()) t.FeatureDefNames.resize(k + 100);
            if (k >= t.LinesPerFeatureDef.size()) t.LinesPerFeatureDef.resize(k + 100);
            // Rows up to r + size are written, so the stroke table grows 200 beyond that when it
            // would fall short.
            if (static_cast<size_t>(r) + e.strokes.size() >= t.FeatureDefLines.size())
                t.FeatureDefLines.resize(static_cast<size_t>(r) + e.strokes.size() + 200);
            for (const auto& stroke : e.strokes) {
                ++r;
                auto& row = t.FeatureDefLines[static_cast<size_t>(r)];
                for (size_t c = 0; c < 4; ++c) row[c] = stroke[c];
            }
            // The name is stored as read, up to the comma and with its marker.
            t.FeatureDefNames[k] = e.name;
            t.LinesPerFeatureDef[k] = e.count;
            t.lastfeat = static_cast<int>(k);
            ++lastStyle;
            styleNames.push_back(e.name);
        }
    }));
}

// Skips the marker character and stops at the first comma; for example, "-Dash,long dash" gives
// "Dash". Headers shorter than two characters give "".
std::string headerName(const std::string& header) {
    const size_t comma = header.find(',');
    if (header.size() < 2) return {};
    return comma == std::string::npos ? header.substr(1) : header.substr(1, comma >= 1 ? comma - 1 : 0);
}

// Everything after the first comma, commas included, or "" when there is none.
std::string headerDescription(const std::string& header) {
    const size_t comma = header.find(',');
    return comma == std::string::npos ? std::string() : header.substr(comma + 1);
}

// Gives the first header, up to LastStyleIndex and within the vector, whose name equals name;
// skipEmpty passes over cleared headers. Returns -1 when nothing matches.
int CadStyleTable::entryOf(const std::string& name, bool skipEmpty) const {
    const int last = std::min<int>(LastStyleIndex, static_cast<int>(StyleHeaders.size()) - 1);
    for (int k = 0; k <= last; ++k) {
        const std::string& h = StyleHeaders[static_cast<size_t>(k)];
        if (skipEmpty && h.empty()) continue;
        if (headerName(h) == name) return k;
    }
    return -1;
}

void CadStyleTable::updateDescriptionWidth() { descriptionWidth = rows.size() < 11 ? 4950 : 4750; }

bool ReadLineCadFile(const std::string& fileName, CadStyleTable& t) {
    const kvr::ui::HourglassCursor busy;
    t.rows.clear();
    kvr::rt::SeqFile f;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Read KVR LineCad File");
    if (!run.step([&] { f.open(fileName, kvr::rt::FileMode::Input); })) return false;
    int e = 0;
    int r = 0;
    // Each entry is read whole before it joins the table, so an error (and a
    // retry that reads on from where it stopped) never leaves rows and
    // entries out of step.
    const bool whole = run.step(namingFile(fileName, [&] {
        while (!f.eof()) {
            std::string line;
            while (line.empty() && !f.eof()) line = f.inputText();
            if (line.empty()) break;
            // A negative count is taken as 0.
            const int announced = std::max<int>(0, kvr::rt::CInt(f.inputNumber()));
            // StyleFirstStroke and StyleStrokeCount are int16_t, so a total beyond 32767 is
            // refused as an overflow before anything is stored.
            if (r + announced > 32767) throw kvr::rt::Error(6, "Overflow");
            std::vector<std::array<double, 4>> strokes;
            // A file that ends early gives fewer strokes than announced; n counts only those
            // actually read.
            for (int k = 0; k < announced && !f.eof(); ++k) {
                const std::vector<std::string> fields = splitAtCommas(f.lineInput(), 4);
                std::array<double, 4> row{};
                // Missing fields stay 0.
                for (size_t i = 0; i < fields.size(); ++i) row[i] = kvr::rt::Val(fields[i]);
                strokes.push_back(row);
            }
            const int n = static_cast<int>(strokes.size());
            // The three header arrays grow together, 51 past the entry index.
            if (static_cast<size_t>(e) >= t.StyleHeaders.size()) {
                t.StyleHeaders.resize(static_cast<size_t>(e) + 51);
                t.StyleFirstStroke.resize(static_cast<size_t>(e) + 51);
                t.StyleStrokeCount.resize(static_cast<size_t>(e) + 51);
            }
            if (static_cast<size_t>(r + n) > t.StrokeX1.size()) {
                // Each of the four coordinate arrays gets at least 200 rows of room past r.
                const size_t size = static_cast<size_t>(std::max(r + 200, r + n)) + 1;
                t.StrokeX1.resize(size);
                t.StrokeY1.resize(size);
                t.StrokeX2.resize(size);
                t.StrokeY2.resize(size);
            }
            for (int k = 0; k < n; ++k) {
                const size_t row = static_cast<size_t>(r + k);
                t.StrokeX1[row] = strokes[static_cast<size_t>(k)][0];
                t.StrokeY1[row] = strokes[static_cast<size_t>(k)][1];
                t.StrokeX2[row] = strokes[static_cast<size_t>(k)][2];
                t.StrokeY2[row] = strokes[static_cast<size_t>(k)][3];
            }
            t.StyleFirstStroke[static_cast<size_t>(e)] = static_cast<int16_t>(r);
            t.StyleHeaders[static_cast<size_t>(e)] = line;
            t.StyleStrokeCount[static_cast<size_t>(e)] = static_cast<int16_t>(n);
            t.rows.push_back({headerName(line), headerDescription(line)});
            r += n;
            ++e;
        }
    }));
    // An empty file leaves LastStyleIndex at -1.
    t.LastStyleIndex = static_cast<int16_t>(e - 1);
    t.updateDescriptionWidth();
    return whole && !run.left();
}

// Returns the first reason that applies, or "" when the text can be stored. A comma matters only
// in a name, because the header's name ends at its first comma. The CP-1252 round trip catches
// characters that the conversion cannot keep.
std::string unstorableReason(const std::string& text, bool isName) {
    if (text.find('"') != std::string::npos) return "it holds a double quote (\")";
    if (text.find_first_of("\r\n") != std::string::npos) return "it holds a line break";
    if (isName && text.find(',') != std::string::npos) return "it holds a comma";
    if (kvr::cp1252::toUtf8(kvr::cp1252::fromUtf8(text)) != text)
        return "it holds a character that a LineCad file cannot hold";
    return {};
}

bool SaveLineCadFile(const std::string& fileName, CadStyleTable& t, bool keepMarkers) {
    // An empty file name returns false without a message.
    if (fileName.empty()) return false;
    namespace fs = std::filesystem;
    // The rows as they go into the file, each checked against what the file
    // can hold before anything is written.
    struct Written {
        std::string name, description;
        std::vector<std::string> strokes;
    };
    std::vector<Written> rows;
    std::string text;
    // Every row is checked before any file is touched; the first value that cannot be stored stops
    // the save with a message.
    for (const CadStyleRow& row : t.rows) {
        for (const auto& [value, isName] : {std::pair{&row.name, true}, std::pair{&row.description, false}}) {
            const std::string why = unstorableReason(*value, isName);
            if (why.empty()) continue;
            kvr::ui::msgBox("The line styles were not saved to " + fileName + ": the " +
                                (isName ? "name" : "description") + " of the style \"" + row.name + "\" cannot be " +
                                "written to a LineCad file, because " + why + "." + "\r\n" +
                                "Rename it and save again; the file has not been changed.",
                            kvr::ui::vbExclamation, "Save KVR LineCad File");
            return false;
        }
        const int k = t.entryOf(row.name);
        // A row with no matching header is left out of the file without a word.
        if (k < 0) continue;
        const std::string& header = t.StyleHeaders[static_cast<size_t>(k)];
        // With keepMarkers, the old header's first character is kept; otherwise, or for an empty
        // header, '-' is used.
        const char marker = keepMarkers && !header.empty() ? header[0] : '-';
        Written w{row.name, row.description, {}};
        // For example, name Dash with description "long dash" is written as "-Dash,long dash" in
        // double quotes.
        text += "\"" + std::string(1, marker) + row.name + "," + row.description + "\"\r\n";
        const int n = t.StyleStrokeCount[static_cast<size_t>(k)];
        text += std::to_string(n) + "\r\n";
        for (int s = 0; s < n; ++s) {
            const size_t r = static_cast<size_t>(t.StyleFirstStroke[static_cast<size_t>(k)] + s);
            w.strokes.push_back(kvr::rt::CStr(t.StrokeX1[r]) + "," + kvr::rt::CStr(t.StrokeY1[r]) + "," +
                                kvr::rt::CStr(t.StrokeX2[r]) + "," + kvr::rt::CStr(t.StrokeY2[r]));
            text += w.strokes.back() + "\r\n";
        }
        rows.push_back(std::move(w));
    }
    // The text is converted to CP-1252 once, after all checks have passed.
    const std::string bytes = kvr::cp1252::fromUtf8(text);

    const kvr::ui::HourglassCursor busy;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName, "Save KVR LineCad File");
    const bool written = run.step([&] {
        run.setFileName(fileName);
        const fs::path target = kvr::io::replacementTarget(kvr::rt::resolvePath(fileName));
        const fs::path backup = target.string() + ".bak";
        const auto refuse = [&](int err, const fs::path& file) {
            run.setFileName(file.string());
            kvr::rt::raiseFromErrno(err);
        };
        std::error_code ec;
        kvr::io::FileSet set;
        // An existing file is staged as the .bak copy in the same set as the new file.
        if (fs::exists(target, ec)) {
            // A write-protected file is refused before anything changes.
            if ((fs::status(target).permissions() & fs::perms::owner_write) == fs::perms::none)
                throw kvr::rt::Error(75, "Path/File access error");
            // The old file becomes the back-up in the same commit.
            std::string old;
            if (const int err = kvr::io::readWholeFile(target, old)) refuse(err, target);
            if (const int err = set.stageBytes(backup, old)) refuse(err, backup);
        }
        fs::path staged;
        if (const int err = set.stageBytes(target, bytes, &staged)) refuse(err, target);
        // The new file read back before it replaces the old one.
        CadStyleTable back;
        // The staged file is read back and compared with the rows row by row (name, description,
        // stroke count); on a mismatch the set is discarded, so the old file stays in place.
        bool same = ReadLineCadFile(staged.string(), back) && back.rows.size() == rows.size();
        for (size_t i = 0; same && i < rows.size(); ++i) {
            const int k = back.entryOf(back.rows[i].name);
            same = back.rows[i].name == rows[i].name && back.rows[i].description == rows[i].description && k >= 0 &&
                   back.StyleStrokeCount[static_cast<size_t>(k)] == static_cast<int>(rows[i].strokes.size());
        }
        if (!same) {
            set.discard();
            throw kvr::rt::Error(kvr::rt::DeviceIOError, "The new file did not read back as written");
        }
        const kvr::io::FileSet::Result done = set.commit();
        // A failed commit is reported against the file that failed.
        if (!done.committed) refuse(done.error, done.failed);
    });
    return written && !run.left();
}

bool DeleteLineCadEntry(int32_t itemIndex, CadStyleTable& t) {
    // itemIndex is a 1-based row number.
    if (itemIndex < 1 || itemIndex > static_cast<int32_t>(t.rows.size())) return false;
    const int j = t.entryOf(t.rows[static_cast<size_t>(itemIndex - 1)].name, true);
    if (j < 0) return false;
    // Headers, first strokes and counts shift down one place; the stroke coordinates are not
    // moved, so each shifted entry keeps its stroke rows.
    for (int k = j; k < t.LastStyleIndex; ++k) {
        t.StyleHeaders[static_cast<size_t>(k)] = t.StyleHeaders[static_cast<size_t>(k + 1)];
        t.StyleFirstStroke[static_cast<size_t>(k)] = t.StyleFirstStroke[static_cast<size_t>(k + 1)];
        t.StyleStrokeCount[static_cast<size_t>(k)] = t.StyleStrokeCount[static_cast<size_t>(k + 1)];
    }
    t.rows.erase(t.rows.begin() + (itemIndex - 1));
    --t.LastStyleIndex;
    return true;
}

}  // namespace Lib_Autocad
