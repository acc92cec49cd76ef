// Fuzz target: model loader.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "ModelFileLoader.h"
#include "TriangleModelArrays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The points file, then after a line "#TRI#" the triangle file beside it;
    // the mode byte's second and third bits choose the extension opened.
    const std::string_view marker = "\n#TRI#\n";
    // With no marker, cut is npos, substr(0, npos) takes the whole input as points, triangles stay
    // empty and no "m.tri" is written. For example, "1,2,3\n#TRI#\n4" gives the points "1,2,3" and
    // the triangles "4".
    const size_t cut = in.bytes.find(marker);
    const std::string_view points = in.bytes.substr(0, cut);
    const std::string_view triangles = cut == std::string_view::npos ? std::string_view() : in.bytes.substr(cut + marker.size());
    static const char* const extensions[] = {".gpf", ".pdf", ".tri", ".txt"};
    // Bits 1 and 2 of mode index the table; for example, mode 6 gives (6 >> 1) & 3 = 3, which is
    // ".txt".
    const std::string extension = extensions[(in.mode >> 1) & 3];
    // Only ".pdf" writes the points as "m.pdf". Every other choice writes "m.gpf", so a ".tri" or
    // ".txt" run still has a points file beside it.
    std::string file = kvr::fuzz::writeFile(extension == ".pdf" ? "m.pdf" : "m.gpf", points);
    if (cut != std::string_view::npos) kvr::fuzz::writeFile("m.tri", triangles);
    // For ".tri" and ".txt" the loader is given that file instead. "m.tri" exists only when the
    // marker was found.
    if (extension == ".tri" || extension == ".txt") file = (kvr::fuzz::root() / "files" / ("m" + extension)).string();
    if (extension == ".txt") kvr::fuzz::writeFile("m.txt", points);
    kvr::TriangleModelArrays model;
    int16_t highest = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0, noteColumns = 0;
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer progress;
    // The third argument is true when mode bit 3 is clear.
    RenderEngine::ReadModelFile(true, true, (in.mode & 8) == 0, file, model, highest, true, records, notes, noteCount,
                                noteColumns, status, progress);
    return 0;
}
