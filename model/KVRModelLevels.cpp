// The terrain level of a model at a plan position.
#include "KVRModel.h"
#include "RenderEngineModelArrays.h"

double KVRModel::ModelHeight(double X, double Y) const {
    // The walk starts at a triangle near the point (on a model of millions of
    // triangles a walk from one far away costs a thousand steps), and a point
    // it cannot reach, outside the model, is looked for among the triangles
    // near it only.
    int32_t tri = levelStart_.startFor(X, Y);
    if (tri > triangleCount_) tri = 0;
    return RenderEngine::GetLevelAtPoint(X, Y, triangleVertices_, triangleNeighbours_, triangleFlags_, triangleCount_,
                                         pointX_, pointY_, pointZ_, tri, levelStart_.searchGrid());
}

double KVRModel::ModelLevel(double X, double Y) const {
    const double level = ModelHeight(X, Y);
    return level == -999 ? centre_.z : level;
}
