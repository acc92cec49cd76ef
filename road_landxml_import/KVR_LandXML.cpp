// The LandXML reader's document and its TIN import.
#include "KVR_LandXML.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "Errors.h"
#include "Interaction.h"
#include "LandXmlText.h"
#include "LandXmlWalk.h"
#include "PathLayer.h"
#include "RtNumber.h"

using LandXmlText::fieldNumber;
using LandXmlText::forEachElement;
using LandXmlText::localName;

namespace {

// Walks the children of a Surfaces element as the TIN import reads them:
// each child (a Surface starts the next surface), its children (Definition),
// their children (Pnts, Faces) and the P and F elements under those. Gives
// each P and F with the number of the surface it belongs to; stops when the
// visitor answers false.
template <class OnSurface, class OnElement>
bool walkSurfaces(const pugi::xml_node& list, OnSurface&& onSurface, OnElement&& onElement) {
    // Surfaces are numbered from 1 as Surface children are met; P and F elements before the first
    // Surface child belong to surface 0. Because forEachElement cannot be broken off, the go flag
    // turns the remaining visits into no-ops once a visitor answers false.
    size_t surface = 0;
    bool go = true;
    forEachElement(list, [&](const pugi::xml_node& c) {
        if (!go) return;
        // A child with any other name is still walked, and its elements go to the surface numbered
        // last.
        if (localName(c) == "Surface") onSurface(++surface, c);
        forEachElement(c, [&](const pugi::xml_node& d) {
            forEachElement(d, [&](const pugi::xml_node& g) {
                forEachElement(g, [&](const pugi::xml_node& e) {
                    if (!go) return;
                    const std::string_view name = localName(e);
                    // name[0] hands the visitor 'P' or 'F' as the kind.
                    if (name == "P" || name == "F") go = onElement(surface, name[0], e);
                });
            });
        });
    });
    // False only when a visitor stopped the walk.
    return go;
}

// The model's point number of each point id of one surface.
class IdLookup {
public:
    // With no points both tables stay empty, so find takes the sorted path and answers 0 for every
    // id.
    IdLookup(const std::vector<LandXml::SurfacePointRecord>& points, int32_t firstNumber) {
        if (points.empty()) return;
        const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                                  [](const auto& a, const auto& b) { return a.id < b.id; });
        low_ = lo->id;
        const int64_t range = int64_t(hi->id) - low_ + 1;
        // A flat table is used when the id range is at most four slots per point plus 1024. For
        // example, ids 100, 102 and 105 with firstNumber 7 give range 6 and the slots
        // [7,0,8,0,0,9]. Two points with ids 1 and 10000000 go to the sorted table instead.
        if (range <= 4 * int64_t(points.size()) + 1024) {
            dense_.assign(size_t(range), 0);
            for (size_t k = 0; k < points.size(); ++k) {
                int32_t& slot = dense_[size_t(int64_t(points[k].id) - low_)];
                // A slot already set means an earlier point had this id; only the first such k in
                // reading order is kept. Slots are never 0 once written, because the caller's
                // firstNumber is at least 1.
                if (slot != 0 && !duplicate_) duplicate_ = k;
                slot = firstNumber + int32_t(k);
            }
            return;
        }
        sparse_.reserve(points.size());
        for (size_t k = 0; k < points.size(); ++k) sparse_.emplace_back(points[k].id, firstNumber + int32_t(k));
        // Sorting by (id, number) puts equal ids side by side, the later point second. Keeping the
        // smallest such k matches the flat table: an id seen three times reports its second
        // occurrence.
        std::sort(sparse_.begin(), sparse_.end());
        for (size_t i = 1; i < sparse_.size(); ++i)
            if (sparse_[i].first == sparse_[i - 1].first) {
                const size_t k = size_t(sparse_[i].second - firstNumber);
                if (!duplicate_ || k < *duplicate_) duplicate_ = k;
            }
    }
    // The point number of the id; 0 when the surface holds no such point.
    int32_t find(int32_t id) const {
        if (!dense_.empty()) {
            // Taken in 64 bits so that id minus low_ cannot overflow.
            const int64_t i = int64_t(id) - low_;
            return i >= 0 && i < int64_t(dense_.size()) ? dense_[size_t(i)] : 0;
        }
        // Every stored number is at least firstNumber, so (id, 0) sorts before all entries of that
        // id and lower_bound lands on the first of them.
        const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), std::pair<int32_t, int32_t>(id, 0));
        return it != sparse_.end() && it->first == id ? it->second : 0;
    }
    // The position in the surface of the first point whose id an earlier point has.
    std::optional<size_t> duplicate() const { return duplicate_; }

