/*
 * Builds and runs the "Search History" dialog: six checkable criteria frames, the first
 * SearchTextCount of them holding a text box and the last holding a date-method combo with one or
 * two date pickers. The constructor lays out and connects the widgets, then load fills them from
 * readSearchSettings and the history's first and last event dates. Every tick or text change
 * reruns updateSearchButton, which enables Search through searchButtonEnabled. After the dialog
 * closes, the caller reads OK_Pressed, the texts, the dates and the method, and, through
 * RetSearch_Opt, the criteria that selectedCriteria picks.
 */
#include "frmSearchHistory.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Errors.h"
#include "HistoryDates.h"
#include "RtDate.h"

namespace Lib_History {

namespace {
// One caption per criterion, in criterion order; frame n takes Captions[n].
const char* const Captions[SearchCriterionCount] = {"Events", "Event Details", "Filenames",
                                                    "Users",  "Notes",         "Date / Time"};
}

frmSearchHistory::frmSearchHistory(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSearchHistory");
    setWindowTitle("Search History");
    auto* top = new QVBoxLayout(this);
    Frame1 = new QGroupBox("Search For", this);
    Frame1->setObjectName("Frame1");
    top->addWidget(Frame1);
    auto* grid = new QGridLayout(Frame1);
    // Frames start unticked; each toggle updates the frame's controls and refreshes the Search
    // button.
    for (int n = 0; n < SearchCriterionCount; ++n) {
        auto* frame = new QGroupBox(Captions[n], Frame1);
        frame->setObjectName(QString("Frame2_%1").arg(n));
        frame->setCheckable(true);
        frame->setChecked(false);
        Frame2[static_cast<size_t>(n)] = frame;
        connect(frame, &QGroupBox::toggled, this, [this, n] { EnableCriterionFrame(n); });
        // Criteria below SearchTextCount get a text box; the Date / Time frame gets its controls
        // separately below.
        if (n < SearchTextCount) {
            auto* box = new QLineEdit(frame);
            box->setObjectName(QString("SearchForBox_%1").arg(n));
            (new QVBoxLayout(frame))->addWidget(box);
            SearchForBox[static_cast<size_t>(n)] = box;
            connect(box, &QLineEdit::textChanged, this, [this] { updateSearchButton(); });
        }
    }
    // Two columns: Filenames and Date / Time each span both.
    grid->addWidget(Frame2[0], 0, 0);
    grid->addWidget(Frame2[1], 0, 1);
    grid->addWidget(Frame2[2], 1, 0, 1, 2);
    grid->addWidget(Frame2[3], 2, 0);
    grid->addWidget(Frame2[4], 2, 1);
    grid->addWidget(Frame2[5], 3, 0, 1, 2);

    // The date controls go into Frame2[5], the last criterion frame.
    auto* dates = new QHBoxLayout(Frame2[5]);
    Combo3 = new QComboBox(Frame2[5]);
    Combo3->setObjectName("Combo3");
    MethodLabel = new QLabel("Between", Frame2[5]);
    MethodLabel->setObjectName("MethodLabel");
    DTPicker1 = new QDateTimeEdit(Frame2[5]);
    DTPicker1->setObjectName("DTPicker1");
    AndLabel = new QLabel("and", Frame2[5]);
    AndLabel->setObjectName("AndLabel");
    DTPicker2 = new QDateTimeEdit(Frame2[5]);
    DTPicker2->setObjectName("DTPicker2");
    for (QDateTimeEdit* p : {DTPicker1, DTPicker2}) {
        p->setDisplayFormat("dd/MM/yyyy HH:mm:ss");
        p->setCalendarPopup(true);
    }
    dates->addWidget(Combo3);
    dates->addWidget(MethodLabel);
    dates->addWidget(DTPicker1);
    dates->addWidget(AndLabel);
    dates->addWidget(DTPicker2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OK_Button = new QPushButton("Search", this);
    OK_Button->setObjectName("OK_Button");
    OK_Button->setDefault(true);
    Cancel_Button = new QPushButton("Cancel", this);
    Cancel_Button->setObjectName("Cancel_Button");
    buttons->addWidget(OK_Button);
    buttons->addWidget(Cancel_Button);
    top->addLayout(buttons);
    connect(OK_Button, &QPushButton::clicked, this, [this] {
        okPressed_ = true;
        hide();
        done(Accepted);
    });
    connect(Cancel_Button, &QPushButton::clicked, this, [this] { reject(); });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this](int i) { methodChosen(i); });

    // load runs as a step of an Errors::StepRunner named after the form's load.
    Errors::StepRunner runner("frmSearchHistory Load");
    runner.step([&] { load(); });
}

