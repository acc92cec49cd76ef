#pragma once
// One boundary loop of a CAD hatch: its points (1 to PointCount), each with
// the bulge of the segment that starts at it, the loop's and its hatch's
// descriptive fields, and the hatch pattern (name and angle) from which the
// two pattern codes are derived: the hatch-brush style (0 horizontal,
// 1 vertical, 2 forward diagonal, 3 backward diagonal, 4 cross, 5 diagonal
// cross, 8 solid) and the fill-style code that goes with it.
//
// Indexes count from 1; an index outside 1 to PointCount is ignored (or
// answered with no value), except by DeletePoint on a one-point loop, which
// always empties it. No operation reports an error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAD_HatchLoopDetails {
public:
    std::string loopHandle;
    int16_t loopNumber = 0;
    int32_t LineColour = 0;
    bool isClosed = false;
    std::string hatchStyle;
    double hatchPatternScale = 0;
    double hatchPatternSpace = 0;
    bool hatchPatternDouble = false;
    int16_t hatchPatternType = 0;
    // Derived from the pattern name and angle whenever either is set.
    int16_t hatchPatternApiIndex = 0;
    int16_t hatchPatternVbIndex = 0;
    bool isAssociative = false;
    // Set by the builder of the loop when a point carries a non-zero bulge.
    bool hasBulges = false;
    int16_t edgeCount = 0;

    int32_t PointCount() const { return int32_t(points_.size()); }
    void EditBulge(int32_t index, double bulge);
    std::optional<double> Bulge(int32_t index) const;
    // Appends a point with bulge 0 (no duplicate check).
    void addPoint(double X, double Y, double z);
    // Copies point `index` into the outputs; leaves them as they were for an
    // index out of range.
    void GetPoint(int32_t index, double& X, double& Y, double& z) const;
    // Replaces the coordinates of point `index`; its bulge stays.
    void EditPoint(int32_t index, double X, double Y, double z);
    void DeletePoint(int32_t index);
    // Empties the loop and clears hasBulges; the pattern and the other fields stay.
    void DeleteAllPoints();

    // The pattern angle in radians and the pattern name; each set derives
    // the pattern codes again from the stored pair.
    double hatchPatternAngle() const { return angle_; }
    void setHatchPatternAngle(double radians);
    const std::string& hatchPatternName() const { return name_; }
    void setHatchPatternName(const std::string& name);

    // Degrees to radians with the program's 15-digit pi.
    static double DegreesToRadians(double degrees);

private:
    void UpdatePatternIndexes();

    struct Vertex {
        double x, y, z, bulge;
    };
    std::vector<Vertex> points_;
    double angle_ = 0;
    std::string name_;
};
