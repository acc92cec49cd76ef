#include "Mod_DWG.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

// A record is the common values of every kind inline and one pointer to
// the values only some kinds hold: a drawing's many lines, points and
// polylines take no more than this each, besides their points.
static_assert(sizeof(Mod_DWG) <= 120);

namespace {

// The drawing files records were read from, numbered from 1 as first met
// (0: none). A number, once given, reads its name without a lock.
class FileNumbers {
public:
    static constexpr uint16_t HeldApart = 511;  // the name is held with the record
    uint16_t numberOf(const kvr::cad::CadText& name) {
        std::lock_guard<std::mutex> held(lock_);
        for (uint16_t i = 1; i < count_; ++i)
            if (names_[i] == name) return i;
        if (count_ == HeldApart) return HeldApart;
        names_[count_] = name;
        return count_++;
    }
    const kvr::cad::CadText& name(uint16_t number) const { return names_[number]; }

private:
    std::mutex lock_;
    std::array<kvr::cad::CadText, HeldApart> names_{};
    uint16_t count_ = 1;
};

FileNumbers& fileNumbers() {
    static FileNumbers numbers;
    return numbers;
}

}  // namespace

const kvr::cad::CadText& Mod_DWG::FileName() const {
    if (fileNumber_ == FileNumbers::HeldApart) return lists()->FileName;
    return fileNumbers().name(fileNumber_);
}

void Mod_DWG::setFileName(const kvr::cad::CadText& name) {
    // A drawing's records come one after another from one file.
    thread_local uint32_t lastName = 0;
    thread_local uint16_t lastNumber = 0;
    uint16_t number = 0;
    if (name.empty()) number = 0;
    else if (name.id() == lastName && lastNumber != 0) number = lastNumber;
    else number = lastNumber = fileNumbers().numberOf(name), lastName = name.id();
    if (number == FileNumbers::HeldApart) editLists().FileName = name;
    fileNumber_ = number & FileNumbers::HeldApart;
}

void Mod_DWG::beginConversion(const kvr::cad::CadText& keyType, const CadConversionInput& in) {
    const kvr::cad::CadEntity& e = *in.entity;
    KeyType = keyType;
    if (in.importHandle.empty()) Handle_ = e.handle;
    else Handle_ = in.importHandle + e.handle;
    p_LayerNo = in.layerNo;
    if (in.layerNameText) p_LayerName = *in.layerNameText;
    else p_LayerName = kvr::rt::UCase(in.layerName);
    if (in.layerKeyText) p_LayerKey = *in.layerKeyText;
    else p_LayerKey = Lib_CADLayers::GenerateLayerKey(in.layerName);
    p_Colour = in.colour;
    if (in.linetypeText) p_Linetype = *in.linetypeText;
    else p_Linetype = kvr::rt::UCase(in.linetype);
    p_LineWidth = e.lineWeight;
    p_Min_X = e.box.min.x;
    p_Min_Y = e.box.min.y;
    p_Max_X = e.box.max.x;
    p_Max_Y = e.box.max.y;
}

kvr::cad::CadPoint Mod_DWG::FixOCS(const kvr::cad::CadPoint& point, const kvr::cad::CadPoint& normal) {
    return kvr::cad::CadSource::translateToUser(point, normal);
}

namespace {

// A point through the coordinate fix, the level filter and the unit scale:
// made inline where a converter takes many points.
inline bool takeOne(const CadConversionInput& in, const kvr::cad::CadPoint& p, double& x, double& y, double& z,
                    bool scale) {
    const kvr::cad::CadPoint f =
        kvr::cad::CadSource::translateToUser(p, in.entity ? in.entity->normal : kvr::cad::CadPoint{0, 0, 1});
    // Each limit holds on its own: an open side switches off only itself.
    if (in.importLevelMin != Mod_DWG::NoLowerLimit && f.z < in.importLevelMin) return false;
    if (in.importLevelMax != Mod_DWG::NoUpperLimit && f.z > in.importLevelMax) return false;
    const double k = scale ? in.blockUnit : 1.0;
    x = f.x * k;
    y = f.y * k;
    z = f.z * k;
    return true;
}

}  // namespace

bool Mod_DWG::takePoint(const CadConversionInput& in, const kvr::cad::CadPoint& p, double& x, double& y, double& z,
                        bool scale) const {
    return takeOne(in, p, x, y, z, scale);
}

// Room is held for the n points and a closing copy of the first; the ten
// slots past them read 0 and take no memory.
void Mod_DWG::sizePointLists(int32_t n) {
    const size_t points = size_t(std::max(n, 0));
    Points_.assignAll(points + 11, points + 2);
}

void Mod_DWG::setTextLines(std::vector<std::string> lines, size_t count) {
    if (lines.size() > count) lines.resize(count);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    Rare& r = rare();
    r.TextCount = uint32_t(count);
    if (lines.size() <= 2 && (lines.empty() || lines[0].empty())) {
        r.Line1 = lines.size() == 2 ? std::move(lines[1]) : std::string();
        if (r.Lists_.p) std::vector<std::string>().swap(r.Lists_.p->TextLines);
    } else {
        std::string().swap(r.Line1);
        r.Lists_.edit().TextLines = std::move(lines);
    }
}

