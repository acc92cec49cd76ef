// The model's lookups over feature codes and feature objects.
#include <algorithm>
#include <cmath>

#include "FeatureCodeMatch.h"
#include "FeatureDefs.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"

using FeatureCodeMatch::norm;

namespace {

// The definition code d with its wildcard suffix matches code.
bool defMatches(const std::string& d, int32_t wildcards, const std::string& code) {
    if (d == code) return true;
    return wildcards >= 1 && FeatureCodeMatch::likeMatch(code, d + std::string(size_t(wildcards), '?'));
}

// The number of wildcard characters written after a definition's code.
template <class Def>
int32_t wildcards(const Def& d) {
    return std::max<int32_t>(d.HashCount, 0) + std::max<int32_t>(d.QueryCount, 0);
}

bool within(const D3DVECTOR& a, const D3DVECTOR& b, float tolerance) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

constexpr float Near = 0.01f;

}  // namespace

std::string KVRModel::getDefCode(const std::string& featCode) const {
    std::string code = norm(featCode);
    code = code.substr(0, code.find('/'));
    using namespace FeatFile;
    for (int i = 1; i <= PointFeatureDefCount && i < int(PointFeatureDefs.size()); ++i) {
        const auto& d = PointFeatureDefs[size_t(i)];
        if (defMatches(norm(d.Code.value()), wildcards(d), code)) return norm(d.CodeReference.value());
    }
    for (int i = 1; i <= LineFeatureDefCount && i < int(LineFeatureDefs.size()); ++i) {
        const auto& d = LineFeatureDefs[size_t(i)];
        if (defMatches(norm(d.Code.value()), wildcards(d), code)) return norm(d.LineStyle.value());
    }
    return {};
}

std::shared_ptr<IFeature> KVRModel::getFeature(const SurveyVector& Point, const std::string& Code) const {
    const D3DVECTOR p = ModelFrame::toModel(centre_, Point);
    const std::string code = norm(Code);
    for (const auto& f : pointFeatures)
        if (const auto pf = std::dynamic_pointer_cast<KVRPointFeature>(f))
            if (norm(pf->FieldCode) == code && within(pf->position(), p, Near)) return pf;
    for (const auto& f : lineFeatures)
        if (const auto lf = std::dynamic_pointer_cast<KVRPolyLine>(f); lf && norm(lf->FieldCode) == code)
            for (int32_t i = 1; i <= lf->numPoints(); ++i)
                if (within(lf->GetPoint(i), p, Near)) return lf;
    return nullptr;
}

std::vector<std::shared_ptr<IFeature>> KVRModel::getStuff(const SurveyVector& Point) const {
    const D3DVECTOR p = ModelFrame::toModel(centre_, Point);
    std::vector<std::shared_ptr<IFeature>> found;
    for (const auto& f : pointFeatures)
        if (const auto pf = std::dynamic_pointer_cast<KVRPointFeature>(f); pf && within(pf->position(), p, Near))
            found.push_back(pf);
    for (const auto& f : lineFeatures)
        if (const auto lf = std::dynamic_pointer_cast<KVRPolyLine>(f);
            lf && lf->numPoints() > 0 && (within(lf->start(), p, Near) || within(lf->finish(), p, Near)))
            found.push_back(lf);
    return found;
}

std::shared_ptr<IFeature> KVRModel::findPointFeature(const SurveyVector& xyz, float fuzzyRegion,
                                                     D3DVECTOR* modelFrame) const {
    const D3DVECTOR p = ModelFrame::toModel(centre_, xyz);
    if (modelFrame) *modelFrame = p;
    for (const auto& f : pointFeatures)
        if (const auto pf = std::dynamic_pointer_cast<KVRPointFeature>(f);
            pf && within(pf->position(), p, fuzzyRegion))
            return pf;
    return nullptr;
}
