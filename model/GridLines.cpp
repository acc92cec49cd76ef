#include "GridLines.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a grid line crosses one triangle: from `a` to `b` along the line
// (northing for a line of constant easting, easting for one of constant
// northing), with the levels there.
struct Segment {
    double a, za, b, zb;
};

struct Corner {
    double along, across, z;
};

// The stretch of the line `across` = c inside the triangle, if it has length.
bool cut(const Corner (&t)[3], double c, Segment& s) {
    double along[3], z[3];
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        const Corner& p = t[i];
        const Corner& q = t[(i + 1) % 3];
        const double dp = p.across - c, dq = q.across - c;
        if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || p.across == q.across) continue;
        const double f = dp / (dp - dq);
        along[found] = p.along + f * (q.along - p.along);
        z[found] = p.z + f * (q.z - p.z);
        ++found;
    }
    if (found < 2) return false;
    int lo = 0, hi = 0;
    for (int i = 1; i < found; ++i) {
        if (along[i] < along[lo]) lo = i;
        if (along[i] > along[hi]) hi = i;
    }
    if (!(along[hi] > along[lo])) return false;
    s = {along[lo], z[lo], along[hi], z[hi]};
    return true;
}

// The lines at first, first + spacing, ... while not beyond last (compared in
// single precision, as the model's extent is held).
std::vector<double> positions(double first, double last, double spacing) {
    std::vector<double> at;
    for (double v = first; float(v) <= float(last); v += spacing) at.push_back(v);
    return at;
}

}  // namespace

GridLineSet makeGridLines(const GridModel& m, double spacing) {
    if (!(spacing > 0)) spacing = 5;
    GridLineSet out;
    const double minE = m.centre.x - double(m.maximumCoord.x), maxE = m.centre.x - double(m.minimumCoord.x);
    const double minN = double(m.minimumCoord.y) + m.centre.y, maxN = double(m.maximumCoord.y) + m.centre.y;
    if (!(maxE >= minE) || !(maxN >= minN)) return out;
    const std::vector<double> eastings = positions(minE, maxE, spacing), northings = positions(minN, maxN, spacing);

    // Every drawn triangle adds its stretch to each line that crosses it.
    std::vector<std::vector<Segment>> eLines(eastings.size()), nLines(northings.size());
    const auto firstLine = [&](double v, double first) { return std::max(0.0, std::ceil((v - first) / spacing - 1e-9)); };
    for (int32_t t = 1; t <= m.triangleCount; ++t) {
        if (m.triangleFlags[t] == 0) continue;
        double e[3], n[3], z[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t p = m.triangleVertices(t, c + 1);
            e[c] = m.X[p];
            n[c] = m.Y[p];
            z[c] = m.Z[p];
        }
        const Corner byEasting[3] = {{n[0], e[0], z[0]}, {n[1], e[1], z[1]}, {n[2], e[2], z[2]}};
        const Corner byNorthing[3] = {{e[0], n[0], z[0]}, {e[1], n[1], z[1]}, {e[2], n[2], z[2]}};
        const auto add = [&](const Corner (&tri)[3], const std::vector<double>& at, double first,
                             std::vector<std::vector<Segment>>& lines) {
            const double lo = std::min({tri[0].across, tri[1].across, tri[2].across});
            const double hi = std::max({tri[0].across, tri[1].across, tri[2].across});
            for (size_t k = size_t(firstLine(lo, first)); k < at.size() && at[k] <= hi; ++k) {
                Segment s;
                if (cut(tri, at[k], s)) lines[k].push_back(s);
            }
        };
        add(byEasting, eastings, minE, eLines);
        add(byNorthing, northings, minN, nLines);
    }

    // Stretches that meet make one strip; a gap ends it.
    const auto strips = [&](std::vector<std::vector<Segment>>& lines, const std::vector<double>& at, bool easting) {
        for (size_t k = 0; k < lines.size(); ++k) {
            auto& segs = lines[k];
            std::sort(segs.begin(), segs.end(), [](const Segment& a, const Segment& b) { return a.a < b.a; });
            const auto vertex = [&](double along, double z) {
                const double e = easting ? at[k] : along, n = easting ? along : at[k];
                LitVertex v;
                v.x = float(m.centre.x - e);
                v.y = float(n - m.centre.y);
                v.z = float(z - m.centre.z);
                out.vertices.push_back(v);
            };
            const double touch = 1e-9 * std::max(1.0, spacing);
            // A line along a triangle edge meets both triangles of that edge:
            // stretches that overlap or meet continue the strip.
            for (size_t i = 0; i < segs.size();) {
                size_t count = 2;
                vertex(segs[i].a, segs[i].za);
                vertex(segs[i].b, segs[i].zb);
                double end = segs[i].b;
                size_t j = i + 1;
                for (; j < segs.size() && segs[j].a <= end + touch * std::max(1.0, std::fabs(end)); ++j) {
                    if (segs[j].b <= end + touch * std::max(1.0, std::fabs(end))) continue;
                    vertex(segs[j].b, segs[j].zb);
                    end = segs[j].b;
                    ++count;
                }
                out.stripLengths.push_back(int32_t(count));
                i = j;
            }
        }
    };
    strips(eLines, eastings, true);
    strips(nLines, northings, false);
    return out;
}
