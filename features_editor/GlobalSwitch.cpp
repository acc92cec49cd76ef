/*
 * Builds the Global Switches dialog in twips and reads back what the user chose to change on the
 * ticked features. Each group under a "No Change" check box stays disabled until its box is
 * cleared. Combo boxes and the width box count as unchanged while their text is "No Change".
 * setDoingLines switches between the line and point forms and empties every combo, so the caller
 * fills Plan Feature and Layer after calling it. OK and Cancel only set ok_ and hide the dialog,
 * so the caller reads choices() once it closes.
 */
#include "GlobalSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ColourChooser.h"
#include "FeatureDialogTexts.h"
#include "FeatureGridRows.h"
#include "LIB_CTRLControls.h"
#include "FeatureDialogControls.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;
using features_editor::controls::box;
using features_editor::controls::check;
using features_editor::controls::label;

namespace {

// choices() reads any text that isNoChange accepts as unchanged. The colour counts as changed only
// once chooseColour has emptied the label's text.
const QString NoChange = QStringLiteral("No Change");

}  // namespace

GlobalSwitch::GlobalSwitch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Global Switches"));

    auto* attributes = new QGroupBox(QStringLiteral("Feature Attributes"), this);
    tw::place(attributes, 120, 60, 10860, 900);
    // Combo index 0 is Plan Feature, 1 Layer, 2 Break Line and 3 Use. setDoingLines hides index 2
    // for points and moves index 3.
    const double comboLeft[4] = {120, 3960, 6600, 8760};
    const double comboWidth[4] = {2400, 1500, 2040, 1800};
    const QString titles[4] = {QStringLiteral("Plan Feature"), QStringLiteral("Layer"), QStringLiteral("Break Line"),
                               QStringLiteral("Use")};
    for (int i = 0; i < 4; ++i) {
        FeatCombo[i] = new QComboBox(attributes);
        tw::place(FeatCombo[i], comboLeft[i], 480, comboWidth[i], 315);
        featTitles[i] = label(titles[i], attributes, comboLeft[i], 210, comboWidth[i], FeatCombo[i]);
    }
    label(QStringLiteral("Colour"), attributes, 2640, 210, 1200);
    ColourLabel = new QLabel(NoChange, attributes);
    ColourLabel->setFrameShape(QFrame::Box);
    ColourLabel->setAutoFillBackground(true);
    ColourLabel->setAlignment(Qt::AlignCenter);
    tw::place(ColourLabel, 2640, 480, 1200, 315);
    // The colour label acts as a button: the event filter opens the colour chooser when the mouse
    // is released over it.
    ColourLabel->installEventFilter(this);
    label(QStringLiteral("Width"), attributes, 5580, 210, 1000);
    WidthBox = box(attributes, 5580, 480, 1000);
    WidthBox->setText(NoChange);

    auto* features = new QGroupBox(QStringLiteral("Features"), this);
    tw::place(features, 120, 1080, 3000, 5400);
    FeatList = new QListWidget(features);
    tw::place(FeatList, 120, 300, 2760, 4500);
    const QString selectionNames[3] = {QStringLiteral("All"), QStringLiteral("None"), QStringLiteral("Invert")};
    for (int i = 0; i < 3; ++i) {
        SelectionButton[i] = new QPushButton(selectionNames[i], features);
        tw::place(SelectionButton[i], 120 + 940 * i, 4920, 860, 345);
        connect(SelectionButton[i], &QPushButton::clicked, this, [this, i] {
            for (int r = 0; r < FeatList->count(); ++r) {
                QListWidgetItem* item = FeatList->item(r);
                // i is 0 for All, 1 for None and 2 for Invert. An item is ticked under All, or
                // under Invert when it was unticked, so None clears every item.
                const bool on = i == 0 || (i == 2 && item->checkState() != Qt::Checked);
                item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
        });
    }

    // The frames below their "No Change" boxes.
    const double frameLeft[4] = {3240, 7440, 7440, 3240};
    const double frameTop[4] = {1380, 1380, 2940, 5040};
    const double frameWidth[4] = {4080, 3540, 3540, 7740};
    const double frameHeight[4] = {3300, 1020, 1740, 1020};
    const QString frameTitles[4] = {QStringLiteral("Annotation"), QStringLiteral("Feature Size"),
                                    QStringLiteral("&Additional annotation text:"), QString()};
    // Frame i pairs with ChkChange[i], placed 300 twips above the frame: frame 0's top is 1380, so
    // its box sits at 1080. Every box starts ticked with its frame disabled, and each toggle
    // disables the frame again whenever the box is ticked.
    for (int i = 0; i < 4; ++i) {
        changeFrames[i] = new QGroupBox(frameTitles[i], this);
        tw::place(changeFrames[i], frameLeft[i], frameTop[i], frameWidth[i], frameHeight[i]);
        changeFrames[i]->setEnabled(false);
        ChkChange[i] = check(NoChange, this, frameLeft[i], frameTop[i] - 300, 1800);
        ChkChange[i]->setChecked(true);
        connect(ChkChange[i], &QCheckBox::toggled, this, [this, i](bool on) { changeFrames[i]->setEnabled(!on); });
    }

    QGroupBox* anno = changeFrames[0];
    const QString annoNames[3] = {QStringLiteral("&Easting"), QStringLiteral("&Northing"), QStringLiteral("&Level")};
    for (int i = 0; i < 3; ++i) DefaultAnno[i] = check(annoNames[i], anno, 120, 300 + 300 * i, 1300);
    TextSize = box(anno, 2880, 270, 1000);
    label(QStringLiteral("Si&ze:"), anno, 1560, 270, 1200, TextSize);
    OffsetX = box(anno, 2880, 630, 1000);
    label(QStringLiteral("&Offset X:"), anno, 1560, 630, 1200, OffsetX);
    OffsetY = box(anno, 2880, 990, 1000);
    label(QStringLiteral("Offse&t Y:"), anno, 1560, 990, 1200, OffsetY);
    // The decimal places box starts at 3 and the font at Times New Roman.
    DPbox = box(anno, 3280, 1350, 600);
    DPbox->setText(QStringLiteral("3"));
    label(QStringLiteral("&Decimal places:"), anno, 1560, 1350, 1680, DPbox);
    auto* fontFrame = new QGroupBox(QStringLiteral("&Font:"), anno);
    tw::place(fontFrame, 120, 1860, 3840, 720);
    FontLabel = new QLabel(fontFrame);
    tw::place(FontLabel, 120, 300, 2520, 300);
    FontButton = new QPushButton(QStringLiteral("Change"), fontFrame);
    tw::place(FontButton, 2760, 270, 960, 345);
    setFontName(QStringLiteral("Times New Roman"));
    connect(FontButton, &QPushButton::clicked, this, &GlobalSwitch::chooseFont);

    QGroupBox* size = changeFrames[1];
    DefaultSize[0] = box(size, 540, 300, 1000);
    label(QStringLiteral("&X:"), size, 120, 300, 400, DefaultSize[0]);
    DefaultSize[1] = box(size, 540, 660, 1000);
    // The Y label is kept so that setDoingLines can hide it with its box; points then have only an
    // X size.
    sizeYLabel = label(QStringLiteral("&Y:"), size, 120, 660, 400, DefaultSize[1]);

    QGroupBox* extra = changeFrames[2];
    additionalTextBox = box(extra, 120, 300, 3300);
    additionalTextBox->setMaxLength(features_editor::MaxAnnotationTextLength);
    // Each radio set sits in its own plain widget, so Before/After and the four targets are
    // exclusive only within their own set.
    auto* posGroup = new QWidget(extra);
    tw::place(posGroup, 120, 690, 1080, 600);
    const QString posNames[2] = {QStringLiteral("Before"), QStringLiteral("After")};
    for (int i = 0; i < 2; ++i) {
        posOpt[i] = new QRadioButton(posNames[i], posGroup);
        tw::place(posOpt[i], 0, 270 * i, 1080, 270);
    }
    posOpt[0]->setChecked(true);
    auto* addToGroup = new QWidget(extra);
    tw::place(addToGroup, 1140, 630, 2340, 1080);
    const QString addToNames[4] = {QStringLiteral("Easting"), QStringLiteral("Northing"), QStringLiteral("Level"),
                                   QStringLiteral("No other annotation")};
    for (int i = 0; i < 4; ++i) {
        addToOpt[i] = new QRadioButton(addToNames[i], addToGroup);
        tw::place(addToOpt[i], 0, 255 * i, 2340, 255);
    }
    addToOpt[2]->setChecked(true);

    QGroupBox* lineSwitches = changeFrames[3];
    const QString parallelNames[3] = {QStringLiteral("&Parallel to Line"), QStringLiteral("&Reverse Parallel to Line"),
                                      QStringLiteral("&90 degrees to line")};
    // Ticking one parallel option clears the other two. At most one is ever ticked, but unlike
    // radio buttons all three may be clear.
    for (int i = 0; i < 3; ++i) {
        ParallelCheck[i] = check(parallelNames[i], lineSwitches, 120, 180 + 270 * i, 3480);
        connect(ParallelCheck[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!on) return;
            for (int j = 0; j < 3; ++j)
                if (j != i) ParallelCheck[j]->setChecked(false);
        });
    }
    ScaleCheck = check(QStringLiteral("Scale line feature to next point"), lineSwitches, 3840, 180, 3780);
    AspectCheck = check(QStringLiteral("Maintain aspect ratio"), lineSwitches, 3840, 450, 3780);
    // Maintain aspect ratio is usable only while Scale is ticked. A tick it already has stays when
    // it is disabled, and choices() still reports it.
    AspectCheck->setEnabled(false);
    FirstPtAnnotateCheck = check(QStringLiteral("Annotate First Point On Line Only"), lineSwitches, 3840, 720, 3780);
    connect(ScaleCheck, &QCheckBox::toggled, AspectCheck, &QCheckBox::setEnabled);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 8400, 6180, 1215, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 9720, 6180, 1215, 375);
    // A width of "No Change" skips the check. A refused width keeps the dialog open with focus on
    // the width box and leaves ok_ as it was.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // A new width is checked as the grids' width editor checks it.
        const std::string width = WidthBox->text().toStdString();
        if (!features_editor::isNoChange(width) && !features_editor::confirmWidth(width)) {
            WidthBox->setFocus();
            return;
        }
        ok_ = true;
        hide();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        hide();
    });
    for (QLineEdit* b : {TextSize, OffsetX, OffsetY, DefaultSize[0], DefaultSize[1], additionalTextBox})
        b->installEventFilter(this);

    // The dialog opens in the point form.
    tw::placeForm(this, 0, 0, 11190, 7020);
    setDoingLines(false);
}

