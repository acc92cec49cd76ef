#pragma once
// Building small models for the triangulation tests and checking networks.
#include <cstdint>
#include <string>
#include <vector>

#include "TriangleModelArrays.h"

namespace kvr::test {

struct Pt {
    double x, y, z;
};

TriangleModelArrays modelOf(const std::vector<Pt>& pts, double offsetX = 0, double offsetY = 0);

// Runs the hull steps to the end; the hull as a list of point numbers.
std::vector<int32_t> runHull(const TriangleModelArrays& m, int32_t* steps = nullptr);

// Triangle t as "(a,b,c)/(n1,n2,n3)".
std::string triangleText(const TriangleModelArrays& m, int32_t t);

// Checks of a finished network; an empty text when all hold, else the first fault.
std::string checkNetwork(const TriangleModelArrays& m);

}  // namespace kvr::test
