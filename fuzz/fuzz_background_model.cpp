// Fuzz target: a background model loaded as whoever adds one loads it (the
// model files through the model loader, then its CAD cache beside it), then
// asked for levels, triangles, nearest points and line offsets, its points
// selected, and its file re-read after a change.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "KVRBackgroundModel.h"
#include "ModelFileLoader.h"

namespace {

// The part of the input after `marker` up to the next marker of the list.
std::string_view part(std::string_view bytes, std::string_view marker) {
    const size_t at = bytes.find(marker);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = bytes.substr(at + marker.size());
    return rest.substr(0, rest.find("\n#"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The points file, then "#TRI#" and the triangle file, then "#CAD#" and
    // the CAD cache; the mode byte's second bit writes the cache's name in
    // capitals, its third bit leaves the cache out.
    const std::string_view points = in.bytes.substr(0, in.bytes.find("\n#"));
    const std::string gpf = kvr::fuzz::writeFile("m.gpf", points);
    if (in.bytes.find("\n#TRI#\n") != std::string_view::npos)
        kvr::fuzz::writeFile("m.tri", part(in.bytes, "\n#TRI#\n"));
    if (!(in.mode & 4)) kvr::fuzz::writeFile((in.mode & 2) ? "m.CAD" : "m.cad", part(in.bytes, "\n#CAD#\n"));

    BackgroundModelData d;
    std::string file = gpf;
    int16_t highest = 0;
    int32_t noteColumns = 0;
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer progress;
    RenderEngine::ReadModelFile(true, true, true, file, d.model, highest, true, d.records, d.notes, d.noteCount,
                                noteColumns, status, progress);
    // Line items chained through the points, as a feature build would make them.
    for (int32_t p = 1; p <= d.model.NumPts && p <= 50; ++p) {
        d.lineItems.ensureElement(p);
        d.lineItems[p].PointNumber = p;
        d.lineItems[p].DefIndex = 1 + p % 2;
        d.lineItems[p].Link = (p * 7) % (d.model.NumPts + 1);
        d.lineItemCount = p;
    }
    KVRBackgroundModel model;
    model.setName(gpf);
    model.loadModel(d);
    const double cx = (model.minX() + model.maxX()) / 2, cy = (model.minY() + model.maxY()) / 2;
    for (const auto& [x, y] : {std::pair{cx, cy}, {model.minX(), model.minY()}, {model.maxX() + 1, cy}}) {
        model.CalcLevel(x, y, true);
        model.GetTriangle(x, y);
        model.findNearestPoint(x, y);
        model.DistanceFromNearestline(x, y);
    }
    model.selectAll(nullptr);
    model.manualSelect(nullptr, cx, cy);

    // The file changes: the next extraction asks and (first button) re-reads it.
    std::error_code ec;
    std::filesystem::last_write_time(gpf, std::filesystem::last_write_time(gpf, ec) + std::chrono::seconds(5), ec);
    kvr::fuzz::writeFile("m.gpf", points.substr(0, points.size() / 2));
    BackgroundModelWindow frm{status, progress};
    kvr::FlatTriangleModelArrays flat;
    model.ExtractModel32(flat, true, frm);
    model.CalcLevel(cx, cy, false);
    model.tearDown();
    return 0;
}