private:
    // low_ is the smallest id; it is used only by the flat table, whose slot i holds the number of
    // id low_ + i (0 for none). sparse_ holds sorted (id, number) pairs. At most one of the two
    // tables is filled.
    int64_t low_ = 0;
    std::vector<int32_t> dense_;
    std::vector<std::pair<int32_t, int32_t>> sparse_;
    std::optional<size_t> duplicate_;
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// All earlier state is dropped first, so a failed load leaves loaded() false and no old document
// behind.
void KVR_LandXML::setFileName(const std::string& path) {
    namespace fs = std::filesystem;
    fileName_ = path;
    loaded_ = false;
    loadProblem_.clear();
    resolvedPath_.clear();
    document_.reset();
    if (path.empty()) {
        loadProblem_ = "No LandXML file was named.";
        return;
    }
    const auto found = kvr::path::resolveExisting(path);
    std::error_code ec;
    // The error_code overloads keep filesystem errors from throwing; such an error reads as "not
    // found".
    if (!found || !fs::is_regular_file(*found, ec)) {
        loadProblem_ = "The file " + path + " was not found.";
        return;
    }
    const uintmax_t size = fs::file_size(*found, ec);
    // When the size cannot be read, this check is skipped and the load is still tried. The size is
    // shown in whole MB by shifting; a 1.5 GiB file reads as 1536 MB.
    if (!ec && size > MaxFileBytes) {
        loadProblem_ = "The file " + path + " holds " + std::to_string(size >> 20) + " MB; a LandXML file of more than " +
                       std::to_string(MaxFileBytes >> 20) + " MB cannot be read.";
        return;
    }
    // Set before the load so that lineAt can reread the file when parsing fails.
    resolvedPath_ = found->string();
    const pugi::xml_parse_result r = document_.load_file(found->c_str());
    if (r) {
        loaded_ = true;
        return;
    }
    document_.reset();
    // An out-of-memory failure gets no line; any other failure has its byte offset turned into a
    // line.
    const int32_t line = r.status == pugi::status_out_of_memory ? 0 : lineAt(r.offset);
    loadProblem_ = "The file " + path + " could not be read as XML: " + r.description() +
                   (line > 0 ? " (line " + std::to_string(line) + ")" : std::string()) + ".";
}

int32_t KVR_LandXML::lineAt(ptrdiff_t offset) const {
    if (offset < 0 || resolvedPath_.empty()) return 0;
    std::ifstream in(resolvedPath_, std::ios::binary);
    if (!in) return 0;
    int32_t line = 1;
    char buffer[1 << 16];
    ptrdiff_t left = offset;
    while (left > 0 && in) {
        in.read(buffer, std::min<ptrdiff_t>(left, sizeof buffer));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        line += int32_t(std::count(buffer, buffer + got, '\n'));
        left -= got;
    }
    return line;
}

// A null node, or a negative offset, gives 0, and the message then carries no line.
int32_t KVR_LandXML::lineOf(const pugi::xml_node& node) const { return node ? lineAt(node.offset_debug()) : 0; }

void KVR_LandXML::refuse(const pugi::xml_node& where, const std::string& what) {
    const int32_t line = lineOf(where);
    // Each refusal replaces the one before; the line part is left out when the line is 0.
    refusal_ = "The file " + fileName_ + (line > 0 ? " (line " + std::to_string(line) + ")" : std::string()) + ": " +
               what + ". Nothing was imported.";
}

void KVR_LandXML::ImportLandXML_TIN(kvr::TriangleModelArrays& m) {
    // These are cleared before the loaded check, so a call without a document leaves them empty
    // and leaves m untouched.
    refusal_.clear();
    endedByUser_ = false;
    if (!loaded_) return;
    kvr::ui::HourglassCursor busy;
    // One entry is kept for what comes before the first Surface element.
    surfaces_.assign(1, LandXml::Surface{});
    m.NumPts = 0;
    m.NumTri = 0;
    // On failure only NumTri is zeroed, so NumPts still counts the points read before the refusal
    // or the user's end.
    if (!readSurfaceElements(m) || !resolveFaces(m)) m.NumTri = 0;
}