// Each call resets all four combos to a single selected "No Change" entry. It then adds the
// break-line kinds in the line form and Yes/No to Use in both forms. In the point form, Use moves
// to x 6600 into the space left by the hidden Break Line column.
void GlobalSwitch::setDoingLines(bool lines) {
    doingLines_ = lines;
    for (QWidget* w : {static_cast<QWidget*>(ParallelCheck[0]), static_cast<QWidget*>(ParallelCheck[1]),
                       static_cast<QWidget*>(ParallelCheck[2]), static_cast<QWidget*>(ScaleCheck),
                       static_cast<QWidget*>(AspectCheck), static_cast<QWidget*>(FirstPtAnnotateCheck)})
        w->setVisible(lines);
    for (QComboBox* c : FeatCombo) {
        c->clear();
        c->addItem(NoChange);
        c->setCurrentIndex(0);
    }
    FeatCombo[2]->setVisible(lines);
    featTitles[2]->setVisible(lines);
    if (lines) {
        tw::move(FeatCombo[3], 8760, 480);
        tw::move(featTitles[3], 8760, 240);
        FeatCombo[2]->addItems({QStringLiteral("None"), QStringLiteral("Break Line"), QStringLiteral("Boundary L"),
                                QStringLiteral("Boundary R")});
    } else {
        tw::move(FeatCombo[3], 6600, 480);
        tw::move(featTitles[3], 6600, 240);
    }
    changeFrames[3]->setVisible(lines);
    ChkChange[3]->setVisible(lines);
    sizeYLabel->setVisible(lines);
    DefaultSize[1]->setVisible(lines);
    FeatCombo[3]->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
}

