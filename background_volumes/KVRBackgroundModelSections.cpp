// The background model's sections: along the line of a design string (the
// terrain section with its dipped section, or the crossings of the model's
// string lines) and across a corridor box (the survey points inside it in
// order along it), and the long section they leave behind.
#include <algorithm>
#include <cmath>

#include "CadFeatureCodes.h"
#include "KVRBackgroundModel.h"
#include "KVRMultiPurposeBox.h"
#include "ModelStringSection.h"
#include "RenderEngineDrawScale.h"
#include "StringTable.h"
#include "ThreeDRendStringLineSections.h"
#include "geomcalc.h"

namespace {

// Appends (x, y, z) as entry count + 1 of three flat arrays that keep entry
// 0 unused; when the count reaches the arrays' upper bound they grow to the
// count plus 100, keeping what they hold.
void appendFlat(std::vector<double>& X, std::vector<double>& Y, std::vector<double>& Z, int32_t& count, double x,
                double y, double z) {
    ++count;
    const size_t upper = X.empty() ? 0 : X.size() - 1;
    if (static_cast<size_t>(count) >= upper) {
        const size_t size = static_cast<size_t>(count) + 101;
        X.resize(size), Y.resize(size), Z.resize(size);
    }
    X[static_cast<size_t>(count)] = x;
    Y[static_cast<size_t>(count)] = y;
    Z[static_cast<size_t>(count)] = z;
}

// Whether the slot holds a string with a first element (two rows).
bool stringWithElement(int16_t slot) {
    if (slot < 0 || slot >= DesignStrings::SlotCount) return false;
    const auto& t = DesignStrings::table();
    return t.stringInUse[static_cast<size_t>(slot)] && t.horizontalElementCount[static_cast<size_t>(slot)] >= 2 &&
           t.horizontal.upper() >= 2;
}

}  // namespace

void KVRBackgroundModel::sectionModel(int16_t stringnum, kvr::PagedArray<double>& SecX, kvr::PagedArray<double>& SecY,
                                      kvr::PagedArray<double>& SecZ, int32_t& numSecs, std::vector<double>& lineX,
                                      std::vector<double>& lineY, std::vector<double>& lineZ,
                                      std::vector<std::string>& lineSecLabels, int32_t& numLineSecs, bool dolines,
                                      std::vector<double>& dipSecX, std::vector<double>& dipSecY,
                                      std::vector<double>& dipSecZ, int32_t& numDipSecs, bool justLines,
                                      KVRMultiPurposeBox* sectionBox) {
    SecX.redim(0), SecY.redim(0), SecZ.redim(0);
    numSecs = 0;
    if (sectionBox) {
        boxSection(*sectionBox, SecX, SecY, SecZ, numSecs);
        keepLongSection(SecX.data(), SecY.data(), SecZ.data(), numSecs);
        return;
    }
    bool terrain = false;
    if (!justLines && triangleCount_ > 0) {
        terrain = true;
        if (stringnum >= 0 && stringnum < DesignStrings::SlotCount)
            ModelStringSection::longSection(stringnum, m_.X, m_.Y, m_.Z, m_.EdTri, m_.EdAdj, m_.EdCon, pointCount_,
                                            triangleCount_, SecX, SecY, SecZ, numSecs);
        if (numSecs > 0) dippedSection(SecX, SecY, SecZ, numSecs, dipSecX, dipSecY, dipSecZ, numDipSecs);
    }
    bool lines = false;
    if (!terrain && dolines) {
        lines = true;
        stringLineSection(stringnum, lineX, lineY, lineZ, lineSecLabels, numLineSecs);
    }
    if (numSecs != 0)
        keepLongSection(SecX.data(), SecY.data(), SecZ.data(), numSecs);
    else if (lines)
        keepLongSection(lineX.data(), lineY.data(), lineZ.data(), numLineSecs);
    else
        keepLongSection(nullptr, nullptr, nullptr, 0);  // nothing was taken: an empty section
}

