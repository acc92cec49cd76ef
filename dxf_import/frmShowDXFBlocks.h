#pragma once
// The block chooser of Import from DXF: the drawing's blocks in a list with
// a tick box each, the block clicked last previewed beside it, OK and
// Cancel (Esc).
#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class DXF_Blocks;

namespace kvr::plan {
class PictureBox;
}

class frmShowDXFBlocks : public QDialog {
    Q_OBJECT
public:
    explicit frmShowDXFBlocks(DXF_Blocks& reader, QWidget* parent = nullptr);
    ~frmShowDXFBlocks() override;

    void setDXFFile(const std::string& file) { dxfFile_ = file; }
    bool OK_Pressed() const { return ok_; }
    // Previews the current item; clears the preview when there is none or
    // the dialog has not been activated yet (shown for the first time).
    void List1_Click();
    bool activated() const { return activated_; }
    // The preview as drawn last.
    const kvr::plan::PictureBox& previewPicture() const { return *picture_; }

    QListWidget* List1 = nullptr;
    QLabel* Preview = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    DXF_Blocks& reader_;
    std::string dxfFile_;
    bool ok_ = false;
    bool activated_ = false;
    std::unique_ptr<kvr::plan::PictureBox> picture_;
};
