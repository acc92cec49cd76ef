#pragma once
// The working state of one conversion, shared by its horizontal and vertical steps.
#include <cstdint>
#include <string>
#include <vector>

#include "MossConversion.h"
#include "MossTables.h"

namespace ThreeDRend {

struct ConversionSettings {
    bool roundRadius = true;
    double radiusRounding = 10;
    double sensitivityCoords = 0.0018;
    double sensitivityBearing = 0.00001;
};

// One levelled point collected for the vertical fit.
struct FitEntry {
    double chainage = 0, level = 0, curve = 0;
    bool ip = false;
};

struct ConversionState {
    ConversionRequest& request;
    int dimension = 0;
    ConversionSettings settings;
    bool onTransition = false;
    bool radiusChanged = false;
    std::vector<FitEntry> fit;
};

// Grows the slot's element arrays so that element m can be written.
void ensureElement(int32_t m);

// One point of an M string after the first (the element count is at least 1).
void detectMStringElement(ConversionState& s, const MossPoint& p, const MossString6Point& d);

// The vertical step of one point; false ends the conversion.
bool verticalStep(ConversionState& s, const MossPoint& p, double chainage, const MossString12Point* g);
// The vertical finish after the walk.
void verticalFinish(ConversionState& s);

}  // namespace ThreeDRend
