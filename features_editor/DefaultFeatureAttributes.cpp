/*
 * Builds the modal Default Feature Attributes dialog of one feature code, with every control
 * placed in twips and left for the caller to fill through setValues and read through values. Each
 * showing calls layoutForTag, which switches between the point and line layouts by Tag and resets
 * okButtonTag. The smoothing combo and its toolbar keep each other in step, and the three parallel
 * boxes allow at most one tick. Number boxes are checked by checkBox when they lose the focus,
 * through eventFilter, and all of them again on OK, which alone sets okButtonTag to "True".
 */
#include "DefaultFeatureAttributes.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include "FeatureDialogTexts.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_CTRL.h"
#include "LIB_CTRLControls.h"
#include "RtFormat.h"
#include "FeatureDialogControls.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;
using features_editor::controls::box;
using features_editor::controls::check;
using features_editor::controls::label;
using features_editor::NumberBox;

namespace {

// Twip tops of the three size rows in Frame2; layoutForTag moves the boxes back to these same tops
// and changes only their left edge.
constexpr double SizeRowTop[3] = {240, 540, 840};

// A small picture of a smoothing kind: the same five points joined straight,
// by arcs, by three-point curves or by one smooth spline.
QIcon smoothingPicture(int kind) {
    // Kind follows the order of smoothNames: 0 straight lines, 1 one arc per span, 2 a curve to
    // each span's middle then a straight line, 3 a cubic per span.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF pts[5] = {{2, 20}, {7, 6}, {12, 16}, {17, 4}, {22, 18}};
    p.setPen(QPen(Qt::darkBlue, 1.6));
    QPainterPath path(pts[0]);
    for (int i = 1; i < 5; ++i) {
        const QPointF a = pts[i - 1], b = pts[i], mid = (a + b) / 2;
        if (kind == 0) path.lineTo(b);
        else if (kind == 1) path.quadTo(QPointF(mid.x(), std::min(a.y(), b.y()) - 3), b);
        else if (kind == 2) {
            path.quadTo(a + (b - a) * 0.25 + QPointF(0, -2), mid);
            path.lineTo(b);
        }
        else path.cubicTo(QPointF(a.x() + 2.5, a.y()), QPointF(b.x() - 2.5, b.y()), b);
    }
    p.drawPath(path);
    // The points are drawn after the path so the red dots sit on top of the line.
    p.setPen(QPen(Qt::red, 3));
    for (const QPointF& pt : pts) p.drawPoint(pt);
    return QIcon(pixmap);
}

}  // namespace

