// The model's feature drawing order.
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "kelsMergeSort.h"

void KVRModel::sortFeatures(const D3DVECTOR& camPos) {
    if (pointFeatures.size() < 2 || pointFeatureOrder.size() != pointFeatures.size()) return;
    std::vector<double> keys(pointFeatures.size());
    for (size_t i = 0; i < pointFeatures.size(); ++i)
        if (const auto* f = dynamic_cast<const KVRPointFeature*>(pointFeatures[i].get())) keys[i] = f->sortIndex(camPos);
    kelsMergeSort::mergeSortByKeys(pointFeatureOrder, keys, 0, pointFeatureOrder.size() - 1);
}
