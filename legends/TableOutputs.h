/*
 * Declares the three TableOutput implementations that KVRTable's passes draw through: one over a
 * picture surface, one over the printer and one over the DXF writers. kind() is how the passes
 * tell them apart, including erasing from drawing on a picture. picture() gives the surface to the
 * passes that read its back or fore colour. Every implementation overrides the same primitives, so
 * a pass makes the same calls whatever the output, and each output ignores the arguments it has no
 * use for.
 */
#pragma once
// The table's outputs: a picture scaled in world units (drawing, or erasing
// in its back colour), the printer at the plan scale and origin of
// PlanDrawContext, and the DXF writers, which write nothing.
#include <string>
#include <vector>

#include "KVRTable.h"

namespace kvr::legends {

class PictureOutput final : public TableOutput {
public:
    // The surface is held by reference and must outlive the output. erase selects Kind::Erase,
    // under which the passes draw everything in the surface's back colour.
    PictureOutput(kvr::ui::DrawingSurface& picture, bool erase) : picture_(picture), erase_(erase) {}
    Kind kind() const override { return erase_ ? Kind::Erase : Kind::Screen; }
    // PrinterOutput and DxfOutput do not override this. DrawCellTexts, DrawCellFeatures and every
    // erase colour read the surface through it.
    kvr::ui::DrawingSurface* picture() override { return &picture_; }
    void gridLine(Pt a, Pt b, double, const std::string&) override;
    void cellText(Pt anchor, const std::string& text, float height, float rotation, float wrapWidth,
                  float maxHeight, float minSize, uint32_t colour) override;
    void backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t, const std::string&) override;
    void rampStripe(Pt a, Pt b, uint32_t colour, bool, bool, Pt, Pt, const std::string&) override;
    void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode, uint32_t colour,
                      float rotation, const std::string&) override;
    void standardShape(int16_t marker, double size, uint32_t colour, Pt at) override;
    void sampleMarker(int16_t style, float pointSize, float thickness, uint32_t colour, int32_t, Pt at,
                      const std::string&) override;
    void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness, const std::string&,
                    const std::string&) override;

private:
    kvr::ui::DrawingSurface& picture_;
    bool erase_;
};

class PrinterOutput final : public TableOutput {
public:
    // Holds no state of its own: positions go through the RenderEngine transform, and scales come
    // from PlanDrawContext on each call.
    Kind kind() const override { return Kind::Printer; }
    void gridLine(Pt a, Pt b, double, const std::string&) override;
    void cellText(Pt anchor, const std::string& text, float height, float rotation, float wrapWidth,
                  float maxHeight, float minSize, uint32_t colour) override;
    void backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t, const std::string&) override;
    void rampStripe(Pt a, Pt b, uint32_t colour, bool box, bool secondLine, Pt a2, Pt b2,
                    const std::string&) override;
    void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode, uint32_t colour,
                      float rotation, const std::string&) override;
    void standardShape(int16_t marker, double size, uint32_t colour, Pt at) override;
    void sampleMarker(int16_t style, float pointSize, float thickness, uint32_t colour, int32_t, Pt at,
                      const std::string&) override;
    void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness, const std::string&,
                    const std::string&) override;
};

// Hands every call to the DXF writers and records their names; the writers
// write nothing.
class DxfOutput final : public TableOutput {
public:
    // The file number, handle and version are the caller's own variables, held by reference, so
    // they must outlive the output.
    DxfOutput(int32_t& dxfopen, int32_t& handle, int32_t& ver) : dxfopen_(dxfopen), handle_(handle), ver_(ver) {}
    Kind kind() const override { return Kind::Dxf; }
    void gridLine(Pt a, Pt b, double lineValue, const std::string& layer) override;
    // Texts are not written to DXF, and DrawCellTexts skips this call for Kind::Dxf anyway.
    void cellText(Pt, const std::string&, float, float, float, float, float, uint32_t) override {}
    void backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t dxfColourIndex,
                      const std::string& layer) override;
    void rampStripe(Pt a, Pt b, uint32_t colour, bool, bool, Pt, Pt, const std::string& layer) override;
    void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode, uint32_t colour,
                      float rotation, const std::string& layer) override;
    // Standard shapes are not written to DXF.
    void standardShape(int16_t, double, uint32_t, Pt) override {}
    void sampleMarker(int16_t style, float pointSize, float thickness, uint32_t, int32_t rawColour, Pt at,
                      const std::string& layer) override;
    void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness, const std::string& dxfLinetype,
                    const std::string& layer) override;
    // The names of the writer calls made so far, in order, some with a layer, linetype or colour
    // appended.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    int32_t& dxfopen_;
    int32_t& handle_;
    int32_t& ver_;
    // Only ever appended to; nothing in this class clears it.
    std::vector<std::string> calls_;
};

}  // namespace kvr::legends
