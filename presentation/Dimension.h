#pragma once
// A dimension annotation between two surveyed points of a plan: an extension
// line from each point to a dimension line parallel to the measured line at
// a perpendicular offset, an arrowhead at each end of the dimension line and
// a text with the chosen measurements (horizontal and slope distance, grade,
// bearing, height difference).
//
// The dimension is entered point by point (start, end, then a point on the
// dimension line, which asks for the style in the "Dimension Properties"
// dialog) with rubber-band feedback while the mouse moves, or built from
// stored values. Every distance is an undivided plan distance: the string
// scale factor plays no part, so a stored offset reads back as written.
//
// Drawing goes to a picture whose scale is in world units, or (no picture)
// to the printer in the plan's drawing coordinates, through the painter the
// plan drawings register; the dimension itself works out the figure.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvr::ui {
class DrawingSurface;
}

// A point: easting, northing and level in metres.
struct Coordinate {
    double CoordEasting = 0;
    double CoordNorthing = 0;
    double CoordLevel = 0;
    bool operator==(const Coordinate&) const = default;
};

// What a drawing of one dimension consists of, in world units: the start and
// end points as drawn, the ends P1 and P2 of the dimension line, the two
// arrowheads (tip, then the two barb ends), the style and, when the
// dimension is complete, its text anchored at P1 along the dimension line.
struct DimensionFigure {
    double startX = 0, startY = 0, endX = 0, endY = 0;
    double p1X = 0, p1Y = 0, p2X = 0, p2Y = 0;
    std::array<double, 3> startArrowX{}, startArrowY{}, endArrowX{}, endArrowY{};
    // The stored arrow style: 2 or more filled, 1 closed, anything else open.
    int32_t arrowStyle = 0;
    uint32_t colour = 0;
    bool hasText = false;
    std::string text;
    // The text's anchor (P1) and height, world units.
    double textX = 0, textY = 0;
    double textHeight = 0;
    // The text's direction, radians anticlockwise from east (whole degrees).
    double textAngle = 0;
    std::string font;
};

// Draws a figure on a picture (null: the printer); with `remove` the filled
// arrowheads and the text go in the picture's background colour.
using DimensionPainter = void (*)(kvr::ui::DrawingSurface* pic, const DimensionFigure& figure, bool remove);
// The plan drawings register their painter at start-up; until then a
// dimension draws nothing.
void registerDimensionPainter(DimensionPainter painter);

// The style the "Dimension Properties" dialog hands back on OK.
struct DimensionStyleChoice {
    std::string prefix;
    bool showHD = false, showSD = false, showGrade = false, showBrg = false, showHtDiff = false;
    uint32_t colour = 0;
    int32_t arrowStyle = 0;
    double textHeight = 0;
    double arrowX = 0, arrowY = 0;
    std::string font;
};
// Shows the dialog modally; the style on OK, nothing on Cancel.
std::optional<DimensionStyleChoice> askDimensionStyle();

// The vertices of getDimensionGeometry: Z stays 0.
struct DimensionVertex {
    double X = 0, Y = 0, Z = 0;
    bool operator==(const DimensionVertex&) const = default;
};

// The dimension as vertices and text, for a caller that writes it out as
// drawing entities.
struct DimensionGeometry {
    DimensionVertex basePoint;
    int32_t count = 0;
    // Indices 1 to 13 (index 0 unused).
    std::vector<DimensionVertex> vertices;
    int32_t arrowStyle = 0;
    std::string text;
    std::string font;
    double textHeight = 0;
    uint32_t colour = 0;
    double textBearing = 0;
    double bearing = 0;
};

namespace PRESENT {
struct DimensionRecord;
}

class Dimension {
public:
    bool showHD = false;
    bool showSD = false;
    bool showGrade = false;
    bool showBrg = false;
    bool showHtDiff = false;
    std::string prefix;

    // Adds the next point: the start and end points take (x, y, z), the
    // picked model point; the third takes (mouseX, mouseY), the cursor in
    // world units, after the style dialog's OK (false on Cancel, nothing
    // changed). With a picture the rubber band is erased and the finished
    // dimension drawn. A fourth point changes nothing.
    bool addPoint(kvr::ui::DrawingSurface* pic, double x, double y, double z, double mouseX, double mouseY);
    // Rubber-band feedback at the cursor (x, y): the line from the start
    // point while the end point is missing, then the dimension without text.
    void mouseMove(kvr::ui::DrawingSurface* pic, double x, double y);
    // Draws the dimension with its line through crd (none: the offset
    // point); with `Remove` not 0 the filled arrowheads and the text go in
    // the background colour. Nothing without the start and end points.
    void drawit(kvr::ui::DrawingSurface* pic, const Coordinate* crd, int Remove) const;

