/*
 * A Qt dialog for picking one road-design string from the tables and the data to create from it,
 * and exportMoss, which fills the dialog from the string table, runs it and converts the chosen
 * string's horizontal alignment into a design string. The kind boxes filter the list by dimension,
 * the selected string's dimension greys or enables the template option, and okClicked checks that
 * a string and an option are chosen before accepting. setUsage reshapes the dialog for the KVR or
 * Topcon export, hiding the job-name, tolerance and GSI controls and moving the buttons up.
 */
#include "RoadLine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "Errors.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "MossConversion.h"
#include "MossTables.h"

namespace {
// Twips to pixels at 96 dots an inch.
int px(int twips) { return twips / 15; }
// Positions and sizes are given in twips and converted with px, e.g. 180 twips becomes 12 pixels.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}
bool ticked(const QCheckBox* box) { return box->checkState() == Qt::Checked; }
// Grey is the partially checked state of a tristate box, used for an option that does not apply to
// the selected string.
void setGrey(QCheckBox* box) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
}
}  // namespace

RoadLine::RoadLine(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Leica Road+");
    setFixedSize(px(5160), px(5820));
    Label1 = new QLabel("MOSS alignment &string", this);
    place(Label1, 180, 180, 1275, 435);
    Label1->setWordWrap(true);
    MOSSstringList = new QListWidget(this);
    place(MOSSstringList, 180, 780, 1275, 3180);
    Label1->setBuddy(MOSSstringList);

    Frame2 = new QGroupBox("Select from:", this);
    place(Frame2, 1620, 60, 3375, 1635);
    const char* kinds[3] = {"&G strings (12 dimensions)", "&M strings (6 dimensions)", "&Coordinate strings (2/3 D)"};
    const int kindTops[3] = {300, 720, 1080};
    for (int i = 0; i < 3; ++i) {
        selectOpt[size_t(i)] = new QCheckBox(kinds[i], Frame2);
        place(selectOpt[size_t(i)], 180, kindTops[i], 3000, 300);
        // stateChanged also fires when code changes the box, so setChecked in exportMoss rebuilds
        // the list at once.
        connect(selectOpt[size_t(i)], &QCheckBox::stateChanged, this, [this] { selectOptClicked(); });
    }

    Frame1 = new QGroupBox("RoadLine data to create", this);
    place(Frame1, 1620, 1800, 3375, 2175);
    const char* data[4] = {"&Horizontal Alignment", "&Vertical Alignment", "&Templates (From MOSS sections)",
                           "Templates (From MOSS &lines)"};
    const int dataTops[4] = {360, 780, 1200, 1620};
    for (int i = 0; i < 4; ++i) {
        RoadLineOpt[size_t(i)] = new QCheckBox(data[i], Frame1);
        place(RoadLineOpt[size_t(i)], 180, dataTops[i], 3100, 300);
        // clicked fires on user clicks, not on setChecked from code, so changes made in code do
        // not reach roadLineOptClicked.
        connect(RoadLineOpt[size_t(i)], &QCheckBox::clicked, this, [this, i] { roadLineOptClicked(i); });
    }
    // The lines template option starts grey and disabled; stringListClicked and roadLineOptClicked
    // enable it when the selected string allows.
    setGrey(RoadLineOpt[3]);
    RoadLineOpt[3]->setEnabled(false);
    roadOpt[0] = new QRadioButton("S&ingle", Frame1);
    place(roadOpt[0], 180, 1620, 1100, 300);
    roadOpt[1] = new QRadioButton("D&ual Carriageway", Frame1);
    place(roadOpt[1], 1320, 1620, 1900, 300);
    roadOpt[1]->setChecked(true);
    // The single or dual choice stays hidden until setUsage shows it for the KVR export.
    for (auto* r : roadOpt) {
        r->setEnabled(false);
        r->hide();
    }

    GeodFrame = new QFrame(this);
    place(GeodFrame, 180, 4080, 4815, 1035);
    GeodOpt[0] = new QRadioButton("Output to G&eodimeter", GeodFrame);
    place(GeodOpt[0], 240, 240, 2300, 300);
    GeodOpt[1] = new QRadioButton("Output to &File", GeodFrame);
    place(GeodOpt[1], 240, 600, 2300, 300);
    GeodOpt[0]->setChecked(true);
    GeodSettingsButton = new QPushButton("C&ommunications Settings...", GeodFrame);
    place(GeodSettingsButton, 2640, 360, 2000, 375);
    // No communication with an instrument is built: the button stays off.
    GeodSettingsButton->setEnabled(false);
    GeodSettingsButton->setStatusTip("Setting up a link to an instrument is not offered");
    GeodFrame->hide();

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    place(Line1, 240, 4140, 4740, 30);
    jobNameLabel = new QLabel("Job &Name:", this);
    jobNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(jobNameLabel, 300, 4380, 960, 300);
    jOBnAMEbOX = new QLineEdit(this);
    jOBnAMEbOX->setMaxLength(8);
    place(jOBnAMEbOX, 1320, 4320, 1755, 315);
    jobNameLabel->setBuddy(jOBnAMEbOX);
    GSIopt[0] = new QRadioButton("GSI &8", this);
    place(GSIopt[0], 3120, 4320, 950, 300);
    GSIopt[1] = new QRadioButton("GSI &16", this);
    place(GSIopt[1], 4140, 4320, 950, 300);
    GSIopt[0]->setChecked(true);
    // The GSI choice sets the job-name limit to 8 or 16 characters.
    connect(GSIopt[0], &QRadioButton::clicked, this, [this] { jOBnAMEbOX->setMaxLength(8); });
    connect(GSIopt[1], &QRadioButton::clicked, this, [this] { jOBnAMEbOX->setMaxLength(16); });
    tolLabel = new QLabel("T&olerance for large radius vertical curves:", this);
    tolLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(tolLabel, 300, 4800, 3650, 300);
    tolBox = new QLineEdit(".001", this);
    place(tolBox, 4020, 4740, 735, 315);
    tolLabel->setBuddy(tolBox);

    OkButton = new QPushButton("OK", this);
    place(OkButton, 2520, 5280, 1155, 375);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    place(CancelButton, 3840, 5280, 1155, 375);
    connect(OkButton, &QPushButton::clicked, this, &RoadLine::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, &RoadLine::cancelClicked);
    connect(MOSSstringList, &QListWidget::currentRowChanged, this, [this] { stringListClicked(); });
}

