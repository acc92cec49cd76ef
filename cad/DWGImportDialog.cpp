/*
 * Builds the import options window from six ticked check boxes and OK and Cancel buttons, each
 * placed by twips, then fixes the window at its twips size. Each button sets ok_, hides the window
 * and ends its modal run as Accepted or Rejected, and the Include methods read the boxes
 * afterwards. Escape, the close button and reject all do nothing, so only the two buttons end the
 * window.
 */
#include "DWGImportDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "TwipsGeometry.h"

namespace Lib_DWGImport {

DWGImportDialog::DWGImportDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Import DWG / DXF");
    setModal(true);
    // Each box is ticked when made and named after its member, so the window starts with every
    // kind of entity chosen.
    auto box = [this](const char* name, const char* caption, double left, double top, double width, double height) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(name);
        b->setChecked(true);
        kvr::twips::place(b, left, top, width, height);
        return b;
    };
    chkLines = box("chkLines", "Import Lines", 480, 240, 3015, 375);
    CheckArcs = box("CheckArcs", "Import Arcs", 480, 600, 3015, 375);
    chkEllipse = box("chkEllipse", "Import Ellipses", 480, 960, 3015, 375);
    chkSpline = box("chkSpline", "Import Splines", 480, 1320, 3015, 375);
    chkText = box("chkText", "Import Text", 480, 1680, 1095, 255);
    chkInsert = box("chkInsert", "Import Blocks Insertions", 480, 2040, 2175, 255);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    kvr::twips::place(OKButton, 600, 2520, 1215, 375);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    kvr::twips::place(CancelButton, 1920, 2520, 1215, 375);
    // With no default button, Enter never presses OK on its own; keyPressEvent decides what Enter
    // does.
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ok_ = true;
        hide();
        done(Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        hide();
        done(Rejected);
    });
    // placeForm gives the window its twips size, which setFixedSize then locks.
    kvr::twips::placeForm(this, 0, 0, 3705, 3150);
    setFixedSize(size());
}

// A box is taken only when ticked.
bool DWGImportDialog::IncludeLines() const { return chkLines->checkState() == Qt::Checked; }
bool DWGImportDialog::IncludeText() const { return chkText->checkState() == Qt::Checked; }
bool DWGImportDialog::IncludeBlocks() const { return chkInsert->checkState() == Qt::Checked; }
bool DWGImportDialog::IncludeArcs() const { return CheckArcs->checkState() == Qt::Checked; }
bool DWGImportDialog::IncludeEllipse() const { return chkEllipse->checkState() == Qt::Checked; }
bool DWGImportDialog::IncludeSplines() const { return chkSpline->checkState() == Qt::Checked; }

void DWGImportDialog::keyPressEvent(QKeyEvent* e) {
    // Escape closes nothing; Enter acts only on the control with the focus.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // qobject_cast gives null unless a push button has the focus, so Enter on a check box is
        // still taken but does nothing.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Ignoring the event keeps the window open; closing it goes through the buttons only.
void DWGImportDialog::closeEvent(QCloseEvent* e) { e->ignore(); }

}  // namespace Lib_DWGImport
