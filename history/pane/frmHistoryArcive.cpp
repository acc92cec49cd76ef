/*
 * Builds and runs the "Archive History" dialog: the archive file name, a cutoff given either as a
 * date and time (the pickers) or as days, hours and minutes, and toolbar buttons that import the
 * job's tracking.inf and open the history options. The constructor lays out the widgets, connects
 * their signals and only then loads the starting values, so the handlers already run during that
 * load. After the dialog closes, the caller reads OK_Pressed to learn whether Archive was pressed,
 * and TimeEvent, Return_Time_Modified, Return_Time_OlderorNewerThan and SaveTo for the choices.
 * Archive also stores the file name as the job's current archive.
 */
#include "frmHistoryArcive.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "HistoryArchive.h"
#include "HistoryDates.h"
#include "HistoryTrackingImport.h"
#include "JobSettings.h"
#include "Lib_Balloon.h"
#include "Lib_BrowseAutoComplete.h"
#include "PathLayer.h"
#include "RtNumber.h"
#include "frmHistoryOptions.h"

namespace Lib_History {

namespace {

// True only when a job folder is set and tracking.inf resolves to an existing file inside it; an
// empty JobFolder returns false without asking the path layer.
bool trackingFileExists() {
    return !kvr::JobFolder.empty() && kvr::path::resolveExisting(kvr::JobFolder + "/tracking.inf").has_value();
}

// Reads the leading integer of a box's text, ignoring surrounding blanks: an optional sign, then
// digits, stopping at the first other character. "12 days" gives 12, "+5" gives 5, "1.5" gives 1
// because the point ends the scan, and "", "-" or "abc" give 0.
double leadingNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    size_t i = 0;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (i == 0 && (s[i] == '-' || s[i] == '+'))))
        ++i;
    // Either nothing matched, or only a sign matched, so there is no number to convert.
    if (i == 0 || (i == 1 && !std::isdigit(static_cast<unsigned char>(s[0])))) return 0;
    try {
        // stod can still throw, for example out_of_range on a digit run too long for a double; any
        // exception reads as 0.
        return std::stod(s.substr(0, i));
    } catch (...) {
        return 0;
    }
}

}  // namespace

