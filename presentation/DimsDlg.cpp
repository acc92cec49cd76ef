// The dimension style dialog: see DimsDlg.h.
#include "DimsDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "DialogState.h"
#include "Dimension.h"
#include "FeatureDefs.h"
#include "LIB_API.h"
#include "LIB_PRN.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "ScreenMetrics.h"

namespace {

// Every setting of the dialog is read in Form_Load and written in OKButton_Click under this
// section, with the same keys in both.
constexpr const char* Section = "dimensions";

// Left, top, width and height in twips of the parent's client area.
void place(QWidget* w, double left, double top, double width = 0, double height = 0) {
    // Twips are converted to pixels with the screen's twips per pixel on each axis and then
    // rounded; for example, a left of 120 twips at 15 twips per pixel gives 8 pixels.
    const double tx = kvr::ui::screenTwipsPerPixelX(), ty = kvr::ui::screenTwipsPerPixelY();
    // A width of 0 or less (the default) keeps the widget's own size: it is only sized to its
    // contents and moved, which is how the labels are placed.
    if (width <= 0) {
        w->adjustSize();
        w->move(int(std::lround(left / tx)), int(std::lround(top / ty)));
        return;
    }
    w->setGeometry(int(std::lround(left / tx)), int(std::lround(top / ty)), int(std::lround(width / tx)),
                   int(std::lround(height / ty)));
}

// The index of the first item whose trimmed text equals `text`, letter case
// ignored; -1 for an empty text or none.
int findListItem(const QComboBox* list, const std::string& text) {
    // An empty text never matches, not even an empty item; only the item texts are trimmed, so the
    // wanted text must come without surrounding spaces.
    if (text.empty()) return -1;
    const QString wanted = QString::fromStdString(text);
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::string text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

DimsDlg::DimsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dimension Properties"));
    // Closed only through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const double tx = kvr::ui::screenTwipsPerPixelX(), ty = kvr::ui::screenTwipsPerPixelY();
    // The fixed size is given in twips like the children and is converted on each axis.
    setFixedSize(int(std::lround(5895 / tx)), int(std::lround(3645 / ty)) - 30);

    ElementFrame = new QGroupBox(QStringLiteral("Dimension Elements"), this);
    place(ElementFrame, 0, 0, 2895, 3135);
    Label1 = new QLabel(QStringLiteral("Prefix:"), ElementFrame);
    place(Label1, 120, 360);
    // The defaults set here (the prefix, the checked horizontal distance, the height) stand
    // whenever Form_Load finds no usable stored value.
    PrefixBox = new QLineEdit(QStringLiteral("Dimension:"), ElementFrame);
    place(PrefixBox, 600, 360, 2055, 285);
    const char* checks[5] = {"Horizontal Distance", "Slope Distance", "Grade", "Bearing", "Height Difference"};
    for (int i = 0; i < 5; ++i) {
        ShowCheck[i] = new QCheckBox(QString::fromLatin1(checks[i]), ElementFrame);
        place(ShowCheck[i], 600, 840 + 360 * i, 1700, 375);
    }
    ShowCheck[0]->setChecked(true);

    colourFrame = new QGroupBox(QStringLiteral("Colour"), this);
    place(colourFrame, 3000, 0, 2775, 735);
    colourPic = new QLabel(colourFrame);
    place(colourPic, 360, 240, 2295, 375);
    colourPic->setAutoFillBackground(true);
    colourPic->setCursor(Qt::PointingHandCursor);
    // The colour box is a label, so its clicks reach colourPic_Click through eventFilter rather
    // than through a signal.
    colourPic->installEventFilter(this);
    // Black until Form_Load reads a stored colour.
    setColour(0);

    textFrame = new QGroupBox(QStringLiteral("Dimension Text"), this);
    place(textFrame, 3000, 840, 2775, 1095);
    Label2 = new QLabel(QStringLiteral("Height:"), textFrame);
    place(Label2, 360, 360);
    heightBox = new QLineEdit(QStringLiteral("0.75"), textFrame);
    place(heightBox, 960, 320, 1695, 285);
    Label3 = new QLabel(QStringLiteral("Font:"), textFrame);
    place(Label3, 360, 720);
    fontList = new QComboBox(textFrame);
    place(fontList, 960, 720, 1695, 315);

    arrowFrame = new QGroupBox(QStringLiteral("Dimension Arrows"), this);
    place(arrowFrame, 3000, 2040, 2775, 1095);
    Label4 = new QLabel(QStringLiteral("Style"), arrowFrame);
    place(Label4, 360, 240);
    arrowStyleList = new QComboBox(arrowFrame);
    place(arrowStyleList, 960, 240, 1695, 315);
    Label5 = new QLabel(QStringLiteral("Size:"), arrowFrame);
    place(Label5, 360, 720);
    Label6 = new QLabel(QStringLiteral("X:"), arrowFrame);
    place(Label6, 960, 720);
    // Form_Load overwrites these "1.000" sizes with "0.250" before it reads the stored values.
    xBox = new QLineEdit(QStringLiteral("1.000"), arrowFrame);
    place(xBox, 1150, 720, 615, 285);
    Label7 = new QLabel(QStringLiteral("Y:"), arrowFrame);
    place(Label7, 1800, 720);
    yBox = new QLineEdit(QStringLiteral("1.000"), arrowFrame);
    place(yBox, 2040, 720, 615, 285);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    place(OKButton, 1560, 3240, 1215, 375);
    OKButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    place(cancelButton, 3000, 3240, 1215, 375);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    // Cancel clears confirmed, so OK() reports false and askDimensionStyle returns nothing.
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        confirmed = false;
        reject();
    });
    // These three boxes take numbers: eventFilter selects their text on entry and undoes a
    // non-numeric entry when they are left.
    for (QLineEdit* box : {heightBox, xBox, yBox}) box->installEventFilter(this);

    // Loading runs last, once every control exists, because Form_Load writes into them.
    Form_Load();
}

