// The editor window's report and print commands (the report of chosen
// symbols, Printer Setup, Fonts, Margins, Column Format) and Import from
// DXF, which takes new point symbols from the blocks of a DXF drawing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "FILEOPS_Dialogs.h"
#include "DialogState.h"
#include "FeatureDefinitionsReport.h"
#include "FeaturesDefinitionEditor.h"
#include "FeaturesEditorPrinting.h"
#include "GridSetup.h"
#include "GridPrintEntry.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "KvrGrid.h"
#include "LIB_API_Printer.h"
#include "Lib_AutocadImportDXF.h"
#include "PageSettings.h"
#include "PictureBox.h"
#include "PrintFeaturesDlg.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "ShowBlocksChooser.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"

namespace symbol_editor {

namespace {

// With an empty pattern the value takes CStr's general form; otherwise it takes the given pattern.
std::string formatted(double v, const std::string& pattern) {
    return pattern.empty() ? kvr::rt::CStr(v) : kvr::rt::Format(v, pattern);
}

// A block name as a symbol name: a double quote or a control character
// would break the file's name line, so each becomes an underscore.
std::string cleanedName(std::string name) {
    // For example, A"B becomes A_B. Bytes from 128 up are kept as they are.
    for (char& c : name)
        if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    return name;
}

// "Print Features" as the report's choice of symbols and output.
class PrintFeaturesChooser final : public ReportChooser {
public:
    explicit PrintFeaturesChooser(QWidget* owner) : owner_(owner) {}
    // Fills the dialog's list with the names and preselects the given index when it is in range. A
    // dialog closed without OK gives no choice. Otherwise chosen holds one flag per list item, in
    // list order.
    std::optional<ReportChoice> choose(const std::vector<std::string>& names, int selected) override {
        kvr::printing::PrintFeaturesDlg dialog(owner_);
        dialog.featureList->clear();
        for (const std::string& n : names) dialog.featureList->addItem(QString::fromStdString(n));
        if (selected >= 0 && selected < dialog.featureList->count()) dialog.featureList->item(selected)->setSelected(true);
        dialog.exec();
        if (!kvr::DialogOK) return std::nullopt;
        ReportChoice choice;
        for (int i = 0; i < dialog.featureList->count(); ++i)
            choice.chosen.push_back(dialog.featureList->item(i)->isSelected());
        choice.printText = dialog.PrintText->isChecked();
        choice.printGraphic = dialog.PrintGraphic->isChecked();
        return choice;
    }

private:
    QWidget* owner_;
};

// One symbol's report through the grid print entry.
class GridPrintEntryService final : public ReportPrintService {
public:
    // Builds a print job with one column for each report column, keyed by its IndexKey. Display
    // names are limited to NoColRows, and the picture is passed only when the report asks for one.
    // The result is the library's print result.
    bool print(const SymbolReport& r, const QImage* picture) override {
        kvr::printing::PrintJob job;
        for (const ReportColumn& c : r.columns) {
            auto column = std::make_shared<kvr::printing::PrintColumn>();
            column->Name = c.Name;
            column->IndexKey = c.IndexKey;
            column->setNoColRows(c.NoColRows);
            for (size_t h = 0; h < c.DisplayName.size() && int(h) < c.NoColRows; ++h)
                column->setDisplayName(int32_t(h), c.DisplayName[h]);
            column->Visible = c.Visible;
            column->Width = int32_t(c.Width);
            column->setNoData(c.NoData);
            for (size_t i = 0; i < c.data.size(); ++i) column->setData(int32_t(i), c.data[i]);
            job.Add(c.IndexKey, column);
        }
        // A single group holding one empty name.
        const std::vector<std::vector<std::string>> noGroups(1, std::vector<std::string>(1));
        return Lib_Print::KVR_Grid_Print_Using_Dictionary(
            job, r.titleHeader, r.projectHeader, r.subHeader, r.showTitle, r.showProject, r.showSubHeader, "",
            r.dataRows, r.columnCount, r.headingLines, 0, noGroups, 0, 0, r.printWithoutShowing, r.layout,
            r.withPicture ? picture : nullptr, true);
    }
};

}  // namespace

// Connects the Print Features dialog and the grid print service to the shared report loop.
void FeaturesDefinitionEditor::MNU_File_Print_Click() {
    PrintFeaturesChooser chooser(this);
    GridPrintEntryService service;
    printReports(chooser, service);
}

void FeaturesDefinitionEditor::MNU_Display_GridSetup_Click() {
    kvr::printing::GridSetup dialog(this);
    // Grid types 1..3 select options 0..2, and any other value selects the third option. For
    // example, gridType 0 shows option 2.
    dialog.DisplayOpt[gridType >= 1 && gridType <= 3 ? gridType - 1 : 2]->setChecked(true);
    dialog.GridOriginOption[gridAtZero ? 0 : 1]->setChecked(true);
    dialog.setCaptionColour(int32_t(gridColour));
    // A spacing not above 0 becomes 0.1, also when the dialog is cancelled.
    if (!(gridSpacingX > 0)) gridSpacingX = 0.1;
    if (!(gridSpacingY > 0)) gridSpacingY = 0.1;
    dialog.EFreq->setText(QString::fromStdString(kvr::rt::CStr(gridSpacingX)));
    dialog.NFreq->setText(QString::fromStdString(kvr::rt::CStr(gridSpacingY)));
    dialog.ScaleOpt->setChecked(gridShowSpacing);
    dialog.Label2->setText("&X:");
    dialog.Label3->setText("&Y:");
    dialog.exec();
    if (!kvr::DialogOK) return;
    // The first checked option sets the type. If none is checked, the type stays as it was.
    for (int i = 0; i < 3; ++i)
        if (dialog.DisplayOpt[i]->isChecked()) {
            gridType = int16_t(i + 1);
            break;
        }
    gridAtZero = dialog.GridOriginOption[0]->isChecked();
    gridColour = uint32_t(dialog.captionColour());
    // The typed spacings are kept even when they are 0 or negative; the next opening of this
    // dialog turns them into 0.1.
    gridSpacingX = kvr::rt::Val(dialog.EFreq->text().toStdString());
    gridSpacingY = kvr::rt::Val(dialog.NFreq->text().toStdString());
    gridShowSpacing = dialog.ScaleOpt->isChecked();
    RedrawCanvas();
}

void FeaturesDefinitionEditor::MNU_FIle_PrintSetup_Click() { FeaturesEditorPrinting::printerSetupCommand(this); }

void FeaturesDefinitionEditor::MNU_Settings_Fonts_Click() { FeaturesEditorPrinting::fontsCommand(); }

void FeaturesDefinitionEditor::MNU_Settings_Margins_Click() { FeaturesEditorPrinting::marginsCommand(); }

// Works only while the table has the focus and the selection lies in a single column. A cancelled
// input box gives no value and changes nothing.
void FeaturesDefinitionEditor::MNU_Settings_Format_Click() {
    if (!tableHasFocus() || numbersGrid->SelStartCol() != numbersGrid->SelEndCol()) return;
    const int c = numbersGrid->SelStartCol();
    const QString header = numbersGrid->horizontalHeaderItem(c) ? numbersGrid->horizontalHeaderItem(c)->text() : QString();
    const auto typed = kvr::ui::interaction().inputBox(
        "Number format of the column \"" + header.toStdString() + "\" (for example 0.000; empty for the general form):",
        "Column Format", numbersGrid->ColumnNumberFormat(c));
    if (!typed) return;
    // The grid rejects a format that contains a comma. The old format then stays, and the cells
    // are not rewritten.
    if (!numbersGrid->setColumnNumberFormat(c, *typed)) {
        kvr::ui::msgBox("A column format cannot hold a comma.", kvr::ui::vbExclamation, EditorTitle);
        return;
    }
    // The column shows its values in the new format.
    for (int r = 1; r < numbersGrid->Rows(); ++r) {
        const QString text = numbersGrid->cellText(r, c);
        if (text.isEmpty()) continue;
        try {
            numbersGrid->setCellText(r, c, QString::fromStdString(formatted(fieldValue(text.toStdString()), *typed)));
        } catch (...) {
        }
    }
}

// Asks the chooser for symbols and output, with the current entry preselected, then prints one
// report per chosen entry. Unsaved table edits are stored first so that they are printed too. The
// page comes from the printer's twip metrics and the global margins, and the numbers use the
// table's four column formats.
void FeaturesDefinitionEditor::printReports(ReportChooser& chooser, ReportPrintService& service) {
    std::vector<std::string> names;
    for (int i = 0; i < FeatureList->count(); ++i) names.push_back(FeatureList->itemText(i).toStdString());
    const int remembered = FeatureList->currentIndex();
    const auto choice = chooser.choose(names, remembered);
    if (!choice) return;
    if (tableChanged) StoreTableInFeature(doc.shownFeature);
    ReportPage page;
    {
        float w = 0, h = 0, tx = 0, ty = 0;
        LIB_API::getDeviceTwipMetrics(kvr::ui::Printer().hDC(), w, h, tx, ty);
        page.printableWidth = w;
        page.printableHeight = h;
    }
    page.left = kvr::PageMargins.left;
    page.right = kvr::PageMargins.right;
    page.top = kvr::PageMargins.top;
    page.bottom = kvr::PageMargins.bottom;
    std::vector<std::string> formats;
    for (int c = 0; c < 4; ++c) formats.push_back(numbersGrid->ColumnNumberFormat(c));
    const std::string date = kvr::rt::FormatDate(kvr::rt::Today(), "dd/mm/yyyy");
    for (int i = 0; i < doc.entryCount() && size_t(i) < choice->chosen.size(); ++i) {
        // choice->chosen may be shorter than the entry list, which also bounds the loop. Entries
        // that were not chosen or have no strokes are skipped.
        if (!choice->chosen[size_t(i)] || doc.strokeCount[size_t(i)] < 1) continue;
        const SymbolReport report = buildSymbolReport(doc, i, formats, currentFile, kvr::OperatorName, date, page,
                                                      choice->printText, choice->printGraphic);
        std::unique_ptr<kvr::plan::PictureBox> image;
        // Showing the symbol draws it on the canvas and in the report's picture.
        selectEntry(i);
        if (report.withPicture) {
            // The picture's pixel size is its twips divided by twips per pixel, at least 1. For
            // example, 1440 twips at 15 per pixel gives 96 pixels.
            const double tpp = picture_->TwipsPerPixelX();
            image = std::make_unique<kvr::plan::PictureBox>(std::max(1, int(report.pictureWidth / tpp)),
                                                            std::max(1, int(report.pictureHeight / tpp)));
            canvas->renderImage(*image, *rows_);
        }
        // Every chosen symbol is printed: one report printed does not end the others.
        service.print(report, image ? &image->image() : nullptr);
    }
    QApplication::processEvents();
    // The entry that was current before printing is shown again. Without one, the list is left
    // with no selection, and its signals are blocked so no selection handler runs.
    if (remembered >= 0 && remembered < doc.entryCount()) {
        selectEntry(remembered);
    } else {
        const QSignalBlocker block(FeatureList);
        FeatureList->setCurrentIndex(-1);
    }
}

// Asks for a DXF file, where an empty name means cancelled. It passes the document's names and
// strokes to the block import, then appends each new block as a point symbol with its strokes
// copied into the document.
void FeaturesDefinitionEditor::MNI_Import_DXF_Click() {
    const std::string file = FILEOPS::Open_File_DLL("Autocad DXF Files(*.dxf)|*.dxf|All Files (*.*)|*.*",
                                                    kvr::JobFolder, "Import DXF", "");
    if (file.empty()) return;
    // The document as the block import takes it: definitions from 1.
    kvr::dxf::SymbolTables t;
    const int before = doc.entryCount();
    t.FeatureList = doc.names;
    t.lastfeat = before;
    // The start and count tables are 1-based with index 0 unused. With three entries, indexes 1..3
    // hold entries 0..2.
    t.FeatStart.assign(size_t(before) + 1, 0);
    t.featCount.assign(size_t(before) + 1, 0);
    for (int i = 0; i < before; ++i) {
        t.FeatStart[size_t(i) + 1] = doc.firstStroke[size_t(i)];
        t.featCount[size_t(i) + 1] = doc.strokeCount[size_t(i)];
    }
    t.Xstart = doc.strokeX1;
    t.Ystart = doc.strokeY1;
    t.Xend = doc.strokeX2;
    t.Yend = doc.strokeY2;
    const std::unique_ptr<Lib_Autocad::BlockChooser> chooser =
        blockChooser ? blockChooser() : std::make_unique<ShowBlocksChooser>(this);
    // New strokes go to the first free slot, after the tail's strokes, which
    // need not be the last entry's.
    Lib_Autocad::ImportDXF_ShowBlocks(file, t, nullptr, *chooser, doc.nextFreeSlot());
    // Signals stay blocked while items are added, so the list's selection handlers do not run
    // during the import.
    const QSignalBlocker block(FeatureList);
    const int selected = FeatureList->currentIndex();
    const QString typed = FeatureList->currentText();
    // Definitions after before are new. The imported name list is 0-based (k - 1), while the start
    // and count tables are 1-based (k).
    for (int32_t k = before + 1; k <= t.lastfeat && size_t(k) <= t.FeatureList.size(); ++k) {
        const std::string name = cleanedName(t.FeatureList[size_t(k) - 1]);
        const int32_t first = t.FeatStart[size_t(k)], count = t.featCount[size_t(k)];
        const int e = doc.appendEntry(name, PointSymbolKind, first);
        // The document's stroke slots are extended up to the last new stroke before the copy. A
        // block with no strokes extends nothing.
        if (count > 0) doc.ensureSlot(first + count - 1, 100);
        for (int32_t s = first; s < first + count; ++s) {
            doc.strokeX1[size_t(s)] = t.Xstart[size_t(s)];
            doc.strokeY1[size_t(s)] = t.Ystart[size_t(s)];
            doc.strokeX2[size_t(s)] = t.Xend[size_t(s)];
            doc.strokeY2[size_t(s)] = t.Yend[size_t(s)];
        }
        doc.strokeCount[size_t(e)] = count;
        FeatureList->addItem(QString::fromStdString(name), PointSymbolKind);
    }
    // The new symbols wait at the end of the list; the selection stays.
    FeatureList->setCurrentIndex(selected);
    // With no entry selected, the text that was in the box is put back.
    if (selected < 0) FeatureList->setEditText(typed);
    QApplication::processEvents();
    tableChanged = true;
}

}  // namespace symbol_editor
