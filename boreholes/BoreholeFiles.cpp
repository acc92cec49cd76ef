/*
 * Reads and writes a borehole set of up to three text files sharing one stem. The borehole file
 * holds the materials and each borehole's layers. An optional triangle file holds strata, per-row
 * stratum depths and thicknesses, and triangles; an optional model file holds points and
 * triangles. readBoreholeFiles reads the files in that order into one BoreholeTable, checking each
 * file's header line and running each parsing step through Errors::StepRunner, with atLine adding
 * the file and line to any error. One progress display spans all the files' sizes, and a cancel
 * ends the read with false. saveBoreholeFiles first refuses text that would not read back, builds
 * the borehole and triangle texts in memory, then puts them in place in one FileSet commit.
 */
#include "BoreholeFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "LineCursor.h"
#include "Errors.h"
#include "FileSet.h"
#include "PathLayer.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"

namespace boreholes {

using kvr::rt::Trim;

namespace {

constexpr const char* ReadTitle = "Read Boreholes";
constexpr const char* SaveTitle = "save Boreholes";
constexpr std::string_view BhfHeader = ";KVR Borehole File V1.0";
constexpr std::string_view BhtHeader = ";KVR Borehole Triangle File V1.0";
constexpr std::string_view BhmHeader = ";KVR Borehole Model File V1.0";

bool startsNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && kvr::rt::equalsNoCase(text.substr(0, head.size()), head);
}

std::string leftTrimmed(const std::string& s) { return kvr::rt::LTrim(s); }

// Splits on every comma, with no quote handling, and trims each field. Slot 0 is an empty
// placeholder so fields count from 1, and the result always holds at least two entries: "4.5,
// 2,,7" gives "", "4.5", "2", "", "7".
std::vector<std::string> splitPlain(std::string_view line) {
    std::vector<std::string> f(1);
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        f.push_back(Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return f;
}

// A field the line does not have reads as empty text.
std::string fieldOf(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

// Runs a step on the data of the line last read; an error it raises names
// the file and the line.
template <class F>
auto atLine(const std::string& path, const LineCursor& cur, F&& f) {
    // Captures path and cursor by reference, so it must run while both still exist; every use here
    // runs it at once. The error keeps its number, and the line number is the cursor's at the
    // moment the error is caught.
    return [&path, &cur, f = std::forward<F>(f)]() mutable {
        try {
            f();
        } catch (const kvr::rt::Error& e) {
            kvr::rt::raise(e.number(), path + ", line " + std::to_string(cur.lineNumber()) + ": " + e.description());
        }
    };
}

// Val and then CInt, for material and index numbers.
int16_t wholeField(const std::string& text) { return kvr::rt::CInt(kvr::rt::Val(text)); }

int64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(kvr::rt::resolvePath(path), ec);
    // A file that cannot be sized counts 0 toward the progress total.
    return ec ? 0 : int64_t(size);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(kvr::rt::resolvePath(path), ec);
}

// Begins the progress display and the status line's simple style, and puts
// both back whichever way the read ends.
class ReadDisplay {
public:
    ReadDisplay(kvr::ui::KVR_Progometer& progress, kvr::ui::StatusLine& status, int64_t total)
        : progress_(progress), status_(status), total_(double(total)) {
        status_.setStyle(1);
        status_.setSimpleText("Reading borehole file.");
        status_.Refresh();
        progress_.start();
    }
    ~ReadDisplay() {
        progress_.finish();
        status_.setSimpleText("");
        status_.setStyle(0);
        status_.Refresh();
    }
    void step(const std::string& text) {
        status_.setSimpleText(text);
        status_.Refresh();
    }
    // Shows the whole percentage when it grew; true when the user cancelled then.
    bool show(int64_t before, size_t position) {
        // before is the size of the files already read. Example: a 1000-byte borehole file and a
        // 3000-byte triangle file give a total of 4000; at position 1000 in the triangle file,
        // (1000 + 1000) × 100 / 4000 = 50. The cancel flag is read only when the percentage grows,
        // and with a total of 0 nothing is shown.
        if (total_ <= 0) return false;
        const int p = int(std::lround((double(before) + double(position)) * 100.0 / total_));
        if (p <= last_) return false;
        last_ = p;
        progress_.setPercentDone(p);
        return progress_.Cancel();
    }
    // Read at section ends, where no percentage step may have come.
    bool cancelled() const { return progress_.Cancel(); }

private:
    kvr::ui::KVR_Progometer& progress_;
    kvr::ui::StatusLine& status_;
    double total_;
    int last_ = 0;
};

void invalidHeader(const std::string& path, const char* kind) {
    kvr::ui::msgBox(path + " is not a valid " + kind + ".", kvr::ui::vbCritical | kvr::ui::vbOKOnly, ReadTitle);
}

// Reads a whole file into `cur` and checks its first line: false after the
// read was left, or after the invalid-header message (`badHeader` then set).
bool openWithHeader(const std::string& path, std::string_view header, const char* kind,
                    Errors::StepRunner& runner, LineCursor& cur, bool& badHeader) {
    std::string bytes;
    badHeader = false;
    // A failed read has already been reported by the runner; badHeader stays false, so the caller
    // leaves its table alone.
    if (!runner.step([&] { bytes = kvr::rt::readFileBytes(path); })) return false;
    cur = LineCursor(std::move(bytes));
    std::string line;
    cur.next(line);
    // The header is matched as a case-blind prefix, so text after it on the line is allowed.
    if (startsNoCase(line, header)) return true;
    invalidHeader(path, kind);
    badHeader = true;
    return false;
}

// The six numbers of a triangle line (each only when present).
void triangleNumbers(const std::vector<std::string>& f, BoreholeTriangle& tri) {
    // Fields 1 to 3 go to a and fields 4 to 6 to b. A field the line lacks leaves its number as it
    // was.
    for (size_t c = 0; c < 3; ++c) {
        if (f.size() > c + 1) tri.a[c] = kvr::rt::CLng(kvr::rt::Val(f[c + 1]));
        if (f.size() > c + 4) tri.b[c] = kvr::rt::CLng(kvr::rt::Val(f[c + 4]));
    }
}

// Reads the [materials], [depths] and [triangles] sections in that order. before is the borehole
// file's size, used for the progress.
bool readTriangleFile(const std::string& path, int64_t before, BoreholeTable& t, std::vector<MaterialItem>& materials,
                      ReadDisplay& display, Errors::StepRunner& runner) {
    display.step("Reading borehole triangle file.");
    LineCursor cur;
    bool badHeader = false;
    if (!openWithHeader(path, BhtHeader, "borehole triangle file", runner, cur, badHeader)) {
        // Only a bad header drops the triangles; a failed read leaves them.
        if (badHeader) t.triangles.clear();
        return false;
    }
    std::string line;
    // Skips everything up to the [materials] heading.
    while (cur.next(line) && !startsNoCase(leftTrimmed(line), "[materials]")) {}
    cur.nextData(line);  // the declared stratum count only sizes the table
    t.strata.clear();
    line.clear();
    // Stratum lines run to the next heading, and blank and ;-comment lines are skipped. Each
    // line's fields 1 and 2 are the material and index numbers.
    while (cur.next(line)) {
        line = leftTrimmed(line);
        if (!line.empty() && line[0] == '[') break;
        if (line.empty() || line[0] == ';') continue;
        const auto f = splitRecord(line);
        BoreholeStratum s;
        if (!runner.step(atLine(path, cur, [&] {
                if (f.size() > 1) s.material = wholeField(f[1]);
                if (f.size() > 2) s.index = wholeField(f[2]);
            })))
            return false;
        t.strata.push_back(s);
        line.clear();
    }
    // linkStrata is given the materials read from the borehole file.
    linkStrata(t, materials);
    const size_t strataCount = t.strata.size();
    // Every row gets one depth and one thickness per stratum, zeroed before the [depths] lines
    // fill them.
    for (auto& r : t.rows) {
        r.stratumDepth.assign(strataCount, 0.0);
        r.stratumThickness.assign(strataCount, 0.0);
    }
    // The held line is tested before reading, so a heading that ended the stratum loop is found
    // rather than read past.
    while (!startsNoCase(leftTrimmed(line), "[depths]") && cur.next(line)) {}
    if (!runner.step(atLine(path, cur, [&] {
            std::string values;
            // The first data line under [depths] holds the largest stratum depth and thickness.
            // Without it the read stops with a past-end error.
            if (!cur.nextData(values)) kvr::rt::raise(kvr::rt::InputPastEndOfFile);
            const auto f = splitPlain(values);
            t.maxStratumDepth = kvr::rt::Val(fieldOf(f, 1));
            t.maxStratumThickness = kvr::rt::Val(fieldOf(f, 2));
        })))
        return false;
    // The lines then come in pairs per table row, from row 1: depths, then thicknesses. k moves on
    // after every second line, so three rows take six lines. A heading or the last row ends the
    // loop, and values past the stratum count are ignored.
    int32_t k = 1;
    bool firstOfPair = true;
    line.clear();
    while (k <= t.pointCount() && cur.nextData(line)) {
        if (line[0] == '[') break;
        const auto f = splitPlain(line);
        auto& target = firstOfPair ? t.row(k).stratumDepth : t.row(k).stratumThickness;
        if (!runner.step(atLine(path, cur, [&] {
                for (size_t s = 1; s < f.size() && s <= strataCount; ++s) target[s - 1] = kvr::rt::Val(f[s]);
            })))
            return false;
        if (!firstOfPair) ++k;
        firstOfPair = !firstOfPair;
        // A cancel seen at a percentage step ends the read with false.
        if (display.show(before, cur.position())) return false;
        line.clear();
    }
    if (display.cancelled()) return false;
    while (!startsNoCase(leftTrimmed(line), "[triangles]") && cur.next(line)) {}
    cur.nextData(line);  // the declared triangle count only sizes the table
    t.triangles.clear();
    bool triangleLine = true;
    // Triangle lines alternate: six corner numbers, then one true/false flag per stratum for the
    // triangle just added.
    while (cur.nextData(line)) {
        const auto f = splitPlain(line);
        if (triangleLine) {
            BoreholeTriangle tri;
            tri.strata.assign(strataCount, false);
            if (!runner.step(atLine(path, cur, [&] { triangleNumbers(f, tri); }))) return false;
            t.triangles.push_back(std::move(tri));
        } else {
            auto& flags = t.triangles.back().strata;
            for (size_t s = 1; s < f.size() && s <= strataCount; ++s) {
                bool value = false;
                if (!runner.step(atLine(path, cur, [&] { value = booleanField(f[s]); }))) return false;
                flags[s - 1] = value;
            }
        }
        triangleLine = !triangleLine;
        if (display.show(before, cur.position())) return false;
    }
    return true;
}

// Reads a [points] section of coordinate and depth line pairs, then a [triangles] section of
// number and flag line pairs. before is the size of the two files read earlier.
bool readModelFile(const std::string& path, int64_t before, BoreholeTable& t, ReadDisplay& display,
                   Errors::StepRunner& runner) {
    display.step("Reading borehole model file.");
    LineCursor cur;
    bool badHeader = false;
    if (!openWithHeader(path, BhmHeader, "borehole model file", runner, cur, badHeader)) {
        if (badHeader) {
            t.modelPoints.clear();
            t.modelTriangles.clear();
        }
        return false;
    }
    std::string line;
    bool found = false;
    while (cur.next(line))
        if (startsNoCase(line, "[points]")) {
            found = true;
            break;
        }
    // The line after the [points] heading is read and dropped. No heading, or nothing after it,
    // stops the read with a past-end error.
    if (!runner.step(atLine(path, cur, [&] {
            if (!found || !cur.nextData(line)) kvr::rt::raise(kvr::rt::InputPastEndOfFile);
        })))
        return false;
    t.modelPoints.clear();
    t.modelTriangles.clear();
    const size_t strataCount = t.strata.size();
    // Without a stratum list the values lines size the per-stratum values.
    auto valuesOf = [&](const std::vector<std::string>& f) {
        // splitPlain gives at least two slots, so f.size() - 1 is never below 1. Example: with 3
        // strata, a line of 5 values uses 3; with no strata it uses all 5 and grows the point's
        // depths to 5.
        return strataCount > 0 ? std::min(f.size() - 1, strataCount) : f.size() - 1;
    };
    bool pointLine = true;
    line.clear();
    while (cur.nextData(line)) {
        if (line[0] == '[') break;
        const auto f = splitPlain(line);
        if (!runner.step(atLine(path, cur, [&] {
                if (pointLine) {
                    ModelPoint p;
                    p.x = kvr::rt::Val(fieldOf(f, 1));
                    p.y = kvr::rt::Val(fieldOf(f, 2));
                    p.depth.assign(strataCount, 0.0);
                    t.modelPoints.push_back(std::move(p));
                } else {
                    auto& depth = t.modelPoints.back().depth;
                    const size_t n = valuesOf(f);
                    if (depth.size() < n) depth.resize(n, 0.0);
                    for (size_t s = 1; s <= n; ++s) depth[s - 1] = kvr::rt::Val(f[s]);
                }
            })))
            return false;
        pointLine = !pointLine;
        if (display.show(before, cur.position())) return false;
        line.clear();
    }
    if (display.cancelled()) return false;
    // Unlike the triangle file, the headings here are matched without trimming leading blanks.
    while (!startsNoCase(line, "[triangles]") && cur.next(line)) {}
    cur.nextData(line);  // the declared count only sizes the table
    bool triangleLine = true;
    while (cur.nextData(line)) {
        const auto f = splitPlain(line);
        if (!runner.step(atLine(path, cur, [&] {
                if (triangleLine) {
                    BoreholeTriangle tri;
                    triangleNumbers(f, tri);
                    t.modelTriangles.push_back(std::move(tri));
                } else {
                    auto& flags = t.modelTriangles.back().strata;
                    const size_t n = valuesOf(f);
                    // Flags are sized to at least the stratum count, and unset ones are false.
                    flags.assign(std::max(n, strataCount), false);
                    for (size_t s = 1; s <= n; ++s) flags[s - 1] = booleanField(f[s]);
                }
            })))
            return false;
        triangleLine = !triangleLine;
        if (display.show(before, cur.position())) return false;
    }
    return true;
}

}  // namespace

// Replaces the text after the last dot: site.dat gives site.bhf, site.bht and site.bhm.
FileNames fileNames(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    const std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot + 1);
    FileNames n;
    n.bhf = base + "bhf";
    const std::string stem = n.bhf.substr(0, n.bhf.size() - 3);
    n.bht = stem + "bht";
    n.bhm = stem + "bhm";
    return n;
}

