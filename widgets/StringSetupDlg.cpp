/*
 * The window is built in twips, and its controls are tied to a working copy of the settings in
 * edits_, which is rebuilt from the collection on every show. fillControls copies the settings of
 * currentName_ into the controls. User changes flow back through storeControls, and selectString
 * changes which string is shown. loading_ is held true whenever code sets controls itself, so that
 * storing and switching ignore the signals this causes. OK stores the controls and commits edits_
 * to the collection; Cancel leaves edits_ uncommitted until the next show replaces it.
 */
#include "StringSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "KVRStringSettings.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

// Layout values are in twips; the frames end at 120+4800=4920, just above the buttons at 5040.
constexpr double FrameTop = 120, FrameHeight = 4800, ButtonTop = 5040, ButtonWidth = 1335, FormHeight = 5800;
constexpr StringSetup::DesignSizes Design{};

QGroupBox* frame(const char* caption, QWidget* parent, double l, double t, double w, double h) {
    auto* f = new QGroupBox(QString::fromUtf8(caption), parent);
    tw::place(f, l, t, w, h);
    return f;
}

// The label sits 30 twips lower than its edit and stretches to 60 twips before it; for labelLeft
// 120 and boxLeft 1000 the label is 820 twips wide.
QLineEdit* box(QWidget* parent, const char* label, double labelLeft, double top, double boxLeft, double width) {
    auto* l = new QLabel(QString::fromUtf8(label), parent);
    tw::place(l, labelLeft, top + 30, boxLeft - labelLeft - 60, 255);
    auto* e = new QLineEdit(parent);
    tw::place(e, boxLeft, top, width, 285);
    l->setBuddy(e);
    return e;
}

QCheckBox* tick(const char* caption, QWidget* parent, double l, double t, double w) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    tw::place(c, l, t, w, 255);
    return c;
}

QPushButton* button(const char* caption, QWidget* parent, double l, double t, double w) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    tw::place(b, l, t, w, 375);
    return b;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

