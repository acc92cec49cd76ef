/*
 * Builds and runs the "History Options" dialog as a two-level tree: one top-level row per event
 * group, with a child row per event type. Each row carries Show, Record and Archive ticks and a
 * Colour cell. fillGrid builds the tree from historyOptionRows() and EventOption, and okClicked
 * walks the same rows in the same order and hands their values to applyOptionRows and
 * Save_History_DisplayOptions. expanded_ remembers which groups are open across rebuilds. busy_ is
 * raised around every programmatic change, so the itemChanged and expand/collapse handlers react
 * only to the user.
 */
#include "frmHistoryOptions.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ColourChooser.h"
#include "HistoryOptions.h"
#include "Interaction.h"

namespace Lib_History {

namespace {

// Both roles are stored in column 0: GroupRole holds the group number that indexes expanded_, and
// RowRole holds the row within the group.
constexpr int GroupRole = Qt::UserRole + 1;  // the row's group (both kinds)
constexpr int RowRole = Qt::UserRole + 2;    // 0 the group row, 1..n a type row

// A null row is never a group row.
bool isGroupRow(const QTreeWidgetItem* row) { return row && row->data(0, RowRole).toInt() == 0; }

}  // namespace

frmHistoryOptions::frmHistoryOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("frmHistoryOptions");
    setWindowTitle("History Options");
    fpSpread1 = new QTreeWidget(this);
    fpSpread1->setObjectName("fpSpread1");
    fpSpread1->setColumnCount(6);
    fpSpread1->setHeaderLabels({"Event Type", "Event", "Show", "Record", "Archive", "Colour"});
    fpSpread1->setRootIsDecorated(true);
    fpSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    fpSpread1->setContextMenuPolicy(Qt::CustomContextMenu);
    fpSpread1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(fpSpread1, &QTreeWidget::itemChanged, this, &frmHistoryOptions::itemChanged);
    connect(fpSpread1, &QTreeWidget::itemClicked, this, &frmHistoryOptions::cellClicked);
    // The expander arrow opens and closes a group as a click on its name does.
    connect(fpSpread1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        // The busy_ guard keeps fillGrid's and setExpanded's own expansions from being written
        // back. A user's click on the arrow updates expanded_, so a later fillGrid restores that
        // state.
        if (!busy_) expanded_[static_cast<size_t>(row->data(0, GroupRole).toInt())] = true;
    });
    connect(fpSpread1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (!busy_) expanded_[static_cast<size_t>(row->data(0, GroupRole).toInt())] = false;
    });
    connect(fpSpread1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only over a row, but its commands then act on every row.
        if (!fpSpread1->itemAt(at)) return;
        QMenu menu(this);
        // Entries with a null text become separators; the numbers are the ones runMenuCommand
        // decodes, and 4 and 8 never reach it.
        const std::pair<int, const char*> commands[] = {
            {1, "Show All"},   {2, "Show None"},   {3, "Invert Show Selection"},   {4, nullptr},
            {5, "Record All"}, {6, "Record None"}, {7, "Invert Record Selection"}, {8, nullptr},
            {9, "Archive All"}, {10, "Archive None"}, {11, "Invert Archive Selection"}};
        for (const auto& [number, text] : commands) {
            if (!text) {
                menu.addSeparator();
                continue;
            }
            menu.addAction(text)->setData(number);
        }
        // A dismissed menu returns null, and no command runs.
        if (QAction* chosen = menu.exec(QCursor::pos())) runMenuCommand(chosen->data().toInt());
    });
    connect(OKButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Load: the options read afresh, every group collapsed.
    okPressed_ = false;
    // The flags are reset so every group starts collapsed when fillGrid restores them.
    expanded_ = {};
    Load_History_DisplayOptions();
    fillGrid(0);
}

