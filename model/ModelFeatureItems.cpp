#include "ModelFeatureItems.h"

#include "ExamineFeatures.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "FeatureDataLoader.h"
#include "KVRModel.h"
#include "Lib_Browse.h"
#include "Lib_BrowseFolders.h"
#include "ModelFeatureObjects.h"
#include "ModelGlobals.h"
#include "ModelProgressWindow.h"
#include "RenderEngineFeatureFiles.h"

namespace ModelFeatureItems {

namespace {
const bool registered = kvr::rt::registerStateReset([] { definitionsSource().clear(); });
CadResolverFactory& cadFactory() {
    static CadResolverFactory factory;
    return factory;
}
}  // namespace

void setCadCodeResolverFactory(CadResolverFactory factory) { cadFactory() = std::move(factory); }

std::string& definitionsSource() {
    (void)registered;
    static std::string file;
    return file;
}

void build(KVRModel& model, kvr::PointCodesView labels, ModelProgressWindow* progress) {
    model.texturePath = Lib_Browse::getTexturePath(true);
    const std::string& name = model.FileName();
    std::string presentation;
    if (name.size() > 4) presentation = name.substr(0, name.size() - 3) + "PRS";
    if (!presentation.empty() && !Lib_Browse::doesFileExist(presentation)) presentation.clear();
    std::string symbols, features, dos;
    RenderEngine::FindFeatureFiles(presentation, symbols, features, dos);
    int layerCount = 0;
    FeatFile::ReadProjectFeatureData(symbols, features, dos, model.featureLayers, layerCount);
    model.featuresFile = features;
    ModelFeatureItems::definitionsSource() = features;
    kvr::TabChar = "\t";

    model.featureItems.clear();
    model.pointCodeFlags.redim(kvr::pageOf(model.pointCount()));
    const auto& records = model.pointRecords();
    feature_Render::FeatureBuildInput input{
        labels,
        [&records](int32_t i) { return i < records.capacity() ? records[i].flag : 0; },
        model.pointCount(), 1, model.pointCount()};
    kvr::ui::KVR_Progometer* meter = nullptr;
    if (progress) {
        progress->attachToMainWindow();
        progress->setCaption(ProgressCaption);
        progress->prog().setPercentDone(0);
        progress->showModeless();
        meter = &progress->prog();
    }
    bool cancelled = false;
    std::unique_ptr<feature_Render::CadCodeResolver> cad;
    if (cadFactory()) cad = cadFactory()(FeatFile::LineFeatureDefs, FeatFile::PointFeatureDefs);
    feature_Render::ExamineFeatures(input, FeatFile::PointFeatureDefs, FeatFile::PointFeatureDefCount,
                                    FeatFile::LineFeatureDefs, FeatFile::LineFeatureDefCount, meter,
                                    model.featureItems, cancelled, model.pointCodeFlags, cad.get());
    if (progress) progress->unload();
    ModelFeatureObjects::MissingTextures missing;
    ModelFeatureObjects::buildLineFeatures(model, &missing);
    ModelFeatureObjects::buildPointFeatures(model, &missing);
    if (!missing.empty())
        kvr::ui::msgBox(ModelFeatureObjects::missingTexturesMessage(missing), kvr::ui::vbExclamation,
                        ModelFeatureObjects::MissingTexturesTitle);
}

}  // namespace ModelFeatureItems
