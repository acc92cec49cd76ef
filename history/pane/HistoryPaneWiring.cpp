/*
 * Joins a file dialog's HistoryPane to the history. installHistoryPane lays out the grid's sheets
 * and then connects the grid and toolbar: header clicks sort, double clicks open showEventOfRow, a
 * custom context menu and a tooltip filter are added, and each toolbar key is bound through one
 * helper. Every bound action runs inside an Errors::StepRunner. When its step returns true, the
 * Undo Archive button is checked again. The connections are owned by the grid and reach the pane
 * through its address, so the pane must stay alive as long as the grid does. registerHistoryPane
 * gives the file dialog this set-up and a filler that calls Display_History_File.
 */
#include "HistoryPaneWiring.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>
#include <filesystem>

#include "Errors.h"
#include "HistoryListRows.h"
#include "HistoryLoad.h"
#include "HistoryNoteDialogs.h"
#include "HistoryTools.h"
#include "HistoryArchive.h"
#include "JobSettings.h"
#include "Lib_Browse.h"
#include "Lib_HistoryList.h"
#include "ListReports.h"
#include "PrinterSetup.h"
#include "RtText.h"
#include "SpreadGrid.h"
#include "frmHistoryOptions.h"
#include "frm_KVR_FileOpen.h"

namespace Lib_History {

using kvr::file_dialogs::HistoryPane;
using kvr::ui::SpreadGrid;

namespace {

// The tip of a row: its details.
class DetailTip final : public QObject {
public:
    // Parented to the grid, so the filter is deleted along with it.
    DetailTip(SpreadGrid* grid) : QObject(grid), grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        // rowAt gives a view row, and adding one turns it into the grid's 1-based row. A point
        // below the last row gives 0 or less, which means no tip.
        const int row = grid_->rowAt(help->pos().y()) + 1;
        // Column 6 is Detail.
        const QString details = row > 0 ? grid_->Text(6, row) : QString();
        if (details.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), details, grid_);
        // Every tooltip event is consumed, even an empty one, so the viewport never shows its own
        // tip.
        return true;
    }

private:
    SpreadGrid* grid_;
};

// Leaves a button disabled and explains why in its status tip. A missing button is ignored.
void later(QAction* a, const QString& tip) {
    if (!a) return;
    a->setEnabled(false);
    a->setStatusTip(tip);
}

// The archive backup of the job: "Current Archive" of the job settings, or
// History_Backup.bin in the job folder.
void UpdateUndoArchiveButton(HistoryPane& pane) {
    QAction* undo = pane.button("undoarchive");
    if (!undo) return;
    bool exists = false;
    try {
        // If working out the archive name or checking the file throws, exists stays false and the
        // button is disabled.
        exists = Lib_Browse::doesFileExist(currentArchiveName());
    } catch (...) {
    }
    undo->setEnabled(exists);
    undo->setStatusTip(exists ? undo->toolTip() : QString("No history archive to restore in this job"));
}

void notesClicked(HistoryPane& pane) {
    std::string p = pane.namedFile();
    const size_t cut = p.find_last_of('/');
    // Nothing happens when the name part after the last '/' is empty, as with "" or "dir/".
    if ((cut == std::string::npos ? p : p.substr(cut + 1)).empty()) return;
    // A name that does not already contain the job folder (case-insensitive) is tried inside it.
    // For example, JobFolder "/jobs/A" and "plan.txt" become "/jobs/A/plan.txt", but only if that
    // file exists; otherwise the name is kept.
    if (!kvr::JobFolder.empty() && kvr::rt::findNoCase(p, kvr::JobFolder) == std::string::npos) {
        const std::string candidate = kvr::JobFolder + "/" + p;
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) p = candidate;
    }
    // The pane is shown again only when a note was recorded.
    if (ShowAddNoteDialog(p, pane.dialog)) pane.showFolderHistory(p);
}

// "refresh": reloads the job's history and shows it again.
void refreshPane(HistoryPane& pane) {
    LoadFolderHistory(nullptr);
    // A showAgain callback, when the pane has one, takes the place of showing the named file's
    // history.
    if (pane.showAgain)
        pane.showAgain();
    else
        pane.showFolderHistory(pane.namedFile());
}

void contextMenu(HistoryPane& pane, const QPoint& at) {
    SpreadGrid& grid = *pane.grid;
    // Uses the same 1-based row as the tip. A click below the rows opens no menu.
    const int row = grid.rowAt(at.y()) + 1;
    if (row <= 0) return;
    const std::string folder = hiddenFilePath(grid.Text(7, row).toStdString());
    QMenu menu(pane.dialog);
    QAction* copy = menu.addAction("Copy");
    menu.addSeparator();
    QAction* note = menu.addAction("Add Note");
    QAction* open = nullptr;
    // Open is offered only outside save mode; otherwise open stays null.
    if (!pane.saveMode()) {
        menu.addSeparator();
        open = menu.addAction("Open " + grid.Text(1, row));
    }
    QAction* chosen = menu.exec(grid.viewport()->mapToGlobal(at));
    Errors::StepRunner runner("File Open ");
    // chosen is checked first because a dismissed menu returns null, and null would equal the null
    // open action.
    if (chosen && chosen == copy) {
        runner.step([&] {
            // Copy takes the clicked row when nothing is selected.
            if (grid.selectedRowNumbers().empty()) grid.selectWholeRow(row);
            grid.copyToClipboard();
        });
    } else if (chosen && chosen == note) {
        runner.step([&] { ShowAddNoteDialog(folder, pane.dialog); });
    } else if (chosen && chosen == open) {
        runner.step([&] { pane.openNamed(grid.Text(1, row).toStdString()); });
    }
}

}  // namespace

