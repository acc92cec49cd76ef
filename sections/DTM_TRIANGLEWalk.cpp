#include "DTM_TRIANGLEWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "DialogState.h"
#include "Interaction.h"
#include "RtFormat.h"

namespace DTM_TRIANGLE {

namespace {

// A vertex this close to the line (model units) lies on it: the line passes
// through the vertex.
constexpr double OnLine = 1e-7;
// Progress along the line that counts as going on.
constexpr double Ahead = 1e-9;
// A place this far beyond the end of the section is still walked to: the hit
// list keeps or drops it by its distance.
constexpr double Slack = 1e-7;

int16_t nextSide(int k) { return static_cast<int16_t>(k % 3 + 1); }

// The corners of t in its own order, slots 1 to 3.
std::string corners(const Network& net, int32_t t) {
    std::string line;
    for (int i = 0; i < 3; ++i) {
        const int32_t v = net.vertex(t, i + 1);
        const double x = v ? net.X[v] : 0, y = v ? net.Y[v] : 0;
        line += "( " + kvr::rt::Format(x, kvr::NumberFormat) + ", " + kvr::rt::Format(y, kvr::NumberFormat) +
                (i < 2 ? "),  " : ")");
    }
    return line;
}

bool askToGoOn(const std::string& text) {
    return kvr::ui::msgBox(text, kvr::ui::vbYesNo + kvr::ui::vbQuestion) == kvr::ui::vbYes;
}

// The section line through a point in one direction: which side of it a
// point lies on (positive to the left) and how far along it (model units).
struct Line {
    double px = 0, py = 0, ux = 0, uy = 1;
    Line(double x, double y, double bearing) : px(x), py(y), ux(std::sin(bearing)), uy(std::cos(bearing)) {}
    double side(double x, double y) const { return ux * (y - py) - uy * (x - px); }
    double along(double x, double y) const { return ux * (x - px) + uy * (y - py); }
};

// A place where the line meets a triangle: a side crossed between its ends,
// or a vertex on the line.
struct Meeting {
    double t = 0, x = 0, y = 0;
    int16_t side = 0;    // the side crossed, 1 to 3; 0 at a vertex
    int16_t vertex = 0;  // the vertex slot on the line, 1 to 3; 0 on a side
};

// The first and the last place along the line where it meets triangle t;
// false when it misses t or t has an unusable vertex. Whether the line
// crosses a side is decided by the sides of the line its ends lie on, so the
// exit of a triangle never depends on the order its sides are tried in. A
// triangle of no area lying along the line meets it at all three vertices:
// the one between goes to middle, when given (its vertex is 0 otherwise).
bool meet(const Network& net, const Line& line, int32_t t, Meeting& first, Meeting& last,
          Meeting* middle = nullptr) {
    double x[3], y[3], s[3];
    bool on[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t v = net.vertex(t, k + 1);
        if (v == 0) return false;
        x[k] = net.X[v];
        y[k] = net.Y[v];
        s[k] = line.side(x[k], y[k]);
        on[k] = std::fabs(s[k]) <= OnLine;
    }
    bool any = false;
    const auto take = [&](const Meeting& m) {
        if (!any || m.t < first.t) first = m;
        if (!any || m.t > last.t) last = m;
        any = true;
    };
    for (int k = 0; k < 3; ++k)
        if (on[k]) take({line.along(x[k], y[k]), x[k], y[k], 0, static_cast<int16_t>(k + 1)});
    if (middle) {
        *middle = Meeting{};
        if (on[0] && on[1] && on[2])
            for (int k = 0; k < 3; ++k)
                if (k + 1 != first.vertex && k + 1 != last.vertex)
                    *middle = {line.along(x[k], y[k]), x[k], y[k], 0, static_cast<int16_t>(k + 1)};
    }
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        if (on[k] || on[j] || (s[k] > 0) == (s[j] > 0)) continue;
        const double f = s[k] / (s[k] - s[j]);
        const double hx = x[k] + f * (x[j] - x[k]), hy = y[k] + f * (y[j] - y[k]);
        take({line.along(hx, hy), hx, hy, static_cast<int16_t>(k + 1), 0});
    }
    return any;
}

// The slot (1 to 3) of point p in t; 0 when t does not use it.
int16_t slotOf(const Network& net, int32_t t, int32_t p) {
    for (int16_t k = 1; k <= 3; ++k)
        if (net.vertex(t, k) == p) return k;
    return 0;
}

// One walk along the line in its direction, hits measured along it from the
// start point.
class LineWalk {
public:
    LineWalk(const Network& net, SectionState& section, double px, double py, double direction)
        : net_(net), section_(section), line_(px, py, direction), direction_(direction),
          limit_(std::fabs(section.halfLength) / (net.scale > 0 ? net.scale : 1)) {}