bool KVR_LandXML::readSurfaceElements(kvr::TriangleModelArrays& m) {
    const pugi::xml_node list = LandXmlText::firstElementNamed(document_, "Surfaces");
    // A document without a Surfaces element imports as success with no points or triangles.
    if (!list) return true;
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName_, Title);
    int32_t numPts = 0;

    // Counting first lets every table be made once at its full size.
    std::vector<std::pair<size_t, size_t>> counts(1);
    walkSurfaces(
        list, [&](size_t, const pugi::xml_node&) { counts.emplace_back(); },
        [&](size_t s, char kind, const pugi::xml_node&) {
            ++(kind == 'P' ? counts[s].first : counts[s].second);
            return true;
        });
    size_t allPoints = 0;
    for (const auto& [points, faces] : counts) allPoints += points;
    // Leaves a page of room below the int32 limit, because model point numbers are int32.
    if (allPoints >= size_t(std::numeric_limits<int32_t>::max() - kvr::PageSize)) {
        refusal_ = "The file " + fileName_ + " holds more points than a model can hold.";
        return false;
    }
    surfaces_.reserve(counts.size());
    surfaces_[0].points.reserve(counts[0].first);
    surfaces_[0].faces.reserve(counts[0].second);
    // Moves in step with the onSurface calls of the second walk, picking each new surface's
    // counts.
    size_t nextSurface = 1;
    m.X.reservePages(kvr::pageOf(int64_t(allPoints)));
    m.Y.reservePages(kvr::pageOf(int64_t(allPoints)));
    m.Z.reservePages(kvr::pageOf(int64_t(allPoints)));

    // Reads the fields of an element's text as numbers into values; false
    // (with the refusal set) when a field is not a number.
    const auto numbers = [this](const pugi::xml_node& e, std::string_view* fields, size_t count, double* values) {
        // Stops at the first field that is not a number; the values before it are already written.
        for (size_t i = 0; i < count; ++i) {
            const std::optional<double> v = fieldNumber(fields[i]);
            if (!v) {
                refuse(e, inQuotes(fields[i]) + " is not a number");
                return false;
            }
            values[i] = *v;
        }
        return true;
    };

    const auto readPoint = [&](LandXml::Surface& s, const pugi::xml_node& e) {
        // Read in place; taken back when the point is not read. Its
        // attributes other than the id get an entry of their own when it has any.
        LandXml::SurfacePointRecord& p = s.points.emplace_back();
        // A point without an id attribute takes its 1-based position in its surface as its id.
        p.id = int32_t(s.points.size());
        const size_t attributesBefore = s.attributes.size();
        const auto attributes = [&]() -> LandXml::SurfacePointAttributes& {
            // An attributes index of 0 means the point has no entry; the entry is made at the
            // first attribute other than id, and stays the last entry while the point is read.
            if (p.attributes == 0) {
                p.attributes = int32_t(s.attributes.size());
                s.attributes.emplace_back();
            }
            return s.attributes.back();
        };
        bool sound = true;
        // When step answers false, the user has ended the import, and the point is taken back like
        // a bad one.
        const bool goOn = run.step([&] {
            for (pugi::xml_attribute a = e.first_attribute(); a && sound; a = a.next_attribute()) {
                const std::string_view name = localName(a);
                const char* value = a.value();
                if (name == "id") {
                    double id = 0;
                    std::string_view field(value);
                    // The id goes through numbers so that a non-numeric id refuses with the
                    // element's line.
                    sound = numbers(e, &field, 1, &id);
                    if (sound) p.id = kvr::rt::CLng(id);
                } else if (name == "name") attributes().name = value;
                else if (name == "desc") attributes().desc = value;
                else if (name == "code") attributes().code = value;
                else if (name == "pntref") attributes().pntRef = value;
                else if (name == "timestamp") attributes().timeStamp = value;
                else if (name == "state") attributes().state = stateValue(value);
                else if (name == "pointgeometry") attributes().pointGeometry = pointGeometryValue(value);
                else if (name == "dtmattribute") attributes().dtmAttribute = dtmAttributeValue(value);
                else if (name == "role") attributes().role = roleValue(value);
            }
            // A bad id stops the read before the coordinates.
            if (!sound) return;
            std::string_view fields[3];
            double v[3] = {0, 0, 0};
            // Missing fields leave their coordinates at 0: the text "100 200" gives y 100, x 200
            // and z 0.
            const size_t n = LandXmlText::splitFields(LandXmlText::textOf(e), fields, 3);
            sound = numbers(e, fields, n, v);
            // The first field is the northing (y) and the second the easting (x).
            p.y = v[0];
            p.x = v[1];
            p.z = v[2];
        });
        // Taking the point and its attribute entry back leaves the tables holding only points read
        // whole. A false return also stops the walk.
        if (!goOn || !sound) {
            s.points.pop_back();
            s.attributes.resize(attributesBefore);
            endedByUser_ = !goOn;
            return false;
        }
        // Model numbers run from 1 across all surfaces in reading order; resolveFaces numbers each
        // surface's first point the same way.
        ++numPts;
        m.X.ensureElement(numPts);
        m.Y.ensureElement(numPts);
        m.Z.ensureElement(numPts);
        m.X[numPts] = p.x;
        m.Y[numPts] = p.y;
        m.Z[numPts] = p.z;
        return true;
    };

    const auto readFace = [&](LandXml::Surface& s, const pugi::xml_node& e) {
        // A face marked invisible (i="1": outside the boundary, across a
        // hole) is no ground.
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
            if (LandXmlText::localName(a) == "i" && LandXmlText::fieldNumber(a.value()) == 1.0) return true;
        LandXml::SurfaceFaceRecord f;
        bool sound = true;
        const bool goOn = run.step([&] {
            std::string_view fields[4];
            double v[4] = {0, 0, 0, 0};
            const size_t n = LandXmlText::splitFields(LandXmlText::textOf(e), fields, 4);
            if (n < 3) {
                refuse(e, "a face names fewer than three points");
                sound = false;
                return;
            }
            sound = numbers(e, fields, n, v);
            if (!sound) return;
            f.vertex1 = kvr::rt::CLng(v[0]);
            f.vertex2 = kvr::rt::CLng(v[1]);
            f.vertex3 = kvr::rt::CLng(v[2]);
            // A three-point face repeats its first point as the fourth.
            f.vertex4 = n == 4 ? kvr::rt::CLng(v[3]) : f.vertex1;
        });
        // An end by the user is checked first, so it is never reported as a bad face.
        if (!goOn) {
            endedByUser_ = true;
            return false;
        }
        if (!sound) return false;
        s.faces.push_back(f);
        return true;
    };

    const bool whole = walkSurfaces(
        list,
        [&](size_t, const pugi::xml_node& c) {
            LandXml::Surface s;
            // The surface's name is taken from its first attribute, whatever that attribute is
            // called.
            if (const pugi::xml_attribute a = c.first_attribute()) s.name = a.value();
            s.points.reserve(counts[nextSurface].first);
            s.faces.reserve(counts[nextSurface].second);
            ++nextSurface;
            surfaces_.push_back(std::move(s));
        },
        [&](size_t, char kind, const pugi::xml_node& e) {
            LandXml::Surface& s = surfaces_.back();
            return kind == 'P' ? readPoint(s, e) : readFace(s, e);
        });
    // Set even when the walk stopped, so the points read so far stay counted.
    m.NumPts = numPts;
    m.Labels.redim(kvr::pageOf(numPts));
    int32_t n = 0;
    // n counts every kept point of every surface, surface 0 included, in the same order as numPts,
    // so n is each point's model number.
    for (const LandXml::Surface& s : surfaces_)
        for (const LandXml::SurfacePointRecord& p : s.points)
            if (++n, p.attributes != 0 && !s.attributesOf(p).name.empty()) m.Labels[n] = s.attributesOf(p).name;
    return whole;
}

