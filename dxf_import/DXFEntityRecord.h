#pragma once
// One entry of the DXF entity lists (a point, a vertex of a line or outline,
// a circle, a text or a block insertion) and the holders that a drawing's
// entity conversion fills: the entry list with its count and the per-kind
// counters, and the layer, colour and linetype state that lasts from one
// entity to the next (and across sections of a drawing).

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DXFCurveEntities.h"
#include "DxfText.h"
#include "LargePages.h"

namespace kvr::dxf {

// Flags are 16-bit integers, true being -1.
inline constexpr int16_t DxfTrue = -1;

// The strings and the rarer numbers of an entry: a linetype (vertices of a
// block's lines, 3D face outlines, a block's circles), a text with its font
// and height, an insertion's block name and scales. Shared between entries
// that hold the same (every vertex of one linetype holds one), never changed
// while shared.
struct DXFEntityDetails {
    std::atomic<uint32_t> refs{1};
    DxfText LineType;
    DxfText Text;
    DxfText Font;
    float HeightOrScaleX = 0;
    float ScaleY = 0;
};

// The numbers of an entry, copied as one block.
struct DXFEntityNumbers {
    float X = 0, Y = 0, Z = 0;
    float RadiusOrRotation = 0;  // circle: radius; text: radians; insertion: degrees
    int32_t Colour : 27 = 0;     // RGB, red in the low byte
    // Flags hold 0 or DxfTrue (-1).
    int32_t IsCircle : 1 = 0;    // a circle's centre; the radius in RadiusOrRotation
    int32_t IsVertex : 1 = 0;    // a point of a line, polyline or outline
    int32_t IsInsert : 1 = 0;    // a block insertion
    int32_t IsText : 1 = 0;      // a placed text
    int32_t StartsLine : 1 = 0;  // first point of a line; later vertices continue it
    int16_t LayerNo = 0;         // index into the layer list
    int16_t VAlign = 0;          // TEXT: vertical justification
};
static_assert(sizeof(DXFEntityNumbers) == 24 && std::is_trivially_copyable_v<DXFEntityNumbers>);

struct DXFEntityRecord : DXFEntityNumbers {
    // A drawing's arcs alone give millions of entries, so each one is kept
    // to 32 bytes: the numbers every kind uses and the flags packed beside
    // the colour, the strings and the rarer numbers apart, shared.
    DXFEntityRecord() = default;
    // An entry of these numbers and no strings.
    explicit DXFEntityRecord(const DXFEntityNumbers& n) noexcept : DXFEntityNumbers(n) {}
    DXFEntityRecord(const DXFEntityRecord& o) noexcept { *this = o; }
    DXFEntityRecord(DXFEntityRecord&& o) noexcept { *this = std::move(o); }
    DXFEntityRecord& operator=(const DXFEntityRecord& o) noexcept {
        if (this == &o) return *this;
        if (o.details_) o.details_->refs.fetch_add(1, std::memory_order_relaxed);
        release();
        copyNumbers(o);
        details_ = o.details_;
        return *this;
    }
    DXFEntityRecord& operator=(DXFEntityRecord&& o) noexcept {
        if (this == &o) return *this;
        release();
        copyNumbers(o);
        details_ = std::exchange(o.details_, nullptr);
        return *this;
    }
    ~DXFEntityRecord() { release(); }

    const DxfText& LineType() const { return details_ ? details_->LineType : noText(); }
    const DxfText& Text() const { return details_ ? details_->Text : noText(); }  // or the inserted block's name
    const DxfText& Font() const { return details_ ? details_->Font : noText(); }  // "Arial" on texts
    float HeightOrScaleX() const { return details_ ? details_->HeightOrScaleX : 0.0f; }  // text: height; insertion: X scale
    float ScaleY() const { return details_ ? details_->ScaleY : 0.0f; }  // insertion: Y scale

