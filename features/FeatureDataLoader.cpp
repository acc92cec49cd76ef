/*
 * Loads the symbol file and the feature definitions of a project, either into tables the caller
 * passes or into the program-wide ones. ReadFeatureData empties the point, line and annotation
 * tables before any reader runs. The features file is read first, and the DOS file only when the
 * features file yielded neither points nor lines. The layer list is then sized to its final count,
 * whichever path was taken.
 */
#include "FeatureDataLoader.h"

#include <filesystem>

#include "DosFeaturesFile.h"
#include "FeaturesFileReader.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "PathLayer.h"

namespace FeatFile {

namespace {
// An empty name, a name that does not resolve, or a directory all count as absent; passing the
// error code keeps is_regular_file from throwing.
bool fileExists(const std::string& name) {
    if (name.empty()) return false;
    const auto p = kvr::path::resolveExisting(name);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}
}  // namespace

void ReadFeatureData(const std::string& symbolFile, const std::string& featuresFile, const std::string& dosFile,
                     FeatureSymbolTables& symbols, PointFeatureDefTable& points, int& pointCount,
                     LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                     StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                     FeatureLayerList& layers, int& layerCount) {
    using LIB_STRG::LineBreak;
    ReadFeatDataFile(symbolFile, symbols);

    // Fresh tables and counts together, so no count outlives its table.
    points.assign(101, PointFeatureDef{});
    lines.assign(101, LineFeatureDef{});
    annotationTexts.assign(11, std::string());
    pointCount = 0;
    lineCount = 0;

    if (!fileExists(featuresFile) && !fileExists(dosFile)) {
        kvr::ui::msgBox("No Features file found for this project." + LineBreak +
                            "Please create one or copy one from another project.",
                        kvr::ui::vbOKOnly);
    } else {
        ReadFeaturesFile(featuresFile, points, pointCount, lines, lineCount, standard, standardLayers,
                         annotationTexts, layers, layerCount);
        if (pointCount == 0 && lineCount == 0) {
            ReadDosFeaturesFile(dosFile, points, pointCount, lines, lineCount, layers, layerCount);
            if (pointCount == 0 && lineCount == 0) kvr::ui::msgBox("No Features found in file.", kvr::ui::vbOKOnly);
        }
    }
    // This runs on every path, including the one that shows the no-file message, so layers always
    // ends with entries 0 to layerCount.
    layers.resize(static_cast<size_t>(layerCount) + 1);
}

void ReadProjectFeatureData(const std::string& symbolFile, const std::string& featuresFile,
                            const std::string& dosFile, FeatureLayerList& layers, int& layerCount) {
    // The flag stays true after the call; nothing restores it.
    FeatureDefsSorted = true;
    ReadFeatureData(symbolFile, featuresFile, dosFile, FeatureSymbols, PointFeatureDefs, PointFeatureDefCount,
                    LineFeatureDefs, LineFeatureDefCount, StandardSymbols, StandardSymbolLayerNos,
                    FeatureAnnotationTexts, layers, layerCount);
}

}  // namespace FeatFile