DefaultFeatureAttributes::DefaultFeatureAttributes(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Default Feature Attributes"));
    setModal(true);

    FeatureCode = new QLabel(this);
    tw::place(FeatureCode, 120, 120, 7500, 285);

    annotationFrame = new QGroupBox(QStringLiteral("Annotation"), this);
    tw::place(annotationFrame, 120, 480, 3720, 4200);
    const QString annoNames[3] = {QStringLiteral("&Easting"), QStringLiteral("&Northing"), QStringLiteral("&Level")};
    for (int i = 0; i < 3; ++i) DefaultAnno[i] = check(annoNames[i], annotationFrame, 120, 300 + 300 * i, 1300);
    TextSize = box(annotationFrame, 2640, 270, 960);
    label(QStringLiteral("Si&ze:"), annotationFrame, 1500, 270, 1100, TextSize);
    OffsetX = box(annotationFrame, 2640, 630, 960);
    label(QStringLiteral("&Offset X:"), annotationFrame, 1500, 630, 1100, OffsetX);
    OffsetY = box(annotationFrame, 2640, 990, 960);
    label(QStringLiteral("Offse&t Y:"), annotationFrame, 1500, 990, 1100, OffsetY);
    DPbox = box(annotationFrame, 3000, 1350, 600);
    DPbox->setText(QStringLiteral("3"));
    label(QStringLiteral("&Decimal places:"), annotationFrame, 1500, 1350, 1480, DPbox);

    fontFrame = new QGroupBox(QStringLiteral("&Font:"), annotationFrame);
    tw::place(fontFrame, 120, 1740, 3480, 660);
    FontLabel = new QLabel(fontFrame);
    tw::place(FontLabel, 120, 270, 2160, 300);
    FontButton = new QPushButton(QStringLiteral("Change"), fontFrame);
    tw::place(FontButton, 2400, 240, 960, 345);
    setFontName(QStringLiteral("Times New Roman"));

    const QString parallelNames[3] = {QStringLiteral("&Parallel to Line"), QStringLiteral("&Reverse Parallel to Line"),
                                      QStringLiteral("&90 degrees to line")};
    // Hidden until layoutForTag shows them for a line feature.
    for (int i = 0; i < 3; ++i) {
        ParallelCheck[i] = check(parallelNames[i], annotationFrame, 120, 2460 + 270 * i, 3480);
        ParallelCheck[i]->hide();
    }
    ScaleCheck = check(QStringLiteral("Scale line feature to next point"), annotationFrame, 120, 3270, 3480);
    AspectCheck = check(QStringLiteral("Maintain aspect ratio"), annotationFrame, 360, 3540, 3240);
    // Stays disabled until ScaleCheck is ticked; see the connection to setEnabled below.
    AspectCheck->setEnabled(false);
    FirstPtAnnotateCheck = check(QStringLiteral("Annotate First Point On Line Only"), annotationFrame, 120, 3810, 3480);
    for (QWidget* w : std::initializer_list<QWidget*>{ScaleCheck, AspectCheck, FirstPtAnnotateCheck}) w->hide();

    Frame2 = new QGroupBox(QStringLiteral("Feature Size"), this);
    tw::place(Frame2, 3960, 480, 3855, 1575);
    for (int i = 0; i < 3; ++i) {
        // The left edge of 900 is provisional; layoutForTag moves each box to just right of the
        // widest shown label.
        DefaultSize[i] = box(Frame2, 900, SizeRowTop[i], 720);
        // The labels start empty; layoutForTag gives them their texts by Tag.
        sizeLabels[i] = label(QString(), Frame2, 120, SizeRowTop[i], 700, DefaultSize[i]);
    }
    notesLabel = new QLabel(QStringLiteral("Take size from note column:"), Frame2);
    notesLabel->setWordWrap(true);
    tw::place(notesLabel, 1800, 240, 1935, 480);
    NotesList = new QComboBox(Frame2);
    NotesList->setEditable(true);
    NotesList->addItem(QStringLiteral("None"));
    tw::place(NotesList, 1800, 780, 1200, 315);

    additionalFrame = new QGroupBox(QStringLiteral("&Additional annotation text:"), this);
    tw::place(additionalFrame, 3960, 2160, 3855, 1740);
    additionalTextBox = box(additionalFrame, 120, 270, 3615);
    additionalTextBox->setMaxLength(features_editor::MaxAnnotationTextLength);
    const QString posNames[2] = {QStringLiteral("Before"), QStringLiteral("After")};
    // The two placement buttons get their own parent so their automatic exclusivity stays apart
    // from the four addToOpt buttons.
    auto* posGroup = new QWidget(additionalFrame);
    tw::place(posGroup, 120, 660, 1080, 600);
    for (int i = 0; i < 2; ++i) {
        posOpt[i] = new QRadioButton(posNames[i], posGroup);
        tw::place(posOpt[i], 0, 270 * i, 1080, 270);
    }
    posOpt[0]->setChecked(true);
    const QString addToNames[4] = {QStringLiteral("Easting"), QStringLiteral("Northing"), QStringLiteral("Level"),
                                   QStringLiteral("No other annotation")};
    auto* addToGroup = new QWidget(additionalFrame);
    tw::place(addToGroup, 1320, 600, 2400, 1100);
    for (int i = 0; i < 4; ++i) {
        addToOpt[i] = new QRadioButton(addToNames[i], addToGroup);
        tw::place(addToOpt[i], 0, 270 * i, 2400, 270);
    }
    // Level is the default choice, the same index values() falls back to when no button is
    // checked.
    addToOpt[2]->setChecked(true);

    smoothingFrame = new QGroupBox(QStringLiteral("&Smoothing"), this);
    tw::place(smoothingFrame, 3960, 4080, 3855, 900);
    SmoothOption = new QComboBox(smoothingFrame);
    tw::place(SmoothOption, 120, 300, 1560, 315);
    SmoothButton = new QToolBar(smoothingFrame);
    SmoothButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SmoothButton->setIconSize(QSize(20, 20));
    tw::place(SmoothButton, 1740, 240, 2040, 450);
    smoothGroup_ = new QActionGroup(this);
    smoothGroup_->setExclusive(true);
    const QString smoothNames[4] = {QStringLiteral("None"), QStringLiteral("Simple Curve"),
                                    QStringLiteral("3 point Curves"), QStringLiteral("Cubic Spline")};
    for (int i = 0; i < 4; ++i) {
        QAction* a = SmoothButton->addAction(smoothingPicture(i), smoothNames[i]);
        a->setObjectName(QStringLiteral("SMB%1").arg(i));
        a->setCheckable(true);
        smoothGroup_->addAction(a);
        // A toolbar click selects the same combo entry; the inequality test keeps the combo from
        // re-emitting while already in step.
        connect(a, &QAction::triggered, this, [this, i] {
            if (SmoothOption->currentIndex() != i) SmoothOption->setCurrentIndex(i);
        });
    }
    SmoothOption->clear();
    for (const QString& name : smoothNames) SmoothOption->addItem(name);
    connect(SmoothOption, &QComboBox::currentIndexChanged, this, &DefaultFeatureAttributes::pressSmoothButton);
    pressSmoothButton(SmoothOption->currentIndex());

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 5160, 5880, 1215, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 6480, 5880, 1215, 375);

    // Ticking one parallel box unticks the other two, but unticking leaves all three clear, so
    // "none" stays possible.
    for (int i = 0; i < 3; ++i)
        connect(ParallelCheck[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!on) return;
            for (int j = 0; j < 3; ++j)
                if (j != i) ParallelCheck[j]->setChecked(false);
        });
    connect(ScaleCheck, &QCheckBox::toggled, AspectCheck, &QCheckBox::setEnabled);
    connect(FontButton, &QPushButton::clicked, this, &DefaultFeatureAttributes::chooseFont);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        // Enter reaches OK without leaving the box being typed in: every box
        // is checked here too, so a refused text never reaches the caller.
        for (QLineEdit* b : {DefaultSize[0], DefaultSize[1], DefaultSize[2], OffsetX, OffsetY, TextSize, DPbox})
            if (b->isVisible() || !isVisible())
                if (!checkBox(b)) return;
        // The dialog hides rather than accepts, so the caller learns the outcome only from
        // okButtonTag.
        okButtonTag = QStringLiteral("True");
        hide();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        okButtonTag = QStringLiteral("False");
        hide();
    });

    // additionalTextBox is filtered only for its select-all on entry; eventFilter skips its check
    // on leaving.
    for (QLineEdit* b : {TextSize, OffsetX, OffsetY, DPbox, DefaultSize[0], DefaultSize[1], DefaultSize[2],
                         additionalTextBox})
        b->installEventFilter(this);

    tw::placeForm(this, 0, 0, 7905, 6780);
    kvr::installFunctionKeys(this);
}

