/*
 * Runs the Edit Raster Image window over the shared table Raster::RasterImages. The combo lists
 * each non-null image by name, sorted without regard to case, and carries the image's slot as item
 * data, so a selection maps back to a slot whatever the names. Choosing an item fills the five
 * boxes through UpdateControls, makes the image Raster::CurrentRasterImage and measures its
 * picture's proportion into ratio_. Typing is checked keystroke by keystroke by boxEdited against
 * accepted_, the last accepted text of each box, but the value reaches the image only when the box
 * loses focus, in UpdateImage. Form_Load keeps every placement in kept_, which Cancel restores,
 * and filling_ marks the boxes being filled by the code so that this does not count as a change.
 */
#include "frmEditRaster.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "Editobservations.h"
#include "Errors.h"
#include "KVRImage.h"
#include "LIB_API_Window.h"
#include "LIB_CTRLControls.h"
#include "Raster.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "TwipsGeometry.h"

namespace raster {

namespace {

using kvr::twips::place;

// A right-aligned label; a text wider than its place grows it to the left
// (within its parent) and then takes a smaller font, so it is never cut.
QLabel* rightLabel(QWidget* parent, const char* text, double left, double top, double width, double height) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, left, top, width, height);
    const int right = l->geometry().right();
    // The widest the label may become while keeping a 2-pixel margin at its parent's left edge.
    // geometry().right() is the last pixel column, so right + 1 is the fixed edge the label grows
    // away from: a label at x 100 and 80 wide has right 179 and room 178.
    const int room = right + 1 - 2;
    if (l->fontMetrics().horizontalAdvance(l->text()) > l->width()) {
        // Grows only as far as the text plus 2 pixels, capped by room. For a 150-pixel text, the
        // label above becomes 152 wide at x 28, and its right edge stays at 180.
        const int wanted = std::min(room, l->fontMetrics().horizontalAdvance(l->text()) + 2);
        l->setGeometry(right + 1 - wanted, l->y(), wanted, l->height());
    }
    QFont f = l->font();
    // Shrinks in half-point steps and stops at 6 points whether or not the text then fits.
    while (l->fontMetrics().horizontalAdvance(l->text()) > l->width() && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        l->setFont(f);
    }
    return l;
}

// Every value box has the same 1215 by 315 twip size as the combo, so only its tooltip and
// top-left corner vary.
QLineEdit* box(QWidget* parent, const char* tip, double left, double top) {
    auto* b = new QLineEdit(parent);
    b->setToolTip(tip);
    place(b, left, top, 1215, 315);
    return b;
}

// Orders the combo's names without regard to case, so "beta" goes between "alpha" and "Gamma".
bool lessByName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

