#pragma once
// The Raster Manager window: one picture file in a square view with a
// thumbnail beside it, zoom, pan, the cursor read-out and the two-point
// rectification. Its logic is raster::RasterManager; the window holds the
// controls, forwards their events and shows the logic's images and texts.
//
// A caller sets Raster::RasterOpenFileName, creates the window (which loads
// the picture; ImageCorrupt() then tells whether it could not be shown),
// optionally sets Scale_Mode, Parent_Form and EdittingKVRImage, and shows it
// modally. OK and Cancel hide it; kvr::DialogOK and the Raster module's
// results tell the outcome.
#include <QDialog>
#include <QWidget>
#include <array>

#include "RasterManager.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QAction;
class QPushButton;
class QRadioButton;

namespace raster {

class frmRaster;

// The view: shows the logic's view image and hands the mouse to the window.
class RasterViewWidget final : public QWidget {
public:
    RasterViewWidget(frmRaster* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    frmRaster* form_;
};

class frmRaster final : public QDialog {
    Q_OBJECT
public:
    explicit frmRaster(QWidget* parent = nullptr);
    ~frmRaster() override;

    bool ImageCorrupt() const { return logic_.ImageCorrupt(); }
    int32_t Scale_Mode() const { return logic_.Scale_Mode(); }
    void setScale_Mode(int32_t mode) { logic_.setScale_Mode(mode); }
    void setParent_Form(RasterImageOwner* owner) { logic_.setParent_Form(owner); }
    void setEdittingKVRImage(bool editing) { logic_.setEdittingKVRImage(editing); }

    RasterManager& logic() { return logic_; }
    // File > Open: the program's file chooser, starting in the job's folder.
    void mnuFileOpen_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    // Shows the logic's images and texts.
    void sync();

    QPushButton *cmdZoomExtents, *cmdPan, *cmdZoom, *cmdDragZoom;
    QLabel *Label3, *lblMode, *lblH, *lblHorizontal, *lblV, *lblVertical;
    RasterViewWidget* picRaster;
    QLabel* picSmall;
    QLabel *lblLeft, *lblRight, *lblHEqualToLow, *lblHEqualToHigh;
    QLabel *lblTop, *lblBottom, *lblVEqualToLow, *lblVEqualToHigh;
    QGroupBox *Frame1, *fraRectify, *Frame3, *Frame2;
    QRadioButton *optSelectOnScreen, *optRectify;
    QLabel *Label11, *Label12, *Label13, *Label4, *Label5, *lblX1, *lblY1;
    QLabel *Label14, *Label15, *Label16, *Label7, *Label9, *lblX2, *lblY2;
    QPushButton *cmdP1, *cmdP2, *cmdRefresh;
    QLineEdit *txtE1, *txtN1, *txtE2, *txtN2;
    QPushButton *cmdOK, *cmdCancel;
    QMenuBar* menuBar;
    QAction* mnuFileOpen;

    // The filter File > Open offers.
    static constexpr const char* OpenFilter =
        "Image files|*.bmp;*.gif;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|GIFs (*.gif)|*.gif|JPEGs (*.jpg)|*.jpg;*.jpeg";

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::array<std::string, 4> coordinateTexts() const;
    void enableRectifyControls(bool enabled);
    void positionEdgeLabels();
    RasterManager logic_;
    std::array<QLineEdit*, 4> boxes_{};
};

}  // namespace raster
