// Whoever adds background models, played by a small window: it loads a
// second model as background into the program's list, draws it on its
// picture, turns presses and moves into a lasso (drawn in the not-XOR pen,
// erase, change, draw), picks and selects all; a text coordinate file read
// afterwards keeps the records on the model and takes their levels from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "BackgroundModelServices.h"
#include "BackgroundModelSupport.h"
#include "BoxesAndLines.h"
#include "FileParser.h"
#include "KVRBackgroundModel.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "TestSupport.h"

namespace {

// The host's plan view: a label showing the picture the model is drawn on.
class HostView final : public QLabel {
public:
    explicit HostView(KVRBackgroundModel& model) : model_(model), pic_(240, 240, 15) {
        LIB_DRAW::scaleToFit(pic_, -1, 11, -1, 11, 0);
        PlanDrawContext.viewMinX = -1, PlanDrawContext.viewMinY = -1;
        PlanDrawContext.viewMaxX = 11, PlanDrawContext.viewMaxY = 11;
        setFixedSize(240, 240);
        redraw();
    }
    void redraw() {
        pic_.Cls();
        model_.DrawMe(&pic_, 0, 0, 0, 0, -1, -1, 11, 11, false);
        show();
    }
    kvr::plan::PictureBox& picture() { return pic_; }
    QImage image() { return pic_.image().copy(); }
    void refresh() { setPixmap(QPixmap::fromImage(pic_.image())); }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            model_.manualSelect(&pic_, worldX(e), worldY(e));
        } else {
            lasso_ = {{worldX(e), worldY(e)}};
            outline();
        }
        refresh();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || lasso_.empty()) return;
        outline();  // erase, change, draw
        lasso_.push_back({worldX(e), worldY(e)});
        outline();
        refresh();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || lasso_.empty()) return;
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (auto [x, y] : lasso_) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        model_.SelectInLasso(&pic_, array(), static_cast<int32_t>(lasso_.size()), minX, maxX, minY, maxY, false);
        lasso_.clear();
        refresh();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_A) model_.selectAll(&pic_);
        refresh();
    }

private:
    double worldX(QMouseEvent* e) const {
        return pic_.ScaleLeft() + e->position().x() * pic_.ScaleWidth() / pic_.ClientWidth();
    }
    double worldY(QMouseEvent* e) const {
        return pic_.ScaleTop() + e->position().y() * pic_.ScaleHeight() / pic_.ClientHeight();
    }
    kvr::BoundedArray2<double> array() const {
        kvr::BoundedArray2<double> a(1, 2, 1, static_cast<int32_t>(lasso_.size()));
        for (size_t k = 0; k < lasso_.size(); ++k) {
            a.at(1, static_cast<int32_t>(k) + 1) = lasso_[k].first;
            a.at(2, static_cast<int32_t>(k) + 1) = lasso_[k].second;
        }
        return a;
    }
    void outline() { BoxesAndLines::drawLassoOutline(pic_, array(), static_cast<int32_t>(lasso_.size())); }

    KVRBackgroundModel& model_;
    kvr::plan::PictureBox pic_;
    std::vector<std::pair<double, double>> lasso_;
};

void mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(BackgroundModelHost, LoadsDrawsLassoSelectsAndLevelsATextFile) {
    kvr::test::TempDir dir;
    const std::string gpf = kvr::test::copyGround(dir.path());
    PlanPointStyles[1] = {0.3f, 0x00FFFF, 10};
    PlanPointStyles[2] = {0.3f, 0, 7};
    PlanPointSizes[1] = 3, PlanPointSizes[2] = 2;

    // Whoever adds background models: named, coloured, shown, loaded, listed.
    auto model = std::make_shared<KVRBackgroundModel>();
    model->setName(gpf);
    model->setColour(0x0000FF);
    model->setShowSurface(true), model->setShowTriangles(true), model->setShowPoints(true);
    model->loadModel(kvr::test::readGround(gpf));
    kvr::BackgroundModelServices::backgroundModelList().push_back(model);
    ASSERT_EQ(kvr::BackgroundModelServices::BackgroundModelCount(), 1);
    EXPECT_EQ(kvr::BackgroundModelServices::BackgroundModels(1).Name(), gpf);

    HostView view(*model);
    const QImage drawn = view.image();

    // A lasso dragged round the north-east corner (10,10) and the centre (5,5).
    auto px = [&](double x, double y) {
        return QPoint(static_cast<int>(view.picture().toPixelX(x)), static_cast<int>(view.picture().toPixelY(y)));
    };
    mouse(view, QEvent::MouseButtonPress, px(4, 4), Qt::LeftButton, Qt::LeftButton);
    for (auto [x, y] : {std::pair{10.5, 3.5}, {10.5, 10.5}, {3.5, 10.5}})
        mouse(view, QEvent::MouseMove, px(x, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(view.image(), drawn);  // the lasso on show
    mouse(view, QEvent::MouseButtonRelease, px(3.5, 10.5), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(model->numSelectedPts(), 2);
    EXPECT_EQ(model->selectedPoint(1), 3);
    EXPECT_EQ(model->selectedPoint(2), 5);
    // No outline is left: the picture is the drawing with the two marks,
    // as a fresh drawing of the model with its selection gives it.
    const QImage afterLasso = view.image();
    HostView fresh(*model);
    EXPECT_EQ(afterLasso, fresh.image());

    // A right click toggles the nearest point; "A" selects the rest.
    mouse(view, QEvent::MouseButtonPress, px(0.2, 0.1), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(model->numSelectedPts(), 3);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&view, &a);
    EXPECT_EQ(model->numSelectedPts(), 5);

    // A text coordinate file: the records on the model are kept and take
    // their missing levels from the listed model.
    kvr::test::writeBytes(dir / "levels.txt", "A,2,1,\nB,5,7.5,\nOFF,20,20,\nC,9.5,5,\n");
    FileParser parser;
    ASSERT_TRUE(parser.getFile((dir / "levels.txt").string(), 2, 3, 1));
    ASSERT_EQ(parser.NumberOfRows(), 3);
    EXPECT_EQ(parser.getValue(1, 1), "A");
    EXPECT_EQ(parser.getValue(1, 3), "C");
    auto& listed = kvr::BackgroundModelServices::BackgroundModels(1);
    // A (2,1) on surface 1: the plane through (0,0,10), (10,0,12), (5,5,15)
    // is 10 + 0.2 x + 0.8 y, so 11.2 there; 10.7 with the surface's dip.
    EXPECT_NEAR(listed.CalcLevel(2, 1, false), 11.2, 1e-9);
    EXPECT_NEAR(listed.CalcLevel(2, 1, true), 10.7, 1e-9);
    EXPECT_EQ(listed.CalcLevel(20, 20, false), -999);
}
