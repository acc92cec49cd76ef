#pragma once
// A drawing target that records what the stroke drawings draw on it: the
// two-point pixel lines (back in world units of its scale: 2000 pixels
// square, x and y from -10 to 10 unless scaled otherwise), the lines drawn
// in scale units, and the ellipses drawn through its device context (in
// pixels). A failure can be planted in the n-th pixel line, scale-unit
// line or ellipse.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"
#include "RtError.h"
#include "TestSupport.h"

namespace kvr::plan::test {

class EllipseRecordingDC final : public kvr::gdi::DeviceContext {
public:
    int GetDeviceCaps(int index) const override { return index == kvr::gdi::LOGPIXELSY ? 96 : 0; }
    struct Ellipse {
        int left, top, right, bottom;
        uint32_t colour;
        int width;
    };
    std::vector<Ellipse> ellipses;
    int calls = 0, failAt = 0;
    int32_t failWith = kvr::rt::InvalidCall;

protected:
    void drawArc(int left, int top, int right, int bottom, double, double spanDeg) override {
        if (++calls == failAt) kvr::rt::raise(failWith);
        if (spanDeg == 360) ellipses.push_back({left, top, right, bottom, penDescription().colour, penDescription().width});
    }
};

class StrokeRecorder final : public kvr::ui::DrawingSurface {
public:
    StrokeRecorder() { Scale(-10, 10, 10, -10); }
    double Width() const override { return 2000 * 15.0; }
    double Height() const override { return 2000 * 15.0; }
    int ClientWidth() const override { return 2000; }
    int ClientHeight() const override { return 2000; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return dc; }

    struct Stroke {
        double x1, y1, x2, y2;
        uint32_t colour;
        int width;
    };
    void pixelLine(int x1, int y1, int x2, int y2) override {
        if (++pixelLineCalls == failAtPixelLine) kvr::rt::raise(failWith);
        strokes.push_back({worldX(x1), worldY(y1), worldX(x2), worldY(y2), ForeColor(), DrawWidth()});
    }
    using DrawingSurface::Line;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour, bool = false, bool = false) override {
        if (++lineCalls == failAtLine) kvr::rt::raise(failWith);
        lines.push_back({x1, y1, x2, y2, colour, DrawWidth()});
    }

    double worldX(int px) const { return ScaleLeft() + px * ScaleWidth() / ClientWidth(); }
    double worldY(int py) const { return ScaleTop() + py * ScaleHeight() / ClientHeight(); }

    std::vector<Stroke> strokes;  // pixel lines, back in world units
    std::vector<Stroke> lines;    // lines in scale units
    EllipseRecordingDC dc;
    int pixelLineCalls = 0, lineCalls = 0;
    int failAtPixelLine = 0, failAtLine = 0;
    int32_t failWith = kvr::rt::InvalidCall;
};

// A failure planted in a drawing: its error number, the answer given to the
// error box (0: no box expected) and how many things are drawn after it.
struct FailureCase {
    const char* name;
    int32_t error;
    int answer;
    size_t drawn;

    // Clears what was shown and queues the answer.
    void script() const {
        kvr::test::ui().reset();
        if (answer) kvr::test::ui().queueAnswer(answer);
    }
    // One box with the title when an answer was expected, else none.
    void expectReported(const std::string& title) const {
        ASSERT_EQ(kvr::test::ui().shown().size(), answer ? 1u : 0u);
        if (answer) EXPECT_EQ(kvr::test::ui().shown()[0].title, title);
    }
};

}  // namespace kvr::plan::test