    void setLineType(DxfText t) { own().LineType = std::move(t); }
    void setText(DxfText t) { own().Text = std::move(t); }
    void setFont(DxfText t) { own().Font = std::move(t); }
    void setHeightOrScaleX(float v) { own().HeightOrScaleX = v; }
    void setScaleY(float v) { own().ScaleY = v; }
    // What tells the strings and rarer numbers this one holds from others
    // (null when it holds none).
    const void* detailsId() const noexcept { return details_; }
    // Whether `o` holds the very strings and rarer numbers this one holds.
    bool sharesDetailsWith(const DXFEntityRecord& o) const noexcept { return details_ == o.details_; }
    // Takes the strings and rarer numbers of `o` as they stand, shared.
    void shareDetailsOf(const DXFEntityRecord& o) noexcept {
        if (o.details_ == details_) return;
        if (o.details_) o.details_->refs.fetch_add(1, std::memory_order_relaxed);
        release();
        details_ = o.details_;
    }

private:
    void copyNumbers(const DXFEntityRecord& o) noexcept { static_cast<DXFEntityNumbers&>(*this) = o; }
    void release() noexcept {
        if (details_ && details_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete details_;
        details_ = nullptr;
    }
    // The details of this entry alone, made or copied when shared.
    DXFEntityDetails& own() {
        if (!details_) {
            details_ = new DXFEntityDetails;
        } else if (details_->refs.load(std::memory_order_acquire) != 1) {
            auto* mine = new DXFEntityDetails;
            mine->LineType = details_->LineType;
            mine->Text = details_->Text;
            mine->Font = details_->Font;
            mine->HeightOrScaleX = details_->HeightOrScaleX;
            mine->ScaleY = details_->ScaleY;
            release();
            details_ = mine;
        }
        return *details_;
    }
    static const DxfText& noText() {
        static const DxfText none;
        return none;
    }

    DXFEntityDetails* details_ = nullptr;
};
static_assert(sizeof(DXFEntityRecord) == 32);

// The entries of a list, kept compact: each entry's coordinates and whether
// it starts a line in 16 bytes, and the rest of its numbers and its strings
// in a record it shares with the entries before it that hold the same (every
// vertex of a run shares one). The points of an arc (a drawing's arcs alone
// give millions of entries) are kept as the arc's steps, and each is made
// when it is read, by the very arithmetic that made it when the arc was
// converted. An entry read back is whole again, exactly as it was added.
class DXFEntityStore {
public:
    DXFEntityStore() {
        recent_.fill(NotFound);
        push(DXFEntityRecord());  // entry 0, never used
    }

    size_t size() const { return points_.size() + arcEntries_; }
    // Entry i, made whole. Reading the points of an arc in order costs one
    // step each (each thread keeps where its last read of an arc stood).
    DXFEntityRecord operator[](size_t i) const;

    // Adds a copy of `e` at the end.
    void push(const DXFEntityRecord& e) {
        DXFEntityRecord rest = e;
        rest.X = rest.Y = rest.Z = 0;
        rest.StartsLine = 0;
        pushPoint(e.X, e.Y, e.Z, e.StartsLine != 0, share(std::move(rest)));
    }
    // The shared record for `rest` (its coordinates 0 and StartsLine 0): one
    // made before that holds the same (the last one, or one of those a small
    // table keeps by their contents), else a new one.
    uint32_t share(DXFEntityRecord rest) {
        uint32_t* slot = nullptr;
        const uint32_t known = find(rest, rest.detailsId(), slot);
        if (known != NotFound) return known;
        shared_.push_back(std::move(rest));
        return *slot = uint32_t(shared_.size() - 1);
    }
    // The same for numbers `n` (coordinates 0 and StartsLine 0) with the
    // strings and rarer numbers of `details` (none when null), made into a
    // record only when none holds them yet.
    uint32_t share(const DXFEntityNumbers& n, const DXFEntityRecord* details) {
        uint32_t* slot = nullptr;
        const uint32_t known = find(n, details ? details->detailsId() : nullptr, slot);
        if (known != NotFound) return known;
        DXFEntityRecord rest(n);
        if (details) rest.shareDetailsOf(*details);
        shared_.push_back(std::move(rest));
        return *slot = uint32_t(shared_.size() - 1);
    }
    // Adds an entry of these coordinates to shared record `shared`.
    void pushPoint(float x, float y, float z, bool startsLine, uint32_t shared) {
        points_.emplace_back(x, y, z, shared, startsLine);
    }
    // Adds the n + 1 points of an arc (forEachArcPoint) as entries of shared
    // record `shared`: point k at (float(x * unit), float(y * unit), 0), the
    // first starting a line. Nothing when steps.n is below 0.
    void pushArc(double cx, double cy, double radius, const ArcSteps& steps, const ExtrusionTransform& transform,
                 double unit, uint32_t shared);
    // Room for `n` more entries at the end, each to be set by setPoint()
    // before the list is read; the index of the first.
    size_t grow(size_t n) {
        const size_t first = size();
        const size_t at = points_.size();
        if (points_.capacity() - at < n) points_.reserve(std::max(points_.capacity() * 2, at + n));
        points_.resize(at + n);
        return first;
    }
    // Sets entry i, one made by grow().
    void setPoint(size_t i, float x, float y, float z, bool startsLine, uint32_t shared) {
        points_[pointOf(i)] = Point(x, y, z, shared, startsLine);
    }

