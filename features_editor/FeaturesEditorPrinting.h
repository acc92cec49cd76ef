#pragma once
// The features editor's print commands: the feature codes report from its
// grids, the print and page set-up dialogs on the program's printer, and the
// report fonts and margins through the printing windows.
#include "FeatureCodesReport.h"

class FeaturesEditor;
class QWidget;

namespace FeaturesEditorPrinting {

// What the report prints: the grids' rows in their order, the definitions'
// style names and thicknesses, the layer list and the file name.
features_editor::FeatureCodesReportInput reportInput(FeaturesEditor& editor);

// Prints the report on the program's printer as it is set up; the grids stay
// still while it prints and follow their rows again afterwards.
features_editor::ReportResult printReport(FeaturesEditor& editor);

// File > Print: the print dialog on the program's printer, then the report;
// Cancel prints nothing.
void printCommand(FeaturesEditor& editor);
// File > Printer Setup: the program's printer, its paper and orientation (the
// printer set-up command).
void printerSetupCommand(QWidget* parent);
// Settings > Fonts: the text styles; the printer then takes the "Report" style.
void fontsCommand();
// Settings > Margins: the page margins and the footer choice.
void marginsCommand();

}  // namespace FeaturesEditorPrinting