    bool handedOver() const { return handedOver_; }

    // Walks on from triangle cur, entered at tIn, until the line leaves the
    // model for good, passes the end of the section, or meets a defect.
    // The triangle that holds the start point (fromStart) may hold it only
    // within the triangle search's tolerance, with the point a hair beyond
    // the side it leaves by: that side is still its exit.
    void run(int32_t cur, double tIn, bool fromStart = false) {
        int64_t steps = 0;
        while (cur != 0) {
            if (++steps > net_.stepLimit()) {  // going round in circles: a defective network
                handOver();
                return;
            }
            Meeting in, out, middle;
            const bool first = std::exchange(fromStart, false);
            if (!meet(net_, line_, cur, in, out, &middle) || (out.t < tIn - Ahead && !first)) {
                // The line does not go on through this triangle (a neighbour
                // that is not where it says): on from the next one it enters.
                cur = resume(tIn);
                continue;
            }
            if (middle.vertex != 0 && middle.t >= tIn - Ahead && net_.flagged(cur)) record(middle, cur);
            tIn = std::max(tIn, out.t);
            if (out.t > limit_ + Slack) return;
            if (out.vertex != 0) {
                const int32_t p = net_.vertex(cur, out.vertex);
                bool flagged = net_.flagged(cur);
                const int32_t next = aroundVertex(cur, p, out.t, flagged);
                if (flagged) record(out, cur);
                cur = next != 0 ? next : resume(out.t);
                continue;
            }
            const int32_t next = net_.neighbour(cur, out.side);
            if (next != 0 && net_.sideFacing(next, cur) == 0) {
                // A neighbour that does not link back: the user decides, and
                // this direction ends. When the line entered through side s
                // and misses the side after it (it leaves by the third), the
                // question lists both triangles, and on No the crossing out
                // of this triangle still counts; otherwise the step adds none.
                const bool third = in.side != 0 && out.side == nextSide(nextSide(in.side));
                if (askToGoOn(brokenNetworkQuestion(net_, next, cur, third)))
                    handOver();
                else if (third && net_.flagged(cur))
                    record(out, cur);
                return;
            }
            if (net_.flagged(cur) || net_.flagged(next)) record(out, cur);
            if (next == 0) {
                cur = resume(out.t);  // left the model: on where the line enters it again
            } else {
                cur = next;
            }
        }
    }

    // The first triangle the line meets beyond tFrom, its entry recorded; 0
    // when the line meets none before the end of the section.
    int32_t resume(double tFrom) {
        if (!spansFound_) findSpans();
        const Span* best = nullptr;
        for (const Span& s : spans_)
            if (s.last > tFrom + Ahead && (!best || s.first < best->first)) best = &s;
        if (!best || best->first > limit_ + Slack) return 0;
        Meeting in, out;
        if (!meet(net_, line_, best->t, in, out)) return 0;
        if (in.t > tFrom + Ahead) {
            const int32_t across = in.side ? net_.neighbour(best->t, in.side) : 0;
            if (net_.flagged(best->t) || net_.flagged(across)) record(in, best->t);
        }
        return best->t;
    }

    // Hands the section over to the crossing of every flagged triangle.
    void handOver() {
        sectionAllFlaggedTriangles(net_, section_, line_.px, line_.py, direction_);
        handedOver_ = true;
    }

private:
    struct Span {
        int32_t t = 0;
        double first = 0, last = 0;
    };

    void record(const Meeting& m, int32_t t) {
        // The distance as the crossing of one side gives it, so that a hit on
        // an end of the section is measured alike whichever way it is found.
        const double d = std::hypot((m.x - line_.px) * net_.scale, (m.y - line_.py) * net_.scale);
        addSectionHit(net_, section_, m.t < 0 ? -d : d, m.x, m.y, t, m.side ? m.side : m.vertex, 0, 0);
    }