StringSetupDlg::StringSetupDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QString::fromUtf8(StringSetup::DesignCaption));
    setModal(true);

    dispFrame = frame("Strings to display", this, 120, FrameTop, 2820, FrameHeight);
    StringList = new QListWidget(dispFrame);
    tw::place(StringList, 120, 300, 2580, 3840);
    const char* selectCaptions[] = {"All", "None", "Invert"};
    // The three buttons sit 870 twips apart, at 120, 990 and 1860.
    for (int i = 0; i < 3; ++i) SelectButton[size_t(i)] = button(selectCaptions[i], dispFrame, 120 + 870.0 * i, 4260, 810);

    linesFrame = frame("Lines to draw", this, Design.linesLeft, FrameTop, Design.linesWidth, FrameHeight);
    ItemList = new QListWidget(linesFrame);
    ItemList->setSelectionMode(QAbstractItemView::MultiSelection);
    tw::place(ItemList, 120, 300, 2895, 3840);
    allButton = button("All", linesFrame, 120, 4260, 810);
    noneButton = button("None", linesFrame, 990, 4260, 810);
    // The lines frame starts disabled, and setSetMode shows and enables it only in set mode.
    linesFrame->setEnabled(false);

    markerFrame = frame("String Markers", this, Design.markerLeft, FrameTop, Design.markerWidth, FrameHeight);
    fraCh = frame("Chainage Marker Range", markerFrame, 120, 240, 4695, 1260);
    txtChStart = box(fraCh, "Ch. Start:", 120, 300, 1000, 1100);
    txtInterval = box(fraCh, "Interval:", 2250, 300, 3100, 1100);
    txtChEnd = box(fraCh, "Ch. End:", 120, 720, 1000, 1100);
    Command1 = button("Set To Limits", fraCh, 2250, 690, 1950);
    fraText = frame("Text", markerFrame, 120, 1560, 4695, 1260);
    chkShowText = tick("Draw Text", fraText, 120, 330, 1500);
    auto* fontLabel = new QLabel(QStringLiteral("Font:"), fraText);
    tw::place(fontLabel, 1800, 330, 560, 255);
    cmbFontStyle = new QComboBox(fraText);
    tw::place(cmbFontStyle, 2400, 300, 2175, 315);
    fontLabel->setBuddy(cmbFontStyle);
    txtFontSize = box(fraText, "Size (world):", 120, 750, 1300, 900);
    txtTextOffset = box(fraText, "Offset (wirled)", 2300, 750, 3800, 775);
    Frame2 = frame("", markerFrame, 120, 2880, 4695, 1800);
    sectionCheck = tick("Draw Section", Frame2, 120, 240, 1700);
    edgeCheck = tick("Draw Edgemarks", Frame2, 2250, 240, 1900);
    txtOffsetLeft = box(Frame2, "Min. Offset:", 120, 600, 1200, 900);
    txtOffsetRight = box(Frame2, "Max. Offset:", 2250, 600, 3400, 975);
    txtTriangleHeight = box(Frame2, "Height:", 120, 960, 1200, 900);
    chkTPSymbols = tick("Draw TP Symbols", Frame2, 120, 1380, 1900);
    txtTPSize = box(Frame2, "TP Size:", 2250, 1350, 3400, 975);

    OKButton = button("OK", this, 0, ButtonTop, ButtonWidth);
    OKButton->setDefault(true);
    CancelButton = button("Cancel", this, 0, ButtonTop, ButtonWidth);
    tw::placeForm(this, 0, 0, Design.formWidth, FormHeight);
    // Called with false, setSetMode keeps the design width and centres OK and Cancel beneath it.
    setSetMode(false);
    kvr::installFunctionKeys(this);

    // Ticks of the strings to display (rows from 1; row 0 is no string).
    auto forStrings = [this](auto change) {
        for (int r = 1; r < StringList->count(); ++r) {
            QListWidgetItem* it = StringList->item(r);
            it->setCheckState(change(it->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(SelectButton[0], &QPushButton::clicked, this, [forStrings] { forStrings([](bool) { return true; }); });
    connect(SelectButton[1], &QPushButton::clicked, this, [forStrings] { forStrings([](bool) { return false; }); });
    connect(SelectButton[2], &QPushButton::clicked, this, [forStrings] { forStrings([](bool on) { return !on; }); });
    connect(StringList, &QListWidget::currentRowChanged, this, &StringSetupDlg::selectString);

    connect(allButton, &QPushButton::clicked, this, [this] {
        ItemList->selectAll();
        storeControls();
    });
    connect(noneButton, &QPushButton::clicked, this, [this] {
        ItemList->clearSelection();
        storeControls();
    });
    // A mouse release in the list stores the selection; the store is deferred to a zero timer so
    // it runs after the list has applied the click.
    ItemList->viewport()->installEventFilter(this);
    for (QCheckBox* c : {chkShowText, sectionCheck, edgeCheck})
        connect(c, &QCheckBox::clicked, this, &StringSetupDlg::storeControls);
    connect(chkTPSymbols, &QCheckBox::clicked, this, [this](bool on) {
        txtTPSize->setEnabled(on);
        storeControls();
    });
    connect(cmbFontStyle, &QComboBox::activated, this, &StringSetupDlg::storeControls);

    using B = StringSetup::Box;
    // Each box is checked as it is typed. Its "accepted" property holds the last accepted text,
    // which is restored when a new text is refused.
    const std::pair<QLineEdit*, B> checked[] = {
        {txtChStart, B::ChStart},         {txtChEnd, B::ChEnd},           {txtInterval, B::Interval},
        {txtOffsetLeft, B::OffsetLeft},   {txtOffsetRight, B::OffsetRight}, {txtTPSize, B::TPSize},
        {txtTriangleHeight, B::TriangleHeight}, {txtTextOffset, B::TextOffset},
    };
    for (const auto& [e, kind] : checked) {
        e->setProperty("accepted", QString());
        connect(e, &QLineEdit::textChanged, this, [this, e = e, kind = kind] { validated(e, kind); });
        e->installEventFilter(this);
    }
    // These boxes store on editing finished; txtFontSize is stored this way but is not checked as
    // it is typed.
    for (QLineEdit* e : {txtChStart, txtInterval, txtChEnd, txtFontSize, txtTextOffset, txtOffsetLeft, txtOffsetRight,
                         txtTriangleHeight, txtTPSize})
        connect(e, &QLineEdit::editingFinished, this, &StringSetupDlg::storeControls);

    connect(Command1, &QPushButton::clicked, this, &StringSetupDlg::setToLimits);
    // The controls are stored first so that an edit still in progress is included in the commit.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        storeControls();
        if (edits_) edits_->commit(stringSettingsCollection());
        ok_ = true;
        hide();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        hide();
    });
}

StringSetupDlg::~StringSetupDlg() = default;

// formWidth_ takes the design width the first time. Mode true moves the marker frame and widens
// the form; mode false keeps the width last set. OK then ends 52.5 twips left of centre and Cancel
// starts 52.5 right of it, so a 6000-twip form puts them at 1612.5 and 3052.5.
void StringSetupDlg::setSetMode(bool mode) {
    const StringSetup::Layout l = StringSetup::layoutFor(mode, Design);
    if (formWidth_ == 0) formWidth_ = Design.formWidth;
    if (mode) {
        tw::move(markerFrame, l.markerLeft, FrameTop);
        formWidth_ = l.formWidth;
        tw::placeForm(this, 0, 0, formWidth_, FormHeight);
    }
    linesFrame->setEnabled(l.linesShown);
    linesFrame->setVisible(l.linesShown);
    tw::move(OKButton, formWidth_ / 2 - (ButtonWidth + 52.5), ButtonTop);
    tw::move(CancelButton, formWidth_ / 2 + 52.5, ButtonTop);
}

// The caption is taken from Tag only on the first showing; later showings keep it.
void StringSetupDlg::showEvent(QShowEvent* e) {
    if (!loaded_) {
        // Load: the caption names the string of the tag's slot.
        loaded_ = true;
        setWindowTitle(q(StringSetup::caption(Tag.toStdString())));
    }
    // Activation: edits start from the collection as it is now.
    ok_ = false;
    // A fresh copy on each show discards anything left uncommitted by an earlier Cancel.
    edits_ = std::make_unique<StringSetup::Edits>(stringSettingsCollection());
    Command1->setEnabled(StringList->currentRow() > 0);
    loading_ = true;
    fillControls();
    loading_ = false;
    QDialog::showEvent(e);
}

// Selecting all is deferred so that it runs after the focus change has finished; a click that
// gives focus would otherwise move the cursor over it.
bool StringSetupDlg::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ItemList->viewport() && e->type() == QEvent::MouseButtonRelease) {
        QTimer::singleShot(0, this, &StringSetupDlg::storeControls);
    } else if (e->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, e);
}