    // Room for `entries` entries and the records they share (one for every
    // eight entries: most entities give a run of vertices or several) and
    // the arcs (one for every ten), taken but not touched; large pages for it.
    void reserve(size_t entries) {
        points_.reserve(entries);
        kvr::files::adviseLargePages(points_.data(), points_.capacity() * sizeof(Point));
        shared_.reserve(entries / 8 + 1);
        kvr::files::adviseLargePages(shared_.data(), shared_.capacity() * sizeof(DXFEntityRecord));
        arcs_.reserve(entries / 10 + 1);
        kvr::files::adviseLargePages(arcs_.data(), arcs_.capacity() * sizeof(ArcRun));
    }
    size_t capacity() const { return points_.capacity() + arcEntries_; }
    // The shared records made (what the entries hold beside their coordinates).
    size_t sharedCount() const { return shared_.size(); }

private:
    struct Point {
        Point() {}  // left unset: grow() makes room that setPoint() fills
        Point(float x, float y, float z, uint32_t s, bool starts) : X(x), Y(y), Z(z), shared(s), startsLine(starts) {}
        float X, Y, Z;
        uint32_t shared : 31;
        uint32_t startsLine : 1;
    };
    static_assert(sizeof(Point) == 16);
    // An arc's entries: entries first to first + steps.n, after the first
    // `pointsBefore` of points_ (the entries that follow it, up to the next
    // arc, are the points_ after those).
    struct ArcRun {
        size_t first;
        size_t pointsBefore;
        double cx, cy, radius, unit;
        ArcSteps steps;
        int32_t transform;  // into transforms_; below 0 none
        uint32_t shared;
    };
    // Where entry i (not an arc's) stands in points_.
    size_t pointOf(size_t i) const;
    size_t arcAtOrBefore(size_t i) const;
    DXFEntityRecord entryOf(const Point& p) const;
    static constexpr uint32_t NotFound = UINT32_MAX;
    // A shared record of these numbers and details: the last one made, else
    // the one in this contents' slot of the table (`slot` is set to it).
    uint32_t find(const DXFEntityNumbers& n, const void* details, uint32_t*& slot) {
        auto same = [&](uint32_t i) {
            const DXFEntityRecord& r = shared_[i];
            return std::memcmp(static_cast<const DXFEntityNumbers*>(&r), &n, sizeof(DXFEntityNumbers)) == 0 &&
                   r.detailsId() == details;
        };
        if (!shared_.empty() && same(uint32_t(shared_.size() - 1))) return uint32_t(shared_.size() - 1);
        uint64_t w[3];
        std::memcpy(w, &n, sizeof w);
        // Products carry a word's low bits up only, so the set is taken from
        // the top bits of one more product: details that lie apart in memory
        // (by a few bytes or by many) land in sets of their own. A set holds
        // four records, so up to four that take turns never push each other
        // out, wherever their details happen to lie.
        const uint64_t h = (w[0] * 0x9E3779B97F4A7C15ull) ^ (w[1] * 0xC2B2AE3D27D4EB4Full) ^
                           (w[2] * 0x165667B19E3779F9ull) ^ reinterpret_cast<uintptr_t>(details);
        static_assert(std::tuple_size_v<decltype(recent_)> == 64);
        uint32_t* set = &recent_[(((h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull) >> 60) * 4];
        for (int way = 0; way < 4; ++way)
            if (set[way] < shared_.size() && same(set[way])) return set[way];
        // A new record takes the set's first place; the oldest leaves it.
        set[3] = set[2], set[2] = set[1], set[1] = set[0];
        slot = &set[0];
        return NotFound;
    }

    std::vector<Point> points_;
    std::vector<DXFEntityRecord> shared_;
    std::array<uint32_t, 64> recent_;  // shared records by their contents; stale ones are checked away
    std::vector<ArcRun> arcs_;
    std::vector<ExtrusionTransform> transforms_;  // those of arcs that have one
    size_t arcEntries_ = 0;
};

// Entries 1 to No_Entities of EntityList (entry 0 is never used) and the
// number of converted entities of each kind.
struct DXFEntityLists {
    DXFEntityStore EntityList;
    int32_t No_Entities = 0;
    int32_t No_Points = 0;
    int32_t No_Circles = 0;
    int32_t No_Texts = 0;
    int32_t No_Lines = 0;
    int32_t No_Polylines = 0;
    int32_t No_Arcs = 0;
    int32_t No_Ellipses = 0;
    int32_t No_Splines = 0;
    int32_t No_Inserts = 0;

    // Room for the entries a file of this many bytes may give, so that the
    // list does not move as it grows: one entry per four bytes covers short
    // entities and arcs of the usual sweeps. Room is taken, not touched, so
    // the pages that stay unused cost no memory.
    void reserveFor(size_t bytes) { EntityList.reserve(std::min<size_t>(bytes / 4, 64'000'000) + 1); }
    // A new entry at the end, counted.
    void add(const DXFEntityRecord& e) {
        ++No_Entities;
        EntityList.push(e);
    }
};

// What a group sets and later entities inherit: the current layer (name and
// index into the layer list), the current colour (RGB), the last colour
// number read and the current linetype. A drawing's reader shares one with
// its entity conversion so that these carry over between sections.
struct DXFDrawState {
    std::string layerName;
    int32_t layerIndex = 0;
    int32_t colour = 0;
    int32_t lastColourNumber = 0;
    std::string lineType = "BRK";
    bool utf8Text = false;  // the drawing's texts are UTF-8 (release 2007 on)
    bool layerGiven = false;  // an entity has named its layer (group 8)
};

}  // namespace kvr::dxf