// Moves OK and Cancel 200 twips below the frame and fits the dialog height to end px(580) -
// px(400) pixels below them.
void RoadLine::moveButtonsBelow(QWidget* frame) {
    const int top = frame->y() + frame->height() + px(200);
    OkButton->move(OkButton->x(), top);
    CancelButton->move(CancelButton->x(), top);
    setFixedHeight(OkButton->y() + OkButton->height() + px(580) - px(400));
}

// Only the two export usages reshape the dialog; in every usage the lines template option ends
// disabled and hidden.
void RoadLine::setUsage(const QString& usage) {
    usage_ = usage;
    const bool kvr = usage == "ExportKVRString";
    if (kvr || usage == "ExportTopconString") {
        setWindowTitle(kvr ? "Export Moss to KVR" : "Export Moss to Topcon");
        for (QWidget* w : {static_cast<QWidget*>(jobNameLabel), static_cast<QWidget*>(jOBnAMEbOX),
                           static_cast<QWidget*>(tolLabel), static_cast<QWidget*>(tolBox),
                           static_cast<QWidget*>(GSIopt[0]), static_cast<QWidget*>(GSIopt[1]),
                           static_cast<QWidget*>(Line1)})
            w->hide();
        moveButtonsBelow(Frame1);
        Frame1->setTitle(kvr ? "KVR data to create:" : "Alignment data to create:");
        if (kvr) {
            RoadLineOpt[2]->setText("&Design Data from Moss Lines");
            for (auto* r : roadOpt) r->show();
        } else {
            RoadLineOpt[2]->hide();
            for (auto* r : roadOpt) r->hide();
        }
    }
    RoadLineOpt[3]->setEnabled(false);
    RoadLineOpt[3]->hide();
}

