/*
 * Turns each surveyed point's feature code into point and line items, then orders them for
 * drawing. ExamineFeatures drives the pass: it sorts the definitions and builds one interpreting
 * context, and for every point it interprets the code and then has fixLinks turn the new items'
 * relative links into point numbers. After the loop, unless cancelled, the items are sorted and
 * grouped, chainRuns chains each run of vertices of one line, and fillCurveKinds marks where
 * smoothing begins. carryTextOffsets runs last on every path that gets that far. Every stage runs
 * under one StepRunner, and a stage that ends in leaving finishes the progress indicator and
 * returns.
 */
#include "ExamineFeatures.h"

#include <memory>
#include <optional>

#include "Errors.h"
#include "FeatFileSort.h"
#include "FeatureCodeInterpreter.h"
#include "FeatureItemOrder.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "LineVertexChain.h"

namespace feature_Render {

namespace {

// Two vertices belong to the same line when definition, string number and suffix (case ignored)
// all match; chainRuns and fillCurveKinds both split lines on this test.
bool sameLine(const LineFeatureItem& x, const LineFeatureItem& y) {
    return x.DefIndex == y.DefIndex && x.StringNo == y.StringNo && sameTextIgnoringCase(x.Suffix, y.Suffix);
}
// A vertex with a DSQ or CSQ flag or a nonzero RCOffset ends its run: chainRuns chains up to and
// including it, and the next vertex starts a new run.
bool stopsRun(const LineFeatureItem& v) { return v.DSQFlag || v.CSQFlag || v.RCOffset != 0.0; }

template <class T>
const T& definition(const std::vector<T>& table, int32_t index) {
    // An index outside the table raises SubscriptOutOfRange, which the enclosing StepRunner step
    // reports.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return table[static_cast<size_t>(index)];
}

// Links of the items just made for point i become point numbers.
void fixLinks(FeatureItemTables& items, int32_t p0, int32_t l0, int32_t i, int32_t pointCount) {
    // The items after p0 are the ones made for point i. A nonzero link is relative: with i=10,
    // Link -3 becomes 7; with pointCount 100, Link +95 gives 105 and becomes 0.
    for (int32_t k = p0 + 1; k <= items.PointFeatureItemCount; ++k) {
        PointFeatureItem& it = items.PointFeatureItems[k];
        it.PointNumber = i;
        if (it.Link != 0) {
            const int64_t t = int64_t(i) + it.Link;
            it.Link = t > pointCount || t < 1 ? 0 : static_cast<int32_t>(t);
        }
    }
    // Walks from the end so that removing an item shifts down only items already handled. A vertex
    // whose i+Link falls outside 1..pointCount is reported and removed; otherwise Link 0 stays 0.
    for (int32_t k = items.LineFeatureItemCount; k > l0; --k) {
        LineFeatureItem& v = items.LineFeatureItems[k];
        const int64_t t = int64_t(i) + v.Link;
        if (t > pointCount || t < 1) {
            kvr::ui::msgBox(badLinkMessage(i), kvr::ui::vbOKOnly);
            // Closes the gap by moving each later item one place down; the count then shrinks by
            // one.
            for (int32_t m = k; m < items.LineFeatureItemCount; ++m)
                items.LineFeatureItems[m] = std::move(items.LineFeatureItems[m + 1]);
            --items.LineFeatureItemCount;
        } else {
            v.PointNumber = i;
            if (v.Link != 0) v.Link = static_cast<int32_t>(t);
        }
    }
}

// Splits the grouped line items into runs of consecutive vertices of one line and chains each run
// of two or more. Example, five items with 1–3 on one line and 4–5 on another: at j=4 the line
// changes, so 1..3 is chained and s=4; at j=5, the last item, it matches, so 4..5 is chained. A
// lone item is never chained.
void chainRuns(FeatureItemTables& items) {
    const int32_t n = items.LineFeatureItemCount;
    auto& L = items.LineFeatureItems;
    int32_t s = 1;
    for (int32_t j = 2; j <= n; ++j) {
        const bool same = sameLine(L[j - 1], L[j]);
        if (j < n && same && !stopsRun(L[j - 1])) continue;
        // At the last item a match extends the run to n, even when the previous vertex would stop
        // a run.
        if (j == n && same)
            ChainLineVertices(L, s, n);
        else if (s < j - 1)
            ChainLineVertices(L, s, j - 1);
        s = j;
    }
}

// Gives an unset CurveKind (-1) the definition's smoothing only where a curve begins: the first
// item, a flagged start, a change of line, or a vertex that is not the point its predecessor links
// to while both carry links. Smoothing below 1 leaves -1.
void fillCurveKinds(FeatureItemTables& items, const FeatFile::LineFeatureDefTable& lineDefs) {
    auto& L = items.LineFeatureItems;
    for (int32_t j = 1; j <= items.LineFeatureItemCount; ++j) {
        LineFeatureItem& v = L[j];
        if (v.DefIndex <= 0 || v.CurveKind != -1) continue;
        const int16_t smoothing = definition(lineDefs, v.DefIndex).Smoothing;
        if (smoothing < 1) continue;
        bool set = j == 1 || v.StartFlag;
        if (!set) {
            const LineFeatureItem& p = L[j - 1];
            set = !sameLine(p, v) || (v.PointNumber != p.Link && v.Link != 0 && p.Link != 0);
        }
        if (set) v.CurveKind = smoothing;
    }
}

// Carries the TLX/TLY offsets along the annotation markers of each line;
// they stop at a marker that starts its line and wherever the line changes.
void carryTextOffsets(FeatureItemTables& items, const FeatFile::LineFeatureDefTable& lineDefs) {
    // a and b are the offsets being carried; they go back to 0 when a new line or marker run
    // starts.
    double a = 0, b = 0;
    auto& P = items.PointFeatureItems;
    for (int32_t k = 1; k <= items.PointFeatureItemCount; ++k) {
        PointFeatureItem& it = P[k];
        if (it.LineDefIndex < 1) continue;
        const PointFeatureItem& before = P[k - 1];
        if (!sameTextIgnoringCase(before.Suffix, it.Suffix) || it.MarkerStartFlag || before.DefIndex != it.DefIndex ||
            before.LineDefIndex != it.LineDefIndex || before.StringNo != it.StringNo)
            a = b = 0;
        if (it.CarriedTextOffsetX != 0) a = it.CarriedTextOffsetX;
        if (it.CarriedTextOffsetY != 0) b = it.CarriedTextOffsetY;
        const FeatFile::LineFeatureDef& d = definition(lineDefs, it.LineDefIndex);
        // An item keeps its own offset only when it is nonzero and either nothing is carried or it
        // differs from the definition's default. Example, TextX 1.5 and carried 2: an own 0 or 1.5
        // becomes 2, an own 3 stays 3.
        if (!(it.TextOffsetX != 0 && (a == 0 || it.TextOffsetX != d.TextX))) it.TextOffsetX = static_cast<float>(a);
        if (!(it.TextOffsetY != 0 && (b == 0 || it.TextOffsetY != d.TextY))) it.TextOffsetY = static_cast<float>(b);
    }
}

}  // namespace

std::string badLinkMessage(int32_t pointNumber) {
    return "Line originating at Line " + std::to_string(pointNumber) + LIB_STRG::LineBreak +
           "points to a non existent point." + LIB_STRG::LineBreak + "Will ignore it.";
}

void ExamineFeatures(const FeatureBuildInput& input, FeatFile::PointFeatureDefTable& pointDefs, int pointDefCount,
                     FeatFile::LineFeatureDefTable& lineDefs, int lineDefCount, kvr::ui::KVR_Progometer* progress,
                     FeatureItemTables& items, bool& cancelled, kvr::PagedArray<int16_t>& pointCodeFlags,
                     const CadCodeResolver* cad) {
    Errors::StepRunner run("Examining Features");
    cancelled = false;
    auto leave = [&] {
        if (progress) progress->finish();
    };
    const auto carry = [&] { return run.step([&] { carryTextOffsets(items, lineDefs); }); };
    // With no definitions nothing can be interpreted: both tables are emptied and only the offset
    // pass runs, over no items.
    if (lineDefCount == 0 && pointDefCount == 0) {
        items.PointFeatureItemCount = items.LineFeatureItemCount = 0;
        if (carry() && progress) progress->finish();
        return;
    }
    int lastShown = 0;
    if (progress) progress->start();
    if (!run.step([&] { FeatFile::SortFeatureDefs(lineDefs, lineDefCount, pointDefs, pointDefCount); })) return leave();

    std::unique_ptr<FeatureCodeContext> ctx;
    if (!run.step([&] {
            // The context is made from the definitions only after they are sorted.
            ctx = std::make_unique<FeatureCodeContext>(pointDefs, pointDefCount, lineDefs, lineDefCount, cad);
            // The loop writes pointCodeFlags[i] by reference, so an element must exist up to the
            // last point.
            pointCodeFlags.ensureElement(std::max(input.last, 0));
            // Most points make one item: room for that many, so that the
            // tables do not move while they fill.
            const int32_t points = std::max(input.last - input.first + 1, 0);
            items.reserve(items.PointFeatureItemCount + points, items.LineFeatureItemCount + points / 2);
        }))
        return leave();

    // Computed in 64 bits so that last - first + 1 cannot overflow.
    const int64_t span = int64_t(input.last) - input.first + 1;
    for (int32_t i = input.first; i <= input.last && !cancelled; ++i) {
        // Without a context, no point is interpreted, but progress still moves through the points.
        if (ctx && !(input.flagWord(i) & SkipFeatureCodingBits)) {
            const int32_t p0 = items.PointFeatureItemCount, l0 = items.LineFeatureItemCount;
            // A retry starts the point again from the items it had before.
            if (!run.step([&] {
                    items.PointFeatureItemCount = p0;
                    items.LineFeatureItemCount = l0;
                    interpretFeatureCode(input.codes.at(i), *ctx, items, pointCodeFlags[i]);
                })) {
                // Leaving: the point's unfinished items (links not yet made
                // point numbers) are not kept.
                items.PointFeatureItemCount = p0;
                items.LineFeatureItemCount = l0;
                return leave();
            }
            // Must run before the next point adds items, because p0 and l0 mark where this point's
            // items begin.
            if (!run.step([&] { fixLinks(items, p0, l0, i, input.pointCount); })) return leave();
        }
        if (progress) {
            // Example: first=1 and last=400 give 1 percent at i=4.
            const int percent = static_cast<int16_t>(double(int64_t(i) - input.first + 1) / double(span) * 100.0);
            // Events (a press of Cancel among them) are taken as the bar
            // moves, every hundredth of the points: taking them at every
            // point cost a large model more than the interpreting.
            if (percent != lastShown) {
                progress->setPercentDone(percent);
                lastShown = percent;
                kvr::ui::interaction().processEvents();
            }
            // Cancel is checked at every point; it ends the loop, and the sorting below is
            // skipped.
            if (progress->Cancel()) cancelled = true;
        }
    }
    if (progress) progress->finish();

    if (!cancelled) {
        kvr::ui::HourglassCursor busy;
        if (items.PointFeatureItemCount > 1 &&
            !run.step([&] { SortFeatureItems(items.PointFeatureItems, 1, items.PointFeatureItemCount); }))
            return leave();
        // Grouping needs no step of its own and runs only when there is more than one item.
        if (items.PointFeatureItemCount > 1) GroupPointFeatures(items.PointFeatureItems, items.PointFeatureItemCount);
        if (items.LineFeatureItemCount > 1) GroupLineFeatures(items.LineFeatureItems, items.LineFeatureItemCount);
        // Chaining and curve kinds need more than one line item and more than one point.
        if (items.LineFeatureItemCount > 1 && input.last > input.first) {
            if (!run.step([&] { chainRuns(items); })) return leave();
            if (!run.step([&] { fillCurveKinds(items, lineDefs); })) return leave();
        }
    }
    // Offsets are carried even after a cancel.
    if (!carry()) return leave();
    if (progress) progress->finish();
}

}  // namespace feature_Render
