/*
 * Reads the points of a survey file for a preview, and draws or erases them. openCoords resets the
 * arrays to 500 points' worth of pages and resets the extents, then picks a reader by the last
 * three characters of the name. A .GPF file is read after its first line selects version 1 or 2. A
 * .PDF file is read as records and observations, which mFileOpen converts to points, and the
 * record and observation arrays are then emptied. Each read runs as an Errors::StepRunner step; a
 * step that fails sets the count to 0 and returns false. openExtents scans a .GPF file as text and
 * counts point lines without keeping them.
 */
#include "KVRCoords.h"

#include <algorithm>
#include <cctype>

#include "AtomicWrite.h"
#include "BIGPDFIN.h"
#include "CoordinateFileReader.h"
#include "Errors.h"
#include "FastNumbers.h"
#include "Interaction.h"
#include "LIB_DRAW.h"
#include "ModelFilePaths.h"
#include "PointNoteTable.h"
#include "PreviewProgress.h"
#include "RtError.h"
#include "RtFile.h"
#include "TextScan.h"
#include "mFileOpen.h"

namespace FileDialogsOlder {

namespace {

// The extents start inverted, so the first point sets both ends; when no point is taken they stay
// so, and each min exceeds its max.
constexpr double StartMin = 1e20;
constexpr double StartMax = -1e20;
constexpr std::string_view Version2Header = ";KVR GROUND PLOT FILE VERSION 2";
constexpr std::string_view HeaderStart = ";KVR GROUND PLOT FILE";

std::string upper(std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The last three characters of a name in upper case.
std::string typeOf(const std::string& name) { return upper(name.size() >= 3 ? name.substr(name.size() - 3) : name); }

// True when the line, in upper case, begins with the header's first words and
// holds "VERSION 2" after its 22nd character: a repeated version-2 header.
bool repeatedHeader(std::string_view line) {
    // A line shorter than the header's first words cannot hold them.
    if (line.size() < HeaderStart.size()) return false;
    const std::string u = upper(line);
    return u.compare(0, HeaderStart.size(), HeaderStart) == 0 && u.find("VERSION 2", 22) != std::string::npos;
}

}  // namespace

int gpfVersionOfFirstLine(const std::string& firstLine) {
    return upper(firstLine).find(Version2Header) != std::string::npos ? 2 : 1;
}

// All five per-point arrays get the same page count, the one kvr::pageOf gives for n.
void KVRCoords::sizePointArrays(int32_t n) {
    const int32_t lastPage = kvr::pageOf(n);
    x_.redim(lastPage);
    y_.redim(lastPage);
    z_.redim(lastPage);
    observations_.redim(lastPage);
    records_.redim(lastPage);
}

void KVRCoords::resetExtents() {
    minX_ = minY_ = minZ_ = StartMin;
    maxX_ = maxY_ = maxZ_ = StartMax;
}

void KVRCoords::resetCoords() {
    // Each open starts from an empty set sized for 500 points, with no points held, so a failed
    // open leaves nothing to draw.
    sizePointArrays(500);
    resetExtents();
    count_ = 0;
    pointsHeld_ = 0;
}

bool KVRCoords::openCoords(const std::string& FileName) {
    resetCoords();
    bool ok = false;
    // A name that cannot be found returns false before any reader runs, with the object already
    // reset.
    const auto found = kvr::files::findFile(FileName);
    if (!found) return false;
    const std::string path = *found;
    // The type comes from the name as given, not the found path: "site.gpf" gives "GPF".
    const std::string type = typeOf(FileName);
    Errors::StepRunner run("Opening Coordinate File");
    // Shared by every step that does not go on; pointsHeld_ is already 0 from the reset.
    auto cancelled = [&] {
        count_ = 0;
        return false;
    };

    if (type == "GPF") {
        int version = 1;
        // This step only reads the first line to choose the reader; the SeqFile exists only inside
        // the step.
        if (!run.step([&] {
                kvr::rt::SeqFile file(path, kvr::rt::FileMode::Input);
                version = gpfVersionOfFirstLine(file.lineInput());
            }))
            return cancelled();
        if (!run.step([&] {
                if (version == 2)
                    BIGGPFIN::ReadGPFVersion2Coords(path, x_, y_, z_, count_, ok, nullptr);
                else
                    BIGGPFIN::ReadGPFVersion1Coords(path, x_, y_, z_, count_, ok, nullptr);
            }))
            return cancelled();
    } else if (type == "PDF") {
        kvr::PagedArray<std::string> codes, labels;
        codes.redim(x_.lastPage());
        DirectXHelper::PointNoteTable notes;
        // records receives the number of field records read and is passed on as the last record to
        // convert.
        int32_t noteCount = 0, extraFields = 1, records = 0;
        if (!run.step([&] {
                bool completed = false;
                const auto result = BIGPDFIN::ReadPsionDataFile(path, records_, observations_, codes, records, notes,
                                                                noteCount, nullptr, false, completed, 0.0,
                                                                extraFields);
                // A refused or cancelled file holds no points.
                ok = completed && result == BIGPDFIN::PdfReadResult::Read;
                // On a refused or cancelled read, records is set to 0 so nothing is converted.
                if (!ok) records = 0;
            }))
            return cancelled();
        // Conversion runs only after a complete read; it fills x_, y_, z_ and count_, and a failed
        // conversion leaves the count at 0.
        if (ok) {
            labels.redim(x_.lastPage());
            if (!run.step([&] {
                    mFileOpen::ConvertObservations(records_, observations_, codes, 1, records, labels, codes, x_, y_,
                                                   z_, count_, ok, OlderForms::hostProgometer());
                }))
                return cancelled();
            if (!ok) count_ = 0;
        }
        // The object keeps coordinates only.
        observations_.redim(0);
        records_.redim(0);
    } else {
        // Any other type returns false with the state from resetCoords.
        return false;
    }

    // Only the easting and northing extents are taken here; after openCoords the level extents
    // keep their start values.
    if (ok) {
        for (int32_t i = 1; i <= count_; ++i) {
            if (x_[i] < minX_) minX_ = x_[i];
            if (x_[i] > maxX_) maxX_ = x_[i];
            if (y_[i] < minY_) minY_ = y_[i];
            if (y_[i] > maxY_) maxY_ = y_[i];
        }
        // pointsHeld_ is set only on success, and it alone decides how many points DrawCoords
        // plots.
        pointsHeld_ = count_;
    } else {
        count_ = 0;
    }
    return ok;
}

void KVRCoords::DrawCoords(kvr::ui::DrawingSurface& piccntrl, int32_t Colour, bool Kill) {
    // With no points nothing is drawn and drawnColour_ is left unchanged.
    if (pointsHeld_ <= 0) {
        Visible = false;
        return;
    }
    uint32_t colour = 0;
    if (Kill) {
        // The erase goes over the pixels in the colour they were drawn in.
        colour = drawnColour_ ? *drawnColour_ : static_cast<uint32_t>(Colour);
    } else {
        colour = static_cast<uint32_t>(
            LIB_DRAW::contrastingColour(Colour, static_cast<int32_t>(piccntrl.BackColor()), false));
    }
    // The picture's draw mode is saved and restored around the dots, so later drawing on the
    // picture uses its own mode.
    const int savedMode = piccntrl.DrawMode();
    piccntrl.setDrawMode(10);
    // The count is capped at capacity - 1, so indexes 1..n stay inside the arrays even if
    // pointsHeld_ exceeds them; entry 0 is not drawn.
    const int32_t n = std::min<int32_t>(pointsHeld_, x_.capacity() - 1);
    for (int32_t i = 1; i <= n; ++i) piccntrl.PSet(x_[i], y_[i], colour);
    piccntrl.setDrawMode(savedMode);
    // After an erase drawnColour_ is cleared, so a later erase without a draw in between uses
    // Colour.
    Visible = !Kill;
    if (Kill)
        drawnColour_.reset();
    else
        drawnColour_ = colour;
}

void KVRCoords::getCoordExtents(double& minX, double& maxX, double& minY, double& maxY) const {
    minX = minX_;
    maxX = maxX_;
    minY = minY_;
    maxY = maxY_;
}

void KVRCoords::getCoordExtents4Search(double& minX, double& maxX, double& minY, double& maxY, double& minZ,
                                       double& maxZ) const {
    getCoordExtents(minX, maxX, minY, maxY);
    minZ = minZ_;
    maxZ = maxZ_;
}

// Only the count and extents are reset; x_, y_, z_ and pointsHeld_ keep the last openCoords
// points, so a preview can still draw them. A missing or non-.GPF name returns false.
bool KVRCoords::openExtents(const std::string& FileName) {
    resetExtents();
    count_ = 0;
    const auto found = kvr::files::findFile(FileName);
    if (!found || typeOf(FileName) != "GPF") return false;
    int version = 0;
    Errors::StepRunner run("Opening Coordinate File");
    bool ok = false;
    if (!run.step([&] { ok = scanExtents(*found, version); })) {
        count_ = 0;
        return false;
    }
    return ok;
}

bool KVRCoords::scanExtents(const std::string& fileName, int) {
    std::string bytes;
    // A read error is raised from its errno value. An empty file returns false, with count 0 and
    // inverted extents.
    if (const int err = kvr::io::readWholeFile(fileName, bytes)) kvr::rt::raiseFromErrno(err);
    if (bytes.empty()) return false;
    kvr::files::LineScanner lines(bytes);
    std::string_view line;
    lines.next(line);
    // The version is read from at most the first 4096 characters of line one; for version 1 the
    // scanner rewinds, so that line is read again as a point line.
    const int version = gpfVersionOfFirstLine(std::string(line.substr(0, std::min<size_t>(line.size(), 4096))));
    if (version == 1) lines.rewind(0, 0);

    kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run("Reading Coordinate file");
    // Version-2 lines carry one more field before the easting. Example: the version-1 line
    // "P1,100.5,200,12.3" splits into four fields and gives easting 100.5, northing 200 and level
    // 12.3 from fields 1 to 3.
    const size_t fieldsNeeded = version == 2 ? 5 : 4;
    const size_t firstField = version == 2 ? 2 : 1;  // from 0
    std::string_view fields[5];
    while (lines.next(line)) {
        line = kvr::files::trimBlanks(line);
        if (line.empty()) continue;
        // Version-2 headers repeated inside the file are skipped rather than counted.
        if (version == 2 && line[0] == ';' && repeatedHeader(line)) continue;
        // The fields up to the level, split at every comma.
        size_t n = 0, start = 0;
        // Splitting stops after fieldsNeeded fields, so the last field keeps any later commas; a
        // line with too few fields is skipped and not counted.
        while (n < fieldsNeeded) {
            const size_t comma = line.find(',', start);
            if (comma == std::string_view::npos) {
                fields[n++] = line.substr(start);
                break;
            }
            fields[n++] = line.substr(start, comma - start);
            start = comma + 1;
        }
        if (n < fieldsNeeded) continue;
        double v[3] = {0, 0, 0};
        const bool going = run.step([&] {
            for (int k = 0; k < 3; ++k)
                if (!kvr::gpf::readLeadingNumber(fields[firstField + k], v[k])) v[k] = 0;
        });
        // A step that does not go on ends the scan with false, keeping the count and extents
        // reached so far.
        if (!going) return false;
        ++count_;
        if (v[0] < minX_) minX_ = v[0];
        if (v[0] > maxX_) maxX_ = v[0];
        if (v[1] < minY_) minY_ = v[1];
        if (v[1] > maxY_) maxY_ = v[1];
        if (v[2] < minZ_) minZ_ = v[2];
        if (v[2] > maxZ_) maxZ_ = v[2];
    }
    // Returns true even when no line was counted; the extents then stay inverted.
    return true;
}

}  // namespace FileDialogsOlder