// As in splitPlain, slot 0 is empty and fields count from 1, but a comma inside double quotes does
// not split. A quote with no partner is an ordinary character. Example: 1,"A, B",3 gives "", "1",
// "A, B", "3".
std::vector<std::string> splitRecord(std::string_view line) {
    std::vector<std::string> fields(1);
    std::string current;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close != std::string_view::npos) {
                current.append(line.substr(i, close - i + 1));
                i = close;
                continue;
            }
        }
        if (c == ',') {
            fields.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    fields.push_back(Trim(current));
    // A field that is one quoted text loses its quotes.
    for (size_t i = 1; i < fields.size(); ++i) {
        auto& f = fields[i];
        // A field such as "x"y keeps its quotes, since its second quote is not its last character.
        if (f.size() >= 2 && f.front() == '"' && f.find('"', 1) == f.size() - 1) f = f.substr(1, f.size() - 2);
    }
    return fields;
}

// Blank is false; true and false match in any case; numeric text is true when non-zero; anything
// else raises a type mismatch.
bool booleanField(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    if (kvr::rt::equalsNoCase(t, "true")) return true;
    if (kvr::rt::equalsNoCase(t, "false")) return false;
    if (kvr::rt::IsNumeric(t)) return kvr::rt::Val(t) != 0;
    kvr::rt::raise(kvr::rt::TypeMismatch);
}

