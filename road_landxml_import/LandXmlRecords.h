#pragma once
// The records the LandXML reader fills: surface points and faces, alignments
// with their lines, curves and spirals, and pipe-network structures. Numbers
// stay as the document writes them (no unit conversion); enumerated texts are
// kept as the codes of the reader's value lists.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace LandXml {

// What a P element gives beyond its id and position: most points of a large
// surface have none of these, so they are kept apart from the points.
struct SurfacePointAttributes {
    std::string name;
    std::string desc;
    std::string code;
    int32_t state = 0;
    std::string pntRef;
    int32_t pointGeometry = 0;
    int32_t dtmAttribute = 0;
    std::string timeStamp;
    int32_t role = 0;
};

// One P element of a surface.
struct SurfacePointRecord {
    // The point's id within its surface; a point without the attribute takes
    // its position in the surface (1 for the first).
    int32_t id = 0;
    // Its entry in the surface's attribute list; 0 (an empty entry) when the
    // element has no attribute but its id.
    int32_t attributes = 0;
    double x = 0;  // easting: the second number of the text
    double y = 0;  // northing: the first number
    double z = 0;  // elevation: the third number
};

// One F element: the ids of the points it names, in the surface's own ids;
// vertex4 is the fourth number, or vertex1 when the text holds fewer.
struct SurfaceFaceRecord {
    int32_t vertex1 = 0;
    int32_t vertex2 = 0;
    int32_t vertex3 = 0;
    int32_t vertex4 = 0;
};

// One surface: the first attribute of its Surface element and what was read
// under it. Surface 0 holds what comes before the first Surface element.
struct Surface {
    std::string name;
    std::vector<SurfacePointRecord> points;  // point k (from 1) at k - 1
    std::vector<SurfaceFaceRecord> faces;    // face k (from 1) at k - 1
    // The attributes the points refer to; entry 0 is empty.
    std::vector<SurfacePointAttributes> attributes = std::vector<SurfacePointAttributes>(1);

    const SurfacePointAttributes& attributesOf(const SurfacePointRecord& p) const {
        return attributes[size_t(p.attributes)];
    }
};

// One Start, End, Center or PI element of an alignment's geometry.
struct LandXMLAlignmentPoint {
    std::string name;
    std::string desc;
    std::string code;
    int32_t state = 0;
    std::string pntRef;
    int32_t pointGeometry = 0;
    int32_t dtmAttribute = 0;
    std::string timeStamp;
    int32_t role = 0;
    double northing = 0;
    double easting = 0;
    double elevation = 0;

    bool operator==(const LandXMLAlignmentPoint&) const = default;
};

struct LandXMLAlignment {
    std::string name;
    double length = 0;
    double staStart = 0;
    std::string desc;
    std::string oID;
    int32_t state = 0;
    int32_t elementCount = 0;
};

struct AlignmentLine {
    std::string desc;
    double dir = 0;
    double length = 0;
    std::string name;
    double staStart = 0;
    int32_t state = 0;
    std::string oID;
    std::string note;
    LandXMLAlignmentPoint start;
    LandXMLAlignmentPoint end;
};

struct AlignmentSpiral {
    double length = 0;
    double radiusEnd = 0;
    double radiusStart = 0;
    int32_t rot = 0;
    int32_t spiType = 0;
    double chord = 0;
    double constant = 0;
    std::string desc;
    double dirEnd = 0;
    double dirStart = 0;
    std::string name;
    double theta = 0;
    double totalY = 0;
    double totalX = 0;
    double staStart = 0;
    int32_t state = 0;
    double tanLong = 0;
    double tanShort = 0;
    std::string oID;
    LandXMLAlignmentPoint start;
    LandXMLAlignmentPoint pi;
    LandXMLAlignmentPoint end;
};

struct AlignmentCurve {
    int32_t rot = 0;
    double chord = 0;
    int32_t crvType = 0;
    double delta = 0;
    std::string desc;
    double dirEnd = 0;
    double dirStart = 0;
    double external = 0;
    double length = 0;
    double midOrd = 0;
    std::string name;
    double radius = 0;
    double staStart = 0;
    int32_t state = 0;
    double tangent = 0;
    std::string oID;
    std::string note;
    LandXMLAlignmentPoint start;
    LandXMLAlignmentPoint end;
    LandXMLAlignmentPoint center;
    LandXMLAlignmentPoint pi;
};

enum AlignmentElementType : int32_t { NoElement = 0, LineElement = 1, CurveElement = 2, SpiralElement = 3 };

// One stored Line, Curve or Spiral: only the section of its type is filled.
struct LandXMLAlignmentElement {
    int32_t type = NoElement;
    AlignmentLine line;
    AlignmentSpiral spiral;
    AlignmentCurve curve;
};

// One structure of a pipe network as the tables keep it. Texts are cut to
// their field widths (32, 16) and stored without surrounding spaces; the
// pair fields hold the same value in both entries.
struct PipeStructureEntry {
    std::string name;
    std::array<int16_t, 2> code{};
    std::array<double, 2> easting{};
    std::array<double, 2> northing{};
    std::array<double, 2> rimElevation{};
    std::array<double, 2> sumpElevation{};
    std::array<std::string, 2> description;
    std::array<double, 2> diameter{};
    std::array<double, 2> thickness{};
    std::array<double, 2> length{};
    std::array<double, 2> invertElevation{};
    int16_t spareValue = 0;
    std::array<std::string, 2> spareText;
};

}  // namespace LandXml
