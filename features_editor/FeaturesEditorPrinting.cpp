/*
 * Collects what the feature codes report needs from the editor and passes it, with a host object,
 * to the shared report printer. The host lets the report reach back into the window: it marks the
 * document busy and disables the editor while printing, and moves the current cell to the row
 * being printed. The menu commands wrap the print dialog, printer set-up, fonts and margins. The
 * fonts command sets printer font 2 after the fonts window, whether or not the printing windows
 * exist.
 */
#include "FeaturesEditorPrinting.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QTableWidget>

#include "FeaturesEditor.h"
#include "LIB_PRN.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"
#include "PrintingWindows.h"

using namespace features_editor;

namespace FeaturesEditorPrinting {

namespace {

class EditorHost final : public FeatureCodesReportHost {
public:
    explicit EditorHost(FeaturesEditor& editor) : editor_(editor) {}
    // Busy is set back to Idle whatever it was before printing began.
    void setPrinting(bool on) override {
        editor_.doc().busy = on ? Busy::Printing : Busy::Idle;
        editor_.setEnabled(!on);
        // The next cell entered refreshes the previews and the code list.
        if (!on) editor_.currentRow = -1;
    }
    // Grid 0 holds lines and grid 1 points, the order reportInput reads them in. A row past the
    // grid's end moves nothing.
    void showRow(bool pointsGrid, int row) override {
        QTableWidget* grid = editor_.grids[pointsGrid ? 1 : 0];
        if (row < grid->rowCount()) grid->setCurrentCell(row, ColourCol);
    }

private:
    FeaturesEditor& editor_;
};

}  // namespace

FeatureCodesReportInput reportInput(FeaturesEditor& editor) {
    FeatureCodesReportInput in;
    FeaturesEditorDoc& doc = editor.doc();
    in.lineRows = editor.gridRows(0);
    in.pointRows = editor.gridRows(1);
    // Grid row i - 1 goes with definition i, since entry 0 is not a row. Each list therefore stays
    // as long as the rows. For example, 3 line rows with lineDefs of size 3 take definitions 1 and
    // 2, and the third row gets an empty style and thickness 0.
    for (size_t i = 1; i <= in.lineRows.size(); ++i) {
        const bool known = i < doc.lineDefs.size();
        in.lineReferences.push_back(known ? doc.lineDefs[i].LineStyle.value() : std::string());
        in.lineThickness.push_back(known ? doc.lineDefs[i].Thickness : 0.0f);
    }
    for (size_t i = 1; i <= in.pointRows.size(); ++i)
        in.pointThickness.push_back(i < doc.pointDefs.size() ? doc.pointDefs[i].Thickness : 0.0f);
    // Layer names come from the first layer combo box in its list order, not from doc.layerNames.
    for (int i = 0; i < editor.layerList[0]->count(); ++i)
        in.layerNames.push_back(editor.layerList[0]->itemText(i).toStdString());
    in.featuresFileName = doc.featuresFileName;
    // The report holds only a pointer to the document's symbol table, which is valid for the
    // length of printReport's call.
    in.symbols = &doc.symbols;
    return in;
}

ReportResult printReport(FeaturesEditor& editor) {
    const FeatureCodesReportInput in = reportInput(editor);
    EditorHost host(editor);
    return printFeatureCodesReport(in, host);
}

void printCommand(FeaturesEditor& editor) {
    QPrintDialog dialog(&kvr::ui::Printer().qprinter(), &editor);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // The dialog works on the program printer's QPrinter, so the settings accepted here are the
    // ones the report prints with.
    if (dialog.exec() != QDialog::Accepted) return;
    printReport(editor);
}

void printerSetupCommand(QWidget*) { CM_MENU::showPrinterSetup(); }

void fontsCommand() {
    if (auto* windows = PrintingWindows::services()) windows->showFonts();
    LIB_PRN::setPrinterFont(2);
}

void marginsCommand() {
    if (auto* windows = PrintingWindows::services()) windows->showMargins();
}

}  // namespace FeaturesEditorPrinting
