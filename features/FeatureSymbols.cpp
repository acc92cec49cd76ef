/*
 * Builds the symbol and line-style tables from a feature definition file. ReadFeatDataFile picks
 * the named file or the fallback in the program folder, seeds a fresh set of tables with five
 * built-in line styles, then reads each definition's name, count and strokes through FieldInput, a
 * field reader over the text converted from Windows-1252 to UTF-8. Each definition is read inside
 * a FileSteps step, and the finished set replaces the caller's tables only at the end. firstRow
 * and find look up a definition's strokes and its number by name.
 */
#include "FeatureSymbols.h"

#include <filesystem>

#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FeatureFileSteps.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtText.h"

namespace FeatFile {

FeatureSymbolTables FeatureSymbols;

namespace {

// Registers a reset that empties the global tables when program state is reset; the bool only
// makes the call run during static initialisation.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { FeatureSymbols = {}; });

struct BuiltIn {
    const char* name;
    std::vector<SymbolStroke> strokes;
};

const std::vector<BuiltIn>& builtIns() {
    // Strokes run along X from 0 to 1 with Y at 0; the five short dashes are shared by -THIN and
    // -DOT.
    static const std::vector<SymbolStroke> dotted{{0, 0, 0.04166f, 0},
                                                  {0.20833f, 0, 0.29166f, 0},
                                                  {0.45833f, 0, 0.54166f, 0},
                                                  {0.70833f, 0, 0.79166f, 0},
                                                  {0.95833f, 0, 1, 0}};
    static const std::vector<BuiltIn> b{
        {"-SOLID", {{0, 0, 1, 0}}},
        {"-THIN", dotted},
        {"-DOT", dotted},
        {"-DASH", {{0, 0, 0.125f, 0}, {0.375f, 0, 0.625f, 0}, {0.875f, 0, 1, 0}}},
        {"-DOTDASH", {{0, 0, 0.05f, 0}, {0.3f, 0, 0.7f, 0}, {0.95f, 0, 1, 0}}},
    };
    return b;
}

// Fields as a sequential file's input reads them: blanks skipped, a quoted
// text runs to its closing quote, a field ends at a comma or a line end. The
// end of the file is where only blanks and line ends are left.
class FieldInput {
public:
    explicit FieldInput(std::string text) : t_(std::move(text)) {}
    // Scans from the current position, so trailing blanks, tabs and line ends do not count as
    // another field.
    bool atEnd() const {
        for (size_t i = p_; i < t_.size(); ++i)
            if (!isSpace(t_[i])) return false;
        return true;
    }
    // A quoted field takes the text up to its closing quote (or to the end when none), then skips
    // whatever follows up to the comma or line end; e.g. `"A,B" x,3` gives A,B then 3. An unquoted
    // field is trimmed.
    std::string next() {
        if (atEnd())
            throw kvr::rt::Error(kvr::rt::InputPastEndOfFile, kvr::rt::standardDescription(kvr::rt::InputPastEndOfFile));
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
        // A field never starts at a line end: blank lines between fields are skipped.
        while (p_ < t_.size() && isSpace(t_[p_])) ++p_;
        std::string field;
        if (t_[p_] == '"') {
            const size_t close = t_.find('"', p_ + 1);
            field = t_.substr(p_ + 1, close == std::string::npos ? std::string::npos : close - p_ - 1);
            p_ = close == std::string::npos ? t_.size() : close + 1;
            while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\n') ++p_;
        } else {
            const size_t start = p_;
            while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\n') ++p_;
            field = kvr::rt::Trim(std::string_view(t_).substr(start, p_ - start));
        }
        if (p_ < t_.size()) ++p_;  // the comma or line end
        // Strips a carriage return left by a CR LF line end.
        if (!field.empty() && field.back() == '\r') field.pop_back();
        return field;
    }
    // position and setPosition let the caller rewind to a definition's first field.
    size_t position() const { return p_; }
    void setPosition(size_t p) { p_ = p; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string t_;
    size_t p_ = 0;
};

// Grows 200 rows past the needed one; e.g. row 501 in a 501-element table resizes it to 702.
void growRows(FeatureSymbolTables& t, int row) {
    if (row > static_cast<int>(t.FeatureDefLines.size()) - 1) t.FeatureDefLines.resize(static_cast<size_t>(row) + 201);
}

}  // namespace

// Sums the counts of definitions 1 to k-1 from row 1, a negative count adding nothing; with the
// built-in counts 1, 5, 5, 3, 3, firstRow(4) is 1+1+5+5 = 12.
int FeatureSymbolTables::firstRow(int k) const {
    int row = 1;
    for (int i = 1; i < k && i < static_cast<int>(LinesPerFeatureDef.size()); ++i)
        row += std::max<int>(0, LinesPerFeatureDef[static_cast<size_t>(i)]);
    return row;
}

// A linear search bounded by lastfeat and the name table's size; the first match wins, so a
// repeated name resolves to its lower number.
int FeatureSymbolTables::find(const std::string& name) const {
    const std::string want = kvr::rt::Trim(name);
    for (int i = 1; i <= lastfeat && i < static_cast<int>(FeatureDefNames.size()); ++i)
        if (kvr::rt::equalsNoCase(kvr::rt::Trim(FeatureDefNames[static_cast<size_t>(i)]), want)) return i;
    return 0;
}

void ReadFeatDataFile(const std::string& file, FeatureSymbolTables& tables) {
    using LIB_STRG::LineBreak;
    const std::string fallback = kvr::ProgramFolder + "FEATDATA.DAT";
    // An explicit name is tried first, and a path that is not a regular file counts as not found;
    // only then is the fallback tried.
    auto found = file.empty() ? std::nullopt : kvr::path::resolveExisting(file);
    if (found && !std::filesystem::is_regular_file(*found)) found.reset();
    if (!found) {
        found = kvr::path::resolveExisting(fallback);
        if (found && !std::filesystem::is_regular_file(*found)) found.reset();
    }
    if (!found) {
        kvr::ui::msgBox("Cannot find file " + LineBreak + (file.empty() ? fallback : file) + LineBreak + LineBreak +
                            "This file should contain the definitions for" + LineBreak +
                            "the graphics drawn for any point and line features." + LineBreak,
                        kvr::ui::vbExclamation);
        return;
    }
    std::string bytes;
    if (kvr::io::readWholeFile(*found, bytes) != 0) {
        kvr::ui::msgBox("The feature definition file " + LineBreak + file + LineBreak + " could not be found.",
                        kvr::ui::vbOKOnly);
        return;
    }

    kvr::ui::HourglassCursor busy;
    FeatureSymbolTables t;
    // Starts with room for 100 names and 500 stroke rows past the unused element 0.
    t.FeatureDefNames.assign(101, {});
    t.LinesPerFeatureDef.assign(101, 0);
    t.FeatureDefLines.assign(501, SymbolStroke{});
    int row = 0;
    // The built-ins take definitions 1 to 5 and stroke rows 1 to 17 (1+5+5+3+3).
    for (const BuiltIn& b : builtIns()) {
        ++t.lastfeat;
        t.FeatureDefNames[static_cast<size_t>(t.lastfeat)] = b.name;
        t.LinesPerFeatureDef[static_cast<size_t>(t.lastfeat)] = static_cast<int16_t>(b.strokes.size());
        for (const SymbolStroke& s : b.strokes) t.FeatureDefLines[static_cast<size_t>(++row)] = s;
    }

    FileSteps steps("Reading Feature Definitions", found->string());
    FieldInput in(kvr::cp1252::toUtf8(bytes));
    // Reading stops at the end of the text or once steps.left() is true; the definitions kept so
    // far still replace the caller's tables.
    while (!in.atEnd() && !steps.left()) {
        const int k = t.lastfeat + 1;
        const int rowsBefore = row;
        std::string name;
        int count = 0;
        const size_t at = in.position();
        // The label numbers file definitions from 1, k-5 skipping the five built-ins.
        steps.at("definition " + std::to_string(k - 5));
        // The lambda restores position, row, name and count before reading, so each run of it
        // starts from the same state.
        steps.step([&] {
            in.setPosition(at);
            row = rowsBefore;
            name.clear();
            count = 0;
            name = in.next();
            count = toInt16(in.next());
            for (int i = 0; i < count; ++i) {
                ++row;
                // Row numbers must fit a 16-bit value; going past 32767 raises Overflow.
                if (row > 32767)
                    throw kvr::rt::Error(kvr::rt::Overflow, kvr::rt::standardDescription(kvr::rt::Overflow));
                growRows(t, row);
                SymbolStroke s{};
                // Once the text ends inside the strokes, the remaining strokes stay all zero.
                if (!in.atEnd())
                    for (float& v : s) v = toSingle(in.next());
                t.FeatureDefLines[static_cast<size_t>(row)] = s;
            }
        });
        if (count <= 0 || kvr::rt::Trim(name).empty()) {
            // Not a definition: its strokes are given back so the next follow the last kept one.
            row = rowsBefore;
            continue;
        }
        // Only a kept definition advances lastfeat, so a dropped one's number is taken by the
        // next.
        t.lastfeat = k;
        // Name and count tables grow 100 past k.
        if (k > static_cast<int>(t.FeatureDefNames.size()) - 1) {
            t.FeatureDefNames.resize(static_cast<size_t>(k) + 101);
            t.LinesPerFeatureDef.resize(static_cast<size_t>(k) + 101);
        }
        t.FeatureDefNames[static_cast<size_t>(k)] = name;
        // The stored count is the rows actually consumed, which equals count for a kept
        // definition.
        t.LinesPerFeatureDef[static_cast<size_t>(k)] = static_cast<int16_t>(row - rowsBefore);
    }
    // The whole set replaces the caller's tables at once; every early return leaves them
    // untouched.
    tables = std::move(t);
}

}  // namespace FeatFile
