/*
 * Runs the long section of design string stringnum through a model given as paged arrays. It
 * copies the returned points, in order, into secX, secY and secZ from index 1, growing the three
 * arrays together by whole pages.
 */
#include "ModelStringSection.h"

#include <vector>

#include "DTM_LONGSEC.h"

namespace ModelStringSection {

void longSection(int stringnum, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                 const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& triangleVertices,
                 const kvr::PagedArray3<int32_t>& triangleNeighbours, const kvr::PagedArray<int16_t>& triangleFlags,
                 int32_t pointCount, int32_t triangleCount, kvr::PagedArray<double>& secX,
                 kvr::PagedArray<double>& secY, kvr::PagedArray<double>& secZ, int32_t& numHits) {
    numHits = 0;
    // The network keeps the default offset 0 and scale 1.
    const DTM_TRIANGLE::Network net{X, Y, Z, triangleVertices, triangleNeighbours, triangleFlags, pointCount,
                                    triangleCount};
    std::vector<DTM_TRIANGLE::SectionPoint> hits;
    bool cancelled = false;
    DTM_LONGSEC::longSection(stringnum, net, nullptr, hits, cancelled);
    // With no hits, numHits stays 0 and the arrays are left untouched.
    if (hits.empty()) return;
    const int32_t n = static_cast<int32_t>(hits.size());
    // The arrays grow only when the page of the last index n lies past the current last page, and
    // redimPreserve keeps earlier contents.
    const int32_t page = kvr::pageOf(n);
    if (page > secX.lastPage()) {
        secX.redimPreserve(page);
        secY.redimPreserve(page);
        secZ.redimPreserve(page);
    }
    for (int32_t i = 1; i <= n; ++i) {
        // The hits are numbered from 0 and the arrays from 1.
        const auto& p = hits[size_t(i - 1)];
        secX[i] = p.x;
        secY[i] = p.y;
        secZ[i] = p.level;
    }
    numHits = n;
}

}  // namespace ModelStringSection
