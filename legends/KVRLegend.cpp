/*
 * Each legend kind draws through one table that initMe creates on first need and killMe throws
 * away, so the next initMe builds a fresh one. The position and option accessors call initMe
 * first, so reading them on a fresh legend creates an empty table; table_, Rotation and
 * setRotation raise an error instead while there is no table. Each Create...Legend ends with
 * finish, which records its kind; DrawMe and removeMe do nothing before that. saveLine turns the
 * kind, position and kind-specific settings into one comma-separated line.
 */
#include "KVRLegend.h"

#include "MATHSLIB.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "geomcalc.h"

namespace {

constexpr double Pi = 3.14159265358979;
constexpr int32_t ObjectNotSet = 91;

}  // namespace

KVRLegend::KVRLegend() = default;
KVRLegend::~KVRLegend() = default;

// Layer names are reset to one empty entry only when the table is created, not on later calls.
void KVRLegend::initMe() {
    if (isInitialised_) return;
    legendTable_ = std::make_unique<KVRTable>();
    isInitialised_ = true;
    legendLayerNames_.assign(1, std::string());
}

// Unlike the accessors below, this never creates the table, so SetHiddenPicture,
// Remove_Hidden_Picture_Object, IsPointInLegend and setRotation raise before initMe or after
// killMe.
KVRTable& KVRLegend::table_() {
    if (!legendTable_) kvr::rt::raise(ObjectNotSet, "Object variable or With block variable not set");
    return *legendTable_;
}

// The kind chooses what saveLine adds (8 contour header, 5 control-station box and header) and
// whether DrawMe adds the guide line (13).
void KVRLegend::finish(int32_t kind) {
    legendType_ = kind;
    isDrawn_ = true;
}

void KVRLegend::SetHiddenPicture(kvr::ui::DrawingSurface* picture, double x1, double& y1, double& x2, double& y2) {
    table_().SetHiddenPicture(picture, x1, y1, x2, y2);
}

void KVRLegend::Remove_Hidden_Picture_Object() { table_().Remove_Hidden_Picture_Object(); }

void KVRLegend::PrintMe(double rotX, double roty, double Rotation) {
    if (legendTable_) legendTable_->PrintMe(rotX, roty, Rotation);
}

// Y grows upward here, since the bottom corners are top minus height. For example, a legend at
// left 0, top 10, width 4, height 2 with its centroid at (5, 9) has top-right (4, 10) and
// bottom-right (4, 8) both about 1.414 away, and the tie keeps top-right.
kvr::legends::Pt KVRLegend::guideLineStart() {
    const double left = Left(), top = Top(), width = Width(), height = Height();
    const kvr::legends::Pt corners[4] = {
        {left, top}, {left + width, top}, {left, top - height}, {left + width, top - height}};
    // In the order top-left, top-right, bottom-left, bottom-right; a corner
    // only replaces the best when strictly nearer, so a tie keeps the earlier.
    kvr::legends::Pt best = corners[0];
    for (int i = 1; i < 4; ++i) {
        const double bestDistance = MATHSLIB::calcPlanDistance(best.x, best.y, centroidX_, centroidY_);
        const double next = MATHSLIB::calcPlanDistance(corners[i].x, corners[i].y, centroidX_, centroidY_);
        if (bestDistance > next) best = corners[i];
    }
    return best;
}

void KVRLegend::DrawMe(kvr::ui::DrawingSurface& piccntrl) {
    // Nothing is drawn until a Create...Legend has called finish.
    if (!isDrawn_ || !isInitialised_ || !legendTable_) return;
    legendTable_->DrawMe(piccntrl);
    if (legendType_ != 13) return;
    const kvr::legends::Pt from = guideLineStart();
    piccntrl.Line(float(from.x), float(from.y), float(centroidX_), float(centroidY_));
}

void KVRLegend::removeMe(kvr::ui::DrawingSurface& piccntrl) {
    if (!isDrawn_ || !legendTable_) return;
    legendTable_->removeMe(piccntrl);
    if (legendType_ != 13) return;
    const kvr::legends::Pt from = guideLineStart();
    // The guide line is erased by drawing it again in the background colour from the corner
    // nearest the centroid now, so it only covers the drawn line if the legend has not moved since
    // DrawMe.
    piccntrl.Line(float(from.x), float(from.y), float(centroidX_), float(centroidY_), piccntrl.BackColor());
}

void KVRLegend::killMe(kvr::ui::DrawingSurface& piccntrl) {
    removeMe(piccntrl);
    // Dropping the table and clearing the flag makes the next initMe start over with an empty
    // table and layer names.
    legendTable_.reset();
    isInitialised_ = false;
}

