#pragma once
// The CAD import options window, "Import DWG / DXF": which kinds of entity
// to take from a drawing (lines, arcs, ellipses, splines, text, block
// insertions), all ticked when the window is made. OK and Cancel only hide
// it and set OK_Pressed; the boxes keep their states while the window lives.
// Neither button is the default or the cancel button: Escape does nothing,
// and the window has no close button.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace Lib_DWGImport {

class DWGImportDialog final : public QDialog {
    Q_OBJECT

public:
    explicit DWGImportDialog(QWidget* parent = nullptr);

    bool OK_Pressed() const { return ok_; }
    bool IncludeLines() const;
    bool IncludeText() const;
    bool IncludeBlocks() const;
    bool IncludeArcs() const;
    bool IncludeEllipse() const;
    bool IncludeSplines() const;

    QCheckBox* chkLines = nullptr;
    QCheckBox* CheckArcs = nullptr;
    QCheckBox* chkEllipse = nullptr;
    QCheckBox* chkSpline = nullptr;
    QCheckBox* chkText = nullptr;
    QCheckBox* chkInsert = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override {}
    void closeEvent(QCloseEvent* e) override;

private:
    bool ok_ = false;
};

}  // namespace Lib_DWGImport
