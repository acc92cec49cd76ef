#pragma once
// The membership test for keyed collections, and the line writer of the
// legend tables' DXF output.
#include <cstdint>
#include <string>

#include "KeyedCollection.h"
#include "Variant.h"

namespace CollectionHelper {

// True when the collection holds an item under the key. The item is fetched
// as an object (objectFlag true) or as a value: a missing key, or an object
// without a default value fetched as a value, gives false; an empty
// collection reference gives false; any other failure is reported with the
// title "Accessing Collection" (Retry fetches again, Ignore gives true, a
// leave gives false).
bool IsInCollection(const std::string& key, const KeyedCollection* collection, bool objectFlag);

// The legend tables call this for every line of their DXF output: the target,
// the two end points, the DXF colour index, the line-type and layer names,
// the entity handle, the DXF version, a flag, a line value and one further
// value. It writes nothing: the DXF export of the tables has no line output.
void writeDxfLine(int16_t dxfopen, double x1, double y1, double z1, double x2, double y2, double z2,
                  int32_t colourIndex, const std::string& linetypeName, const std::string& layerName,
                  kvr::rt::Variant& handle, const kvr::rt::Variant& ver, bool flag, double lineValue,
                  const kvr::rt::Variant& further);

}  // namespace CollectionHelper
