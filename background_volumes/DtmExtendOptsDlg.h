#pragma once
// "Point Beyond Model Boundary": the modal dialog a volume run shows for a
// point that has no level on the second model. It shows the point against
// that model in plan and in section (BoundaryViews), offers six ways on and
// hands the choice back through its Tag: the option number as text, with a
// leading blank when a letter key chose it. The caller reads the level label
// of the chosen option, the slope entered (the Tag of NewLevelLabel[2]),
// "Use selected option for all future points", the model list and "Apply
// Dip". The dialog hides itself after a choice and keeps its state from one
// point to the next.
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "BoundaryViews.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolBar;
namespace kvr::ui {
class SpreadGrid;
}

namespace kvr::volumes {

// A picture box on screen, handing the mouse on in the picture's user scale.
class PictureView final : public QWidget {
    Q_OBJECT
public:
    PictureView(kvr::plan::PictureBox& picture, QWidget* parent);
    kvr::plan::PictureBox& picture() { return picture_; }
    // The user-scale point of a pixel.
    QPointF toUser(QPointF pixel) const;

signals:
    void mousePressed(Qt::MouseButton button, double x, double y);
    void mouseMoved(Qt::MouseButtons buttons, double x, double y);
    void mouseReleased(Qt::MouseButton button, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    kvr::plan::PictureBox& picture_;
};

}  // namespace kvr::volumes

class DtmExtendOptsDlg final : public QDialog {
    Q_OBJECT
public:
    explicit DtmExtendOptsDlg(QWidget* parent = nullptr);
    ~DtmExtendOptsDlg() override;

    // The letters that choose options 0 to 5 from the keyboard: the
    // underlined letters of the buttons' captions.
    static constexpr const char* OptionLetters = "itsnmc";

    // Returns the redraw flag and clears it (nothing sets it).
    bool Redraw();
    double minX() const { return views_->minX; }
    void setMinX(double v) { views_->minX = v; }
    double maxX() const { return views_->maxX; }
    void setMaxX(double v) { views_->maxX = v; }
    double minY() const { return views_->minY; }
    void setMinY(double v) { views_->minY = v; }
    double maxY() const { return views_->maxY; }
    void setMaxY(double v) { views_->maxY = v; }
    void PassInModel(const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                     const kvr::FlatArray<double>& z, int32_t numcoords, const kvr::FlatArray3<int32_t>& tri,
                     const kvr::FlatArray3<int32_t>& adj, const kvr::FlatArray<int16_t>& Con, int32_t NumTris,
                     double tx, double ty, double tz, double TX2, double TY2, double TX3, double TY3, uint32_t col);
    // Selects entry v of the model list when there is one; else nothing.
    void setMissingLevelModel(int v);

    // The dialog's Tag and the level labels' Tags.
    std::string Tag;
    std::array<std::string, 6> NewLevelLabelTag;
    std::string ViewSnapShotTag;

    // Called after the model button has raised Editobservations'
    // existingGround, before the dialog looks at the background model count:
    // whatever provides a further background model hooks in here.
    std::function<void()> onExistingGround;

    QToolBar* Toolbar;
    QAction* windowButton;
    QAction* realtimeButton;
    QAction* panButton;
    QAction* allButton;
    kvr::volumes::PictureView* SnapShot;
    kvr::volumes::PictureView* sectionPic;
    QWidget* Picture1;
    QLabel* xlabel;
    QLabel* ylabel;
    QLabel* zlabel;
    kvr::ui::SpreadGrid* grid;
    QFrame* Frame1;
    QLabel* Image1;
    QLabel* MissingPointLabel;
    QFrame* Line1;
    QCheckBox* UseAllTheTime;
    QLabel* Label1;
    QComboBox* modelList;
    QPushButton* modelButton;
    QCheckBox* dipCheck;
    std::array<QPushButton*, 7> ExtOptButton;
    std::array<QLabel*, 6> NewLevelLabel;
    QPushButton* ViewSnapShot;

    kvr::volumes::BoundaryViews& views() { return *views_; }
    kvr::volumes::BoundaryViews::Mode mode() const;
    double nearX = 0, nearY = 0, nearLevel = 0;

    // The options: what a button press and its letter key both run.
    void optionPressed(int k, bool byKey = false);
    void fillModelList();
    void modelButtonPressed();
    void viewSnapShotPressed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void choose(int k, bool byKey);
    void snapPressed(Qt::MouseButton button, double x, double y);
    void snapMoved(Qt::MouseButtons buttons, double x, double y);
    void snapReleased(Qt::MouseButton button, double x, double y);
    void showPoint(int32_t n);
    void refreshPictures();
    void watchKeys(QWidget* w);

    std::unique_ptr<kvr::volumes::BoundaryViews> views_;
    bool redrawFlag_ = false;
};
