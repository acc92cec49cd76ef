/*
 * Reorders a slice of a paged array of line vertices in place. PartitionLinkedVertices gathers the
 * linked vertices ahead of the unlinked ones. ChainLineVertices then pulls each link's target next
 * to it, cuts the linked part into runs, reorders the runs and writes them back.
 */
#include "LineVertexChain.h"

#include <utility>
#include <vector>

#include "Interaction.h"

namespace feature_Render {

namespace {
// Only checks for a below 0 or b past the capacity; any range between is taken as given.
void checkRange(const kvr::PagedArray<LineFeatureItem>& items, int32_t a, int32_t b) {
    if (a < 0 || b >= items.capacity()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
}
}  // namespace

void PartitionLinkedVertices(kvr::PagedArray<LineFeatureItem>& items, int32_t a, int32_t b, int32_t& unlinked) {
    checkRange(items, a, b);
    int32_t linked = 0;
    unlinked = 0;
    for (int32_t i = a; i <= b; ++i) (items[i].Link != 0 ? linked : unlinked)++;
    // With one part empty the order is already right, so nothing moves.
    if (linked == 0 || unlinked == 0) return;
    std::vector<LineFeatureItem> withLink, without;
    withLink.reserve(size_t(linked));
    without.reserve(size_t(unlinked));
    for (int32_t i = a; i <= b; ++i) (items[i].Link != 0 ? withLink : without).push_back(std::move(items[i]));
    int32_t at = a;
    for (auto& v : withLink) items[at++] = std::move(v);
    for (auto& v : without) items[at++] = std::move(v);
}

void ChainLineVertices(kvr::PagedArray<LineFeatureItem>& items, int32_t a, int32_t b) {
    kvr::ui::HourglassCursor busy;
    if (b < a) std::swap(a, b);
    int32_t u = 0;
    PartitionLinkedVertices(items, a, b, u);
    // e is the last linked vertex: for a 0, b 9 and 3 unlinked, e is 6.
    const int32_t e = b - u;
    // Fewer than two linked vertices leave nothing to chain.
    if (!(u < b - a)) return;

    // Each linked vertex followed by the vertex standing on its link.
    for (int32_t i = a; i <= e - 1; ++i) {
        const int32_t link = items[i].Link;
        // When the next vertex is not the target, the search covers only later linked vertices, so
        // unlinked ones never enter the chain; the displaced vertex takes the found one's place.
        if (link == items[i + 1].PointNumber) continue;
        for (int32_t k = i + 2; k <= e; ++k)
            if (items[k].PointNumber == link) {
                std::swap(items[k], items[i + 1]);
                break;
            }
    }
    // Runs of vertices that follow each other: (first, last).
    std::vector<std::pair<int32_t, int32_t>> runs;
    int32_t first = a;
    for (int32_t l = a + 1; l <= e; ++l) {
        // A run breaks where a vertex does not stand on the previous vertex's link; the last run
        // is closed at e.
        if (items[l].PointNumber != items[l - 1].Link) {
            runs.emplace_back(first, l - 1);
            first = l;
        }
        if (l == e) runs.emplace_back(first, e);
    }
    const size_t j = runs.size();
    for (size_t m = 0; m < j / 2; ++m) std::swap(runs[m], runs[j - 1 - m]);
    for (size_t o = 0; o + 1 < j; ++o) {
        const int32_t lastPoint = items[runs[o].second].PointNumber;
        if (lastPoint == items[runs[o + 1].first].Link) continue;
        for (size_t k = o + 2; k < j; ++k)
            if (items[runs[k].first].Link == lastPoint) {
                std::swap(runs[k], runs[o + 1]);
                break;
            }
    }
    // The runs cover a..e exactly once, so tmp ends up with e - a + 1 vertices; they are copied
    // out before any slot is overwritten.
    std::vector<LineFeatureItem> tmp;
    tmp.reserve(size_t(e - a + 1));
    for (const auto& r : runs)
        for (int32_t i = r.first; i <= r.second; ++i) tmp.push_back(items[i]);
    for (int32_t i = a; i <= e; ++i) items[i] = std::move(tmp[size_t(i - a)]);
}

}  // namespace feature_Render
