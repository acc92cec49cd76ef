// The value of a report item for one location of a volume result store.
#include <algorithm>
#include <cctype>

#include "ReportItem.h"
#include "RtError.h"
#include "VolumeResults.h"

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The total a heading picks: the first of the words, in this order, that the
// upper-cased heading contains; nullptr for none.
const double* picked(const std::string& heading, const VolumeBands& t) {
    const std::string h = upper(heading);
    if (h.find("CUT M") != std::string::npos) return &t.cutVolumes[0];
    if (h.find("FILL M") != std::string::npos) return &t.fillVolumes[0];
    if (h.find("CUT PLAN") != std::string::npos) return &t.cutPlanAreas[0];
    if (h.find("FILL PLAN") != std::string::npos) return &t.fillPlanAreas[0];
    if (h.find("CUT SURFACE") != std::string::npos) return &t.cutSurfaceAreas[0];
    if (h.find("FILL SURFACE") != std::string::npos) return &t.fillSurfaceAreas[0];
    return nullptr;
}

[[noreturn]] void absentList() { kvr::rt::raise(91, "Object variable or With block variable not set"); }

}  // namespace

double VolumeResults::QueryVolume(int32_t locIdx, const reportItem& ri,
                                  const std::vector<const reportItem*>& reportitems) const {
    std::vector<const reportItem*> path;
    return queryOnPath(locIdx, ri, reportitems, path);
}

double VolumeResults::queryOnPath(int32_t locIdx, const reportItem& ri,
                                  const std::vector<const reportItem*>& reportitems,
                                  std::vector<const reportItem*>& path) const {
    const volumeLocation* loc = inRange(locIdx) ? location(locIdx) : nullptr;
    if (!loc) return 0;
    // An item already being evaluated further up counts 0: items naming each
    // other in a cycle end there instead of recursing without end.
    if (std::find(path.begin(), path.end(), &ri) != path.end()) return 0;
    path.push_back(&ri);
    double value = 0;
    if (ri.ItemDerived) {
        double factor = 0;
        if (ri.FactorMethod == 0) factor = 1;
        else if (ri.FactorMethod == 1) factor = ri.Multiplyer();
        auto combine = [&](const std::optional<kvr::volumes::KeyedList<std::string>>& names, double sign) {
            if (!names) return;
            for (size_t a = 0; a < names->size(); ++a)
                for (const reportItem* r2 : reportitems)
                    if (r2 && r2->Name != ri.Name && r2->Name == names->value(a))
                        value += sign * factor * queryOnPath(locIdx, *r2, reportitems, path);
        };
        combine(ri.itemsToAdd, 1);
        combine(ri.itemsToSubtract, -1);
    } else {
        if (!ri.Secondary || !ri.Tertiary || !ri.dataHeadings) {
            path.pop_back();
            absentList();
        }
        std::vector<double> depths;
        if (ri.IncludeDepths) depths = ri.IncludeDepths->values();
        for (size_t i = 0; i < ri.Secondary->size(); ++i) {
            const int32_t s = ri.Secondary->value(i);
            if (!inRange(s)) continue;
            for (size_t j = 0; j < ri.Tertiary->size(); ++j) {
                const int32_t t = ri.Tertiary->value(j);
                if (!inRange(t)) continue;
                double factor = 1;
                switch (ri.FactorMethod) {
                    case 1: factor = ri.Multiplyer(); break;
                    case 2: factor = finDips_[s]; break;
                    case 3: factor = origDips_[t]; break;
                    case 4: factor = loc->UserVar1(); break;
                    case 5: factor = loc->UserVar2(); break;
                    case 6: factor = loc->UserVar3(); break;
                    default: break;
                }
                const VolumeBands totals = loc->getSelectedTotals(s, t, &depths);
                for (size_t h = 0; h < ri.dataHeadings->size(); ++h)
                    if (const double* total = picked(ri.dataHeadings->value(h), totals)) value += factor * *total;
            }
        }
    }
    path.pop_back();
    return value;
}