void frmSearchHistory::load() {
    okPressed_ = false;
    // Signals are blocked while the items are added so that methodChosen does not run before the
    // pickers hold dates; it is called once by hand instead.
    Combo3->blockSignals(true);
    Combo3->addItems({"Between Dates", "Before", "After"});
    Combo3->setCurrentIndex(BetweenDates);
    Combo3->blockSignals(false);
    methodChosen(BetweenDates);
    const SearchSettings s = readSearchSettings();
    for (int n = 0; n < SearchTextCount; ++n)
        SearchForBox[static_cast<size_t>(n)]->setText(QString::fromStdString(s.texts[static_cast<size_t>(n)]));
    const double now = kvr::rt::Now();
    // Each picker's starting date comes from pickerDate, given the saved date, the history's first
    // and last event dates, a default (the first event date for DTPicker1, the last for DTPicker2)
    // and the current time.
    DTPicker1->setDateTime(toQDateTime(
        pickerDate(s.date1, HistoryFirstEventDate, HistoryLastEventDate, HistoryFirstEventDate, now)));
    DTPicker2->setDateTime(toQDateTime(
        pickerDate(s.date2, HistoryFirstEventDate, HistoryLastEventDate, HistoryLastEventDate, now)));
    for (int n = 0; n < SearchCriterionCount; ++n) {
        // EnableCriterionFrame is called directly because setChecked sends no toggled signal when
        // the tick does not change, as for every frame that stays unticked.
        setSearchChk(n, s.ticks[static_cast<size_t>(n)]);
        EnableCriterionFrame(n);
    }
    updateSearchButton();
}

void frmSearchHistory::methodChosen(int index) {
    // The picker moves to an event date only when HistoryFirstEventDate is not 1e38; otherwise it
    // keeps its date.
    const bool valid = HistoryFirstEventDate != 1e38;
    if (index == BeforeDate) {
        MethodLabel->setText("Before");
        // Before starts DTPicker1 at the last event date, and After starts it at the first.
        if (valid) DTPicker1->setDateTime(toQDateTime(HistoryLastEventDate));
    } else if (index == AfterDate) {
        MethodLabel->setText("After");
        if (valid) DTPicker1->setDateTime(toQDateTime(HistoryFirstEventDate));
    } else {
        MethodLabel->setText("Between");
    }
    // The second picker and the "and" label show only for Between Dates.
    AndLabel->setVisible(index == BetweenDates);
    DTPicker2->setVisible(index == BetweenDates);
}

void frmSearchHistory::EnableCriterionFrame(int n) {
    // A checkable frame enables its controls exactly when it is ticked; the
    // controls take the greyed text of the style while disabled.
    QGroupBox* frame = Frame2[static_cast<size_t>(n)];
    // findChildren reaches all descendants, including the Date / Time frame's combo, labels and
    // pickers.
    for (QWidget* w : frame->findChildren<QWidget*>()) w->setEnabled(frame->isChecked());
    updateSearchButton();
}

void frmSearchHistory::updateSearchButton() { OK_Button->setEnabled(searchButtonEnabled(ticks(), texts())); }

bool frmSearchHistory::SearchChk(int n) const { return Frame2[static_cast<size_t>(n)]->isChecked(); }
void frmSearchHistory::setSearchChk(int n, bool ticked) { Frame2[static_cast<size_t>(n)]->setChecked(ticked); }

std::array<bool, SearchCriterionCount> frmSearchHistory::ticks() const {
    std::array<bool, SearchCriterionCount> t{};
    for (int n = 0; n < SearchCriterionCount; ++n) t[static_cast<size_t>(n)] = SearchChk(n);
    return t;
}

std::array<std::string, SearchTextCount> frmSearchHistory::texts() const {
    std::array<std::string, SearchTextCount> t;
    for (int n = 0; n < SearchTextCount; ++n) t[static_cast<size_t>(n)] = Search_For_Text(n);
    return t;
}

std::string frmSearchHistory::Search_For_Text(int n) const {
    // An index out of range, or a criterion without a text box, gives an empty string.
    if (n < 0 || n >= SearchTextCount || !SearchForBox[static_cast<size_t>(n)]) return {};
    return SearchForBox[static_cast<size_t>(n)]->text().toStdString();
}

double frmSearchHistory::Search_For_Date1() const { return fromQDateTime(DTPicker1->dateTime()); }
double frmSearchHistory::Search_For_Date2() const { return fromQDateTime(DTPicker2->dateTime()); }
// An index of -1 (no current item) reads as 0.
int frmSearchHistory::SearchMethod() const { return std::max(Combo3->currentIndex(), 0); }

void frmSearchHistory::RetSearch_Opt(std::array<bool, SearchCriterionCount>& selected) const {
    // selectedCriteria decides which criteria count from both the ticks and the texts, not from
    // the ticks alone.
    selected = selectedCriteria(ticks(), texts());
}

// okPressed_ is cleared so OK_Pressed reads false after Cancel or Escape.
void frmSearchHistory::reject() {
    okPressed_ = false;
    hide();
    QDialog::reject();
}

}  // namespace Lib_History