std::vector<std::string> Mod_DWG::heldTextLines() const {
    const Rare* r = Side_.rare();
    if (!r) return {};
    if (const Lists* l = r->Lists_.p; l && !l->TextLines.empty()) return l->TextLines;
    if (r->Line1.empty()) return {};
    return {std::string(), r->Line1};
}

void Mod_DWG::appendPoint(double x, double y, double z) {
    const size_t next = size_t(NoPoints) + 1;
    if (next >= Points_.size(0)) Points_.resizeAll(next + 10);
    Points_.put(0, next, x);
    Points_.put(1, next, y);
    Points_.put(2, next, z);
    NoPoints = int32_t(next);
}

void Mod_DWG::appendPoints(const double* xyz, size_t count) {
    if (count == 0) return;
    const size_t next = size_t(NoPoints) + 1, last = size_t(NoPoints) + count;
    size_t size = Points_.size(0);
    // The points before the first that finds no slot go into the lists as
    // they are; that one grows every list to ten past itself, and so on.
    const size_t grow = std::max(next, size);
    if (grow > next) Points_.putPoints(next, xyz, std::min(grow, last + 1) - next);
    if (grow <= last) {
        for (size_t j = grow; j <= last; j = size) size = j + 10;
        Points_.resizeAll(size);
        Points_.putPoints(grow, xyz + 3 * (grow - next), last + 1 - grow);
    }
    NoPoints = int32_t(last);
}

bool Mod_DWG::takePoints(const CadConversionInput& in, const kvr::cad::CadPoint* points, size_t count, double* xyz,
                         size_t& taken, bool scale) const {
    for (taken = 0; taken < count; ++taken, xyz += 3)
        if (!takeOne(in, points[taken], xyz[0], xyz[1], xyz[2], scale)) return false;
    return true;
}

bool Mod_DWG::findNearestDXFPoint(double X, double Y, bool p_Show_Points, bool p_Show_Lines, bool p_Show_Text,
                                  bool p_Show_Blocks, bool IgnoreNulls, double& NearestDist, int32_t& PointNum) const {
    PointNum = 0;
    auto distance = [&](double x, double y) {
        const double d2 = (x - X) * (x - X) + (y - Y) * (y - Y);
        return d2 < 1E-14 ? 0.0 : std::sqrt(d2);
    };
    auto consider = [&](double x, double y, double z, int32_t number) {
        const double d = distance(x, y);
        if (d > NearestDist || (z == -999 && IgnoreNulls)) return;
        NearestDist = d;
        PointNum = number;
    };
    const bool single = KeyType == "INSERT" || KeyType == "POINT" || KeyType == "CIRCLE";
    if (single) {
        if (KeyType == "INSERT" ? p_Show_Blocks : p_Show_Points) consider(p_X1, p_Y1, r_Z1(), 1);
    } else {
        const bool lines = KeyType == "POLYLINE" || KeyType == "ARC" || KeyType == "ELLIPSE" || KeyType == "SPLINE" ||
                           KeyType == "LINE";
        if ((KeyType == "TEXT" && p_Show_Text) || (lines && p_Show_Lines)) {
            const kvr::cad::CadValues xs = All_X_Data();
            const kvr::cad::CadValues ys = All_Y_Data();
            const int32_t n = std::min<int32_t>(NoPoints, int32_t(xs.size()) - 1);
            for (int32_t i = 1; i <= n && NearestDist > 0.0005; ++i) consider(xs[size_t(i)], ys[size_t(i)], Z_Data(i), i);
        }
    }
    return PointNum != 0;
}

bool Mod_DWG::IsText_SportHight(int32_t Index, double& retVal, bool CheckLimits, double MinVal, double MaxVal) const {
    // Sizes first: the spot-height import asks this of every text of a drawing.
    const auto is = [this](std::string_view kind) {
        return KeyType.size() == kind.size() && KeyType.compare(0, kind.size(), kind) == 0;
    };
    const bool text = is("TEXT") || is("MTEXT");
    const bool attDef = !text && is("ATTDEF") && p_AttribType() != "Elevation";
    if (!text && !attDef) return false;
    const kvr::cad::CadTextLines lines = All_Text();
    if (Index < 0 || size_t(Index) >= lines.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const std::string& line = lines[size_t(Index)];
    double value = 0;
    if (!kvr::rt::NumericValue(line, value)) {
        if (text) retVal = -999;
        return false;
    }
    retVal = value;
    return !CheckLimits || (MinVal <= retVal && retVal <= MaxVal);
}

std::string Mod_DWG::ResolveLinetype(const std::vector<Lib_CADLayers::CadLayerRecord>& layers) const {
    if (!kvr::rt::equalsNoCase(p_Linetype, "bylayer") && !kvr::rt::equalsNoCase(p_Linetype, "byblock"))
        return p_Linetype;
    if (p_LayerNo < 0 || size_t(p_LayerNo) >= layers.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return layers[size_t(p_LayerNo)].LineType;
}
