// The LandXML reader's point set: the surface points of the last TIN import
// and the document's COGO points.
#include <algorithm>

#include "Errors.h"
#include "Interaction.h"
#include "KVR_LandXML.h"
#include "LandXmlText.h"
#include "LandXmlWalk.h"
#include "PointNotes.h"

// Points are numbered from 1. The surface points of every surface after index 0 come first, then
// the CgPoints, so the first CgPoint's number follows the last surface point.
bool KVR_LandXML::readCgPoints(kvr::PagedArray<DirectXHelper::ModelPointRecord>& points,
                               kvr::PagedArray<std::string>& names, kvr::PagedArray<double>& xs,
                               kvr::PagedArray<double>& ys, kvr::PagedArray<double>& zs, int32_t& pointCount,
                               kvr::PagedArray<std::string>& codes, int16_t& notesPerPoint,
                               DirectXHelper::PointNoteTable& notes, int32_t& noteCount) {
    // With nothing loaded, no argument changes, and the result only tells whether the caller's
    // pointCount is already positive.
    if (!loaded_) return pointCount > 0;
    kvr::ui::HourglassCursor busy;
    notesPerPoint = 1;
    noteCount = 0;
    pointCount = 0;

    const auto append = [&](const std::string& name, const std::string& code, double x, double y, double z,
                            const std::string& desc) {
        // The increment comes first, so the first point is 1 and index 0 of each array is left
        // alone.
        ++pointCount;
        const int32_t page = kvr::pageOf(pointCount);
        // The codes array's last page is the test for all six arrays. When the new point falls on
        // page 6 and codes ends at page 5, each array grows to the larger of its own last page and
        // 106.
        if (page > codes.lastPage()) {
            // Whole blocks of 100 pages, so that a large set is copied rarely.
            const auto grow = [page](auto& a) { a.redimPreserve(std::max(a.lastPage(), page + 100)); };
            grow(points);
            grow(codes);
            grow(xs);
            grow(ys);
            grow(zs);
            grow(names);
        }
        codes.at(pointCount) = code;
        xs.at(pointCount) = x;
        ys.at(pointCount) = y;
        zs.at(pointCount) = z;
        names.at(pointCount) = name;
        DirectXHelper::ModelPointRecord& r = points.at(pointCount);
        // flag is assigned, not added to, so an earlier flag in this slot is dropped.
        // RecordHasNotes is added only when there is a desc.
        r.flag = DirectXHelper::RecordCoordinatePoint;
        if (!desc.empty()) {
            BIGPDFIN::SetPointNote(notes, noteCount, pointCount, desc, 1);
            r.flag += DirectXHelper::RecordHasNotes;
        }
    };

    Errors::StepRunner run = Errors::StepRunner::forFile(fileName_, Title);
    for (size_t s = 1; s < surfaces_.size(); ++s)
        for (const LandXml::SurfacePointRecord& p : surfaces_[s].points) {
            const LandXml::SurfacePointAttributes& a = surfaces_[s].attributesOf(p);
            // A failing step returns false at once, and pointCount then counts the points appended
            // so far.
            if (!run.step([&] { append(a.name, a.code, p.x, p.y, p.z, a.desc); })) return false;
        }

    const pugi::xml_node list = LandXmlText::firstElementNamed(document_, "CgPoints");
    bool goOn = true;
    LandXmlText::forEachElement(list, [&](const pugi::xml_node& c) {
        // Children other than CgPoint are skipped, and the name, desc and code attributes match in
        // exact case.
        if (!goOn || LandXmlText::localName(c) != "CgPoint") return;
        goOn = run.step([&] {
            std::string name, desc, code;
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                const std::string_view n = LandXmlText::localName(a);
                if (n == "name") name = a.value();
                else if (n == "desc") desc = a.value();
                else if (n == "code") code = a.value();
            }
            std::string_view fields[3];
            const size_t count = LandXmlText::splitFields(LandXmlText::textOf(c), fields, 3);
            // A CgPoint with no text fields is neither stored nor counted.
            if (count == 0) return;
            double v[3] = {0, 0, 0};
            for (size_t i = 0; i < count; ++i) v[i] = LandXmlText::leadingNumber(fields[i]);
            // The text is northing, easting, elevation, so x takes the second field and y the
            // first. "5000 3000 12" gives x 3000, y 5000, z 12, and fields that are missing stay
            // 0.
            append(name, code, v[1], v[0], v[2], desc);
        });
    });
    // The result is false when a step failed or when no point was found at all.
    return goOn && pointCount > 0;
}
