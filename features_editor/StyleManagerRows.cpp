/*
 * Builds the Style Manager's listing in one combined table: the symbol file's definitions numbered
 * 1 to symbolCount, then the CAD point file's blocks and the CAD line file's styles numbered on
 * after them. sourceOf maps a number back to its file by those ranges, so listStyles' append order
 * must match it. rowShown filters rows by kind and by names in use, which the collectUsed
 * functions gather from feature items reached through a caller-installed source. deleteStyle
 * removes one entry from its own file, replacing a CAD file only after the new bytes read back as
 * the remaining entries.
 */
#include "StyleManagerRows.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "AtomicWrite.h"
#include "Errors.h"
#include "FileOps.h"
#include "FeatDataFile.h"
#include "FeatureDefs.h"
#include "GlobalState.h"
#include "LIB_FILE.h"
#include "LineCadFiles.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtText.h"

namespace features_editor {

namespace {

LoadedItemsSource& itemsSource() {
    static LoadedItemsSource source;
    return source;
}

// Registers a reset that clears the source, after which loadedFeatureItems returns nullptr.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { itemsSource() = nullptr; });

void addCadEntries(StyleListing& l, const std::string& file, int32_t kind, std::vector<std::string>& names,
                   int32_t& last) {
    names.clear();
    // A last of -1 means no entries (the count is last + 1), which is the state kept when the file
    // is unnamed or absent.
    last = -1;
    if (file.empty() || !LIB_FILE::fileExists(file)) return;
    const int before = l.combined.lastfeat;
    Lib_Autocad::ReadCadLineStyles(file, names, last, l.combined);
    // Entries continue from the table's earlier lastfeat, and sourceIndex is the position in the
    // file's own list; e.g. with 40 definitions, block f = 0 is numbered 41.
    for (int32_t f = 0; f <= last; ++f) l.entries.push_back({before + f + 1, f, names[size_t(f)], kind});
}

template <class Defs, class Name>
std::vector<std::string> collectUsed(const auto& items, int32_t count, const Defs& defs, int defCount, Name name) {
    std::vector<std::string> used;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t d = items.at(i).DefIndex;
        // Items run from 1 to count. An index of 0 or below, or one past defCount or the table's
        // size, names nothing and is skipped.
        if (d <= 0 || d > defCount || d >= static_cast<int32_t>(defs.size())) continue;
        const std::string n = name(defs[size_t(d)]);
        // The first use wins. This test is case-sensitive, unlike inList's later comparison.
        if (std::find(used.begin(), used.end(), n) == used.end()) used.push_back(n);
    }
    return used;
}

// The entries as listed: names, counts and strokes.
bool sameEntries(const std::vector<Lib_Autocad::LineCadEntry>& a, const std::vector<Lib_Autocad::LineCadEntry>& b) {
    // The four-iterator form also requires equal lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.count == y.count && x.strokes == y.strokes;
    });
}

// The error number of a file in a format it cannot be read in.
constexpr int32_t InvalidFileFormat = 321;

// Puts `bytes` in place of a CAD file once they read back as the `kept`
// entries: written beside it under a hidden name, read, then moved over it.
// Until then the old file stays as it was. Failures are reported under
// "Save KVR LineCad File"; false when the file was not replaced.
bool replaceCadFile(const std::string& file, const std::string& bytes,
                    const std::vector<Lib_Autocad::LineCadEntry>& kept) {
    namespace fs = std::filesystem;
    Errors::StepRunner run = Errors::StepRunner::forFile(file, "Save KVR LineCad File");
    fs::path hidden;
    const bool done = run.step([&] {
        // A hidden file left by an earlier run of this step is removed before a fresh one is made.
        if (!hidden.empty()) {
            kvr::io::ops::remove(hidden);
            hidden.clear();
        }
        const fs::path target = kvr::io::replacementTarget(kvr::rt::resolvePath(file));
        int fd = -1;
        if (int err = kvr::io::checkReplaceable(target); err != 0) kvr::rt::raiseFromErrno(err);
        if (int err = kvr::io::createHiddenBeside(target, "new", hidden, fd); err != 0) kvr::rt::raiseFromErrno(err);
        if (int err = kvr::io::ops::writeAll(fd, bytes, hidden); err != 0) {
            kvr::io::ops::close(fd, hidden);
            kvr::rt::raiseFromErrno(err);
        }
        if (int err = kvr::io::flushAndClose(fd, hidden); err != 0) kvr::rt::raiseFromErrno(err);
        std::vector<Lib_Autocad::LineCadEntry> back;
        std::string backBytes;
        // A file that no longer reads whole is no read-back, even when
        // nothing was left to list.
        const bool whole = Lib_Autocad::ReadLineCadEntries(hidden.string(), back, backBytes) && backBytes == bytes;
        std::erase_if(back, [](const Lib_Autocad::LineCadEntry& e) { return !e.kept; });
        // A failure of the data, not of the device: writing the same bytes
        // again cannot cure it, so a retry that fails alike ends the save.
        if (!whole || !sameEntries(back, kept))
            kvr::rt::raise(InvalidFileFormat, "The styles written to " + file +
                                                  " did not read back as they were; the file is left as it was.");
        if (int err = kvr::io::ops::rename(hidden, target); err != 0) kvr::rt::raiseFromErrno(err);
        // Cleared once the rename has moved the file, so the cleanup below only ever deletes a
        // copy that was not renamed.
        hidden.clear();
    });
    // On any failure the hidden copy is removed and the original file stays untouched.
    if (!hidden.empty()) kvr::io::ops::remove(hidden);
    return done && !run.left() && !run.anyFailure() && !run.lastAnswer();
}

