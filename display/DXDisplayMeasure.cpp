// The point-to-point measurement, the terrain level of a model, and the
// camera of the camera view in survey coordinates kept in double.
#include "D3DXMath.h"
#include "DXDisplay.h"
#include "KVRModel.h"
#include "MATHSLIB.h"
#include "MeasurementReport.h"
#include "RtError.h"
#include "RtFormat.h"
#include "geomcalc.h"

namespace {

std::string format3(double v) { return kvr::rt::Format(v, "0.000"); }

}  // namespace

double DXDisplay::ModelLevel(int modelNum, double x, double y) const {
    const auto model = ModelDetails(modelNum);
    if (!model) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return model->ModelHeight(x, y);
}

double DXDisplay::GetModelLevel(int modelNum, double x, double y) const {
    const auto model = ModelDetails(modelNum);
    if (!model) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return model->ModelLevel(x, y);
}

void DXDisplay::Pnt2PntClick(int selectedModel, float x, float y) {
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector picked = Pick(x, y, triangle, false, false, modelIndex);
    if (triangle < 1) return;
    // The points are those of the selected model, whichever model the pick
    // hit: the pick only says where to look.
    const auto model = ModelDetails(selectedModel);
    if (!model) return;

    if (GotMeasurePt1 == 0) {
        SurveyVector point;
        std::string label;
        if (!model->GetNearestPt(picked.x, picked.y, picked.z, point, label)) return;
        measurePt1 = point;
        measureLabel1 = label;
        GotMeasurePt1 = -1;
        return;
    }

    SurveyVector point;
    std::string label;
    if (!model->GetNearestPt(picked.x, picked.y, picked.z, point, label)) return;
    measurePt2 = point;
    measureLabel2 = label;
    GotMeasurePt1 = 0;

    const SurveyVector& p1 = measurePt1;
    const SurveyVector& p2 = measurePt2;
    const double slope = geomcalc::FN3DDISTANCE(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
    double bearing = 0, horizontal = 0;
    // The plan distance is divided by the job's scale factor; the slope
    // distance is not.
    MATHSLIB::calcBearingDistance(p1.x, p1.y, p2.x, p2.y, bearing, horizontal, 1);

    MeasurementReport report;
    report.labels = {measureLabel1, measureLabel2};
    for (size_t i = 0; i < 2; ++i) {
        const SurveyVector& p = i == 0 ? p1 : p2;
        report.east[i] = format3(p.x);
        report.north[i] = format3(p.y);
        report.level[i] = format3(p.z);
    }
    report.bearing = MATHSLIB::formatBearing(bearing, 0, 0, "00.0");
    report.hzDist = format3(horizontal);
    report.slopeDist = format3(slope);
    MeasurementWindow::show(report);
    setMeasureLine(nullptr);
}

// ---- The camera of the camera view in survey coordinates ----

SurveyVector DXDisplay::cameraEyeSurvey() const { return toSurvey(cam_.cameraEye); }

SurveyVector DXDisplay::cameraTargetSurvey() {
    cam_.cameraUp = D3DVECTOR{0, 0, 1};
    return toSurvey(cam_.cameraTarget);
}

void DXDisplay::setAbsoluteCameraPosition(const SurveyVector& real) {
    cam_.cameraEye = toRelative(real);
    cam_.cameraUp = D3DVECTOR{0, 0, 1};
    SetCameraPosition();
}

void DXDisplay::setAbsoluteCameraDir(const SurveyVector& real) {
    cam_.cameraTarget = toRelative(real);
    cam_.cameraUp = D3DVECTOR{0, 0, 1};
    SetCameraPosition();
}
