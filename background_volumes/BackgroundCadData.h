#pragma once
// The CAD data of one background model: the blocks, linetypes and entity
// data read from the CAD cache beside its model file, and what the plan
// drawing takes of them while the model stands in for the program's CAD
// tables. The CAD cache registers the maker of these tables; until one is
// registered a background model holds no CAD data and its cache is not read.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "PointFeatureVisibility.h"
#include "PointFeaturesInPlan.h"

namespace kvr::background {

class BackgroundCadData {
public:
    virtual ~BackgroundCadData() = default;

    // Reads the cache file into the three tables, in the order blocks,
    // linetypes, entity data; each reader reports its own problems, naming
    // the file, and keeps what it read.
    virtual void readCache(const std::string& cacheFile) = 0;

    virtual size_t blockCount() const = 0;
    virtual size_t linetypeCount() const = 0;
    virtual size_t entityCount() const = 0;

    // Exchanges the three tables with the program's CAD block, linetype and
    // entity tables; a second call exchanges them back.
    virtual void swapWithProgramTables() = 0;

    // For the point features in plan: the inserts of features drawn as CAD
    // blocks of these tables, and the layer of each entity (by entity key).
    virtual feature_Render::CadBlockInserts* blockInserts() = 0;
    virtual const feature_Render::CadEntityLayers* entityLayers() = 0;
};

namespace BackgroundCad {

using Factory = std::function<std::unique_ptr<BackgroundCadData>()>;

// Registers the maker of a model's CAD tables (none: no CAD data).
void setFactory(Factory factory);
// Three new, empty tables; null while no maker is registered.
std::unique_ptr<BackgroundCadData> make();

}  // namespace BackgroundCad

}  // namespace kvr::background