bool inList(const std::string& name, const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& u) { return kvr::rt::equalsNoCase(u, name); });
}

}  // namespace

std::string kindText(int32_t kind) {
    switch (kind) {
    case WindowsLineStyle: return "Windows Line Style";
    case KvrPointStyle: return "KVR Point Style";
    case ComplexLineStyle: return "Complex Line Style";
    case CadLineStyle: return "CAD Line Style";
    case CadBlock: return "CAD Block";
    default: return "Unknown Style";
    }
}

int32_t symbolKind(const std::string& name, int number) {
    if (name.empty()) return OtherStyle;
    // A leading '-' marks a line style: definitions 1 to 5 are Windows styles and higher ones
    // complex; e.g. "-Dash" as number 3 is Windows, and as 7 it is complex.
    if (name[0] == '-') return number < 6 ? WindowsLineStyle : ComplexLineStyle;
    return name[0] == '.' ? KvrPointStyle : OtherStyle;
}

StyleListing listStyles(const std::string& featFile, const std::string& cadPointFile, const std::string& cadLineFile) {
    StyleListing l;
    // Sized before reading, with 101 name and count slots and 501 stroke slots.
    l.combined.FeatureDefNames.assign(101, {});
    l.combined.LinesPerFeatureDef.assign(101, 0);
    l.combined.FeatureDefLines.assign(501, FeatFile::SymbolStroke{});
    FeatFile::ReadFeatDataFile(featFile, l.combined);
    l.symbolCount = l.combined.lastfeat;
    l.symbolNames.assign(l.combined.FeatureDefNames.begin(),
                         l.combined.FeatureDefNames.begin() + std::min<size_t>(l.combined.FeatureDefNames.size(),
                                                                              size_t(l.symbolCount) + 1));
    for (int d = 1; d <= l.symbolCount; ++d)
        l.entries.push_back({d, d, l.symbolNames[size_t(d)], symbolKind(l.symbolNames[size_t(d)], d)});
    // Blocks come before line styles, because sourceOf's ranges depend on this order.
    addCadEntries(l, cadPointFile, CadBlock, l.cadBlockNames, l.cadBlockLast);
    addCadEntries(l, cadLineFile, CadLineStyle, l.cadLineStyleNames, l.cadLineStyleLast);
    return l;
}

std::vector<std::string> collectUsedPointStyles(const feature_Render::FeatureItemTables& items,
                                                const FeatFile::PointFeatureDefTable& defs, int defCount) {
    return collectUsed(items.PointFeatureItems, items.PointFeatureItemCount, defs, defCount,
                       [](const FeatFile::PointFeatureDef& d) { return d.CodeReference.value(); });
}

std::vector<std::string> collectUsedLineStyles(const feature_Render::FeatureItemTables& items,
                                               const FeatFile::LineFeatureDefTable& defs, int defCount) {
    return collectUsed(items.LineFeatureItems, items.LineFeatureItemCount, defs, defCount,
                       [](const FeatFile::LineFeatureDef& d) { return d.LineStyle.value(); });
}

void setLoadedItemsSource(LoadedItemsSource source) { itemsSource() = std::move(source); }

const feature_Render::FeatureItemTables* loadedFeatureItems() { return itemsSource() ? itemsSource()() : nullptr; }