void StringSetupDlg::fillControls() {
    if (!edits_) return;
    // The earlier guard value is restored at the end, so a caller that already holds loading_ true
    // keeps it.
    const bool was = loading_;
    loading_ = true;
    const StringSetup::Controls c = StringSetup::show(edits_->shown(currentName_));
    // Only rows present both in the list and in the settings are set.
    for (int i = 0; i < ItemList->count() && i < int(c.lines.size()); ++i) ItemList->item(i)->setSelected(c.lines[size_t(i)]);
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {txtChStart, &c.chStart},         {txtInterval, &c.interval},       {txtChEnd, &c.chEnd},
        {txtFontSize, &c.fontSize},       {txtTextOffset, &c.textOffset},   {txtOffsetLeft, &c.offsetLeft},
        {txtOffsetRight, &c.offsetRight}, {txtTriangleHeight, &c.triangleHeight}, {txtTPSize, &c.tpSize},
    };
    for (const auto& [e, t] : texts) e->setText(q(*t));
    chkShowText->setChecked(c.showText);
    // The font is matched without regard to case or surrounding spaces; when nothing matches, the
    // combo keeps its current choice.
    for (int i = 0; i < cmbFontStyle->count(); ++i)
        if (cmbFontStyle->itemText(i).trimmed().compare(q(c.font).trimmed(), Qt::CaseInsensitive) == 0) {
            cmbFontStyle->setCurrentIndex(i);
            break;
        }
    sectionCheck->setChecked(c.section);
    edgeCheck->setChecked(c.edge);
    chkTPSymbols->setChecked(c.tpSymbols);
    txtTPSize->setEnabled(c.tpSymbols);
    loading_ = was;
}

