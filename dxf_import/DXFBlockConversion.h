#pragma once
// One block of a read drawing turned into coded points for a feature symbol:
// its block file read entity by entity, every drawable entity appended as a
// run of points (see Lib_AutocadPoints.h), curves split into segments, and
// every INSERT of another block expanded in place with the insertion's
// scales, rotation and the blocks' units composed. A block that inserts
// itself, directly or through others, or nesting deeper than a limit, is
// stopped with one message per conversion.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Lib_AutocadPoints.h"

namespace kvr::dxf {

// Block coordinates to symbol coordinates: x' = a x + b y + tx, y' = c x + d y + ty.
struct BlockPlacement {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    void apply(double& x, double& y) const {
        const double nx = a * x + b * y + tx;
        y = c * x + d * y + ty;
        x = nx;
    }
    // This placement after `inner`: inner first, then this.
    BlockPlacement after(const BlockPlacement& inner) const;
    // An insertion at (x, y) with scales and a rotation in radians, anticlockwise.
    static BlockPlacement insertion(double x, double y, double sx, double sy, double rotation);
};

struct BlockConversionSettings {
    int16_t arcMode = 2;      // 2: arcs become runs of points
    int16_t ellipseMode = 2;  // below 1: ellipses are left out
    int32_t arcSegments = 100;
    int32_t ellipseSegments = 100;
};

// What the conversion needs of the read drawing.
struct BlockSource {
    // The block file of a block name; empty when the block has none.
    std::function<std::string(const std::string&)> fileOf;
    // The unit code and factor of a block name.
    std::function<void(const std::string&, int32_t&, double&)> unitOf;
    const Lib_Autocad::LayerTable* layers = nullptr;
};

class DXFBlockConversion {
public:
    static constexpr int MaxDepth = 16;

    DXFBlockConversion(const BlockSource& source, BlockConversionSettings& settings)
        : source_(source), settings_(settings) {}
    // Appends the points of block `name` placed by `placement` (block units
    // already applied for the block itself). A missing file or empty name adds nothing.
    void convert(const std::string& name, const BlockPlacement& placement, Lib_Autocad::CodedPoints& points);
    // The unit code and factor in force (the block converted last at the top level).
    int32_t unitCode() const { return unitCode_; }
    double unitFactor() const { return unitFactor_; }

private:
    void convertBlock(const std::string& name, const BlockPlacement& outer, double outerFactor,
                      Lib_Autocad::CodedPoints& points);
    void reportCycle(const std::string& name);

    const BlockSource& source_;
    BlockConversionSettings& settings_;
    std::vector<std::string> chain_;
    bool cycleReported_ = false;
    int32_t unitCode_ = 0;
    double unitFactor_ = 1.0;
};

}  // namespace kvr::dxf