pugi::xml_node KVR_LandXML::surfaceElement(size_t surface, char kind, size_t index) const {
    pugi::xml_node found;
    size_t seen = 0;
    // Walks the whole document again; it is used only to find an element for a refusal message.
    // The index counts every element of that kind in the surface.
    walkSurfaces(
        LandXmlText::firstElementNamed(document_, "Surfaces"), [](size_t, const pugi::xml_node&) {},
        [&](size_t s, char k, const pugi::xml_node& e) {
            if (s != surface || k != kind) return true;
            if (seen++ < index) return true;
            found = e;
            return false;
        });
    return found;
}

bool KVR_LandXML::resolveFaces(kvr::TriangleModelArrays& m) {
    size_t total = 0;
    for (const LandXml::Surface& s : surfaces_) total += s.faces.size();
    if (total == 0) return true;
    // Faces cannot be resolved without points, so the import refuses.
    if (m.NumPts == 0) {
        refusal_ = "The file " + fileName_ + " holds faces but no points, so no triangle can be built.";
        return false;
    }
    if (total > size_t(std::numeric_limits<int32_t>::max() - kvr::PageSize)) {
        refusal_ = "The file " + fileName_ + " holds more faces than a model can hold.";
        return false;
    }
    // Made without clearing: every face writes its triangle; element 0 and
    // the rest of the last page are cleared here.
    const int32_t lastPage = kvr::pageOf(int64_t(total));
    m.EdTri.redimForOverwrite(lastPage);
    m.EdAdj.redimForOverwrite(lastPage);
    m.EdCon.redimForOverwrite(lastPage);
    // Zeroes the three corners, the three neighbours and the flag of triangle t.
    const auto clear = [&m](int64_t t) {
        for (int c = 1; c <= 3; ++c) m.EdTri(t, c) = m.EdAdj(t, c) = 0;
        m.EdCon[t] = 0;
    };
    clear(0);
    // Triangles past total up to the end of the last page are cleared.
    for (int64_t t = int64_t(total) + 1; t < int64_t(lastPage + 1) * kvr::PageSize; ++t) clear(t);
    // A refusal leaves the triangles not reached cleared, from corner c of triangle t on.
    const auto leaveFrom = [&](int32_t from, int c) {
        // When from is past total, there is nothing left to clear. leaveFrom always returns false,
        // so callers can return it directly.
        if (int64_t(from) > int64_t(total)) return false;
        for (; c <= 3; ++c) m.EdTri(from, c) = m.EdAdj(from, c) = 0;
        m.EdCon[from] = 0;
        for (int64_t u = int64_t(from) + 1; u <= int64_t(total); ++u) clear(u);
        return false;
    };
    // first is the model number of the current surface's first point; t is the last triangle
    // written.
    int32_t first = 1, t = 0;
    for (size_t si = 0; si < surfaces_.size(); ++si) {
        const LandXml::Surface& s = surfaces_[si];
        // Ids resolve only within their own surface, numbered from first.
        const IdLookup ids(s.points, first);
        if (const auto k = ids.duplicate()) {
            refuse(surfaceElement(si, 'P', *k),
                   "point id " + std::to_string(s.points[*k].id) + " appears twice in surface " + inQuotes(s.name));
            // No triangle of this surface has been written yet, so clearing starts with the next
            // triangle at its first corner.
            return leaveFrom(t + 1, 1);
        }
        for (size_t k = 0; k < s.faces.size(); ++k) {
            const LandXml::SurfaceFaceRecord& f = s.faces[k];
            const int32_t v[3] = {f.vertex1, f.vertex2, f.vertex3};
            ++t;
            for (int c = 0; c < 3; ++c) {
                const int32_t point = ids.find(v[c]);
                if (point == 0) {
                    refuse(surfaceElement(si, 'F', k), "a face names point " + std::to_string(v[c]) +
                                                           ", which surface " + inQuotes(s.name) + " does not hold");
                    // Corners 1 to c of triangle t already hold points and keep them; the failing
                    // corner and those after it are cleared.
                    return leaveFrom(t, c + 1);
                }
                m.EdTri(t, c + 1) = point;
                m.EdAdj(t, c + 1) = 0;
            }
            // Every resolved triangle takes flag -1 and has no neighbours.
            m.EdCon[t] = -1;
        }
        first += int32_t(s.points.size());
    }
    // Set only when every face resolved.
    m.NumTri = t;
    return true;
}
