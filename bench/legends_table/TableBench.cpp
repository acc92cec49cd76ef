// A table of 2,000 rows by 8 columns with texts and back colours drawn into
// a 4,000 x 3,000 picture, against a baseline that draws the same lines,
// triangles and texts with QPainter directly.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "KVRTable.h"
#include "PictureBox.h"

namespace {

// The table's rows and columns and the picture's size in pixels.
struct Size {
    int rows, cols, width, height;
};

// Tiny runs shrink the table to 20 rows and the picture to 400 by 300.
Size size() {
    const bool tiny = kvr::bench::tiny();
    return tiny ? Size{20, 8, 400, 300} : Size{2000, 8, 4000, 3000};
}

// World: 400 units across, 300 down; the table fills most of it.
constexpr double WorldW = 400, WorldH = 300, Left = 10, Top = 290, TableW = 380, TableH = 280;

// Columns are equal: 380 / 8 = 47.5 world units each. Rows and columns of cells are counted from
// 1.
void fill(KVRTable& t, const Size& s) {
    t.InitTable(Left, Top, 0, TableH, TableW, static_cast<int16_t>(s.rows), false, 0, false, 0);
    for (int c = 0; c < s.cols; ++c) t.AddColumn(TableW / s.cols);
    for (int r = 1; r <= s.rows; ++r)
        for (int c = 1; c <= s.cols; ++c) {
            t.AddTextToCell("R" + std::to_string(r) + "C" + std::to_string(c), 0, static_cast<int16_t>(r),
                            static_cast<int16_t>(c), 0);
            // The back colour varies with the row modulo 64.
            t.SetCellBackColour(static_cast<int16_t>(r), static_cast<int16_t>(c), 0x3060C0 + r % 64, -1);
        }
}

void BM_TableDrawMe(benchmark::State& state) {
    const Size s = size();
    KVRTable t;
    fill(t, s);
    kvr::plan::PictureBox pic(s.width, s.height);
    // Maps world x 0..400 and y 300..0 across the picture, so y grows upward, as in the baseline's
    // Y below.
    pic.Scale(0, WorldH, WorldW, 0);
    for (auto _ : state) {
        t.DrawMe(pic);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
}
BENCHMARK(BM_TableDrawMe)->Unit(benchmark::kMillisecond);

void BM_PlainPainterBaseline(benchmark::State& state) {
    const Size s = size();
    QImage img(s.width, s.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Pixels per world unit: 4000 / 400 = 10 across and 3000 / 300 = 10 down.
    const double px = s.width / WorldW, py = s.height / WorldH;
    auto X = [&](double x) { return x * px; };
    // Flips y: world 290 becomes (300 − 290) × 10 = 100 pixels from the top.
    auto Y = [&](double y) { return (WorldH - y) * py; };
    const double rowH = TableH / s.rows, colW = TableW / s.cols;
    // At full size, rowH = 280 / 2000 = 0.14, so textPixels = 0.14 / 4 × 10 = 0.35. That is below
    // 2, so no texts are drawn. Tiny runs give 14 / 4 × 1 = 3.5, so they are drawn.
    const double textPixels = rowH / 4 * py;
    for (auto _ : state) {
        // A new painter on the same image each iteration; the image is not cleared between rounds.
        QPainter p(&img);
        p.setPen(Qt::black);
        // Outline, row lines and column lines.
        p.drawLine(QLineF(X(Left), Y(Top), X(Left + TableW), Y(Top)));
        p.drawLine(QLineF(X(Left + TableW), Y(Top), X(Left + TableW), Y(Top - TableH)));
        p.drawLine(QLineF(X(Left + TableW), Y(Top - TableH), X(Left), Y(Top - TableH)));
        p.drawLine(QLineF(X(Left), Y(Top - TableH), X(Left), Y(Top)));
        for (int r = 1; r < s.rows; ++r) p.drawLine(QLineF(X(Left), Y(Top - r * rowH), X(Left + TableW), Y(Top - r * rowH)));
        for (int c = 1; c < s.cols; ++c)
            p.drawLine(QLineF(X(Left + c * colW), Y(Top), X(Left + c * colW), Y(Top - TableH)));
        // Texts where they are at least two pixels high, as the table draws them.
        if (textPixels >= 2) {
            QFont f = p.font();
            f.setPixelSize(std::max(1, static_cast<int>(textPixels)));
            p.setFont(f);
            for (int r = 1; r <= s.rows; ++r)
                for (int c = 1; c <= s.cols; ++c)
                    p.drawText(QPointF(X(Left + (c - 1) * colW + 0.5), Y(Top - (r - 1) * rowH - rowH / 8)),
                               QString::fromStdString("R" + std::to_string(r) + "C" + std::to_string(c)));
        }
        // Back colours as two triangles a cell, inset by a tenth of the diagonal.
        p.setPen(Qt::NoPen);
        // The inset along each axis: a tenth of the cell diagonal, split equally between x and y.
        const double d = std::hypot(colW, rowH) / 10 / std::sqrt(2.0);
        for (int r = 1; r <= s.rows; ++r) {
            p.setBrush(QColor(0xC0, 0x60, 0x30 + r % 64));
            for (int c = 1; c <= s.cols; ++c) {
                const double x0 = Left + (c - 1) * colW, y0 = Top - (r - 1) * rowH;
                const QPointF p1(X(x0 + d), Y(y0 - d)), p2(X(x0 + colW - d), Y(y0 - d)),
                    p3(X(x0 + colW - d), Y(y0 - rowH + d)), p4(X(x0 + d), Y(y0 - rowH + d));
                // The two triangles share the p1–p3 diagonal and together cover the inset
                // rectangle.
                p.drawPolygon(QPolygonF({p1, p2, p3}));
                p.drawPolygon(QPolygonF({p3, p4, p1}));
            }
        }
        // Ends painting so all drawing is finished before the image bits are used.
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PlainPainterBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is created so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
