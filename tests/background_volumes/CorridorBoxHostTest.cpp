// The plan view that drives the corridor box and the background model's
// sections, played by a small window: it forwards left drags (create, then
// edges, sides, corners or the whole box), right drags (turn) and pointer
// moves to the box, shows the pointer the box asks for, and takes the
// model's section across the box or along a design string in its slot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "BackgroundModelSupport.h"
#include "KVRBackgroundModel.h"
#include "KVRMultiPurposeBox.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "STRINGs.h"
#include "TestSupport.h"

namespace {

struct SectionArrays {
    kvr::PagedArray<double> X, Y, Z;
    int32_t n = 0;
    std::vector<double> lineX, lineY, lineZ;
    std::vector<std::string> labels;
    int32_t numLines = 0;
    std::vector<double> dipX, dipY, dipZ;
    int32_t numDips = 0;
};

Qt::CursorShape cursorOf(int pointer) {
    switch (pointer) {
        case KVRMultiPurposeBox::NorthEastSouthWest: return Qt::SizeBDiagCursor;
        case KVRMultiPurposeBox::NorthSouth: return Qt::SizeVerCursor;
        case KVRMultiPurposeBox::NorthWestSouthEast: return Qt::SizeFDiagCursor;
        case KVRMultiPurposeBox::WestEast: return Qt::SizeHorCursor;
        case KVRMultiPurposeBox::FourWay: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

// The plan view: the model drawn on a picture shown in a label, the box
// drawn over it by the box itself.
class BoxView final : public QLabel {
public:
    BoxView(KVRBackgroundModel& model, double radius) : model_(model), radius_(radius), pic_(240, 240, 15) {
        LIB_DRAW::scaleToFit(pic_, -1, 11, -1, 11, 0);
        PlanDrawContext.viewMinX = -1, PlanDrawContext.viewMinY = -1;
        PlanDrawContext.viewMaxX = 11, PlanDrawContext.viewMaxY = 11;
        setFixedSize(240, 240);
        setMouseTracking(true);
        model_.DrawMe(&pic_, 0, 0, 0, 0, -1, -1, 11, 11, false);
        refresh();
        show();
    }
    KVRMultiPurposeBox& box() { return box_; }
    kvr::plan::PictureBox& picture() { return pic_; }
    QImage image() { return pic_.image().copy(); }
    // The section across the box, and along the string in a slot.
    SectionArrays acrossBox() { return take(0, &box_); }
    SectionArrays alongString(int16_t slot) { return take(slot, nullptr); }
    void closeBox() {
        box_.tearDown(pic_, radius_);
        refresh();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        box_.mouseDown(pic_, buttonOf(e->button()), worldX(e), worldY(e));
        refresh();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const int16_t button = e->buttons() & Qt::LeftButton ? 1 : e->buttons() & Qt::RightButton ? 2 : 0;
        box_.mouseMove(pic_, button, worldX(e), worldY(e), radius_);
        if (button == 0) setCursor(cursorOf(pic_.MousePointer()));
        refresh();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        box_.mouseUp(pic_, buttonOf(e->button()), worldX(e), worldY(e));
        refresh();
    }

private:
    static int16_t buttonOf(Qt::MouseButton b) {
        return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
    }
    double worldX(QMouseEvent* e) const {
        return pic_.ScaleLeft() + e->position().x() * pic_.ScaleWidth() / pic_.ClientWidth();
    }
    double worldY(QMouseEvent* e) const {
        return pic_.ScaleTop() + e->position().y() * pic_.ScaleHeight() / pic_.ClientHeight();
    }
    void refresh() { setPixmap(QPixmap::fromImage(pic_.image())); }
    SectionArrays take(int16_t slot, KVRMultiPurposeBox* box) {
        SectionArrays s;
        model_.sectionModel(slot, s.X, s.Y, s.Z, s.n, s.lineX, s.lineY, s.lineZ, s.labels, s.numLines, true, s.dipX,
                            s.dipY, s.dipZ, s.numDips, false, box);
        return s;
    }

    KVRBackgroundModel& model_;
    double radius_;
    kvr::plan::PictureBox pic_;
    KVRMultiPurposeBox box_;
};

void mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

struct Driver {
    BoxView& view;
    QPoint px(double x, double y) {
        return QPoint(static_cast<int>(std::lround(view.picture().toPixelX(x))),
                      static_cast<int>(std::lround(view.picture().toPixelY(y))));
    }
    void drag(Qt::MouseButton button, std::initializer_list<std::pair<double, double>> path) {
        auto it = path.begin();
        mouse(view, QEvent::MouseButtonPress, px(it->first, it->second), button, button);
        for (++it; it != path.end(); ++it) mouse(view, QEvent::MouseMove, px(it->first, it->second), Qt::NoButton, button);
        const auto last = *(path.end() - 1);
        mouse(view, QEvent::MouseButtonRelease, px(last.first, last.second), button, Qt::NoButton);
    }
    void hover(double x, double y) { mouse(view, QEvent::MouseMove, px(x, y), Qt::NoButton, Qt::NoButton); }
};

std::vector<std::pair<double, double>> points(const SectionArrays& s) {
    std::vector<std::pair<double, double>> p;
    for (int32_t i = 1; i <= s.n; ++i) p.push_back({s.X[i], s.Y[i]});
    return p;
}

using Points = std::vector<std::pair<double, double>>;

TEST(CorridorBoxHost, DragsABoxAcrossTheModelReshapesTurnsAndSectionsIt) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path());
    PlanPointStyles[2] = {0.3f, 0, 7};
    PlanPointSizes[2] = 2;
    KVRBackgroundModel model;
    model.setName(gpf);
    model.setShowTriangles(true), model.setShowPoints(true);
    model.loadModel(kvr::test::readGround(gpf));

    BoxView view(model, 0);
    Driver d{view};
    const QImage drawn = view.image();

    // Dragged out from (-1, 4) to (11, 6): only the tree (5, 5) lies inside.
    d.drag(Qt::LeftButton, {{-1, 4}, {5, 5}, {11, 6}});
    EXPECT_NE(view.image(), drawn);
    EXPECT_EQ(points(view.acrossBox()), (Points{{5, 5}}));

    // The pointer over the top side asks for the north-south arrows, over
    // the end edge for the west-east ones, inside for the four-way ones.
    d.hover(5, 6);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeVerCursor);
    d.hover(11, 5);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeHorCursor);
    d.hover(4, 5);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
    d.hover(5, 9);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);

    // The top side stretched north to 11: the fence points join, in order
    // along the box (eastwards from its start edge).
    d.drag(Qt::LeftButton, {{5, 6}, {5, 8}, {5, 11}});
    EXPECT_NEAR(view.box().Y2, 11, 1e-9);
    SectionArrays s = view.acrossBox();
    EXPECT_EQ(points(s), (Points{{0, 10}, {5, 5}, {10, 10}}));
    EXPECT_EQ(s.Z[1], 12);
    EXPECT_EQ(model.NumLongSecPts(), 3);

    // The start edge dragged out west (the box was dragged out towards the
    // north-east, so corners 1 and 3 lie on its right), the whole box moved
    // south by 1.5: the kerb stays out, the fence leaves.
    d.drag(Qt::LeftButton, {{-1, 7.5}, {-2, 7.5}});
    EXPECT_NEAR(view.box().X1, -2, 1e-9);
    EXPECT_NEAR(view.box().Y1, 4, 1e-9);
    d.drag(Qt::LeftButton, {{3, 8}, {3, 6.5}});
    EXPECT_NEAR(view.box().startX(), -2, 1e-9);
    EXPECT_EQ(points(view.acrossBox()), (Points{{5, 5}}));

    // Turned a quarter clockwise about corner 1 (-2, 2.5), the pointer going
    // from (4, 6) to (1.5, -3.5): the box now runs south from its start edge
    // and holds the kerb's first point.
    const double cx = view.box().X1, cy = view.box().Y1;
    EXPECT_NEAR(cx, -2, 1e-9);
    EXPECT_NEAR(cy, 2.5, 1e-9);
    d.drag(Qt::RightButton, {{4, 6}, {cx + 3.5, cy - 6}});
    EXPECT_NEAR(view.box().Rotation(), 3.14159265358979, 1e-9);
    EXPECT_EQ(points(view.acrossBox()), (Points{{0, 0}}));

    // Taken down, the picture is the model's drawing again.
    view.closeBox();
    EXPECT_EQ(view.image(), drawn);
}