// Returns false when a step fails, a header is wrong or the user cancels; the table may then hold
// a partial read.
bool readBoreholeFiles(const std::string& fileName, BoreholeTable& t, std::vector<MaterialItem>& materials,
                       kvr::ui::KVR_Progometer& progress, kvr::ui::StatusLine& status) {
    const FileNames names = fileNames(fileName);
    auto runner = Errors::StepRunner::forFile(names.bhf, ReadTitle);
    std::string bytes;
    if (!runner.step([&] { bytes = kvr::rt::readFileBytes(names.bhf); })) return false;
    LineCursor cur(std::move(bytes));
    std::string line;
    cur.next(line);
    if (!startsNoCase(line, BhfHeader)) {
        invalidHeader(names.bhf, "borehole file");
        // A bad header leaves the rows reset to a single default row, with no boreholes and no
        // triangles.
        t.boreholeCount = 0;
        t.rows.assign(1, BoreholeRow{});
        t.triangles.clear();
        return false;
    }
    const bool hasBht = fileExists(names.bht);
    const bool hasBhm = fileExists(names.bhm);
    const int64_t bhfSize = fileSize(names.bhf);
    const int64_t bhtSize = hasBht ? fileSize(names.bht) : 0;
    // The progress total is the summed size of the files present, so one bar runs across all of
    // them.
    ReadDisplay display(progress, status, bhfSize + bhtSize + (hasBhm ? fileSize(names.bhm) : 0));

    materials.clear();
    if (!runner.step([&] {
            // Material names are the keys of the borehole file's [materials] section, each entered
            // with -1.
            LIB_API::fillListWithIniKeys([&](const std::string& name) { materials.push_back({name, -1}); },
                                         "materials", names.bhf);
        }))
        return false;

    bool found = false;
    while (cur.next(line))
        if (startsNoCase(line, "[boreholes]")) {
            found = true;
            break;
        }
    if (found) {
        display.show(0, cur.position());
        int32_t declaredRows = 0;
        // The line after [boreholes] holds the borehole count in field 1 and the row count in
        // field 2. The row count only sizes the reservation, kept between 100 and 100000.
        if (!runner.step(atLine(names.bhf, cur, [&] {
                std::string counts;
                if (!cur.next(counts)) kvr::rt::raise(kvr::rt::InputPastEndOfFile);
                const auto f = splitPlain(counts);
                t.boreholeCount = kvr::rt::CLng(kvr::rt::Val(fieldOf(f, 1)));
                declaredRows = kvr::rt::CLng(kvr::rt::Val(fieldOf(f, 2)));
            })))
            return false;
        t.rows.assign(1, BoreholeRow{});
        t.rows.reserve(size_t(std::clamp(declaredRows + 20, 100, 100000)));
        // Lets the status line and progress display show before the row loop.
        kvr::ui::interaction().processEvents();
        while (!display.cancelled() && cur.next(line)) {
            if (Trim(line).empty()) continue;
            BoreholeRow r;
            const auto f = splitRecord(line);
            const std::string name = fieldOf(f, 1);
            if (!name.empty()) {
                // A name splits into its leading digits and the rest: 12A gives 12 and A, and BH3
                // gives empty text and BH3.
                const size_t digits = std::min(name.find_first_not_of("0123456789"), name.size());
                r.nameNumber = name.substr(0, digits);
                r.nameText = name.substr(digits);
            }
            const std::string levelField = fieldOf(f, 4);
            int32_t k = 0;
            if (!runner.step(atLine(names.bhf, cur, [&] {
                    r.x = kvr::rt::Val(fieldOf(f, 2));
                    r.y = kvr::rt::Val(fieldOf(f, 3));
                    r.level = kvr::rt::Val(levelField);
                })))
                return false;
            // A note rides in the level field as quoted text right after the number, as the save
            // writes it: 12.5000"soft clay" gives the note soft clay.
            const size_t quote = levelField.find('"');
            if (quote != std::string::npos && !runner.step(atLine(names.bhf, cur, [&] {
                    const size_t close = levelField.find('"', quote + 1);
                    if (close == std::string::npos)
                        kvr::rt::raise(kvr::rt::InvalidCall, "The note of " + name + " has no closing quote.");
                    r.note = levelField.substr(quote + 1, close - quote - 1);
                })))
                return false;
            if (!runner.step(atLine(names.bhf, cur, [&] { k = kvr::rt::CInt(kvr::rt::Val(fieldOf(f, 5))); }))) return false;
            if (!runner.step(atLine(names.bhf, cur, [&] { r.totalDepth = kvr::rt::Val(fieldOf(f, 6)); }))) return false;
            if (!runner.step(atLine(names.bhf, cur, [&] { r.trialPit = booleanField(fieldOf(f, 7)); }))) return false;
            // Field 5 is the layer count. That many layer lines follow, each holding material,
            // index and depth; the end of the file stops the layers early.
            for (int32_t j = 0; j < k; ++j) {
                if (!cur.next(line)) break;
                const auto lf = splitPlain(line);
                BoreholeLayer layer;
                if (!runner.step(atLine(names.bhf, cur, [&] {
                        layer.material = wholeField(fieldOf(lf, 1));
                        layer.index = wholeField(fieldOf(lf, 2));
                        layer.depth = kvr::rt::Val(fieldOf(lf, 3));
                    })))
                    return false;
                r.layers.push_back(layer);
            }
            t.rows.push_back(std::move(r));
            // A cancel ends the loop, and the check below then returns false.
            if (display.show(0, cur.position())) break;
        }
    }
    // The declared borehole count is kept between 0 and the number of rows read.
    t.boreholeCount = std::clamp(t.boreholeCount, 0, t.pointCount());
    // Rows are sized to the strata the table holds now; a triangle file read next sizes them
    // again.
    for (auto& r : t.rows) {
        r.stratumDepth.resize(t.strata.size(), 0.0);
        r.stratumThickness.resize(t.strata.size(), 0.0);
    }
    if (display.cancelled()) return false;
    if (hasBht) {
        // The triangle file's progress starts after the borehole file's size, and the model file's
        // after both.
        if (!readTriangleFile(names.bht, bhfSize, t, materials, display, runner)) return false;
        if (display.cancelled()) return false;
    } else {
        // With no triangle file, any earlier triangles are dropped.
        t.triangles.clear();
    }
    if (hasBhm && !readModelFile(names.bhm, bhfSize + bhtSize, t, display, runner)) return false;
    return !display.cancelled();
}