void DimsDlg::setColour(uint32_t c) {
    colourValue = c;
    QPalette p = colourPic->palette();
    // The colour is held as 0x00BBGGRR with red in the low byte; for example 0x0000FF shows pure
    // red and 0xFF0000 pure blue.
    p.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    colourPic->setPalette(p);
}

void DimsDlg::Form_Load() {
    // OKButton_Click writes back to this same path.
    settingsFile = kvr::ProgramFolder + "Quorvel.ini";
    const auto value = [this](const char* key) {
        // "Not Found" is what a read returns for a missing key, and each step below compares
        // against it; 1024 bounds the length read.
        return LIB_API::getIniString(Section, key, settingsFile, "Not Found", 1024);
    };
    const char* checkKeys[5] = {"hd", "sd", "grade", "brg", "ht diff"};
    for (int i = 0; i < 5; ++i) {
        const std::string v = value(checkKeys[i]);
        // A stored flag counts as on when its numeric value is not 0; a missing or empty key
        // leaves the constructor's default.
        if (v != "Not Found" && !v.empty()) ShowCheck[i]->setChecked(kvr::rt::Val(v) != 0);
    }
    // An empty stored prefix keeps "Dimension:".
    if (const std::string v = value("prefix"); v != "Not Found" && !v.empty())
        PrefixBox->setText(QString::fromStdString(v));

    // From here on a value that cannot be used leaves the control as it is.
    const auto quietly = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    quietly([&] {
        for (const QString& family : QFontDatabase::families()) fontList->addItem(family);
    });
    // The list position is the stored arrow style: 0 Open, 1 Closed, 2 Filled.
    arrowStyleList->addItems({QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Filled")});
    quietly([&] {
        const std::string v = value("colour");
        if (v != "Not Found" && kvr::rt::IsNumeric(v)) setColour(static_cast<uint32_t>(kvr::rt::CLng(kvr::rt::Val(v))));
    });
    quietly([&] {
        const std::string v = value("text height");
        // A missing or non-numeric height falls back to the program's default text height, shown
        // in the program's number format.
        const double h = (v != "Not Found" && kvr::rt::IsNumeric(v)) ? kvr::rt::Val(v) : kvr::DefaultTextHeight;
        heightBox->setText(QString::fromStdString(kvr::rt::Format(h, kvr::NumberFormat)));
    });
    quietly([&] {
        // The first font stays selected unless the list holds the stored font or, when no font is
        // stored, the fallback print font name.
        if (fontList->count() > 0) fontList->setCurrentIndex(0);
        const std::string v = value("font");
        const int found = findListItem(fontList, v != "Not Found" ? v : kvr::PrintFontNames[3]);
        if (found >= 0) fontList->setCurrentIndex(found);
    });
    quietly([&] {
        arrowStyleList->setCurrentIndex(0);
        const std::string v = value("arrow style");
        const double style = v != "Not Found" ? kvr::rt::Val(v) : 0;
        // Only stored styles from 0 to 2 are taken; anything else leaves Open selected.
        if (style >= 0 && style <= 2) arrowStyleList->setCurrentIndex(kvr::rt::CInt(style));
    });
    // Each arrow size starts at 0.250 and is replaced only by a numeric stored value.
    xBox->setText(QStringLiteral("0.250"));
    yBox->setText(QStringLiteral("0.250"));
    for (const auto& keyAndBox : {std::pair{"arrow x", xBox}, std::pair{"arrow y", yBox}}) {
        quietly([&] {
            const std::string v = value(keyAndBox.first);
            if (v != "Not Found" && kvr::rt::IsNumeric(v))
                keyAndBox.second->setText(QString::fromStdString(kvr::rt::Format(kvr::rt::Val(v), kvr::NumberFormat)));
        });
    }
}

void DimsDlg::OKButton_Click() {
    const auto write = [this](const char* key, const std::string& v) {
        kvr::ini::WritePrivateProfileString(Section, key, v, settingsFile);
    };
    const char* checkKeys[5] = {"hd", "sd", "grade", "brg", "ht diff"};
    // Flags are written as "1" or "0", which Form_Load reads back through Val.
    for (int i = 0; i < 5; ++i) write(checkKeys[i], ShowCheck[i]->isChecked() ? "1" : "0");
    write("prefix", text(PrefixBox));
    // The colour is written as the decimal form of its 0x00BBGGRR value.
    write("colour", std::to_string(colourValue));
    // The height and arrow sizes are written as their boxes show them, with no check here.
    write("text height", text(heightBox));
    write("font", fontList->currentText().toStdString());
    // The arrow style is written as the list index.
    write("arrow style", std::to_string(arrowStyleList->currentIndex()));
    write("arrow x", text(xBox));
    write("arrow y", text(yBox));
    // confirmed is set before accept, so OK() is already true when exec returns.
    confirmed = true;
    accept();
}

void DimsDlg::colourPic_Click() {
    // The picker starts from the current colour and uses the Qt dialog rather than the native one.
    const QColor chosen = QColorDialog::getColor(colourPic->palette().color(QPalette::Window), this,
                                                 QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return;  // cancelled
    // The choice is packed back into 0x00BBGGRR to match setColour.
    setColour(uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16);
}

bool DimsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == colourPic && event->type() == QEvent::MouseButtonRelease) {
        colourPic_Click();
        // The release is consumed, so the label handles it no further.
        return true;
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        // The numeric boxes: their text is selected on entry, and a text that
        // is no number is undone when they are left.
        if (event->type() == QEvent::FocusIn) {
            // One saved text serves all three boxes, because only the box that has focus can be
            // edited.
            savedText = text(box);
            // The call is queued, so the text is selected only after the focus change has been
            // handled.
            QMetaObject::invokeMethod(box, [box] { box->selectAll(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && !kvr::rt::IsNumeric(text(box))) {
            box->setText(QString::fromStdString(savedText));
        }
    }
    // Every other event, including the focus events handled above, goes on to the default
    // handling.
    return QDialog::eventFilter(watched, event);
}

std::optional<DimensionStyleChoice> askDimensionStyle() {
    // Modal on the host form; exec returns once OK or Cancel is pressed.
    DimsDlg dialog(kvr::HostForm);
    dialog.exec();
    if (!dialog.OK()) return std::nullopt;
    DimensionStyleChoice c;
    c.prefix = text(dialog.PrefixBox);
    bool* shows[5] = {&c.showHD, &c.showSD, &c.showGrade, &c.showBrg, &c.showHtDiff};
    for (int i = 0; i < 5; ++i) *shows[i] = dialog.ShowCheck[i]->isChecked();
    c.colour = dialog.colour();
    // The list index 0, 1 or 2 becomes the arrow style.
    c.arrowStyle = dialog.arrowStyleList->currentIndex();
    const std::string height = text(dialog.heightBox);
    // A non-numeric height raises a type mismatch instead of returning, while the arrow sizes pass
    // through Val without such a check.
    if (!kvr::rt::IsNumeric(height)) kvr::rt::raise(kvr::rt::TypeMismatch, "Type mismatch");
    c.textHeight = kvr::rt::Val(height);
    c.arrowX = kvr::rt::Val(text(dialog.xBox));
    c.arrowY = kvr::rt::Val(text(dialog.yBox));
    c.font = dialog.fontList->currentText().toStdString();
    return c;
}