    bool finished() const { return offsetCoords_.has_value(); }
    Coordinate* getStartCoords() { return startCoords_ ? &*startCoords_ : nullptr; }
    Coordinate* getEndCoords() { return endCoords_ ? &*endCoords_ : nullptr; }
    const Coordinate* getStartCoords() const { return startCoords_ ? &*startCoords_ : nullptr; }
    const Coordinate* getEndCoords() const { return endCoords_ ? &*endCoords_ : nullptr; }
    const Coordinate* offsetCoords() const { return offsetCoords_ ? &*offsetCoords_ : nullptr; }
    const Coordinate* trackCoords() const { return trackCoords_ ? &*trackCoords_ : nullptr; }

    // The signed perpendicular distance of the dimension line from the
    // measured line, positive to the right of start-to-end; 0 until all
    // three points are in. Writing it places the offset point square to the
    // start point (nothing without the start and end points).
    double offset() const;
    void setOffset(double value);

    // Whether (x, y) lies in the strip between the measured line and the
    // dimension line (the dimension line itself included, the measured line
    // not).
    bool PointInDimension(double x, double y) const;

    // Style. The writes store what they are given; the reads repair a value
    // out of range and keep the repair: a text height not above 0 is the
    // program's default text height, an arrow size not above 0 is 0.2, an
    // empty font "Arial", an arrow style above 2 is 0.
    double textHeight() const;
    void setTextHeight(double v) { textHeight_ = v; }
    uint32_t Colour() const { return colour_; }
    void setColour(uint32_t v) { colour_ = v; }
    double ArrowXHeight() const;
    void setArrowXHeight(double v) { arrowX_ = v; }
    double ArrowYHeight() const;
    void setArrowYHeight(double v) { arrowY_ = v; }
    std::string DimensionFont() const;
    void setDimensionFont(const std::string& v) { font_ = v; }
    int32_t ArrowStyle() const;
    void setArrowStyle(int32_t v) { arrowStyle_ = v; }

    // The text: the prefix and the chosen measurements of the stored points.
    std::string measurementText() const;
    // The figure drawn with the dimension line through crd; nothing without
    // the start and end points.
    std::optional<DimensionFigure> figure(const Coordinate& crd) const;
    // The dimension as 13 vertices (start, P1, end, P2, P1, P2, the two
    // arrowheads as polylines, the text point) with its style. Without the
    // start or end point the count is 0; without the offset point the
    // dimension line lies on the measured line and the text is empty.
    DimensionGeometry getDimensionGeometry() const;

    // Built from stored values as the presentation file's reader does: the
    // two points through addPoint, then the offset, the text fields and the
    // style as stored.
    static Dimension fromRecord(const PRESENT::DimensionRecord& r);
    // The stored values the writer takes: the points, the offset and the
    // style as the properties read.
    PRESENT::DimensionRecord record() const;

    bool operator==(const Dimension&) const = default;

private:
    std::optional<Coordinate> startCoords_, endCoords_, offsetCoords_, trackCoords_;
    // The offset as setOffset was given it (as a file gives it): offset()
    // returns it as it came, not as recomputed from the offset point.
    std::optional<double> givenOffset_;
    mutable double textHeight_ = 0;
    mutable double arrowX_ = 0, arrowY_ = 0;
    uint32_t colour_ = 0;
    mutable int32_t arrowStyle_ = 0;
    mutable std::string font_;
};

namespace PRESENT {

// A dimension annotation as one line of the presentation file holds it: its
// two measured points, the perpendicular offset of its dimension line (plan
// distance, to the right of start-to-end when positive), what its text shows
// and its style (0 or empty: the dimension's default).
struct DimensionRecord {
    std::array<double, 3> start{}, end{};  // easting, northing, level
    double offset = 0;
    bool showHD = false, showSD = false, showGrade = false, showBrg = false, showHtDiff = false;
    std::string prefix;
    double textHeight = 0;
    double arrowXHeight = 0, arrowYHeight = 0;
    int32_t colour = 0;
    int16_t arrowStyle = 0;
    std::string font;
    bool operator==(const DimensionRecord&) const = default;
};

}  // namespace PRESENT