TEST(CorridorBoxHost, TakesTheDippedSectionAlongADesignString) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path());
    KVRBackgroundModel model;
    model.setName(gpf);
    model.loadModel(kvr::test::readGround(gpf));
    BoxView view(model, 0);
    int slot = -1;
    ASSERT_TRUE(STRINGs::createStringFromPoints(1, 2, 11, 2, slot, 0, false, 0));
    const SectionArrays s = view.alongString(static_cast<int16_t>(slot));
    STRINGs::clearString(slot);
    ASSERT_EQ(s.n, 4);
    ASSERT_EQ(s.numDips, 5);
    const double want[5][3] = {{1, 2, 10.0}, {2, 2, 10.8}, {2, 2, 11.5}, {8, 2, 12.7}, {10, 2, 11.9}};
    for (size_t i = 1; i <= 5; ++i) {
        EXPECT_NEAR(s.dipX[i], want[i - 1][0], 1e-9);
        EXPECT_NEAR(s.dipY[i], want[i - 1][1], 1e-9);
        EXPECT_NEAR(s.dipZ[i], want[i - 1][2], 1e-9);
    }
    EXPECT_EQ(model.NumLongSecPts(), 4);
}

TEST(CorridorBoxHost, AnArcCentreLineDrawsAndComesAwayCleanly) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path());
    KVRBackgroundModel model;
    model.setName(gpf);
    model.setShowTriangles(true);
    model.loadModel(kvr::test::readGround(gpf));
    BoxView view(model, 9);
    Driver d{view};
    const QImage drawn = view.image();
    d.drag(Qt::LeftButton, {{1, 2}, {9, 6}});
    d.drag(Qt::LeftButton, {{5, 4}, {6, 5}});
    d.drag(Qt::RightButton, {{6, 5}, {6, 7}});
    EXPECT_NE(view.image(), drawn);
    view.closeBox();
    EXPECT_EQ(view.image(), drawn);
}

}  // namespace
