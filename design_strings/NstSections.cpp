/*
 * Turns the lines of a string file into a StringRecord, then copies that record into one slot of
 * the design string table. Each section header picks the reader for the data lines after it. A
 * data line is split at commas into 1-based fields and stored as horizontal, vertical, position or
 * cross-section rows. Rail lines in the position section set rail flags and may add an offset row.
 * commitRecord writes the rows into the table's 1-based rows, growing each group when needed, and
 * sets the counts.
 */
#include "NstSections.h"

#include "RailSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace NEWSTRNG {

using DesignStrings::Cell;
using DesignStrings::CrossGroup;
namespace rt = kvr::rt;

Section sectionOfHeader(const std::string& name) {
    // Short and long names give the same section; "CANTS" is a second name for the left
    // carriageway.
    static const std::pair<const char*, Section> names[] = {
        {"HORIZONTAL", Section::Horizontal},
        {"HORIZONTAL ALIGNMENT", Section::Horizontal},
        {"LEFT VERTICAL", Section::LeftVertical},
        {"LEFT VERTICAL ALIGNMENT", Section::LeftVertical},
        {"RIGHT VERTICAL", Section::RightVertical},
        {"RIGHT VERTICAL ALIGNMENT", Section::RightVertical},
        {"VERTICAL ALIGNMENT POSITION", Section::Position},
        {"LEFT CARRIAGEWAY", Section::LeftCarriageway},
        {"CANTS", Section::LeftCarriageway},
        {"RIGHT CARRIAGEWAY", Section::RightCarriageway},
        {"LEFT VERGE", Section::LeftVerge},
        {"RIGHT VERGE", Section::RightVerge},
        {"LEFT BATTER", Section::LeftBatter},
        {"RIGHT BATTER", Section::RightBatter},
        {"LINE FILE", Section::LineFile},
        {"CENTRE VERGE", Section::CentreVerge},
        {"GAUGE", Section::Gauge},
    };
    for (const auto& [n, s] : names)
        if (rt::equalsNoCase(name, n)) return s;
    return Section::None;
}

