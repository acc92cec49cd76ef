/*
 * Shows a modal chooser with a list of block names and a fixed 214-pixel preview. The DXF_Blocks
 * reader redraws the preview each time an item is clicked or the current row changes. The block is
 * drawn into a PictureBox and copied to the label as a pixmap. Until the dialog has been activated
 * or shown, List1_Click only clears the preview. OK and Cancel record the choice in ok_ before
 * closing.
 */
#include "frmShowDXFBlocks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "DXF_Blocks.h"
#include "PictureBox.h"

frmShowDXFBlocks::frmShowDXFBlocks(DXF_Blocks& reader, QWidget* parent) : QDialog(parent), reader_(reader) {
    setWindowTitle("Show Blocks in DXF File");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFixedSize(329, 214);
    Preview = new QLabel(this);
    Preview->setObjectName("Preview");
    Preview->setFixedSize(214, 214);
    Preview->setAutoFillBackground(true);
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    picture_ = std::make_unique<kvr::plan::PictureBox>(214, 214);

    auto* top = new QHBoxLayout;
    top->addWidget(List1);
    top->addWidget(Preview);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // ok_ is set before accept() or reject(), so OK_Pressed gives the answer once the dialog has
    // closed.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        ok_ = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        ok_ = false;
        reject();
    });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    // activated_ is still false during construction, so this first call only clears the picture
    // and shows it blank.
    List1_Click();
}

frmShowDXFBlocks::~frmShowDXFBlocks() = default;

bool frmShowDXFBlocks::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) activated_ = true;
    return QDialog::event(e);
}

void frmShowDXFBlocks::showEvent(QShowEvent* e) {
    // A modal dialog is the active window once it shows, whether or not a
    // window manager reports the activation.
    activated_ = true;
    QDialog::showEvent(e);
}

void frmShowDXFBlocks::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!activated_ || !item) {
        picture_->resetScale();
        picture_->Cls();
    } else {
        // Display_Block draws the named block into picture_ and is handed a lambda that clears
        // that same picture.
        reader_.Display_Block(item->text().toStdString(), *picture_, 255, [this] { picture_->Cls(); });
    }
    Preview->setPixmap(QPixmap::fromImage(picture_->image()));
}