void showEventOfRow(HistoryPane& pane, int row) {
    SpreadGrid& grid = *pane.grid;
    // Rows outside 1..MaxRows are ignored.
    if (row <= 0 || row > grid.MaxRows()) return;
    // The active cell moves to the row but keeps its column, or uses column 1 when none is active.
    grid.setActiveCell(grid.ActiveCol() > 0 ? grid.ActiveCol() : 1, row);
    const std::string stamp =
        kvr::rt::Trim((grid.Text(2, row) + " " + grid.Text(3, row)).toStdString());
    // The placeholder blank row of an empty sheet has no Date or Time, so no dialog opens for it.
    if (stamp.empty()) return;
    frmEventDialog dialog(pane.dialog);
    dialog.setFileName(grid.Text(1, row).toStdString());
    dialog.setFullFileName(grid.Text(7, row).toStdString());
    dialog.setTimeStamp(stamp);
    dialog.setUserName(grid.Text(4, row).toStdString());
    dialog.setEventName(grid.Text(5, row).toStdString());
    dialog.setDetails(grid.Text(6, row).toStdString());
    dialog.exec();
}

void installHistoryPane(HistoryPane& pane) {
    SpreadGrid* grid = pane.grid;
    if (!grid) return;
    SetupListHistory(*grid, FileDialogHistoryWidths);
    // When the pane unloads, the grid is emptied down to one sheet.
    pane.unload = [grid] { ClearListHistory(*grid); };
    QObject* owner = grid;
    HistoryPane* p = &pane;
    QObject::connect(grid, &SpreadGrid::Click, owner, [grid](int col, int row) {
        // Row 0 is the header row.
        if (row == 0) SortListHistory(*grid, col);
    });
    QObject::connect(grid, &SpreadGrid::DblClick, owner, [p](int col, int row) {
        if (col > 0 && row > 0) showEventOfRow(*p, row);
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, owner, [p](const QPoint& at) { contextMenu(*p, at); });
    grid->viewport()->installEventFilter(new DetailTip(grid));

    // Binds one toolbar key. A key the pane lacks is skipped; otherwise the button is enabled, its
    // status tip copies its tooltip, and the action is copied into the connection.
    auto on = [&](const char* key, auto action) {
        QAction* a = pane.button(key);
        if (!a) return;
        a->setEnabled(true);
        a->setStatusTip(a->toolTip());
        QObject::connect(a, &QAction::triggered, owner, [action, p] {
            Errors::StepRunner runner("File Open ");
            // After every click the archive-undo button follows the archive
            // file, also after a failing action the user goes on from.
            if (runner.step([&] { action(*p); })) UpdateUndoArchiveButton(*p);
        });
    };
    on("refresh", [](HistoryPane& pane) { refreshPane(pane); });
    on("options", [](HistoryPane& pane) {
        frmHistoryOptions dialog(pane.dialog);
        dialog.exec();
        pane.showFolderHistory(pane.namedFile());
    });
    on("dispopt", [](HistoryPane& pane) {
        // The history is shown again only after an accepted column choice, and not while the
        // Results sheet is active.
        if (ChooseHistoryColumns(*pane.grid) && pane.grid->ActiveSheet() != 3)
            pane.showFolderHistory(pane.namedFile());
    });
    on("notes", [](HistoryPane& pane) { notesClicked(pane); });
    on("search", [](HistoryPane& pane) { SearchInHistory(*pane.grid); });
    on("archive", [](HistoryPane& pane) {
        if (ShowHistoryArchiveDialog(nullptr, pane.dialog)) refreshPane(pane);
    });
    on("undoarchive", [](HistoryPane& pane) {
        if (RetoreHistoryBackup(pane.dialog)) refreshPane(pane);
    });
    // The report goes through the list printing service, which the printing
    // windows register.
    if (Lib_Listview::available())
        on("print", [](HistoryPane& pane) { PrintHistoryReport(*pane.grid); });
    else
        later(pane.button("print"), "Comes with list printing: prints the history shown as a report");
    on("settings", [](HistoryPane&) { CM_MENU::showPrinterSetup(); });
    // Before the first click, the button follows the archive file as well.
    UpdateUndoArchiveButton(pane);
}

void registerHistoryPane() {
    kvr::file_dialogs::setHistoryPaneInstaller(installHistoryPane);
    // The filler passes no progress meter and pattern flag 0.
    kvr::file_dialogs::setHistoryPaneFiller([](const std::string& selection, SpreadGrid& grid) {
        Display_History_File(selection, grid, nullptr, 0);
    });
}

}  // namespace Lib_History
