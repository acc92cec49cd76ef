#include "SubsystemRegistry.h"

#include "DisplayModelLoaders.h"
#include "LandXmlTinImport.h"
#include "BoreholeSubsystem.h"
#include "AspectChooser.h"
#include "MultiselectChoice.h"
#include "ThreeDRend.h"
#include "ModelFeatureItems.h"
#include "ModelServices.h"
#include "DimensionDrawing.h"
#include "FeatureLineServices.h"
#include "ModelLongSection.h"
#include "ModelStringSection.h"
#include "FeaturesEditorCommand.h"
#include "StyleManagerRows.h"
#include "FileDialogCore.h"
#include "HistoryFile.h"
#include "SymbolEditorSubsystem.h"
#include "HistoryLoad.h"
#include "HistoryPaneWiring.h"
#include "ErrorDlg.h"
#include "CadXmlCache.h"
#include "ModelSaveServices.h"
#include "PrintingServices.h"
#include "CadEntityBlockDrawing.h"
#include "CadFeatureCodes.h"
#include "CadBlockTableView.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    DisplayModelLoaders::setLandXmlImporter(LandXmlTinImport::importSurface);
    BoreholeSubsystem::registerSubsystem();
    NEWSTRNG::setAspectChooser(&MultiselectChoice::choose);
    DisplayModelLoaders::setDxfImporter(ThreeDRend::importDxfSurface);
    ModelServices::setFeatureLoader(ModelFeatureItems::build);
    // "CAD_" codes of a model resolve against the program's CAD tables.
    ModelFeatureItems::setCadCodeResolverFactory(Lib_DWGImport::makeProgramCadResolver);
    // Those tables are the CAD cache's block and linetype tables, as read from a model's cache.
    Lib_DWGImport::registerProgramCadTables();
    // Block drawing and printing draw their entities with the 2D CAD drawing.
    Lib_DWGImport::registerCadEntityDrawing();
    DimensionDrawing::registerPainter();
    FeatureLineServices::registerWithDisplay();
    ModelLongSection::setCutter(ModelStringSection::longSection);
    features_editor::setLoadedItemsSource(FeaturesEditorCommand::loadedFeatureItems);
    symbol_editor::registerSubsystem();
    Lib_History::registerSubsystem();
    Lib_History::registerHistoryPane();
    // The report fonts and margins dialogs of the printing windows.
    kvr::printing::registerPrintingWindows();
    // The error log lists its entries in the "Errors" window.
    ErrorDlg::registerWithErrorLog();
    // Every save of a model writes, keeps or removes its CAD cache with its other files.
    ModelSaveServices::setCadCachePlanner([](const std::string& modelName) {
        ModelSaveServices::CadCachePlan plan;
        switch (Lib_DWGImport::cacheSaveFor(modelName)) {
        case Lib_DWGImport::CacheSave::Keep: break;
        case Lib_DWGImport::CacheSave::Remove:
            plan.action = ModelSaveServices::CadCachePlan::Action::Remove;
            plan.saved = Lib_DWGImport::cacheSaved;
            break;
        case Lib_DWGImport::CacheSave::Write:
            plan.action = ModelSaveServices::CadCachePlan::Action::Write;
            plan.document = Lib_DWGImport::cacheDocument;
            plan.saved = Lib_DWGImport::cacheSaved;
            break;
        }
        return plan;
    });
    // A note typed in the file dialog before a save goes into the job's history.
    kvr::file_dialogs::setHistoryNoteWriter(
        [](const std::string& file, const std::string& user, int group, const std::string& note, int type) {
            Lib_History::WriteTrackingToHistoryFile(file, user, group, note, static_cast<int16_t>(type));
        });
}

}  // namespace SubsystemRegistry
