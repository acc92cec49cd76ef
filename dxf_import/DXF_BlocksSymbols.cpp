// The members of the drawing reader that turn its blocks into symbols: the
// final stage of a read, the unit look-up, the conversion, the import into
// the symbol tables and the preview.
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "DXF_Blocks.h"

#include "DrawingSurface.h"
#include "Errors.h"
#include "LIB_DRAW.h"

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool startsRun(const std::string& code) {
    std::string lower = code;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("/st") != std::string::npos;
}

struct Extent {
    double minX = 1e38, maxX = -1e38, minY = 1e38, maxY = -1e38;
    explicit Extent(const Lib_Autocad::CodedPoints& p) {
        for (int32_t i = 1; i <= p.count; ++i) {
            minX = std::min(minX, p.X[size_t(i)]);
            maxX = std::max(maxX, p.X[size_t(i)]);
            minY = std::min(minY, p.Y[size_t(i)]);
            maxY = std::max(maxY, p.Y[size_t(i)]);
        }
    }
};

// Points i and i + 1 are joined: both belong to runs (a point with an empty
// code stands alone) and i + 1 does not start a new one.
bool joined(const Lib_Autocad::CodedPoints& p, int32_t i) {
    const std::string& a = p.codes[size_t(i)];
    const std::string& b = p.codes[size_t(i) + 1];
    return !a.empty() && !b.empty() && !startsRun(b);
}

}  // namespace

// One rule for finding a block by name: the first entry of exactly that
// name, else the first whose name differs only in case.
static int32_t findBlock(const std::vector<DXFBlockEntry>& list, int32_t count, const std::string& name) {
    const int32_t last = std::min<int32_t>(count, int32_t(list.size()) - 1);
    for (int32_t i = 0; i <= last; ++i)
        if (list[size_t(i)].Name == name) return i;
    for (int32_t i = 0; i <= last; ++i)
        if (sameIgnoringCase(list[size_t(i)].Name, name)) return i;
    return -1;
}

void DXF_Blocks::Return_BlockUnit(const std::string& InsertName, double& Block_Unit, int32_t& BlockUnit_InDXF) {
    BlockUnit_InDXF = 0;
    Block_Unit = 1.0;
    if (BlockCount <= 0) return;
    unitOfEntry(findBlock(BlockList, BlockCount, InsertName), Block_Unit, BlockUnit_InDXF);
}

void DXF_Blocks::unitOfEntry(int32_t i, double& Block_Unit, int32_t& BlockUnit_InDXF) const {
    BlockUnit_InDXF = 0;
    Block_Unit = 1.0;
    if (i < 0) return;
    int32_t code = UnitsHonoured ? BlockList[size_t(i)].Units : 0;
    double factor = 1.0;
    if (Lib_Autocad::InsUnitsName(code, factor) == "Unitless" && code != 0) {
        code = 0;
        factor = 1.0;
    }
    BlockUnit_InDXF = code;
    Block_Unit = factor;
}

void DXF_Blocks::finalStage(DXFDrawingLists& lists) {
    DXFBlockObjects.clear();
    DXFBlockObjects.resize(size_t(std::max(BlockCount, 0)) + 1);
    // Each entry's unit is that of the first entry of its exact name (as
    // Return_BlockUnit finds it), looked up by name rather than by a search
    // of the table per entry.
    std::unordered_map<std::string_view, int32_t> firstOfName;
    for (int32_t i = 0; i <= BlockCount && size_t(i) < BlockList.size(); ++i) {
        DXFBlockEntry& entry = BlockList[size_t(i)];
        kvr::dxf::clsDXFBlock& block = DXFBlockObjects[size_t(i)];
        const int32_t first = firstOfName.emplace(entry.Name, i).first->second;
        // The drawing's own unit stays in the object; each block reads in its own.
        double factor = 1.0;
        int32_t code = 0;
        if (BlockCount > 0) unitOfEntry(first, factor, code);
        const std::string file = entry.Name.empty() ? std::string() : files_.fileFor(entry.Name);
        if (file.empty()) continue;  // an empty block, or entry 0: no file of this read
        block.setBlockFile(file);
        // What was written to the file, read from memory.
        if (const std::string_view bytes = files_.bytesOf(file); !bytes.empty()) block.setBlockBytes(bytes);
        block.ImportBlock(entry.Name, lists.Layers, code, factor);
        entry.Size = block.Block_Size();
    }
    files_.dropBytes();
    Layers = lists.Layers;
}

kvr::dxf::BlockSource DXF_Blocks::source() {
    kvr::dxf::BlockSource s;
    s.fileOf = [this](const std::string& name) {
        const int32_t i = findBlock(BlockList, BlockCount, name);
        const std::string exact = files_.fileFor(name);
        if (!exact.empty() || i < 0) return exact;
        return files_.fileFor(BlockList[size_t(i)].Name);
    };
    s.unitOf = [this](const std::string& name, int32_t& code, double& factor) { Return_BlockUnit(name, factor, code); };
    s.layers = &Layers;
    return s;
}

