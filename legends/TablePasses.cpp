// The six drawing passes of a table and the cell geometry they share.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "Colours.h"
#include "Dummy_DXF.h"
#include "FeatureDefs.h"
#include "FeatureSymbols.h"
#include "KVRTable.h"
#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PrinterObject.h"
#include "MATHSLIB.h"
#include "SPLINE.h"
#include "geomcalc.h"

using kvr::legends::Pt;
using kvr::legends::TableOutput;

namespace {

// These are Pi and 2 Pi to fourteen decimals. DrawColourRamp compares tableRotation_ with exact
// multiples of them, so a rotation only counts as a right angle if it equals one of those values
// exactly.
constexpr double Pi = 3.14159265358979;
constexpr double TwoPi = 6.28318530717958;
// The system's window-text colour, as the colour translation knows it.
constexpr int64_t WindowTextColour = 0x80000008LL;
// Stripes drawn per ramp at most: a ramp of a table thousands of units high
// would otherwise draw for minutes.
constexpr int MaxStripes = 200000;

// Takes off one turn only: 7 becomes about 0.717, but a bearing above 4π stays above 2π, and
// negative bearings are kept as they are.
double reducedOnce(double bearing) { return bearing > TwoPi ? bearing - TwoPi : bearing; }

double dist(Pt a, Pt b) { return MATHSLIB::calcPlanDistance(a.x, a.y, b.x, b.y); }

Pt polar(Pt p, double bearing, double distance) {
    Pt out;
    MATHSLIB::calcPolarPoint(p.x, p.y, bearing, distance, out.x, out.y, 1);
    return out;
}

// Rounds both coordinates to single precision while keeping the double type.
Pt asSingles(Pt p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

std::string trimmedUpper(std::string s) {
    // Only spaces are trimmed. Names are upper-cased so that feature names compare regardless of
    // case.
    const auto notBlank = [](unsigned char c) { return c != ' '; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notBlank));
    s.erase(std::find_if(s.rbegin(), s.rend(), notBlank).base(), s.end());
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// With tableRotation_ 0, right adds π/2 to the bearing and down adds π. The passes treat down as
// falling y, as DrawColourRamp's bottom at tableTop_ - tableHeight_ shows.
Pt KVRTable::offset(Pt p, double bearing, double distance) const { return polar(p, reducedOnce(bearing), distance); }
Pt KVRTable::right(Pt p, double d) const { return offset(p, tableRotation_ + Pi / 2, d); }
Pt KVRTable::down(Pt p, double d) const { return offset(p, tableRotation_ + Pi, d); }

Pt KVRTable::gridOrigin() const {
    const Pt o{tableLeft_, tableTop_};
    // The cell grid starts below the top box and to the right of the side box, when those boxes
    // exist.
    const Pt t0 = hasTopBox_ ? down(o, topBoxHeight_) : o;
    return hasSideBox_ ? right(t0, sideBoxWidth_) : t0;
}

double KVRTable::alongWidth(Pt p) const {
    double ux = 0, uy = 0;
    // This is the unit vector of the table's width direction, and the dot product gives how far p
    // lies along the width from the table's top-left. With rotation 0 the vector is (1, 0), and
    // the result is p.x - tableLeft_.
    MATHSLIB::calcPolarPoint(0, 0, reducedOnce(tableRotation_ + Pi / 2), 1, ux, uy, 0);
    return (p.x - tableLeft_) * ux + (p.y - tableTop_) * uy;
}

bool KVRTable::GetCellCorners(int32_t row, int32_t column, Corners& corners, double inset) const {
    // Only the column is checked; any row is accepted and placed by rowHeight_, even past the
    // table's last row.
    if (column < 1 || column > columnCount()) return false;
    const Pt r = down(gridOrigin(), (row - 1) * rowHeight_);
    double before = 0;
    // The widths of the columns before this one are summed. For widths 10 and 20, column 2 with
    // inset 0.5 has its left edge at 10.5 and its right edge at 30, because the inset only moves
    // the left edge.
    for (int32_t c = 1; c < column; ++c) before += columnWidths_[c - 1];
    // Corners run top-left, top-right, bottom-right, bottom-left.
    corners.p[0] = right(r, before + inset);
    corners.p[1] = right(corners.p[0], columnWidths_[column - 1] - inset);
    corners.p[2] = down(corners.p[1], rowHeight_);
    corners.p[3] = down(corners.p[0], rowHeight_);
    return true;
}

void KVRTable::innerPoints(const Corners& c, Pt& p0, Pt& p1, Pt& p2) const {
    // Along the cell's diagonals at 45 degrees to the table's axes, the same
    // on every output and at every rotation.
    const double g = dist(c.p[0], c.p[2]) / 10;
    // Unlike reducedOnce, this removes every whole turn. Negative bearings, such as p1's at
    // rotation 0, are left as they are.
    auto reduced = [](double b) {
        while (b > TwoPi) b -= TwoPi;
        return b;
    };
    p0 = polar(c.p[0], reduced(tableRotation_ + Pi / 2 + Pi / 4), g);
    p1 = polar(c.p[1], reduced(tableRotation_ + Pi / 2 - Pi - Pi / 4), g);
    p2 = polar(c.p[2], reduced(tableRotation_ + Pi / 2 + Pi + Pi / 4), g);
}

void KVRTable::DrawGridLines(TableOutput& out, double lineValue, const std::string& layer) {
    // With GDI printer lines, the grid is drawn with a pen of colour 0 and width 1.
    if (out.kind() == TableOutput::Kind::Printer && LIB_API::useGdiPrinterLines) LIB_API::selectPrinterPen(0, 0, 1);
    const Pt o{tableLeft_, tableTop_};
    const Pt t0 = hasTopBox_ ? down(o, topBoxHeight_) : o;
    const Pt s = gridOrigin();
    auto line = [&](Pt a, Pt b) { out.gridLine(a, b, lineValue, layer); };
    // The top box gets its left, top and right edges, and its bottom is the grid's top line. Its
    // width also spans the side box.
    if (hasTopBox_) {
        const Pt tr = right(o, hasSideBox_ ? sideBoxWidth_ + gridWidth_ : gridWidth_);
        line(o, t0);
        line(o, tr);
        line(tr, down(tr, topBoxHeight_));
    }
    // The side box gets its top, left and bottom edges, and its right edge is the grid's left
    // line.
    if (hasSideBox_) {
        const Pt v = down(t0, tableHeight_);
        line(t0, s);
        line(t0, v);
        line(v, right(v, sideBoxWidth_));
    }
    const Pt g2 = right(s, gridWidth_);
    const Pt g3 = down(g2, tableHeight_);
    const Pt g4 = down(s, tableHeight_);
    line(s, g2);
    line(g2, g3);
    line(g3, g4);
    line(g4, s);
    // Row lines are left out when there is a side box. For height 40 and rowHeight 10, lines fall
    // at 10, 20 and 30. The count stops at 32767 lines, and a zero rowHeight draws none.
    if (!hasSideBox_ && rowHeight_ > 0) {
        int lines = 0;
        for (double d = rowHeight_; d < tableHeight_ && lines < 32767; d += rowHeight_, ++lines) {
            const Pt a = down(s, d);
            line(a, right(a, gridWidth_));
        }
    }
    // A line follows each column except the last, and stops once the widths reach gridWidth_.
    // Widths 10, 20 and 30 in a grid 60 wide give lines at 10 and 30.
    if (columnCount() >= 1) {
        double d = columnWidths_[0];
        for (int32_t i = 1; i < columnCount() && d < gridWidth_;) {
            const Pt a = right(s, d);
            line(a, down(a, tableHeight_));
            ++i;
            d += columnWidths_[i - 1];
        }
    }
}

void KVRTable::DrawCellTexts(TableOutput& out) {
    uint32_t colour = 0;
    // When erasing, texts take the picture's back colour, and on screen a colour contrasting with
    // it. Outputs without a picture keep colour 0.
    if (kvr::ui::DrawingSurface* pic = out.picture())
        colour = out.kind() == TableOutput::Kind::Erase
                     ? pic->BackColor()
                     : static_cast<uint32_t>(LIB_DRAW::contrastingColour(0, static_cast<int32_t>(pic->BackColor()),
                                                                         false));
    const bool printer = out.kind() == TableOutput::Kind::Printer;
    for (TableCellText& entry : cellTexts_) {
        // GetCellCorners stores the corners, with a 0.5 inset, in the entry itself. Texts in
        // out-of-range columns are skipped.
        if (!GetCellCorners(entry.row, entry.column, entry.corners, 0.5)) continue;
        const Pt c1 = entry.corners.p[0];
        double w = dist(c1, entry.corners.p[1]);
        // Measured along the table's width, so a turned table cuts its texts
        // at its own grid edge.
        const double along = alongWidth(c1);
        const double avail = gridWidth_ - along;
        // The wrap width is the cell width cut to what remains of the grid, then widened by
        // sideBoxWidth_. A cell that starts at or past the grid's width is skipped.
        if (avail < w) w = avail;
        w += sideBoxWidth_;
        if (along >= gridWidth_) continue;
        // textPos 0 lowers the anchor by an eighth of a row, -1 keeps it at the top edge, and any
        // other value lowers it by a third. With rowHeight 12 these are 1.5, 0 and 4.
        const double lower = entry.textPos == 0 ? rowHeight_ / 8 : entry.textPos == -1 ? 0 : rowHeight_ / 3;
        // A negative distance along the table's up bearing moves the anchor down.
        const Pt anchor = offset(c1, tableRotation_, -lower);
        // DXF gets no text, but the check comes after the corners have been stored in the entry.
        if (out.kind() == TableOutput::Kind::Dxf) continue;
        // Text height is a quarter of a row, turned against the table's rotation. The printer's
        // maximum height is fixed at 2.
        out.cellText(anchor, entry.text, float(rowHeight_ / 4), float(-tableRotation_), float(w),
                     printer ? 2.0f : float(rowHeight_ / 2), 2.0f, colour);
    }
}

void KVRTable::DrawCellBackColours(TableOutput& out, const std::string& layer, bool useSurfaceLayers) {
    // Declared outside the loop, the DXF colour index keeps the last converted value, and it stays
    // 0 for the other outputs.
    int16_t dxfIndex = 0;
    for (size_t k = 0; k < cellBackColours_.size(); ++k) {
        const TableCellBackColour& entry = cellBackColours_[k];
        Corners c;
        // A cell outside the columns is left out rather than drawn at the
        // previous cell's place.
        if (!GetCellCorners(entry.row, entry.column, c, 0)) continue;
        std::string name = layer;
        // Layer names follow the back-colour entries by position, so surfaceLayerNames_[k] must
        // line up with entry k. An empty or missing name keeps the given layer.
        if (useSurfaceLayers && k < surfaceLayerNames_.size() && !surfaceLayerNames_[k].empty())
            name = surfaceLayerNames_[k];
        // Each corner is pulled in along the cell's diagonal by a tenth of its length, 5 for a 30
        // by 40 cell, so the fill leaves a margin inside the grid lines. The quad is then sent as
        // two triangles, p1 p2 p3 and p3 p4 p1.
        const double d = dist(c.p[0], c.p[2]) / 10;
        const Pt p1 = offset(c.p[0], tableRotation_ + 3 * Pi / 4, d);
        const Pt p2 = offset(c.p[1], tableRotation_ - 3 * Pi / 4, d);
        const Pt p3 = offset(c.p[2], tableRotation_ + 7 * Pi / 4, d);
        const Pt p4 = offset(c.p[3], tableRotation_ + Pi / 4, d);
        uint32_t colour = static_cast<uint32_t>(entry.colour);
        if (out.kind() == TableOutput::Kind::Erase) colour = out.picture()->BackColor();
        if (out.kind() == TableOutput::Kind::Dxf) {
            bool flag = false;
            Dummy_DXF::rgbToDxfColour(entry.colour, dxfIndex, flag);
        }
        const Pt first[3] = {p1, p2, p3};
        const Pt second[3] = {p3, p4, p1};
        // DXF always gets a hatch pattern of at least 1; the other outputs take the entry's hatch
        // as it is.
        const int16_t pattern = out.kind() == TableOutput::Kind::Dxf ? (entry.hatch > 0 ? entry.hatch : 1) : entry.hatch;
        out.backTriangle(first, colour, pattern, dxfIndex, name);
        out.backTriangle(second, colour, pattern, dxfIndex, name);
    }
}

void KVRTable::DrawColourRamp(TableOutput& out, const std::string& layer) {
    // A table without height has no ramp to show.
    if (!(tableHeight_ > 0) || !std::isfinite(tableHeight_) || !std::isfinite(tableTop_)) return;
    const double r = tableRotation_;
    // Only exact values count: 0, π/2, π, 3π/2 and 2π as defined above.
    const bool rightAngle = r == Pi / 2 || r == Pi || r == Pi / 2 + Pi || r == TwoPi || r == 0;
    const bool device = out.kind() != TableOutput::Kind::Dxf;
    const bool erase = out.kind() == TableOutput::Kind::Erase;

    struct Ramp {
        double first, last, d;
        int32_t startProp, otherProp;
        bool startIsFirst;  // the Start property is the colour at t = 0
        double origin;      // y where t = 0
    };
    // The lower half holds the cut ramp and the upper half the fill ramp. With tableTop_ 100 and
    // tableHeight_ 40, cut runs from y 80 down to 60, starting at the start cut colour. Fill runs
    // from y 100 down to 80, starting at the end fill colour. Each ramp reaches its other colour
    // at t = 1.
    const double half = tableHeight_ / 2;
    const Ramp ramps[2] = {{tableTop_ - half, tableTop_ - tableHeight_, 0.05, startCutCol_, endCutCol_, true,
                            tableTop_ - half},
                           {tableTop_, tableTop_ - half, 0.1, startFillCol_, endFillCol_, false, tableTop_}};
    for (const Ramp& ramp : ramps) {
        HLSColour s, e;
        // Erasing uses the back colour at both ends, so every stripe is painted in it.
        if (erase) {
            Colours::colourToHLS(static_cast<int32_t>(out.picture()->BackColor()), s);
            e = s;
        } else {
            Colours::colourToHLS(ramp.startProp, s);
            Colours::colourToHLS(ramp.otherProp, e);
        }
        // A grey end takes the hue of the coloured end.
        if (s.saturation < 10) s.hue = e.hue;
        if (e.saturation < 10) e.hue = s.hue;
        const HLSColour& at0 = ramp.startIsFirst ? s : e;
        const HLSColour& at1 = ramp.startIsFirst ? e : s;
        int stripes = 0;
        // Each step lowers y by d + 0.1, which is 0.15 for cut and 0.2 for fill, so with half 20
        // the cut ramp draws about 134 stripes. t = (origin - y) / half runs from 0 to 1; at y 70
        // in the cut ramp, t is 0.5.
        for (double y = ramp.first; !(y < ramp.last) && stripes < MaxStripes; ++stripes) {
            const double t = (ramp.origin - y) / half;
            const uint32_t c = static_cast<uint32_t>(Colours::HLSToColour(Colours::interpolateHLS(at0, at1, t, false)));
            // Each stripe spans the side box from tableLeft_ to tableLeft_ + sideBoxWidth_, raised
            // by d/3. On a device at a right angle, b is raised a further d, so a and b are
            // opposite corners of a stripe d high.
            Pt a{tableLeft_, y + ramp.d / 3};
            Pt b{tableLeft_ + sideBoxWidth_, y + ramp.d / 3 + (device && rightAngle ? ramp.d : 0)};
            // Both ends are turned clockwise by the table's rotation about its top-left.
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(a.x, a.y, r, tableLeft_, tableTop_, a.x, a.y);
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(b.x, b.y, r, tableLeft_, tableTop_, b.x, b.y);
            Pt a2, b2;
            // At other angles, the printer also gets the stripe moved d along the table's down
            // bearing, which it draws as a second line.
            if (out.kind() == TableOutput::Kind::Printer && !rightAngle) {
                double bearing = r + Pi;
                while (bearing > TwoPi) bearing -= TwoPi;
                a2 = polar(a, bearing, ramp.d);
                b2 = polar(b, bearing, ramp.d);
            }
            out.rampStripe(a, b, c, rightAngle, !rightAngle, a2, b2, layer);
            const double next = y - ramp.d - 0.1;
            // If y is so large that subtracting the step leaves it unchanged, the loop ends here
            // instead of running to MaxStripes.
            if (next == y) break;
            y = next;
        }
    }
}

void KVRTable::DrawCellFeatures(TableOutput& out, const std::string& layer) {
    const FeatFile::FeatureSymbolTables& symbols = FeatFile::FeatureSymbols;
    kvr::ui::DrawingSurface* pic = out.picture();
    // The picture's fore colour and style are kept here and restored after all features, because
    // PictureOutput::featureShape changes both.
    const uint32_t keptFore = pic ? pic->ForeColor() : 0;
    const int keptStyle = pic ? pic->DrawStyle() : 0;
    // On the printer, the shapes start from colour 0 and a solid style, set through the GDI pen or
    // the printer surface.
    if (out.kind() == TableOutput::Kind::Printer) {
        if (LIB_API::useGdiPrinterLines) {
            LIB_API::selectPrinterPen(0, 0, 1);
        } else {
            kvr::ui::Printer().setDrawStyle(0);
            kvr::ui::Printer().setForeColor(0);
        }
    }
    for (const TableCellFeature& entry : cellFeatures_) {
        Corners c;
        if (!GetCellCorners(entry.row, entry.column, c, 0)) continue;
        Pt p0, p1, p2;
        innerPoints(c, p0, p1, p2);
        double cx = 0, cy = 0;
        int16_t hit = 0;
        // The centre is where the cell's two diagonals cross.
        MATHSLIB::intersectSegments(c.p[0].x, c.p[0].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y, c.p[1].x, c.p[1].y,
                                    cx, cy, hit);
        const Pt centre{cx, cy};
        uint32_t colour = 0;
        std::string name;
        if (entry.kind == 1 && entry.index < 1) {
            // The standard shapes: rectangle (and its relative), square (and
            // its relative), circle, in the colours of their settings.
            int16_t marker = -1;
            size_t setting = 0;
            switch (entry.index) {
                case -1: case -5: marker = 10; setting = 0; break;
                case -2: case -6: marker = 1; setting = 1; break;
                case -4: marker = 0; setting = 2; break;
                default: break;
            }
            // Values with no standard shape (0, -3 and anything below -6) draw nothing.
            if (marker < 0) continue;
            colour = static_cast<uint32_t>(FeatFile::StandardSymbols[setting].Colour);
            if (out.kind() == TableOutput::Kind::Erase) colour = out.picture()->BackColor();
            // The shape's size is the inner height, p1 to p2, in world units.
            out.standardShape(marker, dist(p1, p2), colour, centre);
            continue;
        }
        // Other values of 0 or less, including every non-positive line feature, draw nothing.
        if (entry.index < 1) continue;
        if (entry.kind == 1) {
            // Definitions out of range are skipped rather than raised.
            if (static_cast<size_t>(entry.index) >= FeatFile::PointFeatureDefs.size()) continue;
            const FeatFile::PointFeatureDef& def = FeatFile::PointFeatureDefs[entry.index];
            name = trimmedUpper(def.CodeReference.value());
            colour = static_cast<uint32_t>(def.Colour);
        } else {
            if (static_cast<size_t>(entry.index) >= FeatFile::LineFeatureDefs.size()) continue;
            const FeatFile::LineFeatureDef& def = FeatFile::LineFeatureDefs[entry.index];
            name = trimmedUpper(def.LineStyle.value());
            colour = static_cast<uint32_t>(def.Colour);
        }
        // A definition with no symbol name is skipped.
        if (name.empty()) continue;
        // The symbol: its strokes follow those of every definition before it.
        int32_t first = 1, symbol = 0;
        for (int32_t i = 1; i <= symbols.lastfeat && static_cast<size_t>(i) < symbols.FeatureDefNames.size(); ++i) {
            if (trimmedUpper(symbols.FeatureDefNames[i]) == name) {
                symbol = i;
                break;
            }
            // For definitions of 3, 5 and 2 strokes with a match on the third, first is 1 + 3 + 5
            // = 9 and last is 9 + 2 - 1 = 10.
            first += symbols.LinesPerFeatureDef[i];
        }
        // A name not found among the first lastfeat definitions is skipped.
        if (symbol == 0) continue;
        const int32_t strokes = symbols.LinesPerFeatureDef[symbol];
        const int32_t last = first + strokes - 1;
        if (out.kind() == TableOutput::Kind::Erase) colour = out.picture()->BackColor();
        // The shape is fitted to the inner width p0 to p1 and the inner height p1 to p2. Mode 3 is
        // the default and is also the mode passed to getShapeExtents.
        float w = static_cast<float>(dist(p0, p1));
        const float h = static_cast<float>(dist(p1, p2));
        int16_t mode = 3;
        double refX = 0, refY = 0, scaleX = 0, scaleY = 0, minX = 0, maxX = 0;
        SPLINE::getShapeExtents(symbols.FeatureDefLines, first, last, -1, -1, w, h, 3, refX, refY, scaleX, scaleY,
                                minX, maxX);
        // Depending on the extents, some shapes change mode. .TRIGPOINTSYMBOL and .TRIANGLE take
        // mode 1, with the width made equal to the height. Symbols of 8 or more strokes, .SIGN and
        // .SALTINGS take mode 2.
        if ((strokes == 2 && scaleX == scaleY) ||
            (scaleX > 10 && scaleY > 10 && !((maxX == 1 || minX == 0) && strokes < 8))) {
            if (name == ".TRIGPOINTSYMBOL" || name == ".TRIANGLE") {
                mode = 1;
                w = h;
            } else if (strokes >= 8 || name == ".SIGN" || name == ".SALTINGS") {
                mode = 2;
            }
        }
        // Shapes are turned against the table's rotation, as texts are.
        out.featureShape(first, last, centre, w, h, mode, colour, static_cast<float>(-tableRotation_), layer);
    }
    if (pic) {
        pic->setForeColor(keptFore);
        pic->setDrawStyle(keptStyle);
    }
}

void KVRTable::DrawCellLineStyles(TableOutput& out, const std::string& layer) {
    for (const TableCellLineStyle& entry : cellLineStyles_) {
        Corners c;
        if (!GetCellCorners(entry.row, entry.column, c, 0)) continue;
        Pt p0, p1, p2;
        innerPoints(c, p0, p1, p2);
        const double W = dist(c.p[0], c.p[1]);
        const double H = dist(c.p[0], c.p[3]);
        Pt s, e;
        // On an unturned table, the sample runs across the inner points at half the cell's inner
        // height.
        if (tableRotation_ == 0) {
            s = {p0.x, (p0.y + p2.y) / 2};
            e = {p2.x, (p0.y + p2.y) / 2};
        } else {
            // On a turned table, q1 is a tenth of W and H in from the top-left along x and y. From
            // q1 a rectangle a wide and b high is built along the table's axes, and the sample
            // runs between the middles of its left and right sides.
            const Pt q1{c.p[0].x + W / 10, c.p[0].y - H / 10};
            const double a = dist(q1, {c.p[1].x - W / 10, c.p[1].y + H / 10});
            const double b = dist(q1, c.p[3]);
            const Pt q2 = offset(q1, Pi / 2 + tableRotation_, a);
            const Pt q3 = offset(q2, tableRotation_ + Pi, b);
            const Pt q4 = offset(q1, tableRotation_ + Pi, b);
            s = {(q1.x + q4.x) / 2, (q1.y + q4.y) / 2};
            e = {(q2.x + q3.x) / 2, (q2.y + q3.y) / 2};
        }
        // Both ends are rounded to single precision before drawing.
        s = asSingles(s);
        e = asSingles(e);
        // A negative colour stands for the window-text colour, translated to RGB; DXF still gets
        // the raw entry.colour.
        uint32_t colour = entry.colour < 0 ? LIB_DRAW::translateColour(WindowTextColour)
                                           : static_cast<uint32_t>(entry.colour);
        if (out.kind() == TableOutput::Kind::Erase) colour = out.picture()->BackColor();
        // Entries with a negative style are skipped, after the colour has been worked out.
        if (entry.style < 0) continue;
        // A marker goes at each end, then the line between them, with the DXF linetype matching
        // the style.
        out.sampleMarker(entry.style, entry.pointSize, entry.thickness, colour, entry.colour, s, layer);
        out.sampleMarker(entry.style, entry.pointSize, entry.thickness, colour, entry.colour, e, layer);
        out.sampleLine(s, e, colour, entry.style, entry.thickness, XSgetDXFlineStyle(entry.style), layer);
    }
}
