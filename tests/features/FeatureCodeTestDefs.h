#pragma once
// A small definition set for the feature-coding tests: point codes TREE,
// MH (a dummy symbol), TP## and ST?? ; line codes EDGE (an ordinary line, a
// break line and a left boundary, in this order), KERB and FE*.
#include "FeatureDefs.h"

namespace kvr::test {

struct FeatureCodeDefs {
    FeatFile::PointFeatureDefTable points = FeatFile::PointFeatureDefTable(101);
    FeatFile::LineFeatureDefTable lines = FeatFile::LineFeatureDefTable(101);
    int pointCount = 4, lineCount = 5;

    FeatureCodeDefs() {
        auto& tree = points[1];
        tree.Code = "TREE";
        tree.CodeReference = "C";
        tree.SizeX = 4;
        tree.SizeY = 4.5f;
        tree.Height = 6;
        tree.TextSize = 0.3f;
        tree.TextX = 0.1f;
        tree.TextY = 0.2f;
        tree.DecimalPlaces = 2;
        tree.Texture = "oak.bmp";
        tree.DefAnnotation = 5;
        tree.TextPosition = 3;
        tree.AnnotationIndex = 2;
        points[2].Code = "MH";
        points[2].CodeReference = ".dummy";
        points[2].DecimalPlaces = -1;
        points[3].Code = "TP";
        points[3].HashCount = 2;
        points[4].Code = "ST";
        points[4].QueryCount = 2;
        const char* edge[] = {"EDGE", "EDGE", "EDGE"};
        for (int k = 0; k < 3; ++k) {
            lines[static_cast<size_t>(k + 1)].Code = edge[k];
            lines[static_cast<size_t>(k + 1)].BreakKind = static_cast<int16_t>(k);
            lines[static_cast<size_t>(k + 1)].Colour = 100 + k;
            lines[static_cast<size_t>(k + 1)].TextSize = 0.25f;
            lines[static_cast<size_t>(k + 1)].DecimalPlaces = 1;
        }
        auto& kerb = lines[4];
        kerb.Code = "KERB";
        kerb.Colour = 255;
        kerb.TextSize = 0.5f;
        kerb.TextX = 1.5f;
        kerb.SizeY = -0.2f;
        kerb.Smoothing = 2;
        kerb.ScaleToNext = true;
        kerb.Parallel = 1;
        kerb.TextPosition = 4;
        kerb.AnnotationIndex = 3;
        kerb.DecimalPlaces = 3;
        auto& fe = lines[5];
        fe.Code = "FE";
        fe.QueryCount = -1;
        fe.TextPosition = 7;
        fe.DecimalPlaces = -1;
    }
};

}  // namespace kvr::test