void splitDataLine(const std::string& line, std::vector<std::string>& fields, int& count) {
    // Slot 0 is never used. For example, "1, 2,Null" gives count 3 with fields 1..3 of "1", "2"
    // and "", and a trailing comma counts as one more, empty field.
    fields.assign(21, std::string());
    count = 0;
    size_t at = 0;
    for (;;) {
        const size_t comma = line.find(',', at);
        std::string f = rt::Trim(std::string_view(line).substr(at, comma == std::string::npos ? std::string::npos
                                                                                              : comma - at));
        if (rt::equalsNoCase(f, "Null")) f.clear();
        ++count;
        // A line of more than 20 fields grows the vector one field at a time.
        if (size_t(count) >= fields.size()) fields.resize(size_t(count) + 1);
        fields[size_t(count)] = std::move(f);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (fields.size() < 21) fields.resize(21);
}

namespace {

CrossGroup groupOf(Section s) {
    switch (s) {
    case Section::LeftCarriageway: return DesignStrings::LeftCarriageway;
    case Section::RightCarriageway: return DesignStrings::RightCarriageway;
    case Section::LeftVerge: return DesignStrings::LeftVerge;
    case Section::RightVerge: return DesignStrings::RightVerge;
    case Section::LeftBatter: return DesignStrings::LeftBatter;
    case Section::RightBatter: return DesignStrings::RightBatter;
    // Only CentreVerge reaches this branch, because readSectionLine handles every other section
    // before its own default.
    default: return DesignStrings::CentreVerge;
    }
}

bool isRailLine(const std::string& line) {
    // Each head is exactly ten characters, so a shorter line never matches.
    const std::string head = rt::UCase(line.substr(0, 10));
    return head == "LOW RAIL =" || head == "LEFT RAIL " || head == "CNTR RAIL " || head == "RIGHT RAIL";
}

void readRailLine(const std::string& line, StringRecord& r) {
    const size_t eq = line.find('=');
    // With no '=' the whole line is tested for "TRUE".
    const std::string value = eq == std::string::npos ? line : rt::LTrim(std::string_view(line).substr(eq + 1));
    const bool isTrue = rt::UCase(value.substr(0, 4)) == "TRUE";
    // The side is set even when the value is not true. Only LOW RAIL records a flag, the value
    // itself.
    if (rt::findNoCase(line, "LOW RAIL") != std::string::npos) {
        r.lowRail = isTrue;
        r.railSide = RailSide::Low;
    } else if (rt::findNoCase(line, "LEFT RAIL") != std::string::npos) {
        r.railSide = RailSide::Left;
    } else if (rt::findNoCase(line, "CNTR RAIL") != std::string::npos) {
        r.railSide = RailSide::Centre;
    } else if (rt::findNoCase(line, "RIGHT RAIL") != std::string::npos) {
        r.railSide = RailSide::Right;
    }
    // An offset row is added only for a true left, centre or right rail line.
    if (!isTrue || r.railSide == RailSide::Low) return;
    readRailGauge();
    const double g = railGauge;
    // For example, a gauge of 1.435 gives a left rail offsets of -0.7175 on the left and 0.7175 on
    // the right, and a right rail the reverse.
    const double left = r.railSide == RailSide::Left ? -g * 0.5 : (r.railSide == RailSide::Right ? g * 0.5 : 0);
    VapRow row;
    row.chainage = 0;
    row.leftOffset = row.leftEdgeOffset = Cell(left);
    // A centre rail writes 0.0 rather than the negative zero that -left would give.
    row.rightOffset = row.rightEdgeOffset = Cell(left == 0 ? 0.0 : -left);
    r.vap.push_back(std::move(row));
}

void readCrossLine(CrossGroup g, const std::vector<std::string>& f, int c, StringRecord& r, const LineContext& ctx) {
    if (ctx.alignmentOnly) return;
    auto& rows = r.cross[size_t(g)];
    rows.emplace_back();
    CrossRow& row = rows.back();
    row.chainage = rt::Val(f[1]);
    // Every strip is cleared to empty text first, so strips the line does not give read as empty.
    for (auto& strip : row.strips) strip.fill(Cell(std::string()));
    const int w = DesignStrings::stripWidthOf(g);
    int k = 0;
    // For example, with w = 3 and c = 8, strips start at fields 2, 5 and 8. The third strip reads
    // fields 9 and 10 as empty.
    for (int j = 2; j <= c; j += w) {
        ++k;
        // The row is already in the record, so it keeps its first five strips when this raises.
        if (k > DesignStrings::StripCount)
            rt::raise(rt::SubscriptOutOfRange, "Subscript out of range: a cross-section line has more than five strips");
        auto& strip = row.strips[size_t(k - 1)];
        for (int v = 0; v < w; ++v) strip[size_t(v)] = Cell(j + v < int(f.size()) ? f[size_t(j + v)] : std::string());
        // For version 3, the first value of each left carriageway strip is turned from cant to
        // crossfall using the current railGauge.
        if (g == DesignStrings::LeftCarriageway && ctx.version == 3)
            strip[0] = Cell(cantToCrossfall(rt::Val(strip[0].text()), railGauge));
    }
}

}  // namespace

void readSectionLine(Section section, const std::string& line, StringRecord& r, const LineContext& ctx) {
    // Lines under an unknown header or under GAUGE are dropped.
    if (section == Section::None || section == Section::Gauge) return;
    if (section == Section::Position && isRailLine(line)) {
        if (!ctx.alignmentOnly) readRailLine(line, r);
        return;
    }
    std::vector<std::string> f;
    int c = 0;
    splitDataLine(line, f, c);
    switch (section) {
    case Section::Horizontal: {
        std::array<double, 7> h{};
        // Fields 1..7 are each checked in turn. The first problem raises, and the row is not kept.
        for (int i = 0; i < 7; ++i) {
            h[size_t(i)] = rt::Val(f[size_t(i + 1)]);
            const std::string why = DesignStrings::horizontalValueProblem(i, h[size_t(i)]);
            if (!why.empty()) rt::raise(DesignStrings::BadStringFileFormat, why);
        }
        r.horizontal.push_back(h);
        return;
    }
    case Section::LeftVertical:
    case Section::RightVertical:
        (section == Section::LeftVertical ? r.leftVertical : r.rightVertical)
            .push_back({rt::Val(f[1]), rt::Val(f[2]), rt::Val(f[3])});
        return;
    case Section::Position: {
        if (ctx.alignmentOnly) return;
        VapRow row;
        row.chainage = rt::Val(f[1]);
        row.leftOffset = Cell(f[2]);
        row.leftEdgeOffset = Cell(f[3]);
        row.rightOffset = Cell(f[4]);
        row.rightEdgeOffset = Cell(f[5]);
        // Shorter lines leave the adjustments unset, so commit keeps the table's values for that
        // row.
        if (c >= 7) {
            row.leftLevelAdjust = Cell(f[6]);
            row.rightLevelAdjust = Cell(f[7]);
        }
        r.vap.push_back(std::move(row));
        return;
    }
    case Section::LineFile:
        r.lineFile = f[1];
        return;
    default:
        readCrossLine(groupOf(section), f, c, r, ctx);
    }
}

namespace {
template <class Group>
void growFor(Group& g, size_t rows) {
    // For example, an upper bound of 5 and 12 rows grows the group to 22.
    if (g.upper() < int32_t(rows)) g.growTo(int32_t(rows) + 10);
}
}  // namespace

// Counts are replaced, but rows beyond the new count are not cleared.
void commitRecord(const StringRecord& r, int s, bool alignmentOnly) {
    auto& t = DesignStrings::table();
    const size_t si = size_t(s);
    auto& h = t.horizontal;
    growFor(h, r.horizontal.size());
    for (size_t i = 0; i < r.horizontal.size(); ++i) {
        const int32_t n = int32_t(i + 1);
        const auto& v = r.horizontal[i];
        h.chainStart(s, n) = v[0];
        h.chainOrigin(s, n) = v[1];
        h.eOrigin(s, n) = v[2];
        h.nOrigin(s, n) = v[3];
        h.Borigin(s, n) = v[4];
        h.sRad(s, n) = v[5];
        h.sRL(s, n) = v[6];
    }
    t.horizontalElementCount[si] = int32_t(r.horizontal.size());
    const auto putVertical = [&](DesignStrings::VerticalGroup& g, const std::vector<std::array<double, 3>>& rows) {
        growFor(g, rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            g.chainage(s, int32_t(i + 1)) = rows[i][0];
            g.level(s, int32_t(i + 1)) = rows[i][1];
            g.curveRadius(s, int32_t(i + 1)) = rows[i][2];
        }
    };
    putVertical(t.leftVertical, r.leftVertical);
    putVertical(t.rightVertical, r.rightVertical);
    t.leftVerticalCount[si] = int32_t(r.leftVertical.size());
    t.rightVerticalCount[si] = int32_t(r.rightVertical.size());
    // With no LINE FILE section, the slot keeps its earlier line file name.
    if (r.lineFile) t.lineFileName[si] = *r.lineFile;
    // In alignment-only mode, the slot's position and cross-section rows and counts stay as they
    // were.
    if (alignmentOnly) return;
    if (r.lowRail) t.vapLowRail[si] = *r.lowRail;
    auto& v = t.vap;
    growFor(v, r.vap.size());
    for (size_t i = 0; i < r.vap.size(); ++i) {
        const int32_t n = int32_t(i + 1);
        const VapRow& row = r.vap[i];
        v.vapChainage(s, n) = row.chainage;
        v.vapLeftOffset(s, n) = row.leftOffset;
        v.vapLeftEdgeOffset(s, n) = row.leftEdgeOffset;
        v.vapRightOffset(s, n) = row.rightOffset;
        v.vapRightEdgeOffset(s, n) = row.rightEdgeOffset;
        // Adjustments are written only when the line gave them.
        if (row.leftLevelAdjust) v.vapLeftLevelAdjust(s, n) = *row.leftLevelAdjust;
        if (row.rightLevelAdjust) v.vapRightLevelAdjust(s, n) = *row.rightLevelAdjust;
    }
    t.vapCount[si] = int32_t(r.vap.size());
    for (int g = 0; g < DesignStrings::CrossGroupCount; ++g) {
        auto& group = t.cross[size_t(g)];
        const auto& rows = r.cross[size_t(g)];
        growFor(group, rows.size());
        const int w = DesignStrings::stripWidthOf(CrossGroup(g));
        for (size_t i = 0; i < rows.size(); ++i) {
            const int32_t n = int32_t(i + 1);
            group.chainage(s, n) = rows[i].chainage;
            for (int k = 1; k <= DesignStrings::StripCount; ++k) {
                const auto& strip = rows[i].strips[size_t(k - 1)];
                group.xfall(s, k, n) = strip[0];
                group.width(s, k, n) = strip[1];
                // Only three-wide groups carry resoil; in other groups the third cell is not
                // written.
                if (w == 3) group.resoil(s, k, n) = strip[2];
            }
        }
        group.count[si] = int32_t(rows.size());
    }
}

}  // namespace NEWSTRNG
