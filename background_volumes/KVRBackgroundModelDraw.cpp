// The background model in plan: triangles and surfaces, survey points with
// the marks of the selected points, point features and line features, in
// the model's own colour, with its CAD tables standing in for the program's.
#include <optional>
#include <utility>

#include "Convert32.h"
#include "KVRBackgroundModel.h"
#include "Lib_CADLayers.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PointFeatureVisibility.h"
#include "PointFeaturesInPlan.h"
#include "REMODEL32.h"
#include "RtError.h"
#include "SurveyPointsInPlan.h"
#include "coordconv.h"

namespace {

// Runs the action when the scope ends, on every way out.
template <class F>
class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

// The entry of PlanPointStyles that draws the background model's points.
constexpr size_t BackgroundPointStyle = 2;

}  // namespace

void KVRBackgroundModel::DrawMe(kvr::ui::DrawingSurface* piccntrl, double OffsetX, double OffsetY, double rotateX,
                                double rotateY, double minX, double minY, double maxX, double maxY, bool forcePoints) {
    // 1. The model's CAD tables stand in for the program's until DrawMe
    // ends, however it ends; so do the override and the point colour below.
    const kvr::background::CadTablesStandIn cad(cad_);
    OnExit overrideOff([] { PlanDrawContext.colourOverride = false; });
    const std::vector<int16_t> hiddenLayers(201, 0);

    // 2. Triangles and surfaces.
    if ((showTriangles_ || showSurface_) && triangleCount_ > 0) {
        kvr::FlatTriangleModelArrays flat;
        flat.X.redim(pointCount_), flat.Y.redim(pointCount_), flat.Z.redim(pointCount_);
        coordconv::CONVERTCOORDSTO32BIT(m_.X, m_.Y, m_.Z, flat.X, flat.Y, flat.Z, pointCount_);
        Convert32::flattenPagedArrays(m_.EdTri, m_.EdAdj, m_.EdCon, m_.EdLayers, flat.EdTri, flat.EdAdj,
                                      flat.EdCon, flat.EdLayers, triangleCount_, -1);
        flat.NumPts = pointCount_;
        flat.NumTri = triangleCount_;
        REMODEL32::ModelPlanOptions o;
        o.hiddenLayers = hiddenLayers;
        o.firstTriangle = 1;
        o.lastTriangle = triangleCount_;
        // The dashed edge pen in the model's colour, for both sets.
        const REMODEL32::PlanPenStyle edgePen{1.0f, colour_, 1};
        o.styleFlagged = edgePen;
        o.styleUnflagged = edgePen;
        const BackgroundSurfaceSettings none;
        const BackgroundSurfaceSettings& s = surfaces_ ? *surfaces_ : none;
        o.surfaceColours = s.fillColours;
        o.surfaceHatches = s.hatches;
        o.flaggedFirst = true;
        o.showUnflagged = 0;
        o.showFlagged = -1;
        o.filled = showSurface_;
        o.edgesInFillColour = !showTriangles_;
        o.rotationCentreX = rotateX;
        o.rotationCentreY = rotateY;
        o.reserved = 0;
        o.progress = nullptr;
        o.dipArrow = false;
        o.noOutline = !showTriangles_;
        REMODEL32::drawModelPlan(piccntrl, 0.0, 0.0, flat, std::move(o));
    }

    // 3. Survey points in the model's colour, then the selection marks on top.
    if (forcePoints || showPoints_) {
        {
            const uint32_t savedColour = PlanPointStyles[BackgroundPointStyle].colour;
            OnExit restoreColour([&] { PlanPointStyles[BackgroundPointStyle].colour = savedColour; });
            PlanPointStyles[BackgroundPointStyle].colour = colour_;
            feature_Render::drawSurveyPoints(piccntrl, OffsetX, OffsetY, records_, m_.X, m_.Y, pointCount_, minX, minY,
                                             maxX, maxY, rotateX, rotateY, false, true, true, false, nullptr, 1);
        }
        if (piccntrl)
            for (int32_t k = 1; k <= numSelected_; ++k) drawSelectedPoint(piccntrl, k, false);
    }

    // 4. Point features, all in the model's colour.
    if (showPointFeatures_) {
        PlanDrawContext.colourOverride = true;
        PlanDrawContext.overrideColour = colour_;
        feature_Render::PointFeaturePlanSources src;
        src.offsetX = OffsetX;
        src.offsetY = OffsetY;
        src.pointDefs = &pointDefs_;
        src.lineDefs = &lineDefs_;
        src.items = &pointItems_;
        src.itemCount = pointItemCount_;
        src.eastings = &m_.X;
        src.northings = &m_.Y;
        src.hiddenLayers = &hiddenLayers;
        src.drawFeatures = true;
        src.annotate = false;
        src.rotationCentreX = rotateX;
        src.rotationCentreY = rotateY;
        src.notes = &notes_;
        src.noteCount = noteCount_;
        src.noteColumnCount = 1;
        src.progress = nullptr;
        src.cadInserts = cad.blockInserts();
        src.entities = cad.entityLayers();
        src.layers = &Lib_CADLayers::CadLayerTable;
        src.minimumSymbolPixels = 3.0f;
        feature_Render::drawPointFeatures(piccntrl, src);
        PlanDrawContext.colourOverride = false;
    }

    // 5. Line features: the step draws nothing, as the plan drawing has it.
    if (showLines_) {
        PlanDrawContext.colourOverride = true;
        PlanDrawContext.overrideColour = colour_;
        feature_Render::drawLineFeatures(piccntrl, 0.0, 0.0, m_.X, m_.Y, rotateX, rotateY);
        PlanDrawContext.colourOverride = false;
    }
}

void KVRBackgroundModel::drawSelectedPoint(kvr::ui::DrawingSurface* piccntrl, int32_t k, bool erase) {
    const bool savedOverride = PlanDrawContext.colourOverride;
    const uint32_t savedColour = PlanDrawContext.overrideColour;
    OnExit restore([&] {
        PlanDrawContext.colourOverride = savedOverride;
        PlanDrawContext.overrideColour = savedColour;
    });
    if (!piccntrl || k < 1 || k > numSelected_ || !showPoints_) return;
    const int32_t p = selected_[static_cast<size_t>(k)];
    if (p < 1 || p > pointCount_) return;
    if (!erase) {
        PlanDrawContext.colourOverride = true;
        PlanDrawContext.overrideColour = colour_;
    }
    try {
        feature_Render::drawPointHighlight(*piccntrl, m_.X[p], m_.Y[p], true, erase);
    } catch (const kvr::rt::Error&) {
        // A mark that cannot be drawn is left out; the selection stands.
    }
}
