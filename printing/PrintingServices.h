#pragma once
// Registers the printing windows with the report code (PrintingWindows):
// the text-styles and margins dialogs, the printing indicator and the page
// footer, and the printer set-up window of the printer set-up command; and
// the list report service (Lib_Listview) that prints a grid's sheet through
// the print dialog.
namespace kvr::printing {
void registerPrintingWindows();
}