bool KVRLegend::IsPointInLegend(double X, double Y) {
    KVRTable& t = table_();
    const double r = t.Rotation();
    const double ox = t.Left(), oy = t.Top(), width = t.Width(), height = t.Height();
    // The rectangle is rebuilt from the top-left corner by stepping the width along bearing b, the
    // height along b + π/2, and the width back along b + π. The four corners go to FNINBOX3, and
    // only its low 16 bits decide inside.
    const double b = r + Pi / 2;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    MATHSLIB::calcPolarPoint(ox, oy, b, width, x1, y1, 1);
    MATHSLIB::calcPolarPoint(x1, y1, b + Pi / 2, height, x2, y2, 1);
    MATHSLIB::calcPolarPoint(x2, y2, b + Pi, width, x3, y3, 1);
    const int32_t inside = geomcalc::FNINBOX3(ox, oy, x1, y1, x2, y2, x3, y3, X, Y);
    return (inside & 0xFFFF) != 0;
}

// Reading or setting position on an unused legend creates its table through initMe.
double KVRLegend::Left() {
    initMe();
    return legendTable_->Left();
}
void KVRLegend::setLeft(double v) {
    initMe();
    legendTable_->setLeft(v);
}
double KVRLegend::Top() {
    initMe();
    return legendTable_->Top();
}
void KVRLegend::setTop(double v) {
    initMe();
    legendTable_->setTop(v);
}
double KVRLegend::Width() {
    initMe();
    return legendTable_->Width();
}
void KVRLegend::setWidth(double v) {
    initMe();
    legendTable_->setWidth(v);
}
double KVRLegend::Height() {
    initMe();
    return legendTable_->Height();
}
void KVRLegend::setHeight(double v) {
    initMe();
    legendTable_->setHeight(v);
}

int16_t KVRLegend::Feature_TypeOption() {
    initMe();
    return featureTypeOption_;
}
void KVRLegend::setFeature_TypeOption(int16_t v) {
    initMe();
    featureTypeOption_ = v;
}
int16_t KVRLegend::Feature_DisplayOption() {
    initMe();
    return featureDisplayOption_;
}
void KVRLegend::setFeature_DisplayOption(int16_t v) {
    initMe();
    featureDisplayOption_ = v;
}
int32_t KVRLegend::LegendType() {
    initMe();
    return legendType_;
}
void KVRLegend::setLegendType(int32_t v) {
    initMe();
    legendType_ = v;
}

int32_t KVRLegend::CtrlStn_Type() {
    initMe();
    return ctrlStnType_;
}
double KVRLegend::CtrlStn_MinX() {
    initMe();
    return ctrlStnMinX_;
}
double KVRLegend::CtrlStn_MinY() {
    initMe();
    return ctrlStnMinY_;
}
double KVRLegend::CtrlStn_MaxX() {
    initMe();
    return ctrlStnMaxX_;
}
double KVRLegend::CtrlStn_MaxY() {
    initMe();
    return ctrlStnMaxY_;
}
std::string KVRLegend::CtrlStn_Header() {
    initMe();
    return ctrlStnHeader_;
}
std::string KVRLegend::Contour_Header() {
    initMe();
    return contourHeader_;
}

double KVRLegend::Rotation() const {
    if (!legendTable_) kvr::rt::raise(ObjectNotSet, "Object variable or With block variable not set");
    return legendTable_->Rotation();
}

void KVRLegend::setRotation(double v) { table_().setRotation(v); }

std::string KVRLegend::saveLine() {
    using kvr::rt::CStr;
    const int32_t kind = LegendType();
    // For kind 8 at left 1, top 2, width 3, height 4 the line is 8,1,2,3,4 and then the contour
    // header. A header is itself comma-separated, so it always comes last and takes the rest of
    // the line.
    std::string line = CStr(kind) + "," + CStr(Left()) + "," + CStr(Top()) + "," + CStr(Width()) + "," +
                       CStr(Height());
    switch (kind) {
        case 4:
        case 12:
            line += "," + CStr(Feature_TypeOption()) + "," + CStr(Feature_DisplayOption());
            break;
        case 5:
            line += "," + CStr(CtrlStn_Type()) + "," + CStr(CtrlStn_MinX()) + "," + CStr(CtrlStn_MinY()) + "," +
                    CStr(CtrlStn_MaxX()) + "," + CStr(CtrlStn_MaxY()) + "," + CtrlStn_Header();
            break;
        case 8:
            line += "," + Contour_Header();
            break;
        default:
            break;
    }
    return line;
}

void KVRLegend::SaveMe(kvr::rt::SeqFile& file) { file.print(saveLine()); }
