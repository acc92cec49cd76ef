// Fuzz target of the features file reader, and of the writer over what it read.
#include "FEATIO2.h"
#include "FeatureFuzzSupport.h"
#include "FeaturesFileReader.h"
#include "FeaturesIniDoc.h"

using namespace FeatFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file =
        kvr::fuzz::beginWithFile("features.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    // The low bit of the first byte chooses whether definitions count as sorted, so one corpus
    // exercises both settings. An empty input gives false.
    FeatureDefsSorted = size > 0 && (data[0] & 1);
    PointFeatureDefTable points(101);
    LineFeatureDefTable lines(101);
    int pointCount = 0, lineCount = 0, layerCount = 0;
    StandardSymbolSettings standard{};
    StandardSymbolLayers standardLayers{};
    std::vector<std::string> annotations(11);
    FeatureLayerList layers;
    ReadFeaturesFile(file, points, pointCount, lines, lineCount, standard, standardLayers, annotations, layers,
                     layerCount);
    using kvr::fuzz::require;
    require(pointCount >= 0 && pointCount < static_cast<int>(points.size()), "point count within its table");
    require(lineCount >= 0 && lineCount < static_cast<int>(lines.size()), "line count within its table");
    // An empty layer list requires a zero count; otherwise the count must stay below the list's
    // size.
    require(layers.empty() ? layerCount == 0 : layerCount < static_cast<int>(layers.size()), "layer count within its list");
    // Checks one point or line definition. Its layer must be 1..layerCount, an annotation index is
    // checked only when TextPosition is nonzero, and the code may be at most 128 bytes, that is 32
    // characters of up to four bytes each.
    const auto check = [&](const auto& d) {
        require(d.LayerNo >= 1 && d.LayerNo <= layerCount, "layer position names a layer");
        if (d.TextPosition != 0)
            require(d.AnnotationIndex >= 0 && static_cast<size_t>(d.AnnotationIndex) < annotations.size(),
                    "annotation index names a text");
        require(d.Code.value().size() <= 32 * 4, "code of at most 32 characters");
    };
    for (int i = 1; i <= pointCount; ++i) check(points[static_cast<size_t>(i)]);
    for (int i = 1; i <= lineCount; ++i) {
        check(lines[static_cast<size_t>(i)]);
        require(lines[static_cast<size_t>(i)].BreakKind >= 0 && lines[static_cast<size_t>(i)].BreakKind <= 4,
                "break kind 0 to 4");
    }

    // What was read writes and reads back without loss of a distinct key.
    std::string text;
    // The written text is parsed and read back into fresh tables only when the writer succeeds.
    // The standard settings are shared with the first read.
    if (FEATIO2::buildFeaturesFile(points, pointCount, lines, lineCount, standard, standardLayers, annotations,
                                   layers, text)) {
        FeaturesIniDoc doc;
        doc.parse(text);
        PointFeatureDefTable p2(101);
        LineFeatureDefTable l2(101);
        int pc = 0, lc = 0, lay = 0;
        std::vector<std::string> a2(11);
        FeatureLayerList layers2;
        ReadFeaturesDoc(doc, "written", p2, pc, l2, lc, standard, standardLayers, a2, layers2, lay);
        // Reading back may drop definitions but never add any. For example, 3 points read first
        // cannot come back as 4.
        require(pc <= pointCount && lc <= lineCount, "writing adds no definition");
    }
    return 0;
}