void frmHistoryOptions::fillGrid(int) {
    // Raised for the whole rebuild: setting check states on rows already in the tree fires
    // itemChanged, and a group row's tick would otherwise be copied onto its type rows.
    busy_ = true;
    fpSpread1->clear();
    QTreeWidgetItem* groupRow = nullptr;
    for (const HistoryOptionRow& r : historyOptionRows()) {
        QTreeWidgetItem* row;
        // Row 0 starts a new group as a top-level item; later rows attach as children of the most
        // recent group row, so historyOptionRows() must list each group row before its type rows.
        if (r.row == 0) {
            row = new QTreeWidgetItem(fpSpread1);
            row->setText(0, QString::fromStdString(GroupName(r.group)));
            groupRow = row;
        } else {
            row = new QTreeWidgetItem(groupRow);
            row->setText(1, QString::fromStdString(r.eventText));
        }
        row->setData(0, GroupRole, r.group);
        row->setData(0, RowRole, r.row);
        // The check boxes can be toggled by the user, but the text is not editable.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const HistoryEventOption& o = EventOption(r.group, r.row);
        row->setCheckState(ColShow, o.Show ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(ColRecord, o.Record ? Qt::Checked : Qt::Unchecked);
        row->setCheckState(ColArchive, o.Archive ? Qt::Checked : Qt::Unchecked);
        row->setBackground(ColColour, kvr::ui::toQColor(o.Colour));
    }
    for (int i = 0; i < fpSpread1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = fpSpread1->topLevelItem(i);
        // Reapplies each group's remembered open state, because clear() discarded the old items.
        g->setExpanded(expanded_[static_cast<size_t>(g->data(0, GroupRole).toInt())]);
    }
    busy_ = false;
}

// Each group row is followed by its children whether or not the group is expanded, so collapsed
// rows are included; okClicked writes values back in this order.
std::vector<QTreeWidgetItem*> frmHistoryOptions::rows() const {
    std::vector<QTreeWidgetItem*> out;
    for (int i = 0; i < fpSpread1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = fpSpread1->topLevelItem(i);
        out.push_back(g);
        for (int c = 0; c < g->childCount(); ++c) out.push_back(g->child(c));
    }
    return out;
}

void frmHistoryOptions::itemChanged(QTreeWidgetItem* row, int column) {
    // Only a user's tick in Show, Record or Archive on a group row goes further; a tick on a type
    // row stays on that row and does not change its group row.
    if (busy_ || column < ColShow || column > ColArchive || !isGroupRow(row)) return;
    // A toggle on a group row reaches every row of the group.
    busy_ = true;
    // Repainting is suspended while the children change, so the tree repaints once.
    fpSpread1->setUpdatesEnabled(false);
    const Qt::CheckState state = row->checkState(column);
    // busy_, raised above, stops these child changes from re-entering this handler.
    for (int c = 0; c < row->childCount(); ++c) row->child(c)->setCheckState(column, state);
    fpSpread1->setUpdatesEnabled(true);
    busy_ = false;
}

void frmHistoryOptions::setExpanded(int group, bool open) {
    // The flag is stored first, so it holds even when no top-level row has that group.
    expanded_[static_cast<size_t>(group)] = open;
    // busy_ keeps the itemExpanded and itemCollapsed handlers from writing the flag a second time.
    busy_ = true;
    for (int i = 0; i < fpSpread1->topLevelItemCount(); ++i)
        if (fpSpread1->topLevelItem(i)->data(0, GroupRole).toInt() == group)
            fpSpread1->topLevelItem(i)->setExpanded(open);
    busy_ = false;
}

void frmHistoryOptions::cellClicked(QTreeWidgetItem* row, int column) {
    if (!row) return;
    const int group = row->data(0, GroupRole).toInt();
    // Columns 0 and 1 toggle a group's open state when the click is on a group row; on a type row
    // they do nothing.
    if (column == 0 || column == 1) {
        if (isGroupRow(row)) setExpanded(group, !expanded_[static_cast<size_t>(group)]);
        return;
    }
    if (column != ColColour) return;
    // The current colour is read back from the cell's background, which fillGrid or an earlier
    // choice set.
    const int32_t current = kvr::ui::fromQColor(row->background(ColColour).color());
    const std::optional<int32_t> chosen = kvr::ui::chooseProgramColour(current, this);
    // Cancelling the chooser leaves the colour unchanged.
    if (!chosen) return;
    row->setBackground(ColColour, kvr::ui::toQColor(*chosen));
    // A group row's new colour is copied to all its type rows; a type row's colour stays its own.
    if (isGroupRow(row))
        for (int c = 0; c < row->childCount(); ++c) row->child(c)->setBackground(ColColour, kvr::ui::toQColor(*chosen));
}

void frmHistoryOptions::runMenuCommand(int command) {
    if (command < 1 || command > 11 || command == 4 || command == 8) return;
    // Commands 1-3 act on Show, 5-7 on Record and 9-11 on Archive; action is the position within
    // the block. For example, 6 gives (6-1)%4 = 1, "Record None", and 11 gives 2, "Invert Archive
    // Selection".
    const int column = command < 4 ? ColShow : command < 8 ? ColRecord : ColArchive;
    const int action = (command - 1) % 4;  // 0 all, 1 none, 2 invert
    // busy_ stops itemChanged from copying each group row's new tick to its children, so an invert
    // flips every row's own tick independently.
    busy_ = true;
    fpSpread1->setUpdatesEnabled(false);
    for (QTreeWidgetItem* row : rows()) {
        const bool on = row->checkState(column) == Qt::Checked;
        const bool now = action == 0 ? true : action == 1 ? false : !on;
        row->setCheckState(column, now ? Qt::Checked : Qt::Unchecked);
    }
    fpSpread1->setUpdatesEnabled(true);
    busy_ = false;
}

void frmHistoryOptions::okClicked() {
    std::vector<HistoryEventOption> values;
    for (QTreeWidgetItem* row : rows()) {
        HistoryEventOption o;
        // Ticks are stored as -1 for on and 0 for off.
        o.Show = row->checkState(ColShow) == Qt::Checked ? -1 : 0;
        o.Record = row->checkState(ColRecord) == Qt::Checked ? -1 : 0;
        o.Archive = row->checkState(ColArchive) == Qt::Checked ? -1 : 0;
        o.Colour = kvr::ui::fromQColor(row->background(ColColour).color());
        values.push_back(o);
    }
    // The options are applied before saving, so they take effect even when the file cannot be
    // written; the message then says so, and the dialog still closes as OK.
    applyOptionRows(values);
    if (!Save_History_DisplayOptions(values, historyOptionsFile()))
        kvr::ui::msgBox("The history options could not be written to " + historyOptionsFile() +
                            ". They apply until the program ends.",
                        kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "frmHistoryOptions OKButton_Click");
    okPressed_ = true;
    accept();
}

}  // namespace Lib_History
