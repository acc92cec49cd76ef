/*
 * Loads a triangulated ground model for a preview, draws it as a wire frame, and copies it out.
 * LoadDTM pairs the given name with its partner file through modelFiles and checks that both
 * exist. It then calls readModelFiles, which reads a .GPF file directly, or a .PDF field-data file
 * through observations that mFileOpen converts, followed by the .TRI triangles beside it. The read
 * arrays are moved into the object and the extents are taken from the points. Each positive
 * triangle value is moved into the surface array, and that triangle's flag becomes -1. DrawDTM
 * walks the triangles in order, and ExtractModel16 and ExtractModel32 copy the same model into
 * paged or flat arrays.
 */
#include "KVRDTM.h"

#include <cctype>
#include <algorithm>
#include <utility>
#include <vector>

#include "BIGPDFIN.h"
#include "CoordinateFileReader.h"
#include "DirectXHelperRecords.h"
#include "Errors.h"
#include "JobSettings.h"
#include "ModelFilePaths.h"
#include "PointNoteTable.h"
#include "PreviewProgress.h"
#include "Progometer.h"
#include "TriangleFile.h"
#include "geomcalc.h"
#include "mFileOpen.h"

namespace FileDialogsOlder {

namespace {

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What the two readers leave, in the paged layout.
struct ReadModel {
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray<std::string> labels;
    kvr::PagedArray3<int32_t> vertices, neighbours;
    kvr::PagedArray<int16_t> values;
    int32_t numPts = 0, numTri = 0;
};

// Reads the points file and the triangle file beside it; false when a read
// failed, was stopped or the user left after a failure.
bool readModelFiles(const std::string& pointsFile, ReadModel& m) {
    Errors::StepRunner run("Reading Second Model");
    kvr::ui::KVR_Progometer* progress = nullptr;
    // Resets the progress bar, which only the .PDF branch uses, and reports failure.
    auto leave = [&] {
        if (progress) progress->setPercentDone(0);
        return false;
    };
    // Example: "C:/job/site.PDF" gives base "C:/job/site" and ext "PDF". The extension is compared
    // as it stands, so only an upper-case "PDF" takes the field-data branch; LoadDTM upper-cases
    // that ending before calling.
    const size_t dot = pointsFile.rfind('.');
    const std::string base = dot == std::string::npos ? pointsFile : pointsFile.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : pointsFile.substr(dot + 1);
    const std::string triangleFile = base + ".TRI";
    // The triangles are read only when the .TRI file is found; otherwise numTri stays 0.
    const bool triangles = kvr::files::findFile(triangleFile).has_value();
    bool ok = true;

    // Any other extension, or none, is read as a .GPF coordinate file.
    if (ext != "PDF") {
        if (!run.step([&] {
                DirectXHelper::PointNoteTable notes;
                kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
                int32_t noteCount = 0, noteColumns = 1;
                bool ce = false;
                BIGGPFIN::ReadGPFFile(pointsFile, m.labels, m.X, m.Y, m.Z, m.numPts, false, notes, noteCount,
                                      noteColumns, records, nullptr, ok, ce);
            }))
            return leave();
    } else {
        progress = OlderForms::hostProgometer();
        if (!run.step([&] {
                DirectXHelper::PointNoteTable notes;
                kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
                kvr::PagedArray<DirectXHelper::FieldObservation> observations;
                int32_t noteCount = 0, extraFields = 1, recordCount = 0;
                bool completed = false;
                const auto result = BIGPDFIN::ReadPsionDataFile(pointsFile, records, observations, m.labels,
                                                                recordCount, notes, noteCount, progress, true,
                                                                completed, 0.0, extraFields);
                // Only a complete read with the result Read goes on to conversion; otherwise ok is
                // false and the step returns at once.
                ok = completed && result == BIGPDFIN::PdfReadResult::Read;
                if (!ok) return;
                kvr::PagedArray<std::string> pointLabels;
                pointLabels.redim(kvr::pageOf(recordCount));
                m.X.redim(kvr::pageOf(recordCount));
                m.Y.redim(kvr::pageOf(recordCount));
                m.Z.redim(kvr::pageOf(recordCount));
                mFileOpen::ConvertObservations(records, observations, m.labels, 1, recordCount, pointLabels,
                                               m.labels, m.X, m.Y, m.Z, m.numPts, ok, progress);
            }))
            return leave();
    }
    // A failure reported by either reader, without an exception, also leaves.
    if (!ok) return leave();

    if (triangles) {
        BIGGPFIN::TriangleReadResult result = BIGGPFIN::TriangleReadResult::Failed;
        if (!run.step([&] {
                int16_t highest = 255;
                m.numTri = 0;
                result = BIGGPFIN::ReadTriangleFile(triangleFile, 0, m.vertices, m.neighbours, m.values, m.numTri,
                                                    true, highest, nullptr, m.numPts);
            }))
            return leave();
        // Any result other than Complete counts as a failure, even after the step ran.
        if (result != BIGGPFIN::TriangleReadResult::Complete) return leave();
    }
    return true;
}

}  // namespace

// Sizes use the counts held, so after clear they are the page count kvr::pageOf gives for 0.
void KVRDTM::InitDTM() {
    x_.redim(kvr::pageOf(numPts_));
    y_.redim(kvr::pageOf(numPts_));
    z_.redim(kvr::pageOf(numPts_));
    vertices_.redim(kvr::pageOf(numTri_));
    neighbours_.redim(kvr::pageOf(numTri_));
    flags_.redim(kvr::pageOf(numTri_));
    surfaces_.redim(kvr::pageOf(numTri_));
}

void KVRDTM::clear() {
    numPts_ = 0;
    numTri_ = 0;
    InitDTM();
}

void KVRDTM::getDTMExtents(double& minX, double& maxX, double& minY, double& maxY) const {
    minX = minX_;
    maxX = maxX_;
    minY = minY_;
    maxY = maxY_;
}

// Works on the last three characters, in any case. "site.gpf" gives points "site.gpf" and
// triangles "site.TRI". A .tri file in a folder named kvr::ObservationFolderName pairs with
// "site.PDF", and one anywhere else with "site.GPF". The folder must appear as a whole path
// component between two separators of the same kind, and an empty folder name never matches. Names
// shorter than three characters, or of another type, leave both outputs empty.
void KVRDTM::modelFiles(const std::string& FileName, std::string& pointsFile, std::string& triangleFile) {
    pointsFile.clear();
    triangleFile.clear();
    if (FileName.size() < 3) return;
    const std::string stem = FileName.substr(0, FileName.size() - 3);
    const std::string type = upper(FileName.substr(FileName.size() - 3));
    if (type == "GPF") {
        pointsFile = FileName;
        triangleFile = stem + "TRI";
    } else if (type == "TRI") {
        triangleFile = FileName;
        const std::string folder = kvr::ObservationFolderName;
        const bool fieldData = !folder.empty() && (FileName.find("/" + folder + "/") != std::string::npos ||
                                                   FileName.find("\\" + folder + "\\") != std::string::npos);
        pointsFile = stem + (fieldData ? "PDF" : "GPF");
    }
}

bool KVRDTM::LoadDTM(const std::string& FileName) {
    clear();
    // Extents start at plus and minus 1e38, so the first point sets both ends.
    minX_ = minY_ = 1e38;
    maxX_ = maxY_ = -1e38;
    std::string pointsFile, triangleFile;
    modelFiles(FileName, pointsFile, triangleFile);
    if (pointsFile.empty()) return false;
    const auto points = kvr::files::findFile(pointsFile);
    const auto triangles = kvr::files::findFile(triangleFile);
    // Both files must be found; a .GPF name also needs its .TRI file.
    if (!points || !triangles) return false;
    // The reader is chosen by the points file's name as formed above, so that
    // a field-data file found under another letter case still reads as one.
    std::string pointsPath = *points;
    if (upper(pointsFile.substr(pointsFile.size() - 3)) == "PDF")
        pointsPath = pointsPath.substr(0, pointsPath.size() - 3) + "PDF";
    ReadModel m;
    // Zero points or zero triangles also fail, and the object is left cleared.
    if (!readModelFiles(pointsPath, m) || m.numPts <= 0 || m.numTri <= 0) return false;

    numPts_ = m.numPts;
    numTri_ = m.numTri;
    // The readers' arrays hold point i and triangle i at entry i: taken over as they are.
    x_ = std::move(m.X);
    y_ = std::move(m.Y);
    z_ = std::move(m.Z);
    vertices_ = std::move(m.vertices);
    neighbours_ = std::move(m.neighbours);
    flags_ = std::move(m.values);
    // surfaces_ gets its own array for the triangle count; the readers supply no surface values.
    surfaces_.redim(kvr::pageOf(numTri_));
    for (int32_t i = 1; i <= numPts_; ++i) {
        if (x_[i] < minX_) minX_ = x_[i];
        if (x_[i] > maxX_) maxX_ = x_[i];
        if (y_[i] < minY_) minY_ = y_[i];
        if (y_[i] > maxY_) maxY_ = y_[i];
    }
    for (int32_t t = 1; t <= numTri_; ++t) {
        // Example: a triangle read with value 3 ends with surface 3 and flag -1. A value of 0
        // stays 0, so DrawDTM skips it; a negative value stays unchanged.
        const int16_t v = flags_[t];
        if (v > 0) {
            surfaces_[t] = v;
            flags_[t] = -1;
        }
    }
    return true;
}

void KVRDTM::DrawDTM(kvr::ui::DrawingSurface& piccntrl, int32_t Colour, bool Kill) {
    // Marks the triangles whose edges have been handled, indexed 1..numTri_.
    std::vector<char> drawn(static_cast<size_t>(numTri_) + 1, 0);
    const double left = piccntrl.ScaleLeft();
    // The visible rectangle comes from the picture's scale. Example: ScaleTop 500 with ScaleHeight
    // -300 gives bottom 200; ScaleLeft 1000 with ScaleWidth 200 gives right 1200.
    const double bottom = piccntrl.ScaleTop() + piccntrl.ScaleHeight();
    const double right = piccntrl.ScaleLeft() + piccntrl.ScaleWidth();
    const double top = piccntrl.ScaleTop();
    // Visible is set before the empty check, which then overrides it with false.
    Visible = !Kill;
    if (numTri_ <= 0) {
        Visible = false;
        return;
    }
    const int savedMode = piccntrl.DrawMode();
    piccntrl.setDrawMode(13);
    // An erase draws the same edges in the picture's background colour instead of reversing them.
    const uint32_t colour = Kill ? piccntrl.BackColor() : static_cast<uint32_t>(Colour);
    // Vertex numbers above the points held, or beyond the arrays' capacity - 1, are treated as out
    // of range.
    const int64_t upper = std::min<int64_t>(numPts_, x_.capacity() - 1);
    for (int32_t t = 1; t <= numTri_; ++t) {
        if (flags_[t] == 0) continue;
        for (int j = 1; j <= 3; ++j) {
            const int32_t a = vertices_(t, j);
            const int32_t b = vertices_(t, j == 3 ? 1 : j + 1);
            const int32_t across = neighbours_(t, j);
            // An edge shared with an already drawn triangle was drawn with that triangle.
            // Triangles with flag 0 are never marked, so edges they share are still drawn.
            if (across > 0 && across <= numTri_ && drawn[static_cast<size_t>(across)]) continue;
            // Edges with a vertex number out of range are skipped rather than read outside the
            // arrays.
            if (a < 0 || b < 0 || a > upper || b > upper) continue;
            // An edge is drawn when either end lies in the box; an edge that crosses the box with
            // both ends outside it is skipped.
            if (!geomcalc::FNINBOX(left, bottom, right, top, x_[a], y_[a]) && !geomcalc::FNINBOX(left, bottom, right, top, x_[b], y_[b]))
                continue;
            piccntrl.Line(x_[a], y_[a], x_[b], y_[b], colour);
        }
        // Marked only after all three of its edges are handled, so it never suppresses its own
        // edges.
        drawn[static_cast<size_t>(t)] = 1;
    }
    piccntrl.setDrawMode(savedMode);
}

void KVRDTM::ExtractModel16(kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& z,
                            int32_t& numcoords, kvr::PagedArray3<int32_t>& tri, kvr::PagedArray3<int32_t>& adj,
                            kvr::PagedArray<int16_t>& Con, int32_t& NumTris) const {
    // The caller's arrays are sized by page count and filled from entry 1; entry 0 is not copied.
    // Flags are copied as LoadDTM left them, so a triangle that had a surface shows -1.
    X.redim(kvr::pageOf(numPts_));
    Y.redim(kvr::pageOf(numPts_));
    z.redim(kvr::pageOf(numPts_));
    tri.redim(kvr::pageOf(numTri_));
    adj.redim(kvr::pageOf(numTri_));
    Con.redim(kvr::pageOf(numTri_));
    for (int32_t i = 1; i <= numPts_; ++i) {
        X[i] = x_[i];
        Y[i] = y_[i];
        z[i] = z_[i];
    }
    numcoords = numPts_;
    for (int32_t t = 1; t <= numTri_; ++t) {
        for (int j = 1; j <= 3; ++j) {
            tri(t, j) = vertices_(t, j);
            adj(t, j) = neighbours_(t, j);
        }
        Con[t] = flags_[t];
    }
    NumTris = numTri_;
}

void KVRDTM::ExtractModel32(kvr::FlatArray<double>& X, kvr::FlatArray<double>& Y, kvr::FlatArray<double>& z,
                            int32_t& numcoords, kvr::FlatArray3<int32_t>& tri, kvr::FlatArray3<int32_t>& adj,
                            kvr::FlatArray<int16_t>& Con, int32_t& NumTris) const {
    // The flat arrays are sized by the counts themselves rather than by pages.
    X.redim(numPts_);
    Y.redim(numPts_);
    z.redim(numPts_);
    tri.redim(numTri_);
    adj.redim(numTri_);
    Con.redim(numTri_);
    for (int32_t i = 1; i <= numPts_; ++i) {
        X[i] = x_[i];
        Y[i] = y_[i];
        z[i] = z_[i];
    }
    numcoords = numPts_;
    for (int32_t t = 1; t <= numTri_; ++t) {
        for (int j = 1; j <= 3; ++j) {
            tri(t, j) = vertices_(t, j);
            adj(t, j) = neighbours_(t, j);
        }
        Con[t] = flags_[t];
    }
    NumTris = numTri_;
}

}  // namespace FileDialogsOlder