// Rebuilds the list from fullStringList: dimensions 2 to 5 show with the coordinate box, 6 to 11
// with the M box, 12 and above with the G box. Each item keeps its 1-based position in
// fullStringList, which is also its table number because exportMoss fills the list from entry 1 in
// order.
void RoadLine::selectOptClicked() {
    MOSSstringList->clear();
    for (size_t k = 0; k < fullStringList.size(); ++k) {
        const int d = fullStringList[k].second;
        const bool show = (d >= 2 && d <= 5 && ticked(selectOpt[2])) || (d >= 6 && d <= 11 && ticked(selectOpt[1])) ||
                          (d >= 12 && ticked(selectOpt[0]));
        if (!show) continue;
        auto* item = new QListWidgetItem(fullStringList[k].first, MOSSstringList);
        item->setData(Qt::UserRole, int(k) + 1);
    }
}

// 0 means no string is selected.
int RoadLine::selectedString() const {
    const auto* item = MOSSstringList->currentItem();
    return item && MOSSstringList->currentRow() >= 0 ? item->data(Qt::UserRole).toInt() : 0;
}

int RoadLine::selectedDimension() const {
    const int n = selectedString();
    return n >= 1 && size_t(n) <= fullStringList.size() ? fullStringList[size_t(n - 1)].second : 0;
}

// Fills an empty job name with the string's label, but only while the dialog is shown. The
// template option (design data for KVR, lines otherwise) is greyed for strings of 5 or fewer
// dimensions, and outside KVR also for 6- to 11-dimension strings unless both alignments are
// ticked; greying keeps its previous tick in savedOptionValue_, which enabling restores.
void RoadLine::stringListClicked() {
    const int n = selectedString();
    if (n == 0) return;
    if (isVisible() && jOBnAMEbOX->text().isEmpty()) jOBnAMEbOX->setText(fullStringList[size_t(n - 1)].first);
    const bool kvr = windowTitle().contains("KVR");
    QCheckBox* option = kvr ? RoadLineOpt[2] : RoadLineOpt[3];
    const int d = selectedDimension();
    const bool grey = d <= 5 || (!kvr && d >= 6 && d <= 11 && !(ticked(RoadLineOpt[0]) && ticked(RoadLineOpt[1])));
    if (grey) {
        if (option->checkState() != Qt::PartiallyChecked) savedOptionValue_ = int(option->checkState() == Qt::Checked);
        setGrey(option);
        option->setEnabled(false);
    } else {
        option->setTristate(false);
        option->setCheckState(savedOptionValue_ ? Qt::Checked : Qt::Unchecked);
        option->setEnabled(true);
    }
}

void RoadLine::roadLineOptClicked(int index) {
    // The single or dual choice is enabled only while the design data option is ticked, when that
    // choice is visible.
    if (roadOpt[0]->isVisibleTo(this))
        for (auto* r : roadOpt) r->setEnabled(ticked(RoadLineOpt[2]));
    // The rest only applies outside KVR, to clicks on the two alignment boxes with a 6- to
    // 11-dimension string selected; it greys or restores the lines template option as
    // stringListClicked does.
    if (windowTitle().contains("KVR") || index == 2 || index == 3 || selectedString() == 0) return;
    const int d = selectedDimension();
    if (d < 6 || d > 11) return;
    if (ticked(RoadLineOpt[0]) && ticked(RoadLineOpt[1])) {
        RoadLineOpt[3]->setTristate(false);
        RoadLineOpt[3]->setCheckState(savedOptionValue_ ? Qt::Checked : Qt::Unchecked);
        RoadLineOpt[3]->setEnabled(true);
    } else {
        if (RoadLineOpt[3]->checkState() != Qt::PartiallyChecked)
            savedOptionValue_ = int(RoadLineOpt[3]->checkState() == Qt::Checked);
        setGrey(RoadLineOpt[3]);
        RoadLineOpt[3]->setEnabled(false);
    }
}

