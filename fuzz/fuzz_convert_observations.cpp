// Fuzz target: field-data records reduced to points for the previews. Each
// 12 bytes of the input make one record: its kind, three values, a height
// and a code that may name a design string (none exists, so every string
// load fails); the mode chooses the first record and how large the outputs
// start.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "JobSettings.h"
#include "RtNumber.h"
#include "mFileOpen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::JobFolder = kvr::fuzz::root().string();
    static const int32_t kinds[] = {0x4000000, 0x8000000, 0xC000000, 0x10000000, 0x20000000, 0x30000000, 0};
    static const char* codes[] = {"", "ROAD1", "road1;CL", " KERB ", "<none>", "../x", ";", "A"};
    const int32_t n = static_cast<int32_t>(in.bytes.size() / 12);
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    kvr::PagedArray<DirectXHelper::FieldObservation> observations;
    kvr::PagedArray<std::string> codeArray, labels;
    kvr::PagedArray<double> X, Y, Z;
    records.redim(kvr::pageOf(n));
    observations.redim(kvr::pageOf(n));
    codeArray.redim(kvr::pageOf(n));
    for (int32_t i = 1; i <= n; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(in.bytes.data()) + (i - 1) * 12;
        int16_t v[4];
        std::memcpy(v, b + 2, sizeof v);
        records[i].flag = kinds[b[0] % 7];
        records[i].Target = b[10] == 255 ? mFileOpen::NoHeight : float(v[3]) / 100.0f;
        records[i].PtNo = kvr::rt::CStr(b[11]);
        observations[i] = DirectXHelper::FieldObservation{v[0] / 1000.0, v[1] / 1000.0, v[2] / 10.0};
        codeArray[i] = codes[b[1] % 8];
    }
    const int32_t first = n > 0 ? 1 + in.mode % (n > 3 ? 3 : n) : 1;
    const int32_t outputs = kvr::pageOf(first) + (in.mode >> 4) % 3;
    for (auto* a : {&X, &Y, &Z}) a->redim(outputs);
    labels.redim(outputs);
    int32_t count = 0;
    bool ok = false;
    // The codes array doubles as the codes output, as the readers pass it.
    mFileOpen::ConvertObservations(records, observations, codeArray, first, n, labels, codeArray, X, Y, Z, count, ok,
                                   nullptr);
    return 0;
}
