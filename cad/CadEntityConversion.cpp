#include "CadEntityConversion.h"

namespace Lib_DWGImport {

Conversion convertEntity(const CadConverterTable& converters, const CadConversionInput& in,
                         const std::string& fileName, RecordTable& records, kvr::cad::CadPointArena* points) {
    const CadConverter* converter = in.entity ? converters.find(in.entity->className) : nullptr;
    if (!converter) return Conversion::NoConverter;
    // The record is built where the table keeps it; one not kept (rejected,
    // or left by a failure) leaves again.
    struct Pending {
        RecordTable& records;
        bool open = true;
        ~Pending() {
            if (open) records.dropLast();
        }
    } pending{records};
    // A record is filed under its entity's handle (with no prefix given).
    if (in.importHandle.empty()) records.prefetch(in.entity->handle);
    Mod_DWG& record = records.startLast();
    if (points) record.placePointsIn(points);
    if (!(*converter)(record, in)) return Conversion::Rejected;
    if (points) record.fitPoints();
    record.setFileName(fileName);
    pending.open = false;
    return records.keepLast(record.Handle()) ? Conversion::Kept : Conversion::Duplicate;
}

}  // namespace Lib_DWGImport