void DefaultFeatureAttributes::setValues(const features_editor::AttributeValues& v) {
    const auto text = [](const std::string& t) { return QString::fromStdString(t); };
    Tag = v.line ? QStringLiteral("LINE") : QStringLiteral("POINT");
    FeatureCode->setText(text(v.code));
    // A line hides the note column controls, so the frame narrows from 3855 to 1695 twips wide and
    // shortens from 1575 to 1215.
    Frame2->resize(tw::toPixelsX(v.line ? 1695 : 3855), tw::toPixelsY(v.line ? 1215 : 1575));
    notesLabel->setVisible(!v.line);
    NotesList->setVisible(!v.line);
    NotesList->clear();
    for (const auto& entry : v.notesEntries) NotesList->addItem(text(entry));
    NotesList->setCurrentIndex(v.notesIndex);
    for (int i = 0; i < 3; ++i) {
        DefaultAnno[i]->setChecked(v.anno[i]);
        DefaultSize[i]->setText(text(v.sizes[i]));
        ParallelCheck[i]->setChecked(v.parallel[i]);
    }
    TextSize->setText(text(v.textSize));
    OffsetX->setText(text(v.offsetX));
    OffsetY->setText(text(v.offsetY));
    additionalTextBox->setText(text(v.additionalText));
    posOpt[v.placement.after ? 1 : 0]->setChecked(true);
    addToOpt[static_cast<size_t>(v.placement.withValue)]->setChecked(true);
    DPbox->setText(text(v.decimalPlaces));
    setFontName(text(v.font));
    // An out-of-range smoothing leaves no entry chosen; pressSmoothButton ignores -1, so the
    // toolbar keeps its earlier button.
    SmoothOption->setCurrentIndex(v.smoothing >= 0 && v.smoothing < SmoothOption->count() ? v.smoothing : -1);
    ScaleCheck->setChecked(v.scale);
    // Set directly because setChecked emits toggled only on a change, so the connection alone
    // would miss an unchanged ScaleCheck.
    AspectCheck->setEnabled(v.scale);
    AspectCheck->setChecked(v.aspect);
    FirstPtAnnotateCheck->setChecked(v.firstOnly);
}

