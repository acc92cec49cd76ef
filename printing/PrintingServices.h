#pragma once
// Registers the printing windows with the report code (PrintingWindows):
// the text-styles and margins dialogs, and the printer set-up window of the
// printer set-up command. The printing indicator and the page
// footer are not built yet: without them a report shows no indicator and
// draws no footer, keeping the footer's space.
namespace kvr::printing {
void registerPrintingWindows();
}
