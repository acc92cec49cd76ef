#include "CadEntityConversion.h"

namespace Lib_DWGImport {

Conversion convertEntity(const CadConverterTable& converters, const CadConversionInput& in,
                         const std::string& fileName, RecordTable& records) {
    const CadConverter* converter = in.entity ? converters.find(in.entity->className) : nullptr;
    if (!converter) return Conversion::NoConverter;
    Mod_DWG record;
    if (!(*converter)(record, in)) return Conversion::Rejected;
    record.FileName = fileName;
    const std::string key = record.Handle();
    return records.addFirst(key, std::move(record)) ? Conversion::Kept : Conversion::Duplicate;
}

}  // namespace Lib_DWGImport