    // The triangle about point p (cur one of them) that the line runs into
    // beyond p at tp; 0 when the line leaves the model at p, or the triangles
    // about p cannot be followed. flagged is set when one of those visited is.
    int32_t aroundVertex(int32_t cur, int32_t p, double tp, bool& flagged) {
        int32_t best = 0;
        double bestT = tp + Ahead;
        const auto visit = [&](int32_t u) {
            flagged = flagged || net_.flagged(u);
            Meeting in, out;
            if (meet(net_, line_, u, in, out) && out.t > bestT) {
                best = u;
                bestT = out.t;
            }
        };
        visit(cur);
        // Turn one way about p, then the other (the way stops at the boundary).
        for (int way = 0; way < 2; ++way) {
            int32_t u = cur;
            for (int64_t steps = 0; steps <= net_.stepLimit(); ++steps) {
                const int16_t k = slotOf(net_, u, p);
                if (k == 0) break;
                const int32_t next = net_.neighbour(u, way == 0 ? k : nextSide(nextSide(k)));
                if (next == cur) return best;  // round the vertex: every triangle about it seen
                if (next == 0 || slotOf(net_, next, p) == 0) break;
                visit(next);
                u = next;
            }
        }
        return best;
    }

    // Every triangle the line meets, with where along it: the triangles a
    // walk that left the model can go on from. Made once, when first needed.
    void findSpans() {
        spansFound_ = true;
        // The side of the line each point lies on, worked out once a point.
        std::vector<int8_t> sideOf(size_t(std::max(net_.pointCount, 0)) + 1, 0);
        for (int32_t p = 1; p <= net_.pointCount && p < net_.X.capacity() && p < net_.Y.capacity(); ++p) {
            const double s = line_.side(net_.X[p], net_.Y[p]);
            sideOf[size_t(p)] = s > OnLine ? 1 : s < -OnLine ? -1 : 0;
        }
        for (int32_t t = 1; t <= net_.triangleCount; ++t) {
            int8_t c[3];
            bool usable = true;
            for (int k = 0; k < 3 && usable; ++k) {
                const int32_t v = net_.vertex(t, k + 1);
                usable = v != 0;
                c[k] = usable ? sideOf[size_t(v)] : 0;
            }
            if (!usable || (c[0] != 0 && c[0] == c[1] && c[1] == c[2])) continue;
            Meeting in, out;
            if (meet(net_, line_, t, in, out)) spans_.push_back({t, in.t, out.t});
        }
    }

    const Network& net_;
    SectionState& section_;
    Line line_;
    double direction_;
    double limit_;
    bool handedOver_ = false;
    bool spansFound_ = false;
    std::vector<Span> spans_;
};

}  // namespace

std::string brokenNetworkQuestion(const Network& net, int32_t entered, int32_t left, bool withCorners) {
    std::string text =
        "There is an error in this Digital Terrain Model !\n\nThis may cause small errors in this cross section\n"
        "and will slow the process down.\n\nDo you want to continue with this cross section ?";
    if (withCorners)
        text += "\n\nThe triangles concerned are at:\n" + corners(net, entered) + "\n" + corners(net, left);
    return text;
}

bool walkFromCrossing(const Network& net, SectionState& section, double px, double py, double perpendicular,
                      int32_t entryTriangle, int16_t entrySide, double entryX, double entryY, double entryDistance,
                      int32_t fromTriangle) {
    const double D = normalisedBearing(perpendicular - std::numbers::pi / 2);
    if (net.flagged(entryTriangle) || (fromTriangle > 0 && net.flagged(fromTriangle)))
        addSectionHit(net, section, entryDistance, entryX, entryY, entryTriangle, entrySide, 0, 0);
    if (std::fabs(entryDistance) > std::fabs(section.halfLength) || entrySide < 1 || entrySide > 3) return false;
    LineWalk walk(net, section, px, py, D);
    walk.run(entryTriangle, Line(px, py, D).along(entryX, entryY));
    return walk.handedOver();
}

bool walkLine(const Network& net, SectionState& section, double px, double py, double direction, int32_t start) {
    LineWalk walk(net, section, px, py, direction);
    if (start >= 1 && start <= net.triangleCount) {
        walk.run(start, 0, true);
    } else {
        const double limit = std::fabs(section.halfLength) / (net.scale > 0 ? net.scale : 1);
        walk.run(walk.resume(-limit - 1), -limit - 1);
    }
    return walk.handedOver();
}

}  // namespace DTM_TRIANGLE
