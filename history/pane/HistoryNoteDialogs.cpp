/*
 * Three dialogs that write or show history notes. frm_AddNoteDialog takes a note for a file and
 * writes it through WriteTrackingToHistoryFile, and ShowAddNoteDialog reports whether the note
 * reached the history file. frmEventDialog only shows an event that the caller fills in through
 * its setters. FetchTrackingInfo asks for a note for the save-as file, prefilled from that file's
 * tracking information; for an export note it reads the source name from the global
 * HistoryExportSourceName, falling back to the save-as name when that is empty.
 */
#include "HistoryNoteDialogs.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "FunctionKeyFilter.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_API_Window.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtFormat.h"

namespace Lib_History {

// The source file an export note is written under; read only by FetchTrackingInfo in the export
// group.
std::string HistoryExportSourceName;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* readOnlyBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

// The part after the last folder separator (the whole text without one).
std::string afterLastSeparator(const std::string& path) {
    // Both separators count, so "a\b/c.gpf" gives "c.gpf"; a name ending in a separator gives "".
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

// ---- Add Note to History ----

frm_AddNoteDialog::frm_AddNoteDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frm_AddNoteDialog");
    setWindowTitle("Add Note to History");
    // No window menu: OK or Cancel close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* details = new QGroupBox("Details", this);
    auto* form = new QFormLayout(details);
    t_File = readOnlyBox(details, "t_File");
    t_Path = readOnlyBox(details, "t_Path");
    t_User = readOnlyBox(details, "t_User");
    DTPicker1 = new QDateTimeEdit(QDateTime::currentDateTime(), details);
    DTPicker1->setObjectName("DTPicker1");
    DTPicker1->setDisplayFormat("dd/MM/yyyy HH:mm:ss");
    // The note carries the time it is written; the picker only shows it.
    DTPicker1->setReadOnly(true);
    form->addRow("File", t_File);
    form->addRow("Path", t_Path);
    form->addRow("User", t_User);
    form->addRow("Event Timestamp", DTPicker1);
    auto* noteFrame = new QGroupBox("Note", this);
    auto* noteLayout = new QVBoxLayout(noteFrame);
    t_Notes = new QPlainTextEdit(noteFrame);
    t_Notes->setObjectName("t_Notes");
    noteLayout->addWidget(t_Notes);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(noteFrame, 1);
    layout->addLayout(buttons);
    resize(420, 360);
    // The user box shows the operator's name as EventUserName renders it for events.
    t_User->setText(q(EventUserName(kvr::OperatorName)));
    connect(OKButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    // Focus starts in the note so typing goes straight into it.
    t_Notes->setFocus();
}

// Keeps the full name for the note and shows it split: the part after the last separator as the
// file, the part before it as the path, or the job folder when there is no separator.
void frm_AddNoteDialog::setFileName(const std::string& name) {
    fileName_ = name;
    t_File->setText(q(afterLastSeparator(name)));
    const size_t cut = name.find_last_of("/\\");
    t_Path->setText(q(cut == std::string::npos ? kvr::JobFolder : name.substr(0, cut)));
    // A name with no file part that resolves to the job folder, such as "", is shown as the
    // contract name with the job folder as path.
    if (t_File->text().isEmpty() && t_Path->text() == q(kvr::JobFolder)) t_File->setText(q(kvr::ContractName));
}

void frm_AddNoteDialog::setNotes(const std::string& text) { t_Notes->setPlainText(q(text)); }

void frm_AddNoteDialog::okClicked() {
    okPressed_ = true;
    const std::string note = t_Notes->toPlainText().toStdString();
    // The queue sizes and the event count are taken before writing so that the write's effect can
    // be judged afterwards.
    const size_t heldBefore = HeldHistoryEvents.size();
    const size_t pendingBefore = PendingHistoryEvents.size();
    const int32_t countBefore = HistoryEventCount;
    const bool recording = EventOption(GroupNote, 0).Record != 0;
    WriteTrackingToHistoryFile(fileName_, kvr::OperatorName, GroupNote, note, 0);
    // The note counts as written only when notes are recorded, a job is open, the write added
    // nothing to the held or pending queues, and either the event count grew or storeMirrors is
    // false for the history file, in which case no growth is required.
    written_ = recording && kvr::hasJob() && HeldHistoryEvents.size() == heldBefore &&
               PendingHistoryEvents.size() == pendingBefore &&
               (HistoryEventCount > countBefore || !storeMirrors(jobHistoryFile()));
    // Switched-off recording is reported after the write attempt.
    if (!recording)
        kvr::ui::msgBox("The note was not recorded: recording of notes is switched off in History Options.",
                        kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Add Note to History");
    hide();
    accept();
}

void frm_AddNoteDialog::reject() {
    // Cancel and closing the window both clear okPressed_, so ShowAddNoteDialog reports false.
    okPressed_ = false;
    QDialog::reject();
}

// An empty name falls back to the contract name; the result is true only when OK was pressed and
// the note reached the history file.
bool ShowAddNoteDialog(const std::string& fileName, QWidget* parent) {
    frm_AddNoteDialog dialog(parent);
    dialog.setFileName(fileName.empty() ? kvr::ContractName : fileName);
    dialog.exec();
    return dialog.OK_Pressed() && dialog.NoteWritten();
}

// ---- Event Viewer ----

frmEventDialog::frmEventDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmEventDialog");
    setWindowTitle("Event Viewer");
    // The icon is taken from the host window when there is one.
    if (kvr::HostForm) setWindowIcon(kvr::HostForm->windowIcon());
    Frame1 = new QGroupBox("Event Details", this);
    Frame1->setObjectName("Frame1");
    auto* form = new QFormLayout(Frame1);
    t_File = readOnlyBox(Frame1, "t_File");
    t_Path = readOnlyBox(Frame1, "t_Path");
    t_User = readOnlyBox(Frame1, "t_User");
    DTPicker1 = new QDateTimeEdit(Frame1);
    DTPicker1->setObjectName("DTPicker1");
    DTPicker1->setDisplayFormat("dd/MM/yyyy HH:mm:ss");
    DTPicker1->setReadOnly(true);
    form->addRow("File", t_File);
    form->addRow("Path", t_Path);
    form->addRow("User", t_User);
    form->addRow("Event Timestamp", DTPicker1);
    OKButton = new QPushButton("OK", Frame1);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    form->addRow(QString(), OKButton);
    auto* detailsFrame = new QGroupBox("Details", this);
    auto* detailsLayout = new QVBoxLayout(detailsFrame);
    t_Details = new QPlainTextEdit(detailsFrame);
    t_Details->setObjectName("t_Details");
    t_Details->setReadOnly(true);
    detailsLayout->addWidget(t_Details);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(detailsFrame, 1);
    resize(420, 360);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void frmEventDialog::setFileName(const std::string& text) { t_File->setText(q(text)); }
void frmEventDialog::setUserName(const std::string& text) { t_User->setText(q(text)); }
void frmEventDialog::setDetails(const std::string& text) { t_Details->setPlainText(q(text)); }
void frmEventDialog::setEventName(const std::string& text) { Frame1->setTitle(q("Event Details - " + text)); }

// Tries the patterns in order; a blank text, or one matching none of them, leaves the picker as it
// was.
void frmEventDialog::setTimeStamp(const std::string& text) {
    const QString t = q(text).trimmed();
    if (t.isEmpty()) return;
    // The list's one fixed form, whatever the locale: "dd/mm/yyyy" and the time.
    for (const char* pattern : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HHmmss", "dd/MM/yyyy"}) {
        const QDateTime when = QDateTime::fromString(t, pattern);
        if (when.isValid()) {
            DTPicker1->setDateTime(when);
            return;
        }
    }
}

// Only "/" separates here; the folder part is shown when it is not empty and exists, otherwise the
// job folder, so "/x" or a name without "/" shows the job folder.
void frmEventDialog::setFullFileName(const std::string& text) {
    const size_t cut = text.find_last_of('/');
    std::error_code ec;
    if (cut != std::string::npos && cut > 0 && std::filesystem::exists(text.substr(0, cut), ec))
        t_Path->setText(q(text.substr(0, cut)));
    else
        t_Path->setText(q(kvr::JobFolder));
}

// ---- Add Note to Project History ----

FetchTrackingInfo::FetchTrackingInfo(QWidget* parent) : QDialog(parent) {
    setObjectName("FetchTrackingInfo");
    Label1 = new QLabel("Please enter a note into the Project History file.\n"
                        "This information is important to help you identify files in the future.",
                        this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    ModifiedBy = new QLabel("Operator:", this);
    ModifiedBy->setObjectName("ModifiedBy");
    ModifiedOn = new QLabel("Date:", this);
    ModifiedOn->setObjectName("ModifiedOn");
    Description = new QLineEdit(this);
    Description->setObjectName("Description");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    HelpButton = new QPushButton("&Help", this);
    HelpButton->setObjectName("HelpButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ModifiedBy);
    layout->addWidget(ModifiedOn);
    layout->addWidget(Description);
    layout->addLayout(buttons);
    resize(460, 200);

    canContinue_ = false;
    // The tracking value holds date and time, operator and description separated by commas; only
    // what follows the second comma prefills the description, later commas kept: "d,u,one, two"
    // gives "one, two", and a value with fewer than two commas is used whole.
    const std::string tracking = FILEOPS::getFileTrackingInfo(kvr::SaveAsFileName);
    size_t first = tracking.find(',');
    size_t second = first == std::string::npos ? std::string::npos : tracking.find(',', first + 1);
    Description->setText(q(second == std::string::npos ? tracking : tracking.substr(second + 1)));
    ModifiedBy->setText(q("Operator: " + kvr::OperatorName));
    ModifiedOn->setText(q("Date: " + kvr::rt::FormatDate(kvr::rt::Today(), "Short Date")));
    setWindowTitle(q("Add Note for " + kvr::SaveAsFileName));
    // group_ decides in okClicked whether the note is an export note; it starts as a plain note.
    group_ = GroupNote;
    Description->installEventFilter(this);
    kvr::installFunctionKeys(this);
    connect(OKButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { LIB_API::showContextHelp(); });
}

// The selection is deferred by a zero-delay timer so it happens after the line edit has handled
// the focus change itself; the event still goes on to QDialog.
bool FetchTrackingInfo::eventFilter(QObject* watched, QEvent* event) {
    // Entering the description selects its whole text.
    if (watched == Description && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Description, [box = Description] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

void FetchTrackingInfo::okClicked() {
    const std::string description = Description->text().toStdString();
    // An export note is written even with an empty description, under the source name, with the
    // export target appended on a new line.
    if (group_ == GroupExport) {
        // Nothing names the exported file's source: the note goes under the
        // export target, so it is never held back without a file name.
        const std::string source = HistoryExportSourceName.empty() ? kvr::SaveAsFileName : HistoryExportSourceName;
        WriteTrackingToHistoryFile(source, kvr::OperatorName, GroupExport,
                                   description + "\r\nExported to " + kvr::SaveAsFileName, 2);
    } else if (!description.empty()) {
        // Other groups write only a non-empty description; an empty one writes nothing.
        WriteTrackingToHistoryFile(kvr::SaveAsFileName, kvr::OperatorName, group_, description, 0);
    }
    // The caller may continue after OK whether or not anything was written; only Cancel or closing
    // clears canContinue_.
    canContinue_ = true;
    accept();
}

void FetchTrackingInfo::reject() {
    canContinue_ = false;
    QDialog::reject();
}

}  // namespace Lib_History