features_editor::AttributeValues DefaultFeatureAttributes::values() const {
    features_editor::AttributeValues v;
    v.line = Tag == QLatin1String("LINE");
    v.code = FeatureCode->text().toStdString();
    for (int i = 0; i < 3; ++i) {
        v.anno[i] = DefaultAnno[i]->isChecked();
        v.sizes[i] = DefaultSize[i]->text().toStdString();
        v.parallel[i] = ParallelCheck[i]->isChecked();
    }
    v.textSize = TextSize->text().toStdString();
    v.offsetX = OffsetX->text().toStdString();
    v.offsetY = OffsetY->text().toStdString();
    v.additionalText = additionalTextBox->text().toStdString();
    v.placement.after = posOpt[1]->isChecked();
    // Index 2 (Level) is used if no button is checked.
    v.placement.withValue = 2;
    for (int i = 0; i < 4; ++i)
        if (addToOpt[i]->isChecked()) v.placement.withValue = i;
    v.decimalPlaces = DPbox->text().toStdString();
    // The font is read back from the label's text, which setFontName and chooseFont keep up to
    // date.
    v.font = FontLabel->text().toStdString();
    v.notesEntries.clear();
    for (int i = 0; i < NotesList->count(); ++i) v.notesEntries.push_back(NotesList->itemText(i).toStdString());
    // A typed text that is not one of the entries counts as "None".
    const int typed = NotesList->findText(NotesList->currentText(), Qt::MatchFixedString);
    v.notesIndex = typed < 0 ? 0 : typed;
    v.smoothing = SmoothOption->currentIndex();
    v.scale = ScaleCheck->isChecked();
    v.aspect = AspectCheck->isChecked();
    v.firstOnly = FirstPtAnnotateCheck->isChecked();
    return v;
}

void DefaultFeatureAttributes::setFontName(const QString& name) { features_editor::controls::showFontName(FontLabel, name); }

void DefaultFeatureAttributes::chooseFont() { features_editor::controls::chooseFontFor(FontLabel, this); }

void DefaultFeatureAttributes::pressSmoothButton(int index) {
    const auto actions = smoothGroup_->actions();
    // Only an unchecked button is checked, and -1 or an index past the four actions is ignored.
    if (index >= 0 && index < actions.size() && !actions[index]->isChecked()) actions[index]->setChecked(true);
}