// A text field is nullopt when unchanged and its text otherwise. Break line is read only in the
// line form. The values under each frame are copied whether or not their flag is set, so callers
// check annotation, size, additional and lineSwitches first. lineSwitches is false in the point
// form even if box 3 was cleared.
features_editor::GlobalChoices GlobalSwitch::choices() const {
    features_editor::GlobalChoices c;
    const auto changed = [](const QString& text) -> std::optional<std::string> {
        if (features_editor::isNoChange(text.toStdString())) return std::nullopt;
        return text.toStdString();
    };
    c.planFeature = changed(FeatCombo[0]->currentText());
    c.layer = changed(FeatCombo[1]->currentText());
    c.width = changed(WidthBox->text());
    if (doingLines_) c.breakLine = changed(FeatCombo[2]->currentText());
    c.use = changed(FeatCombo[3]->currentText());
    if (ColourLabel->text().isEmpty()) c.colour = colour_;

    c.annotation = !ChkChange[0]->isChecked();
    for (int i = 0; i < 3; ++i) c.anno[i] = DefaultAnno[i]->isChecked();
    c.textSize = TextSize->text().toStdString();
    c.offsetX = OffsetX->text().toStdString();
    c.offsetY = OffsetY->text().toStdString();
    c.decimalPlaces = DPbox->text().toStdString();
    c.font = FontLabel->text().toStdString();
    c.size = !ChkChange[1]->isChecked();
    c.sizeX = DefaultSize[0]->text().toStdString();
    c.sizeY = DefaultSize[1]->text().toStdString();
    c.additional = !ChkChange[2]->isChecked();
    c.text = additionalTextBox->text().toStdString();
    c.placement.after = posOpt[1]->isChecked();
    for (int i = 0; i < 4; ++i)
        if (addToOpt[i]->isChecked()) c.placement.withValue = i;
    c.lineSwitches = doingLines_ && !ChkChange[3]->isChecked();
    c.scale = ScaleCheck->isChecked();
    c.aspect = AspectCheck->isChecked();
    c.firstOnly = FirstPtAnnotateCheck->isChecked();
    for (int i = 0; i < 3; ++i) c.parallel[i] = ParallelCheck[i]->isChecked();
    return c;
}

