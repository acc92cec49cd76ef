#pragma once
// Hand-made feature files and a holder of one set of feature tables, shared
// by the feature test files.
#include <filesystem>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeaturesFileReader.h"

namespace kvr::test {

// A features file with a definition of every kind: full point and line
// values, wildcard codes, short values, an annotation, textures, repeated
// keys and layers spelled in two letter cases.
inline const std::string HandMadeFeatures =
    "[Points Header]\r\n"
    "Code=Code Reference,Colour\r\n"
    "[Points]\r\n"
    "TP#=.TELEPOLE,255,2,-1,7,5,0.5,0.1,-0.2,1.5,2.5,0.35,4,\"Pole\",Utilities,2,Arial, PL1 ,3,1.25,pole.bmp,1,1,"
    "PIPE1,1,extra pt\r\n"
    "TR??=C,32768,1,0,0,0,0.5,0,0,4,4\r\n"
    "EDGE*=REC,16711680,1,-1,0,0,0.5,0,0,0.45,0.3,0.2,0,\"\",utilities,3,Arial,,0,0,,0,0,,0,\r\n"
    "tr=SQR,255,3\r\n"
    "##=.HASH,1,1,0,0,0,0,0,0,0,0,0.2,3,,Misc\r\n"
    "TR=.SECOND,2,1,0,0,0,0,0,0,0,0\r\n"
    "[Lines Header]\r\n"
    "Code=Code Reference\r\n"
    "[Lines]\r\n"
    "KERB=-DASH,65280,3,-1,0,4,0.25,0.5,0.75,1,2,3,-1,0.5,7,\"Kerb note\",Kerbs,1,Courier,-1,2,1,CP,0.75,"
    "asphalt.bmp,P2,-1,xt,LT,12.5,0.8\r\n"
    "FE?=-THIN,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Boundaries,3,Arial,0,1,0,,1.2,,,0,,,0,0\r\n"
    "[Breaklines Header]\r\n"
    "Code=Code Reference\r\n"
    "[Break Lines]\r\n"
    "BK##=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,1,2,0,0.2,0,\"\",KERBS,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "BX*Y=-SOLID,0,1,0,0,0,0,0,0,0,0,0,7\r\n"
    "[standard]\r\n"
    "REC=255,0.3,Symbols\r\n"
    "SQR=16711680\r\n";

// One set of the tables a features file reads into, sized as the project
// loading sizes them.
struct FeatureTables {
    FeatFile::PointFeatureDefTable points = FeatFile::PointFeatureDefTable(101);
    int pointCount = 0;
    FeatFile::LineFeatureDefTable lines = FeatFile::LineFeatureDefTable(101);
    int lineCount = 0;
    FeatFile::StandardSymbolSettings standard{};
    FeatFile::StandardSymbolLayers standardLayers{};
    std::vector<std::string> annotations = std::vector<std::string>(11);
    FeatFile::FeatureLayerList layers;
    int layerCount = 0;

    void read(const std::string& file) {
        FeatFile::ReadFeaturesFile(file, points, pointCount, lines, lineCount, standard, standardLayers, annotations,
                                   layers, layerCount);
    }
    const FeatFile::PointFeatureDef& point(int i) const { return points.at(static_cast<size_t>(i)); }
    const FeatFile::LineFeatureDef& line(int i) const { return lines.at(static_cast<size_t>(i)); }
    std::string layerOf(int layerNo) const { return layers.at(static_cast<size_t>(layerNo)); }
    std::vector<std::string> pointCodes() const {
        std::vector<std::string> out;
        for (int i = 1; i <= pointCount; ++i) out.push_back(point(i).Code.value());
        return out;
    }
    std::vector<std::string> lineCodes() const {
        std::vector<std::string> out;
        for (int i = 1; i <= lineCount; ++i) out.push_back(line(i).Code.value());
        return out;
    }
};

}  // namespace kvr::test
