#pragma once
// The Edit Raster Image window: pick one of the placed raster images and
// type its insertion point, display width, display height and rotation. A
// typed value is applied to the image when its box loses the focus, and the
// image is redrawn on its surface at once; width and height keep the
// proportion of the picture file. Cancel puts every image's placement back
// as it was when the window loaded. The Edit menu's items hand their
// operation numbers to Editobservations.RBPopup and change nothing here.
//
// A caller sets ImageIndex, shows the window and, once it has hidden itself,
// reads OK and ChangesMade.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "RasterPictureBox.h"
#include "RasterPlacement.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace raster {

class frmEditRaster final : public QDialog {
    Q_OBJECT
public:
    explicit frmEditRaster(QWidget* parent = nullptr);
    ~frmEditRaster() override;

    bool OK() const { return ok_; }
    void setImageIndex(int16_t index) { imageIndex_ = index; }
    // Fills the five boxes from that slot of Raster::RasterImages; false
    // for no image there.
    bool UpdateControls(int16_t& intImageIndex);
    bool ChangesMade() const { return changesMade_; }
    // Told after images were drawn again on their surface (the owner repaints).
    std::function<void()> Redrawn;

    // The operation number the last Edit item handed to RBPopup (0 none yet).
    int32_t lastOperation() const { return lastOperation_; }
    // The selected slot, 0 for none.
    int selectedSlot() const;
    // The proportion that width and height are kept in.
    double heightWidthRatio() const { return ratio_; }
    void cmdOK_Click();
    void cmdCancel_Click();
    // Applies a box (EditField number) to the selected image.
    void UpdateImage(int field);

    QLabel *Label7, *Label6, *Label5, *Label4, *Label1, *Label2, *Label3;
    QGroupBox* Frame1;
    QComboBox* cmbKVRImage;
    QLineEdit *txtInsertionPointE, *txtInsertionPointN, *txtDisplayWidth, *txtDisplayHeight, *txtRotation;
    QPushButton *cmdOK, *cmdCancel;
    QMenuBar* menuBar;
    QAction *mnu_Reload, *mnu_ReselectOnScreen, *mnu_RemoveRasterImage, *mnu_HideRasterImage, *mnu_MoveToFront,
        *mnu_MoveForward, *mnu_MoveBack, *mnu_MoveToBack;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void cmbKVRImage_Click();
    void boxEdited(int field);
    void enableMenu(bool enabled);
    QLineEdit* boxOf(int field) const;
    void redrawImage(KVRImage& image, const Placement* newPlacement);

    bool ok_ = false, changesMade_ = false, filling_ = false, firstActivation_ = true;
    int16_t imageIndex_ = 0;
    int32_t lastOperation_ = 0;
    double ratio_ = 0;
    std::array<std::string, 6> accepted_{};  // by EditField number
    std::array<std::string, 6> names_{};
    PlacementSnapshot kept_;
    RasterPictureBox picEditObsInvisible0_;
};

}  // namespace raster