void DefaultFeatureAttributes::layoutForTag() {
    // Reset on each showing so an OK from an earlier showing is not read as this one's.
    okButtonTag = QStringLiteral("False");
    const bool line = Tag == QLatin1String("LINE");
    notesLabel->setVisible(!line);
    NotesList->setVisible(!line);
    double labelRight;
    if (line) {
        for (QCheckBox* c : ParallelCheck) c->show();
        for (QWidget* w : std::initializer_list<QWidget*>{ScaleCheck, AspectCheck, FirstPtAnnotateCheck}) w->show();
        sizeLabels[0]->setText(QStringLiteral("Len&gth:"));
        sizeLabels[1]->setText(QStringLiteral("&Breadth:"));
        sizeLabels[2]->setText(QStringLiteral("&Height:"));
        sizeLabels[1]->show();
        DefaultSize[1]->show();
        // The boxes line up just right of the label with the longest shown text, here "Breadth:",
        // whose width is added to the label's left edge converted from pixels.
        labelRight = tw::perPixelX() * sizeLabels[1]->x() + tw::textWidth(sizeLabels[1]->font(), QStringLiteral("Breadth:"));
        smoothingFrame->show();
        smoothingFrame->setEnabled(true);
    } else {
        sizeLabels[0]->setText(QStringLiteral("&Width:"));
        sizeLabels[2]->setText(QStringLiteral("&Height:"));
        sizeLabels[1]->hide();
        DefaultSize[1]->hide();
        // For a point, only Width and Height show; "Height:" is the text measured.
        labelRight = tw::perPixelX() * sizeLabels[2]->x() + tw::textWidth(sizeLabels[2]->font(), QStringLiteral("Height:"));
        smoothingFrame->setEnabled(false);
        smoothingFrame->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{ScaleCheck, AspectCheck, FirstPtAnnotateCheck}) w->hide();
    }
    // A 60-twip gap separates the label text from its box.
    for (int i = 0; i < 3; ++i) tw::move(DefaultSize[i], labelRight + 60, SizeRowTop[i]);
}

bool DefaultFeatureAttributes::checkBox(QLineEdit* b) {
    const std::string text = b->text().toStdString();
    std::optional<std::string> message;
    if (b == OffsetX) message = features_editor::numberBoxMessage(NumberBox::OffsetX, text);
    else if (b == OffsetY) message = features_editor::numberBoxMessage(NumberBox::OffsetY, text);
    else if (b == TextSize) message = features_editor::numberBoxMessage(NumberBox::TextSize, text);
    else if (b == DPbox) {
        std::string checked = text;
        kvr::rt::Variant value;
        // The decimal places box accepts a non-negative integer, 0 at least.
        const int16_t answer = LIB_CTRL::validateValue(checked, LIB_CTRL::vcNonNegativeInteger, kvr::rt::Variant(0),
                                                       kvr::rt::Variant(), "Decimal places", "0", value);
        // An answer of 1 refuses the text; -1 accepts it after replacing it with the corrected
        // value formatted with pattern "0"; any other answer keeps it as typed.
        if (answer == 1) return false;
        if (answer == -1) DPbox->setText(QString::fromStdString(kvr::rt::Format(value, "0")));
        return true;
    } else if (b == DefaultSize[0] || b == DefaultSize[1] || b == DefaultSize[2])
        message = features_editor::numberBoxMessage(NumberBox::Size, text);
    // A box without a rule, such as the additional text, has no message and so passes.
    if (!message) return true;
    kvr::ui::msgBox(*message, kvr::ui::vbOKOnly);
    return false;
}

// Escape and other rejects go through the Cancel button, so okButtonTag becomes "False" and the
// dialog hides instead of closing.
void DefaultFeatureAttributes::reject() { CancelButton->click(); }

void DefaultFeatureAttributes::showEvent(QShowEvent* event) {
    // The layout is set before the window appears, so its Tag decides what shows.
    layoutForTag();
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        // Centres the frame on the owner's window: for an owner centred at (500, 400) and a 300 by
        // 200 frame, the dialog moves to (350, 300).
        move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QDialog::showEvent(event);
}

bool DefaultFeatureAttributes::eventFilter(QObject* watched, QEvent* event) {
    auto* b = qobject_cast<QLineEdit*>(watched);
    if (b && event->type() == QEvent::FocusIn) {
        // Deferred to the next event loop pass so the selection survives the cursor placement of
        // the click that gave the focus.
        QTimer::singleShot(0, b, [b] { LIB_CTRL::selectAllText(*b); });
    } else if (b && event->type() == QEvent::FocusOut && b != additionalTextBox && isVisible() && !checking_ &&
               !OKButton->underMouse() && !CancelButton->underMouse()) {
        // A click on OK checks every box itself; Cancel discards them.
        checking_ = true;
        const bool ok = checkBox(b);
        checking_ = false;
        // The focus returns to the refused box only after the current focus change has finished.
        if (!ok) QTimer::singleShot(0, b, [b] { b->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}
