#pragma once
// Joins the history to the file dialog's history pane: the grid's sheets and
// events (a header click sorts, a double click shows the event, the pop-up
// menu copies, adds a note or opens the row's file, the tip shows the
// details) and the toolbar's Refresh, History Options, Display Options, Add
// Notes, Search, Archive and Undo Archive (each that changes the history
// shows it again), Printer Settings, and Print while a list printing service
// is registered (disabled with a status tip until then). Undo Archive is
// enabled while the job's archive file exists, checked when the pane is set
// up and after every toolbar click.
namespace kvr::file_dialogs {
struct HistoryPane;
}

namespace Lib_History {

// Registers the pane set-up and the display with the file dialog.
void registerHistoryPane();
// Sets up one dialog's pane (what the registration runs for each dialog).
void installHistoryPane(kvr::file_dialogs::HistoryPane& pane);
// The event dialog for a row of the grid's shown sheet (nothing for a row
// without a date and time).
void showEventOfRow(kvr::file_dialogs::HistoryPane& pane, int row);

}  // namespace Lib_History