frmEditRaster::frmEditRaster(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Edit Raster Image");
    // No control box: the window closes through OK and Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    menuBar = new QMenuBar(this);
    QMenu* mnu_Edit = menuBar->addMenu("Edit");
    const char* captions[8] = {"Reload", "Reselect on Screen", "Remove Raster Image", "Hide Raster Image",
                               "Move To Front", "Move Forward", "Move Back", "Move To Back"};
    QAction** items[8] = {&mnu_Reload, &mnu_ReselectOnScreen, &mnu_RemoveRasterImage, &mnu_HideRasterImage,
                          &mnu_MoveToFront, &mnu_MoveForward, &mnu_MoveBack, &mnu_MoveToBack};
    // Operation numbers are 1 to 8 in caption order, so Reload hands 1 and Move To Back hands 8.
    // The number is kept in lastOperation_ before RBPopup runs.
    for (int i = 0; i < 8; ++i) {
        *items[i] = mnu_Edit->addAction(captions[i]);
        connect(*items[i], &QAction::triggered, this, [this, i] {
            int32_t operation = i + 1;
            lastOperation_ = operation;
            editobservations().RBPopup(operation);
        });
    }
    // The places are drawn for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    auto* client = new QWidget(this);
    const int menuHeight = menuBar->sizeHint().height();
    // The client area is the design size of 6165 by 3630 twips. The dialog is fixed at that size
    // plus the menu bar's height, with the client placed below the bar.
    client->setGeometry(0, menuHeight, kvr::twips::toPixelsX(6165), kvr::twips::toPixelsY(3630));
    setFixedSize(client->width(), client->height() + menuHeight);
    menuBar->setGeometry(0, 0, width(), menuHeight);

    Label7 = new QLabel(
        "Select an Image by clicking on  it directly or selecting it from the drop-down list below. The Image can "
        "then be editted manually, by entering figures below, or by dragging the image on screen, using the handles.",
        client);
    Label7->setWordWrap(true);
    place(Label7, 180, 180, 5835, 675);
    Frame1 = new QGroupBox(client);
    place(Frame1, 180, 1020, 5835, 1815);
    Label6 = rightLabel(Frame1, "Raster:", 360, 360, 1155, 255);
    cmbKVRImage = new QComboBox(Frame1);
    cmbKVRImage->setToolTip("Select the Raster Image whose details you want to edit.");
    place(cmbKVRImage, 1620, 300, 1215, 315);
    Label5 = rightLabel(Frame1, "Insertion Point (E):", 120, 840, 1395, 255);
    txtInsertionPointE = box(Frame1, "The Real World Easting of the Bottom Left Corner of the Raster Image.", 1620, 780);
    Label4 = rightLabel(Frame1, "Insertion Point (N):", 120, 1320, 1395, 255);
    txtInsertionPointN =
        box(Frame1, "The Real World Northing of the Bottom Left Corner of the Raster Image.", 1620, 1260);
    Label1 = rightLabel(Frame1, "Display Width:", 3060, 360, 1155, 255);
    txtDisplayWidth = box(Frame1, "Width of the Raster Image in Real World Coordinates", 4320, 300);
    Label2 = rightLabel(Frame1, "Display Height:", 3060, 840, 1155, 255);
    txtDisplayHeight = box(Frame1, "Height of the Raster Image in Real World Coordinates", 4320, 780);
    Label3 = rightLabel(Frame1, "Rotation:", 3060, 1320, 1155, 255);
    txtRotation = box(Frame1, "Anticlockwise from positive X", 4320, 1260);
    cmdOK = new QPushButton("OK", client);
    cmdOK->setToolTip("Confirms Changes Made");
    place(cmdOK, 3420, 3000, 1215, 495);
    cmdCancel = new QPushButton("Cancel", client);
    cmdCancel->setToolTip("Undo All Changes.");
    place(cmdCancel, 4800, 3000, 1215, 495);
    // Enter and Escape reach the window.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // Index 0 is empty so that names_ and accepted_ can be indexed by the field numbers 1 to 5
    // used with boxOf.
    names_ = {"", "Insertion Point Easting", "Insertion Point Northing", "Display Width", "Display Height",
              "Rotation"};
    // The filter sends each box's focus changes to eventFilter. textEdited reports only typing,
    // not setText, so the code's own fills never call boxEdited.
    for (int field = 1; field <= 5; ++field) {
        QLineEdit* b = boxOf(field);
        b->installEventFilter(this);
        connect(b, &QLineEdit::textEdited, this, [this, field] { boxEdited(field); });
    }
    connect(cmbKVRImage, &QComboBox::currentIndexChanged, this, [this] { cmbKVRImage_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // HeightWidthRatio measures picture files through this box, in pixel units.
    picEditObsInvisible0_.setScaleMode(RasterPictureBox::Pixels);
    // Runs last because it fills the combo and disables the menu items, which must exist by then.
    Form_Load();
}

frmEditRaster::~frmEditRaster() = default;

// Any number other than the four named fields, 0 included, gives the rotation box.
QLineEdit* frmEditRaster::boxOf(int field) const {
    switch (field) {
    case InsertionEasting: return txtInsertionPointE;
    case InsertionNorthing: return txtInsertionPointN;
    case WidthField: return txtDisplayWidth;
    case HeightField: return txtDisplayHeight;
    default: return txtRotation;
    }
}

void frmEditRaster::enableMenu(bool enabled) {
    for (QAction* a : {mnu_Reload, mnu_ReselectOnScreen, mnu_RemoveRasterImage, mnu_HideRasterImage, mnu_MoveToFront,
                       mnu_MoveForward, mnu_MoveBack, mnu_MoveToBack})
        a->setEnabled(enabled);
}

void frmEditRaster::Form_Load() {
    Errors::StepRunner run("Loading Edit Raster Form");
    // A fresh load has no result and no changes yet, and it lets the next Form_Activate do its
    // work.
    ok_ = changesMade_ = false;
    firstActivation_ = true;
    // The Edit items stay disabled until cmbKVRImage_Click enables them for a selection whose
    // picture can be measured.
    enableMenu(false);
    run.step([&] { LIB_API::FormOnTop(this, -1); });
    run.step([&] {
        // The list sorts itself: each item carries its slot.
        const QSignalBlocker quiet(cmbKVRImage);
        cmbKVRImage->clear();
        for (size_t i = 0; i < Raster::RasterImages.size(); ++i) {
            if (!Raster::RasterImages[i]) continue;
            const QString name = QString::fromStdString(Raster::RasterImages[i]->Name());
            int at = 0;
            while (at < cmbKVRImage->count() && !lessByName(name, cmbKVRImage->itemText(at))) ++at;
            cmbKVRImage->insertItem(at, name, int(i));
        }
        // No item starts selected; Form_Activate may select the one for imageIndex_.
        cmbKVRImage->setCurrentIndex(-1);
    });
    // What Cancel puts back.
    kept_ = snapshotPlacements();
}

void frmEditRaster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Deferred to the event loop so that Form_Activate runs once the show has been handled.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmEditRaster::Form_Activate() {
    if (!firstActivation_) return;
    Errors::StepRunner run("Activating Edit Raster Form");
    firstActivation_ = false;
    run.step([&] {
        const auto& table = Raster::RasterImages;
        // Slot 0, out-of-range slots and empty slots select nothing.
        if (imageIndex_ < 1 || size_t(imageIndex_) >= table.size() || !table[size_t(imageIndex_)]) return;
        // The item of that slot, whatever other images share its name.
        const int item = cmbKVRImage->findData(int(imageIndex_));
        if (item < 0) return;
        // This selection is not blocked, so when the index changes it also runs cmbKVRImage_Click,
        // which makes the image current and measures its ratio.
        cmbKVRImage->setCurrentIndex(item);
        filling_ = true;
        int16_t slot = imageIndex_;
        // filling_ is cleared only when UpdateControls finds the image.
        if (UpdateControls(slot)) filling_ = false;
    });
}

int frmEditRaster::selectedSlot() const {
    // The item data is the slot stored by Form_Load. With nothing selected the result is 0, which
    // every slot check in this window rejects.
    return cmbKVRImage->currentIndex() < 0 ? 0 : cmbKVRImage->currentData().toInt();
}

void frmEditRaster::cmbKVRImage_Click() {
    // Disabled first, so any early return below leaves the Edit items off.
    enableMenu(false);
    if (cmbKVRImage->currentIndex() < 0) {
        for (int field = 1; field <= 5; ++field) boxOf(field)->clear();
        return;
    }
    int16_t slot = int16_t(selectedSlot());
    filling_ = true;
    if (!UpdateControls(slot)) return;
    filling_ = false;
    // DrawHandles is called on the outgoing current image and then on the new one, the same
    // pairing redrawImage uses around a redraw.
    if (Raster::CurrentRasterImage) Raster::CurrentRasterImage->DrawHandles();
    Raster::CurrentRasterImage = Raster::RasterImages[size_t(slot)].get();
    if (!Raster::CurrentRasterImage) return;
    KVRImage& image = *Raster::CurrentRasterImage;
    image.DrawHandles();
    if (Redrawn) Redrawn();
    // When the picture file can be measured, ratio_ comes from it and the Edit items are enabled.
    if (!Raster::HeightWidthRatio(image.PicturePath(), ratio_, picEditObsInvisible0_)) {
        // A file that cannot be measured: the image's own proportion.
        ratio_ = image.DisplayWidth() > 0 ? image.DisplayHeight() / image.DisplayWidth() : 0;
        return;
    }
    enableMenu(true);
}

bool frmEditRaster::UpdateControls(int16_t& index) {
    Errors::StepRunner run("Updating Controls to Reflect Current Raster Image Selected");
    bool done = false;
    run.step([&] {
        const auto& table = Raster::RasterImages;
        // A slot must lie from 1 up to the table's size and be non-null. Otherwise the boxes are
        // left untouched and false comes back.
        if (index < 1 || size_t(index) >= table.size() || !table[size_t(index)]) return;
        KVRImage& image = *table[size_t(index)];
        for (int field = 1; field <= 5; ++field) {
            // Each text is also stored as the box's accepted value, which boxEdited compares
            // against.
            const std::string text = kvr::rt::formatFixed(fieldValue(image, field), 3);
            boxOf(field)->setText(QString::fromStdString(text));
            accepted_[size_t(field)] = text;
        }
        // Set only when the step's body reaches its end, so an early return reports false.
        done = true;
    });
    return done;
}

void frmEditRaster::boxEdited(int field) {
    QLineEdit& b = *boxOf(field);
    // The accepted text before the check, used to tell whether this keystroke changed it.
    const std::string before = accepted_[size_t(field)];
    const bool rotation = field == RotationField;
    // accepted_ is passed in and receives the text the check accepts. Rotation is given the bounds
    // "0" and "360"; the other fields get empty bounds.
    LIB_CTRL::validateNumericInput(b, names_[size_t(field)], accepted_[size_t(field)], rotation ? "0" : "", true,
                                   rotation ? "360" : "", true, false, "0.000");
    // Only an edit that changed the accepted value, made while no fill is running, marks the form
    // as changed.
    if (accepted_[size_t(field)] != before && !filling_) changesMade_ = true;
}

void frmEditRaster::redrawImage(KVRImage& image, const Placement* newPlacement) {
    const bool current = Raster::CurrentRasterImage == &image;
    // For the current image, DrawHandles runs before Remove and again after Draw, so the handles
    // follow the redrawn image.
    if (current) image.DrawHandles();
    image.Remove();
    // A null placement redraws the image where it already is.
    if (newPlacement) place(image, *newPlacement);
    image.Draw(1.0, 1000.0, 1000.0);
    if (current) image.DrawHandles();
}

void frmEditRaster::UpdateImage(int field) {
    Errors::StepRunner run("Updating Image");
    run.step([&] {
        const int slot = selectedSlot();
        // Nothing is applied without a valid selected slot.
        if (slot < 1 || size_t(slot) >= Raster::RasterImages.size() || !Raster::RasterImages[size_t(slot)]) return;
        KVRImage& image = *Raster::RasterImages[size_t(slot)];
        const double value = kvr::rt::Val(boxOf(field)->text().toStdString());
        // When fieldChanges reports no change, nothing is redrawn and changesMade_ is left as it
        // is.
        if (!fieldChanges(image, field, value)) return;
        changesMade_ = true;
        const bool current = Raster::CurrentRasterImage == &image;
        if (current) image.DrawHandles();
        image.Remove();
        // applyField receives ratio_ and the insertion point as currently typed. It returns the
        // other fields it altered, whose boxes are rewritten below.
        const std::vector<int> moved =
            applyField(image, field, value, ratio_, kvr::rt::Val(txtInsertionPointE->text().toStdString()),
                       kvr::rt::Val(txtInsertionPointN->text().toStdString()));
        image.Draw(1.0, 1000.0, 1000.0);
        if (current) image.DrawHandles();
        for (int f : moved) {
            // Written with CStr rather than the three-decimal format, and stored as the accepted
            // text so boxEdited compares against it.
            const std::string text = kvr::rt::CStr(fieldValue(image, f));
            boxOf(f)->setText(QString::fromStdString(text));
            accepted_[size_t(f)] = text;
        }
        if (Redrawn) Redrawn();
    });
}

void frmEditRaster::cmdOK_Click() {
    // A box still being typed in is applied, as leaving it would.
    for (int field = 1; field <= 5; ++field)
        if (boxOf(field)->hasFocus()) UpdateImage(field);
    LIB_API::FormOnTop(this, 0);
    // The caller reads this through OK() once the window is hidden.
    ok_ = true;
    hide();
}

void frmEditRaster::cmdCancel_Click() {
    // Every image back where it was when the window loaded.
    for (const auto& [slot, placement] : kept_) {
        // Images removed from the table since the load are skipped.
        if (slot >= Raster::RasterImages.size() || !Raster::RasterImages[slot]) continue;
        KVRImage& image = *Raster::RasterImages[slot];
        const Placement now = placementOf(image);
        // Only an image whose five values all match exactly is left without a redraw.
        if (now.x == placement.x && now.y == placement.y && now.width == placement.width &&
            now.height == placement.height && now.rotation == placement.rotation)
            continue;
        redrawImage(image, &placement);
    }
    // The owner repaints once, after every image is back.
    if (Redrawn) Redrawn();
    LIB_API::FormOnTop(this, 0);
    hide();
}

void frmEditRaster::keyPressEvent(QKeyEvent* e) {
    // Both buttons have autoDefault off, so Escape and Enter land here and go to Cancel and OK.
    if (e->key() == Qt::Key_Escape) return cmdCancel_Click();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return cmdOK_Click();
    QDialog::keyPressEvent(e);
}

bool frmEditRaster::eventFilter(QObject* watched, QEvent* e) {
    for (int field = 1; field <= 5; ++field) {
        QLineEdit* b = boxOf(field);
        if (watched != b) continue;
        if (e->type() == QEvent::FocusIn) {
            // Deferred so that the whole text is selected after the focus change, and the click
            // that caused it, have been handled.
            QTimer::singleShot(0, b, [b] { LIB_CTRL::selectAllText(*b); });
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving a box is what applies its value to the image.
            UpdateImage(field);
        }
    }
    // The event is passed on and never consumed here.
    return QDialog::eventFilter(watched, e);
}

}  // namespace raster