void DXF_Blocks::Convert_Block(double insX, double insY, double xScale, double yScale, double rotation,
                               Lib_Autocad::CodedPoints& points, const std::string& InsertName) {
    const kvr::dxf::BlockSource src = source();
    kvr::dxf::DXFBlockConversion conversion(src, Conversion);
    conversion.convert(InsertName, kvr::dxf::BlockPlacement::insertion(insX, insY, xScale, yScale, rotation), points);
    UnitCode = conversion.unitCode();
    UnitFactor = conversion.unitFactor();
}

namespace {

Lib_Autocad::CodedPoints convertForSymbol(DXF_Blocks& reader, const std::string& name) {
    reader.Conversion = kvr::dxf::BlockConversionSettings{2, 2, 100, 100};
    Lib_Autocad::CodedPoints points;
    reader.Convert_Block(0, 0, 1, 1, 0, points, name);
    return points;
}

}  // namespace

void DXF_Blocks::Import_Block(const std::string& InsertName, kvr::dxf::SymbolTables& t, const std::string& newName,
                              int32_t firstStroke) {
    Errors::StepRunner run("Import Block");
    Lib_Autocad::CodedPoints p;
    if (!run.step([&] { p = convertForSymbol(*this, InsertName); }) || p.count == 0) return;
    run.step([&] {
        Extent e(p);
        const double halfW = (e.maxX - e.minX) / 2, halfH = (e.maxY - e.minY) / 2;
        const double cx = e.minX + halfW, cy = e.minY + halfH;
        // The strokes first, so that a failure leaves the tables as they were.
        std::vector<std::array<double, 4>> strokes;
        for (int32_t i = 1; i < p.count; ++i)
            if (joined(p, i))
                strokes.push_back({p.X[size_t(i)] - cx, p.Y[size_t(i)] - cy, p.X[size_t(i) + 1] - cx,
                                   p.Y[size_t(i) + 1] - cy});
        const int32_t last = std::max(t.lastfeat, 0);
        const size_t n = size_t(last) + 1;
        if (t.FeatStart.size() < n + 1) t.FeatStart.resize(n + 1, 0);
        if (t.featCount.size() < n + 1) t.featCount.resize(n + 1, 0);
        const int32_t start =
            firstStroke >= 0 ? firstStroke : t.FeatStart[size_t(last)] + t.featCount[size_t(last)];
        const size_t need = size_t(start) + strokes.size();
        for (auto* v : {&t.Xstart, &t.Ystart, &t.Xend, &t.Yend})
            if (v->size() < need + 1) v->resize(need + 100, 0.0);
        for (size_t k = 0; k < strokes.size(); ++k) {
            t.Xstart[size_t(start) + k] = strokes[k][0];
            t.Ystart[size_t(start) + k] = strokes[k][1];
            t.Xend[size_t(start) + k] = strokes[k][2];
            t.Yend[size_t(start) + k] = strokes[k][3];
        }
        t.FeatStart[n] = start;
        t.featCount[n] = int32_t(strokes.size());
        t.lastfeat = int32_t(n);
        t.FeatureList.push_back(newName.empty() ? InsertName : newName);
        t.changed = true;
    });
}

DXF_Blocks::Preview DXF_Blocks::PreviewOf(const std::string& InsertName) {
    Preview out;
    Errors::StepRunner run("Display Block");
    Lib_Autocad::CodedPoints p;
    if (!run.step([&] { p = convertForSymbol(*this, InsertName); }) || p.count == 0) return out;
    const Extent e(p);
    out.minX = e.minX - 0.1;
    out.maxX = e.maxX + 0.1;
    out.minY = e.minY - 0.1;
    out.maxY = e.maxY + 0.1;
    for (int32_t i = 1; i <= p.count; ++i) {
        out.dots.push_back({p.X[size_t(i)], p.Y[size_t(i)]});
        if (i < p.count && joined(p, i))
            out.lines.push_back({p.X[size_t(i)], p.Y[size_t(i)], p.X[size_t(i) + 1], p.Y[size_t(i) + 1]});
    }
    return out;
}

void DXF_Blocks::Display_Block(const std::string& InsertName, kvr::ui::DrawingSurface& picture, uint32_t Colour,
                               const std::function<void()>& clear) {
    const Preview pv = PreviewOf(InsertName);
    picture.setDrawStyle(0);
    if (!pv.dots.empty()) LIB_DRAW::scaleToFit(picture, pv.minX, pv.maxX, pv.minY, pv.maxY, 0);
    else picture.resetScale();
    if (clear) clear();
    for (const auto& [x, y] : pv.dots) picture.PSet(x, y, Colour);
    for (const PreviewLine& l : pv.lines) picture.Line(l.x1, l.y1, l.x2, l.y2, Colour);
}
