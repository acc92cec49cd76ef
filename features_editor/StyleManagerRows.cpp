#include "StyleManagerRows.h"

#include <algorithm>
#include <cctype>

#include "FeatDataFile.h"
#include "FeatureDefs.h"
#include "GlobalState.h"
#include "LIB_FILE.h"
#include "LineCadFiles.h"
#include "RtText.h"

namespace features_editor {

namespace {

LoadedItemsSource& itemsSource() {
    static LoadedItemsSource source;
    return source;
}

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { itemsSource() = nullptr; });

void addCadEntries(StyleListing& l, const std::string& file, int32_t kind, std::vector<std::string>& names,
                   int32_t& last) {
    names.clear();
    last = -1;
    if (file.empty() || !LIB_FILE::fileExists(file)) return;
    const int before = l.combined.lastfeat;
    Lib_Autocad::ReadCadLineStyles(file, names, last, l.combined);
    for (int32_t f = 0; f <= last; ++f) l.entries.push_back({before + f + 1, f, names[size_t(f)], kind});
}

template <class Defs, class Name>
std::vector<std::string> collectUsed(const auto& items, int32_t count, const Defs& defs, int defCount, Name name) {
    std::vector<std::string> used;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t d = items.at(i).DefIndex;
        if (d <= 0 || d > defCount || d >= static_cast<int32_t>(defs.size())) continue;
        const std::string n = name(defs[size_t(d)]);
        if (std::find(used.begin(), used.end(), n) == used.end()) used.push_back(n);
    }
    return used;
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
    if (name[0] == '-') return number < 6 ? WindowsLineStyle : ComplexLineStyle;
    return name[0] == '.' ? KvrPointStyle : OtherStyle;
}

StyleListing listStyles(const std::string& featFile, const std::string& cadPointFile, const std::string& cadLineFile) {
    StyleListing l;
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
    if (t <= l.symbolCount + l.cadBlockLast + 1) return StyleSource::CadPointFile;
    if (t <= l.symbolCount + l.cadBlockLast + l.cadLineStyleLast + 2) return StyleSource::CadLineFile;
    return StyleSource::None;
}

bool deleteStyle(const StyleListing& l, const StyleListEntry& entry, const std::string& featFile,
                 const std::string& cadPointFile, const std::string& cadLineFile) {
    const StyleSource source = sourceOf(l, entry.tableNumber);
    if (source == StyleSource::SymbolFile) {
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
    // The row of the file holding this entry: the same name, as often met
    // before it (the list reader keeps entries the symbol reader drops).
    const std::string name = names[size_t(entry.sourceIndex)].substr(1);
    const auto occurrence = std::count(names.begin(), names.begin() + entry.sourceIndex, names[size_t(entry.sourceIndex)]);
    Lib_Autocad::CadStyleTable table;
    if (!Lib_Autocad::ReadLineCadFile(file, table)) return false;
    int32_t item = 0;  // 1-based, 0 for none
    long seen = 0;
    for (size_t r = 0; r < table.rows.size() && item == 0; ++r)
        if (table.rows[r].name == name && seen++ == occurrence) item = static_cast<int32_t>(r) + 1;
    if (item == 0 || !Lib_Autocad::DeleteLineCadEntry(item, table)) return false;
    return Lib_Autocad::SaveLineCadFile(file, table, true);
}

uint32_t contrastColour(uint32_t background) { return 0xFFFFFFu - (background & 0xFFFFFFu); }

}  // namespace features_editor
