#pragma once
// Turning a drawing's entities into CAD entity records: one converter per
// class name (the linear, curved, text and block-reference converters
// register here), each saying whether it keeps the entity. A rejected
// record is dropped; a kept one is filed under its Handle unless the table
// holds that key already (the first record of a key stays).
#include <functional>
#include <string>
#include <unordered_map>

#include "KeyedTable.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// Fills the record from the entity; false rejects it (level filter, an
// entity it cannot take).
using CadConverter = std::function<bool(Mod_DWG&, const CadConversionInput&)>;
using RecordTable = Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>;

class CadConverterTable {
public:
    void add(const std::string& className, CadConverter converter) { converters_[className] = std::move(converter); }
    const CadConverter* find(const std::string& className) const {
        const auto it = converters_.find(className);
        return it == converters_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, CadConverter> converters_;
};

enum class Conversion { Kept, Rejected, Duplicate, NoConverter };

// Creates a record for `in.entity`, runs the converter of its class name,
// sets FileName and files it in `records` as the rules above say. Given
// `points`, the record's point lists are cut from that arena, as the
// drawing reader's are.
Conversion convertEntity(const CadConverterTable& converters, const CadConversionInput& in,
                         const std::string& fileName, RecordTable& records,
                         kvr::cad::CadPointArena* points = nullptr);

}  // namespace Lib_DWGImport
