// The terrain level of a model at a plan position.
#include "KVRModel.h"
#include "RenderEngineModelArrays.h"

double KVRModel::ModelHeight(double X, double Y) const {
    int32_t tri = 0;
    return RenderEngine::GetLevelAtPoint(X, Y, triangleVertices_, triangleNeighbours_, triangleFlags_, triangleCount_,
                                         pointX_, pointY_, pointZ_, tri);
}

double KVRModel::ModelLevel(double X, double Y) const {
    const double level = ModelHeight(X, Y);
    return level == -999 ? centre_.z : level;
}
