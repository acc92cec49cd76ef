#pragma once
// The model frame: where a survey point lies in a model's vertex data.
// x = centre.x - easting (mirrored), y = northing - centre.y, z = level - centre.z.
// The centre is kept in double and taken off in double; only the small
// differences become single precision, so a model at Easting 500,000 and
// Northing 6,000,000 keeps millimetres in its vertices.
#include "D3DBasicTypes.h"

// A position in survey coordinates: easting, northing, level (metres).
struct SurveyVector {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const SurveyVector&, const SurveyVector&) = default;
};

namespace ModelFrame {

// Survey position to the model frame of a model centred on `centre`.
inline D3DVECTOR toModel(const SurveyVector& centre, double easting, double northing, double level) {
    return D3DVECTOR{static_cast<float>(centre.x - easting), static_cast<float>(northing - centre.y),
                     static_cast<float>(level - centre.z)};
}
inline D3DVECTOR toModel(const SurveyVector& centre, const SurveyVector& p) {
    return toModel(centre, p.x, p.y, p.z);
}
// Model-frame position back to survey coordinates.
inline SurveyVector toSurvey(const SurveyVector& centre, const D3DVECTOR& v) {
    return SurveyVector{centre.x - double(v.x), double(v.y) + centre.y, double(v.z) + centre.z};
}

}  // namespace ModelFrame