frmHistoryArcive::frmHistoryArcive(QWidget* parent) : QDialog(parent) {
    setObjectName("frmHistoryArcive");
    setWindowTitle("Archive History");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (kvr::HostForm) setWindowIcon(kvr::HostForm->windowIcon());
    auto* top = new QVBoxLayout(this);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    importButton = Toolbar1->addAction("Import");
    importButton->setObjectName("import");
    importButton->setToolTip("Import from Tracking.inf");
    optionsButton = Toolbar1->addAction("Options");
    optionsButton->setObjectName("options");
    optionsButton->setToolTip("History Options");
    top->addWidget(Toolbar1);

    Frame4 = new QGroupBox("Archive", this);
    Frame4->setObjectName("Frame4");
    auto* file = new QHBoxLayout(Frame4);
    FileName = new QLineEdit(Frame4);
    FileName->setObjectName("FileName");
    FileName->setMinimumWidth(FileName->fontMetrics().averageCharWidth() * 48);
    Command2 = new QPushButton("...", Frame4);
    Command2->setObjectName("Command2");
    file->addWidget(FileName, 1);
    file->addWidget(Command2);
    top->addWidget(Frame4);

    Frame1 = new QGroupBox("Archive Options", this);
    Frame1->setObjectName("Frame1");
    auto* options = new QVBoxLayout(Frame1);
    Frame2 = new QGroupBox("Time", Frame1);
    Frame2->setObjectName("Frame2");
    options->addWidget(Frame2);
    auto* time = new QGridLayout(Frame2);
    Label4 = new QLabel("Include Events", Frame2);
    Combo1 = new QComboBox(Frame2);
    Combo1->setObjectName("Combo1");
    time->addWidget(Label4, 0, 0);
    time->addWidget(Combo1, 0, 1);
    DateFrame = new QWidget(Frame2);
    DateFrame->setObjectName("DateFrame");
    auto* date = new QHBoxLayout(DateFrame);
    date->setContentsMargins(0, 0, 0, 0);
    DTPicker1 = new QDateTimeEdit(DateFrame);
    DTPicker1->setObjectName("DTPicker1");
    DTPicker1->setDisplayFormat("dd/MM/yyyy");
    DTPicker1->setCalendarPopup(true);
    DTPicker2 = new QDateTimeEdit(DateFrame);
    DTPicker2->setObjectName("DTPicker2");
    DTPicker2->setDisplayFormat("HH:mm:ss");
    date->addWidget(DTPicker1);
    date->addWidget(DTPicker2);
    time->addWidget(DateFrame, 1, 0, 1, 2);
    TimePanel = new QWidget(Frame2);
    TimePanel->setObjectName("TimePanel");
    auto* panel = new QGridLayout(TimePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    DayBox = new QLineEdit(TimePanel);
    HourBox = new QLineEdit(TimePanel);
    MinuteBox = new QLineEdit(TimePanel);
    const char* names[3] = {"DayBox", "HourBox", "MinuteBox"};
    const char* labels[3] = {"days", "hours", "minutes"};
    QLineEdit* boxes[3] = {DayBox, HourBox, MinuteBox};
    for (int k = 0; k < 3; ++k) {
        boxes[k]->setObjectName(names[k]);
        panel->addWidget(new QLabel(labels[k], TimePanel), 0, k);
        panel->addWidget(boxes[k], 1, k);
        // The dialog filters each box's events so that eventFilter can select the box's text when
        // it takes focus.
        boxes[k]->installEventFilter(this);
    }
    time->addWidget(TimePanel, 2, 0, 1, 2);
    DateFrame->hide();
    TimePanel->hide();
    top->addWidget(Frame1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton("Archive", this);
    OKButton->setObjectName("OKButton");
    // Archive starts disabled; the textChanged handler below enables it whenever the file name is
    // non-empty.
    OKButton->setEnabled(false);
    CancelButton = new QPushButton("Exit", this);
    CancelButton->setObjectName("CancelButton");
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    top->addLayout(buttons);

    // This is connected before the load sets FileName, so loading a stored archive name already
    // enables Archive.
    connect(FileName, &QLineEdit::textChanged, this, [this](const QString& t) { OKButton->setEnabled(!t.isEmpty()); });
    // Any index change shows the date pickers and hides the day/hour/minute panel. The load's
    // addItems moves the empty combo to index 0 and fires this, so the dialog opens with the
    // pickers shown.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
        TimePanel->hide();
        DateFrame->show();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { browse(); });
    // Hours are clamped to 0..23 and minutes to 0..59 when editing ends; days have no upper limit.
    connect(HourBox, &QLineEdit::editingFinished, this, [this] { limitBox(HourBox, 23); });
    connect(MinuteBox, &QLineEdit::editingFinished, this, [this] { limitBox(MinuteBox, 59); });
    connect(optionsButton, &QAction::triggered, this, [this] {
        frmHistoryOptions dialog(this);
        dialog.exec();
    });
    connect(importButton, &QAction::triggered, this, [this] { importTracking(); });
    // Stores the file name as the current archive before closing, and sets okPressed_ so that
    // OK_Pressed reads true after exec returns.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        setCurrentArchiveName(SaveTo());
        okPressed_ = true;
        hide();
        done(Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Load.
    okPressed_ = false;
    // The job's current archive name prefills the field; a non-empty name fires textChanged and so
    // enables Archive.
    FileName->setText(QString::fromStdString(currentArchiveName()));
    Lib_Browse::enableAutoComplete(FileName, Lib_Browse::SHACF_AUTOSUGGEST_FORCE_ON | Lib_Browse::SHACF_FILESYSTEM);
    const QDateTime now = QDateTime::currentDateTime();
    DTPicker1->setDateTime(now);
    DTPicker2->setDateTime(now);
    // Each time box accepts only digits and starts at "0", which leadingNumber reads as 0.
    for (QLineEdit* box : boxes) {
        Lib_Balloon::setNumericOnly(box, true);
        box->setText("0");
    }
    Combo1->addItems({"Events Before", "Events After"});
    Combo1->setCurrentIndex(0);
    // Import is available only while tracking.inf exists in the job folder.
    importButton->setEnabled(trackingFileExists());
}

void frmHistoryArcive::browse() {
    int16_t existing = 0;
    // The current field text is the suggested name; an empty result leaves the field unchanged.
    const std::string chosen = FILEOPS::SaveFileAs("bin", SaveTo(), "KVR History File (*.bin)|*.bin", false, existing, 0,
                                               kvr::JobFolder, "Archive History", true);
    if (!chosen.empty()) FileName->setText(QString::fromStdString(chosen));
}

void frmHistoryArcive::importTracking() {
    ImportTrackingIntoHistoryFile(kvr::JobFolder + "/tracking.inf");
    // Checked again after the import, so the button follows whether tracking.inf is still there.
    importButton->setEnabled(trackingFileExists());
}

// Clamps a whole number in the box to 0..top. Text that is not a whole number (empty, "1.5", "x")
// is left as it is and is later read by leadingNumber. In MinuteBox, "75" becomes "59" and "-3"
// becomes "0".
void frmHistoryArcive::limitBox(QLineEdit* box, int top) {
    const QString t = box->text().trimmed();
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok) return;
    if (v < 0) box->setText("0");
    if (v > top) box->setText(QString::number(top));
}

bool frmHistoryArcive::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

// The combo's index: 0 for "Events Before", 1 for "Events After".
int16_t frmHistoryArcive::TimeEvent() const { return static_cast<int16_t>(Combo1->currentIndex()); }

void frmHistoryArcive::Return_Time_OlderorNewerThan(double& days, double& hours, double& minutes) const {
    // Each value is the leading integer of its box, or 0 when the box has none.
    days = leadingNumber(DayBox->text());
    hours = leadingNumber(HourBox->text());
    minutes = leadingNumber(MinuteBox->text());
}

double frmHistoryArcive::Return_Time_Modified() const {
    // The date comes from DTPicker1 and the time of day from DTPicker2; both show the same moment
    // at load, but each is edited separately.
    QDateTime t(DTPicker1->date(), DTPicker2->time());
    // Rebuilds the time from hour, minute and second, dropping milliseconds, so the cutoff is a
    // whole second before fromQDateTime converts it.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return fromQDateTime(t);
}

std::string frmHistoryArcive::SaveTo() const { return FileName->text().toStdString(); }

// Exit and Escape both come here; okPressed_ is cleared so OK_Pressed reads false.
void frmHistoryArcive::reject() {
    okPressed_ = false;
    hide();
    QDialog::reject();
}

}  // namespace Lib_History