// Returns the first text that could not be read back, or empty text. Material names are written as
// name= lines of a section, so a blank name, an =, a line break or a leading [ or ; is refused.
// Borehole names and notes are written inside double quotes, so a quote or a line break in them is
// refused.
std::string unreadableText(const BoreholeTable& t, const std::vector<MaterialItem>& materials) {
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    for (const auto& m : materials) {
        const std::string name = Trim(m.name);
        if (name.empty() || m.name.find('=') != std::string::npos || name[0] == '[' || name[0] == ';' ||
            hasBreak(m.name))
            return "The material name \"" + m.name +
                   "\" cannot be saved: a material name must not be blank, hold \"=\" or a line break, or begin "
                   "with \"[\" or \";\".";
    }
    for (int32_t i = 1; i <= t.pointCount(); ++i) {
        const auto& r = t.row(i);
        if (r.fullName().find('"') != std::string::npos || hasBreak(r.fullName()))
            return "The borehole name " + r.fullName() +
                   " cannot be saved: a name must not hold a double quote or a line break.";
        if (r.note.find('"') != std::string::npos || hasBreak(r.note))
            return "The note of borehole " + r.fullName() +
                   " cannot be saved: a note must not hold a double quote or a line break.";
    }
    return {};
}

bool saveBoreholeFiles(const std::string& fileName, const BoreholeTable& t, const std::vector<MaterialItem>& materials,
                       kvr::ui::KVR_Progometer& progress, kvr::ui::StatusLine* status) {
    const FileNames names = fileNames(fileName);
    const std::string refused = unreadableText(t, materials);
    if (!refused.empty()) {
        kvr::ui::msgBox(refused, kvr::ui::vbExclamation | kvr::ui::vbOKOnly, SaveTitle);
        return false;
    }
    // Finishes the progress display on every return.
    struct Ending {
        kvr::ui::KVR_Progometer& p;
        ~Ending() { p.finish(); }
    } ending{progress};
    progress.start();
    // Progress units: two per table row (its borehole and triangle lines) and one per triangle,
    // plus the model counts. Example: 50 rows, 100 triangles and no model give 200, and after the
    // 25th borehole row the bar shows 13%.
    const double total = 2.0 * t.pointCount() + t.triangleCount() + double(t.modelPoints.size()) +
                         double(t.modelTriangles.size());
    int last = 0;
    // The cancel flag is read only when the percentage grows. A cancel returns false before
    // anything is written, since the files are committed only at the end.
    auto show = [&](double done) {
        if (total <= 0) return false;
        const int p = int(std::lround(done * 100.0 / total));
        if (p <= last) return false;
        progress.setPercentDone(p);
        if (progress.Cancel()) return true;
        last = p;
        return false;
    };
    auto setText = [&](const char* text) {
        if (!status) return;
        status->setStyle(1);
        status->setSimpleText(text);
        status->Refresh();
    };
    using kvr::rt::Format;
    const std::string eol = "\r\n";

    setText("Saving borehole file");
    std::string bhf = std::string(BhfHeader) + eol + eol + "[materials]" + eol;
    for (const auto& m : materials) bhf += m.name + "=" + eol;
    size_t maxLayers = 0;
    for (int32_t i = 1; i <= t.pointCount(); ++i) maxLayers = std::max(maxLayers, t.row(i).layers.size());
    // The counts line: boreholes, rows and the largest layer count.
    bhf += eol + "[boreholes]" + eol + std::to_string(t.boreholeCount) + "," + std::to_string(t.pointCount()) + "," +
           std::to_string(maxLayers) + eol;
    for (int32_t i = 1; i <= t.pointCount(); ++i) {
        const auto& r = t.row(i);
        // nameText is cut at its first NUL before being trimmed.
        std::string nameText = r.nameText.substr(0, r.nameText.find('\0'));
        // Coordinates and level go out with four decimals and depths with three. A note follows
        // the level inside quotes with no comma, the form the reader takes apart.
        bhf += "\"" + r.nameNumber + Trim(nameText) + "\"," + Format(r.x, "0.0000") + "," + Format(r.y, "0.0000") +
               "," + Format(r.level, "0.0000") + (r.note.empty() ? "" : "\"" + r.note + "\"") + "," +
               std::to_string(r.layers.size()) + "," + Format(r.totalDepth, "0.000") + "," +
               (r.trialPit ? "True" : "False") + eol;
        for (const auto& l : r.layers)
            bhf += std::to_string(l.material) + "," + std::to_string(l.index) + "," + Format(l.depth, "0.000") + eol;
        if (show(i)) return false;
    }

    std::string bht;
    // A triangle file is written only when there are triangles.
    if (t.triangleCount() > 0) {
        setText("Saving borehole triangle file");
        const size_t strataCount = t.strata.size();
        bht = std::string(BhtHeader) + eol + eol + "[materials]" + eol + kvr::rt::Str(double(strataCount)) + " " + eol;
        for (const auto& s : t.strata) bht += std::to_string(s.material) + "," + std::to_string(s.index) + eol;
        bht += eol + "[depths]" + eol + kvr::rt::CStr(t.maxStratumDepth) + "," + kvr::rt::CStr(t.maxStratumThickness) +
               eol;
        for (int32_t i = 1; i <= t.pointCount(); ++i) {
            const auto& r = t.row(i);
            // Two lines per row, depths then thicknesses, each value followed by a comma. A value
            // the row lacks is written as 0.
            for (const auto* values : {&r.stratumDepth, &r.stratumThickness}) {
                for (size_t s = 0; s < strataCount; ++s)
                    bht += kvr::rt::CStr(s < values->size() ? (*values)[s] : 0.0) + ",";
                bht += eol;
            }
            if (show(i + t.pointCount())) return false;
        }
        bht += eol + "[triangles]" + eol + std::to_string(t.triangleCount()) + eol;
        for (int32_t k = 0; k < t.triangleCount(); ++k) {
            const auto& tri = t.triangles[size_t(k)];
            bht += std::to_string(tri.a[0]) + "," + std::to_string(tri.a[1]) + "," + std::to_string(tri.a[2]) + "," +
                   std::to_string(tri.b[0]) + "," + std::to_string(tri.b[1]) + "," + std::to_string(tri.b[2]) + eol;
            for (size_t s = 0; s < strataCount; ++s)
                bht += std::string(s < tri.strata.size() && tri.strata[s] ? "True" : "False") + ",";
            bht += eol;
            if (show(2.0 * t.pointCount() + k + 1)) return false;
        }
    }

    // Both files are put in place together, or neither; a pair without
    // triangles drops its old triangle file in the same commit.
    auto runner = Errors::StepRunner::forFile(names.bhf, SaveTitle);
    const bool saved = runner.step([&] {
        kvr::io::FileSet set;
        auto stageFile = [&](const std::string& target, const std::string& text) {
            // Each text is converted from UTF-8 to code page 1252 before it is staged.
            const int err = set.stageBytes(kvr::rt::resolvePath(target), kvr::cp1252::fromUtf8(text));
            if (err) kvr::rt::raiseFromErrno(err);
        };
        stageFile(names.bhf, bhf);
        if (!bht.empty()) stageFile(names.bht, bht);
        else if (fileExists(names.bht)) {
            if (const int err = set.stageRemoval(kvr::rt::resolvePath(names.bht))) kvr::rt::raiseFromErrno(err);
        }
        const auto result = set.commit();
        if (!result.committed) kvr::rt::raise(kvr::rt::PathFileAccessError, result.reason());
    });
    // False when staging or committing raised an error.
    if (!saved) return false;
    return !runner.left();
}

}  // namespace boreholes