void KVRBackgroundModel::dippedSection(const kvr::PagedArray<double>& SecX, const kvr::PagedArray<double>& SecY,
                                       const kvr::PagedArray<double>& SecZ, int32_t numSecs,
                                       std::vector<double>& dipSecX, std::vector<double>& dipSecY,
                                       std::vector<double>& dipSecZ, int32_t& numDipSecs) const {
    const size_t size = 2 * static_cast<size_t>(numSecs) + 1;
    dipSecX.assign(size, 0.0), dipSecY.assign(size, 0.0), dipSecZ.assign(size, 0.0);
    if (numDipSecs < 0) numDipSecs = 0;
    auto dipAt = [&](double x, double y, double& dip) {
        const int32_t t = GetTriangle(x, y);
        if (t < 1) return false;
        dip = GetLayerDip(getTriangleLayer(t));
        return true;
    };
    double dip = 0;
    if (numSecs > 1) dipAt(SecX[1], SecY[1], dip);
    for (int32_t i = 1; i <= numSecs; ++i) {
        appendFlat(dipSecX, dipSecY, dipSecZ, numDipSecs, SecX[i], SecY[i], SecZ[i] - dip);
        if (i == numSecs) break;
        double next = 0;
        if (dipAt((SecX[i] + SecX[i + 1]) / 2, (SecY[i] + SecY[i + 1]) / 2, next) && next != dip) {
            appendFlat(dipSecX, dipSecY, dipSecZ, numDipSecs, SecX[i], SecY[i], SecZ[i] - next);
            dip = next;
        }
    }
}

void KVRBackgroundModel::stringLineSection(int16_t stringnum, std::vector<double>& lineX, std::vector<double>& lineY,
                                           std::vector<double>& lineZ, std::vector<std::string>& lineSecLabels,
                                           int32_t& numLineSecs) const {
    lineX.assign(101, 0.0), lineY.assign(101, 0.0), lineZ.assign(101, 0.0);
    lineSecLabels.assign(101, std::string());
    numLineSecs = 0;
    // A slot without a string of one element at least has no line to cross.
    if (!stringWithElement(stringnum)) return;
    const auto& h = DesignStrings::table().horizontal;
    const double e1 = h.eOrigin(stringnum, 1), n1 = h.nOrigin(stringnum, 1);
    const double e2 = h.eOrigin(stringnum, 2), n2 = h.nOrigin(stringnum, 2);
    const Lib_CADLayers::EntityTable* entities = cad_.entities && *cad_.entities ? &**cad_.entities : nullptr;
    ThreeDRend::StringLineModel model{m_.X,           m_.Y,      m_.Z,          pointCount_, lineItems_,
                                      lineItemCount_, lineDefs_, lineDefCount_, {},          {}};
    // A line coded from CAD data finds its definition through the model's
    // own entity table.
    model.cadLineIndex = [&](feature_Render::LineFeatureItem& item) {
        return Lib_DWGImport::Return_LineIndex(lineDefs_, item, entities);
    };
    // Ordinary lines and break lines of kind 1 (kind 4 always).
    const ThreeDRend::StringLineSelection selection{true, true, false};
    std::vector<ThreeDRend::StringLineHit> hits;
    ThreeDRend::takeSections(e1, n1, e2, n2, model, selection, hits);
    for (const auto& hit : hits) {
        appendFlat(lineX, lineY, lineZ, numLineSecs, hit.x, hit.y, hit.z);
        if (lineSecLabels.size() < lineX.size()) lineSecLabels.resize(lineX.size());
        lineSecLabels[static_cast<size_t>(numLineSecs)] = hit.label;
    }
}

void KVRBackgroundModel::boxSection(KVRMultiPurposeBox& box, kvr::PagedArray<double>& SecX,
                                    kvr::PagedArray<double>& SecY, kvr::PagedArray<double>& SecZ, int32_t& numSecs) {
    const int32_t page = kvr::pageOf(std::max(pointCount_, 0));
    SecX.redim(page), SecY.redim(page), SecZ.redim(page);
    const double x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2, x3 = box.X3, y3 = box.Y3, x4 = box.X4,
                 y4 = box.Y4;
    int32_t n = 0;
    for (int32_t a = 1; a <= pointCount_; ++a) {
        const double x = m_.X[a], y = m_.Y[a];
        if (!geomcalc::FNINBOX3(x1, y1, x3, y3, x4, y4, x2, y2, x, y)) continue;
        ++n;
        SecX[n] = x;
        SecY[n] = y;
        SecZ[n] = m_.Z[a];
    }
    numSecs = n;
    // The points carry no labels into the section.
    kvr::PagedArray<std::string> labels(kvr::pageOf(n));
    RenderEngine::SortPointsAlongBox(box, SecX, SecY, SecZ, labels, n);
}

void KVRBackgroundModel::keepLongSection(const double* x, const double* y, const double* z, int32_t n) {
    if (n < 0 || !x) n = 0;
    if (n > 0) {
        longSectionX_.ensureElement(n), longSectionY_.ensureElement(n), longSectionZ_.ensureElement(n);
        std::copy(x + 1, x + 1 + n, longSectionX_.data() + 1);
        std::copy(y + 1, y + 1 + n, longSectionY_.data() + 1);
        std::copy(z + 1, z + 1 + n, longSectionZ_.data() + 1);
    }
    numLongSecPts_ = n;
}
