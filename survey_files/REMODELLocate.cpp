// Point location in the triangle network: a walk from the newest triangle
// towards the point by exact signs; where that leaves the network or meets a
// vertex within the coincidence tolerance, a walk by the tolerances, with a
// search of every triangle when it leaves the network or circles, whose
// answer stands where the exact signs bear it out (NetworkInsertion.h).
#include "PagedNetwork.h"
#include "REMODEL.h"

namespace REMODEL {

void locateExactly(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                   const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj, int32_t triangleCount,
                   int32_t start, int32_t& triangle, int16_t& edge) {
    PagedNetwork net = readingNetwork(X, Y, EdTri, EdAdj, triangleCount);
    insertion::locateExactly(net, point, start, triangle, edge);
}

void findTriangleForPoint(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                          const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj,
                          const PagedArray<int16_t>&, int32_t triangleCount, int32_t& triangle, bool& onEdge,
                          int16_t& edge, bool& onVertex, int16_t& vertex, int32_t start) {
    PagedNetwork net = readingNetwork(X, Y, EdTri, EdAdj, triangleCount);
    insertion::findTriangleForPoint(net, point, triangle, onEdge, edge, onVertex, vertex, start);
}

}  // namespace REMODEL
