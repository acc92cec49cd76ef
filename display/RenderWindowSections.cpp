#include "RenderWindowSections.h"

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "InteractionMode.h"
#include "MATHSLIB.h"
#include "MainWindowLink.h"
#include "RenderWindowLogic.h"

namespace RenderWindowSections {
namespace {

DXDisplay* sectionDisplay() {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d || d->doingSections == 0 || DirectXMod::CurrentMode.value != 0) return nullptr;
    return d;
}

// The ground under the pixel over every model; none when no model is hit.
bool pickGround(DXDisplay& d, float x, float y, SurveyVector& point) {
    int32_t triangle = 0;
    int modelIndex = 0;
    point = d.Pick(x, y, triangle, true, false, modelIndex);
    return triangle != 0;
}

}  // namespace

void pressStep(RenderWindowLogic& w, kvr::plan::PictureBox& picture, float x, float y) {
    DXDisplay* d = sectionDisplay();
    if (!d) return;
    SurveyVector p;
    if (d->GotSectionPt1 == 0) {
        if (!pickGround(*d, x, y, p)) return;
        d->setSectionStart(p);
        w.movingSectionStart = false;
        w.movingSectionEnd = true;
    } else if (d->GotSectionPt2 != 0) {
        if (w.movingSectionStart || w.movingSectionEnd) {
            w.movingSectionStart = w.movingSectionEnd = false;
            return;
        }
        if (!pickGround(*d, x, y, p)) return;
        const SurveyVector s = d->sectionStartSurvey(), e = d->sectionEndSurvey();
        const bool startNearer =
            MATHSLIB::calcPlanDistance(p.x, p.y, s.x, s.y) < MATHSLIB::calcPlanDistance(p.x, p.y, e.x, e.y);
        w.movingSectionStart = startNearer;
        w.movingSectionEnd = !startNearer;
    } else {
        if (!pickGround(*d, x, y, p)) return;
        d->setSectionEnd(p);
        d->CalcSectionThroughModels(picture);
        w.movingSectionStart = w.movingSectionEnd = false;
    }
}

void moveStep(RenderWindowLogic& w, kvr::plan::PictureBox& picture, int buttons, float x, float y) {
    if (buttons != 0) return;
    DXDisplay* d = sectionDisplay();
    if (!d) return;
    SurveyVector p;
    if (d->GotSectionPt1 != 0 && d->GotSectionPt2 == 0) {
        if (!pickGround(*d, x, y, p)) return;
        d->setSectionEnd(p);
        d->CalcSectionThroughModels(picture);
        w.movingSectionEnd = true;
        DirectXMod::mainWindow().setStatusMessage();
    } else if (w.movingSectionStart) {
        if (!pickGround(*d, x, y, p)) return;
        d->setSectionStart(p);
        d->CalcSectionThroughModels(picture);
    } else if (w.movingSectionEnd) {
        if (!pickGround(*d, x, y, p)) return;
        d->setSectionEnd(p);
        d->CalcSectionThroughModels(picture);
    }
}

}  // namespace RenderWindowSections