StringSetup::Controls StringSetupDlg::controls() const {
    StringSetup::Controls c;
    // The number of lines read is bounded by the list and by the fixed size of c.lines.
    for (int i = 0; i < ItemList->count() && i < int(c.lines.size()); ++i) c.lines[size_t(i)] = ItemList->item(i)->isSelected();
    c.chStart = txtChStart->text().toStdString();
    c.interval = txtInterval->text().toStdString();
    c.chEnd = txtChEnd->text().toStdString();
    c.showText = chkShowText->isChecked();
    c.font = cmbFontStyle->currentText().toStdString();
    c.fontSize = txtFontSize->text().toStdString();
    c.textOffset = txtTextOffset->text().toStdString();
    c.section = sectionCheck->isChecked();
    c.edge = edgeCheck->isChecked();
    c.offsetLeft = txtOffsetLeft->text().toStdString();
    c.offsetRight = txtOffsetRight->text().toStdString();
    c.triangleHeight = txtTriangleHeight->text().toStdString();
    c.tpSymbols = chkTPSymbols->isChecked();
    c.tpSize = txtTPSize->text().toStdString();
    return c;
}

void StringSetupDlg::storeControls() {
    if (loading_ || !edits_) return;
    // Rows from 1 name strings, which get settings of their own when edited;
    // row 0 (or no row) edits the defaults when it names them.
    edits_->store(currentName_, controls(), currentRow_ >= 1);
}

// When the new row is a string row, the controls are first stored under the old name; moving to
// row 0 or to no row stores nothing. Row -1 gives an empty name.
void StringSetupDlg::selectString(int row) {
    if (loading_) return;
    Command1->setEnabled(row > 0);
    if (row > 0) storeControls();
    currentRow_ = row;
    currentName_ = row >= 0 ? StringList->item(row)->text().toStdString() : std::string();
    fillControls();
}

// The limits are written with loading_ true and then stored under the current row's name, even
// when that row had no settings of its own. With no string row, the current controls are simply
// stored and shown again.
void StringSetupDlg::setToLimits() {
    const int row = StringList->currentRow();
    if (row > 0) {
        loading_ = true;
        const std::string name = StringList->item(row)->text().toStdString();
        if (const auto limits = StringSetup::stringLimits(name)) {
            txtChStart->setText(q(StringSetup::numberText(limits->first)));
            txtChEnd->setText(q(StringSetup::numberText(limits->second)));
        }
        loading_ = false;
        currentRow_ = row;
        currentName_ = name;
    }
    // The limits go into the string's own settings, made when it had none.
    storeControls();
    fillControls();
}

void StringSetupDlg::validated(QLineEdit* e, StringSetup::Box kind) {
    const QString text = e->text();
    // An accepted text becomes the new fallback.
    if (StringSetup::accepts(kind, text.toStdString())) {
        e->setProperty("accepted", text);
        return;
    }
    kvr::ui::msgBox(StringSetup::RefusalText, kvr::ui::vbOKOnly, StringSetup::refusalTitle(kind));
    // Restoring the text fires textChanged again, so this method runs once more with the restored
    // text.
    e->setText(e->property("accepted").toString());
}