// An alignment option needs a selected string. At least one option must be ticked, counting
// options in order only up to the first disabled one, so a ticked option after a disabled one does
// not count.
void RoadLine::okClicked() {
    if ((ticked(RoadLineOpt[0]) || ticked(RoadLineOpt[1])) && selectedString() == 0) {
        kvr::ui::msgBox("No String Selected.", kvr::ui::vbExclamation, "MOSS Export");
        MOSSstringList->setFocus();
        return;
    }
    bool chosen = false;
    for (auto* option : RoadLineOpt) {
        if (!option->isEnabled()) break;
        if (ticked(option)) chosen = true;
    }
    if (!chosen) {
        kvr::ui::msgBox("Nothing selected to export.", kvr::ui::vbExclamation, "MOSS export");
        RoadLineOpt[0]->setFocus();
        return;
    }
    // With GSI 8 the job name is cut to 8 characters in case it was filled longer.
    if (GSIopt[0]->isChecked() && jOBnAMEbOX->text().size() > 8) jOBnAMEbOX->setText(jOBnAMEbOX->text().left(8));
    confirmed_ = true;
    accept();
}

void RoadLine::cancelClicked() {
    confirmed_ = false;
    reject();
}

// Closing the window counts as cancelling.
void RoadLine::closeEvent(QCloseEvent* event) {
    confirmed_ = false;
    QDialog::closeEvent(event);
}

namespace ThreeDRend {

// Returns the design-string slot filled by the conversion, or -1 when there are no strings, the
// dialog is cancelled or an error is raised. A failed conversion still returns its slot when one
// was taken, since what it wrote stays.
int exportMoss(QWidget* parent) {
    try {
        auto& t = mossTables();
        RoadLine form(parent);
        for (int16_t i = 1; i <= t.stringCount; ++i)
            form.fullStringList.emplace_back(QString::fromStdString(t.strings[size_t(i)].label),
                                             t.strings[size_t(i)].dimension);
        // With no strings nothing is shown and nothing converted.
        if (form.fullStringList.empty()) return -1;
        form.setUsage("ExportKVRString");
        // Ticking G fills the list; if no G string shows, that box is greyed and M is tried, then
        // coordinate strings.
        form.selectOpt[0]->setChecked(true);
        if (form.MOSSstringList->count() == 0) {
            setGrey(form.selectOpt[0]);
            form.selectOpt[0]->setEnabled(false);
            form.selectOpt[1]->setChecked(true);
            if (form.MOSSstringList->count() == 0) {
                setGrey(form.selectOpt[1]);
                form.selectOpt[1]->setEnabled(false);
                form.selectOpt[2]->setChecked(true);
            }
        }
        // Selecting the first row runs stringListClicked while the dialog is still hidden, so the
        // job name stays empty here.
        form.MOSSstringList->setCurrentRow(0);
        form.RoadLineOpt[0]->setChecked(true);
        // Only the horizontal alignment is converted from this dialog, so that option is ticked
        // and the data options are hidden.
        form.Frame1->hide();
        form.moveButtonsBelow(form.Frame2);
        form.exec();
        if (!form.confirmed()) return -1;
        ConversionRequest request;
        // selectedString gives the chosen string's table number; a slot below 0 asks the
        // conversion for a new slot.
        request.mossIndex = form.selectedString();
        request.slot = -1;
        request.doHorizontal = true;
        request.doVertical = false;
        if (!convertMossStrings(request)) return request.slot >= 0 ? request.slot : -1;
        return request.slot;
    } catch (...) {
        Errors::HandleError("Export MOSS", Errors::pendingFromCurrentException());
        return -1;
    }
}

}  // namespace ThreeDRend