// Items start unticked. Their row numbers are what tickedFeatures returns, so the caller adds
// features in the order it later indexes them.
void GlobalSwitch::addFeature(const QString& code) {
    auto* item = new QListWidgetItem(code, FeatList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
}

// Rows come in ascending order; the list is empty when none is ticked.
std::vector<int> GlobalSwitch::tickedFeatures() const {
    std::vector<int> ticked;
    for (int r = 0; r < FeatList->count(); ++r)
        if (FeatList->item(r)->checkState() == Qt::Checked) ticked.push_back(r);
    return ticked;
}

// A cancelled chooser leaves the colour and label as they were. A choice paints the label and
// empties its text, and setDoingLines does not restore that text.
void GlobalSwitch::chooseColour() {
    const auto colour = kvr::ui::chooseProgramColour(0, this);
    if (!colour) return;
    colour_ = *colour;
    QPalette p = ColourLabel->palette();
    p.setColor(QPalette::Window, kvr::ui::toQColor(colour_));
    ColourLabel->setPalette(p);
    ColourLabel->setText(QString());
}

void GlobalSwitch::setFontName(const QString& name) { features_editor::controls::showFontName(FontLabel, name); }

void GlobalSwitch::chooseFont() { features_editor::controls::chooseFontFor(FontLabel, this); }

// Escape goes through Cancel, so ok_ is false and the dialog is only hidden.
void GlobalSwitch::reject() { CancelButton->click(); }

bool GlobalSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ColourLabel && event->type() == QEvent::MouseButtonRelease) {
        chooseColour();
        return true;
    }
    if (auto* b = qobject_cast<QLineEdit*>(watched); b && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, b, [b] { LIB_CTRL::selectAllText(*b); });
    return QDialog::eventFilter(watched, event);
}
