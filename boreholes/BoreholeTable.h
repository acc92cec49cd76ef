#pragma once
// The program-wide borehole table: boreholes, then boundary points, each with
// its position, level, name, note, trial-pit flag, total depth and layers; the
// stratum list of the triangle file with the per-row stratum depths and
// thicknesses; the triangles; the tables of the model file; and the
// program-wide material list (names in order, one 32-bit value per item).
// Rows are numbered from 1: rows[0] exists and holds no row.
#include <cstdint>
#include <string>
#include <vector>

namespace boreholes {

struct BoreholeLayer {
    double depth = 0;       // top of the layer below the borehole's level
    int16_t material = 0;   // position in the material list (from 0)
    int16_t index = 0;      // tells apart strata of the same material
    friend bool operator==(const BoreholeLayer&, const BoreholeLayer&) = default;
};

struct BoreholeStratum {
    int16_t material = 0;
    int16_t index = 0;
    int16_t nextSame = -1;
    int16_t previousSame = -1;
    friend bool operator==(const BoreholeStratum&, const BoreholeStratum&) = default;
};

struct BoreholeRow {
    double x = 0, y = 0, level = 0;
    std::string nameNumber;  // leading digits of the name
    std::string nameText;    // the rest of the name
    std::string note;
    bool trialPit = false;
    double totalDepth = 0;
    std::vector<BoreholeLayer> layers;
    std::vector<double> stratumDepth;      // per stratum
    std::vector<double> stratumThickness;  // per stratum
    std::string fullName() const { return nameNumber + nameText; }
    friend bool operator==(const BoreholeRow&, const BoreholeRow&) = default;
};

struct BoreholeTriangle {
    int32_t a[3] = {0, 0, 0};
    int32_t b[3] = {0, 0, 0};
    std::vector<bool> strata;
    friend bool operator==(const BoreholeTriangle&, const BoreholeTriangle&) = default;
};

struct ModelPoint {
    double x = 0, y = 0;
    std::vector<double> depth;  // per stratum
};

struct MaterialItem {
    std::string name;
    int32_t data = -1;  // the first stratum of the material, -1 for none
    friend bool operator==(const MaterialItem&, const MaterialItem&) = default;
};

struct BoreholeTable {
    int32_t boreholeCount = 0;
    std::vector<BoreholeRow> rows = std::vector<BoreholeRow>(1);
    std::vector<BoreholeStratum> strata;
    double maxStratumDepth = 0;
    double maxStratumThickness = 0;
    std::vector<BoreholeTriangle> triangles;  // numbered from 0 here (triangle 1 is triangles[0])
    std::vector<ModelPoint> modelPoints;
    std::vector<BoreholeTriangle> modelTriangles;

    int32_t pointCount() const { return int32_t(rows.size()) - 1; }
    int32_t strataCount() const { return int32_t(strata.size()); }
    int32_t triangleCount() const { return int32_t(triangles.size()); }
    BoreholeRow& row(int32_t i) { return rows.at(size_t(i)); }
    const BoreholeRow& row(int32_t i) const { return rows.at(size_t(i)); }
    // The text the borehole list shows for row i: the full name of a
    // borehole, "Boundary point n" for a boundary point.
    std::string listText(int32_t i) const;
};

// The program's table and material list (reset between tests).
BoreholeTable& table();
std::vector<MaterialItem>& materialList();

// Empties the rows and the notes; the strata, triangles and model tables stay.
void initBoreholeArrays();

// Sets each material's item data to its first stratum (-1 for none) and
// chains the strata of the same material through nextSame / previousSame.
void linkStrata(BoreholeTable& t, std::vector<MaterialItem>& materials);

// Position of a name in the material list, compared trimmed and without
// regard to case; -1 when absent or empty.
int32_t findMaterial(const std::vector<MaterialItem>& materials, const std::string& name);

}  // namespace boreholes