bool rowShown(int filter, int32_t kind, const std::string& name, const std::vector<std::string>& usedLineStyles,
              const std::vector<std::string>& usedPointStyles) {
    switch (filter) {
    case LineStyles: return kind != KvrPointStyle && kind != CadBlock;
    case PointStyles: return kind == KvrPointStyle || kind == CadBlock;
    // Any name beginning with '-' that is in use passes, whatever its kind; names compare without
    // regard to case.
    case UsedLineStyles: return !name.empty() && name[0] == '-' && inList(name, usedLineStyles);
    // A CAD block of the same name is not a used point style.
    case UsedPointStyles: return kind == KvrPointStyle && !name.empty() && name[0] == '.' && inList(name, usedPointStyles);
    case WindowsStyles: return kind == WindowsLineStyle;
    case ComplexStyles: return kind == ComplexLineStyle;
    case CadLines: return kind == CadLineStyle;
    default: return true;
    }
}

int typeAheadRow(const std::function<int(const char* prefix, int startRow)>& find, int activeRow) {
    // Makes two passes: from the active row, then from row 1 to wrap around. A find result of 0 or
    // below means no match.
    for (int start : {activeRow, 1}) {
        const int point = find(".", start);
        const int line = find("-", start);
        if (point > 0 && line > 0) return std::min(point, line);
        if (point > 0 || line > 0) return std::max(point, line);
    }
    return -1;
}

StyleSource sourceOf(const StyleListing& l, int32_t t) {
    if (t < 1) return StyleSource::None;
    if (t <= l.symbolCount) return StyleSource::SymbolFile;
    // Ranges follow listStyles' order. For example, 40 definitions, 3 blocks (last 2) and 5 CAD
    // lines (last 4) give 1 to 40 symbols, 41 to 43 points, 44 to 48 lines and 49 on none. With no
    // block file (last -1), the lines start at 41.
    if (t <= l.symbolCount + l.cadBlockLast + 1) return StyleSource::CadPointFile;
    if (t <= l.symbolCount + l.cadBlockLast + l.cadLineStyleLast + 2) return StyleSource::CadLineFile;
    return StyleSource::None;
}

bool deleteStyle(const StyleListing& l, const StyleListEntry& entry, const std::string& featFile,
                 const std::string& cadPointFile, const std::string& cadLineFile) {
    const StyleSource source = sourceOf(l, entry.tableNumber);
    if (source == StyleSource::SymbolFile) {
        // Read afresh from the file rather than from the listing, so the delete works on what is
        // on disk now.
        FeatFile::FeatureSymbolTables t;
        FeatFile::ReadFeatDataFile(featFile, t);
        if (!Delete_FeatData(entry.sourceIndex, t)) return false;
        // The reader's five built-ins stand ahead of the file's own definitions.
        return Save_FeatData(featFile, t, entry.sourceIndex <= 5 ? 5 : 6);
    }
    if (source == StyleSource::None) return false;
    const bool points = source == StyleSource::CadPointFile;
    const std::string& file = points ? cadPointFile : cadLineFile;
    const std::vector<std::string>& names = points ? l.cadBlockNames : l.cadLineStyleNames;
    if (file.empty() || !LIB_FILE::fileExists(file) || entry.sourceIndex < 0 ||
        entry.sourceIndex >= static_cast<int32_t>(names.size()))
        return false;
    // The file is read again by the reader that listed it, so the entry at
    // the same listed position is the chosen one; it must still carry the
    // listed name (the file may have changed since).
    std::vector<Lib_Autocad::LineCadEntry> entries;
    std::string bytes;
    if (!Lib_Autocad::ReadLineCadEntries(file, entries, bytes)) return false;
    std::vector<Lib_Autocad::LineCadEntry> kept;
    size_t chosen = entries.size();
    int32_t listed = 0;
    // Entries that are not kept are skipped without being counted and are left out of kept, so
    // they are not expected on read-back.
    for (size_t e = 0; e < entries.size(); ++e) {
        if (!entries[e].kept) continue;
        if (listed++ == entry.sourceIndex) chosen = e;
        else kept.push_back(entries[e]);
    }
    if (chosen == entries.size() || entries[chosen].name != names[size_t(entry.sourceIndex)]) return false;
    // Exactly the chosen entry's bytes go; every other byte stays.
    const std::string rest = bytes.substr(0, entries[chosen].begin) + bytes.substr(entries[chosen].end);
    return replaceCadFile(file, rest, kept);
}

// Inverts each 24-bit channel and drops the top byte; e.g. 0x00FF8000 gives 0x00007FFF.
uint32_t contrastColour(uint32_t background) { return 0xFFFFFFu - (background & 0xFFFFFFu); }

}  // namespace features_editor
