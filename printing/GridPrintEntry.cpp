/*
 * Creates the print and export dialog under the host form, or under the active window when there
 * is no host form. It hands the dialog the caller's job and headings, then either prints straight
 * away or shows the dialog modally, and finally reads whether OK was pressed. Each stage runs as a
 * StepRunner step. A failing step makes the function return false at once.
 */
#include "GridPrintEntry.h"

#include <QApplication>

#include "DialogState.h"
#include "Errors.h"
#include "fPrintDialog.h"

namespace Lib_Print {

bool KVR_Grid_Print_Using_Dictionary(kvr::printing::PrintJob& job, const std::string& title,
                                     const std::string& project, const std::string& subHeader, bool showTitle,
                                     bool showProject, bool showSubHeader, const std::string&, int32_t dataRows,
                                     int32_t columnCount, int16_t headerRowsPerColumn, int16_t columnsPerGroup,
                                     const std::vector<std::vector<std::string>>& groupHeaders, int16_t groupCount,
                                     int16_t groupLines, bool printNow, int32_t reportKind, const QImage* picture,
                                     bool initPrinting) {
    Errors::StepRunner run("KVR_Grid_Print_Using_Dictionary");
    // A report that fails anywhere counts as not printed.
    bool result = false;
    std::unique_ptr<kvr::printing::fPrintDialog> dialog;
    QWidget* parent = kvr::HostForm ? kvr::HostForm : QApplication::activeWindow();
    // If the dialog cannot be created, the function returns false and leaves DialogOK unchanged.
    if (!run.step([&] { dialog = std::make_unique<kvr::printing::fPrintDialog>(parent); })) return false;
    // The dialog works on the caller's job in place; it does not own it.
    std::shared_ptr<kvr::printing::PrintJob> shared(&job, [](kvr::printing::PrintJob*) {});
    if (!run.step([&] {
            dialog->Init_ColHeaders_Using_Dictionary(shared, title, project, subHeader, showTitle, showProject,
                                                     showSubHeader, columnCount, dataRows, groupHeaders,
                                                     headerRowsPerColumn, groupCount, columnsPerGroup, groupLines,
                                                     picture, initPrinting, reportKind);
        }))
        return false;
    if (!run.step([&] {
            if (printNow) {
                dialog->Print_Without_Showing_Form();
            } else {
                // One level of the application's override cursor is removed before the modal wait,
                // so the user works the dialog with the normal cursor.
                QApplication::restoreOverrideCursor();
                dialog->setModal(true);
                dialog->exec();
            }
        }))
        return false;
    // If reading OK_Pressed fails, DialogOK is set to false and the result stays false.
    if (run.step([&] { result = dialog->OK_Pressed(); })) kvr::DialogOK = result ? kvr::vbTrue : kvr::vbFalse;
    else kvr::DialogOK = kvr::vbFalse;
    // The dialog is destroyed before returning. The job outlives it because the shared pointer's
    // deleter does nothing.
    dialog.reset();
    return result;
}

}  // namespace Lib_Print
