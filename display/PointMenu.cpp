#include "PointMenu.h"

#include "DXDisplay.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "Lib_BrowseFolders.h"
#include "TextureImport.h"

namespace PointMenu {

namespace {

std::vector<std::string> splitCodes(const std::string& text) {
    std::vector<std::string> codes;
    size_t from = 0;
    for (size_t sp; (sp = text.find(' ', from)) != std::string::npos; from = sp + 1)
        codes.push_back(text.substr(from, sp - from));
    codes.push_back(text.substr(from));
    return codes;
}

bool confirm(const std::string& what, const std::string& code) {
    return kvr::ui::msgBox("This will " + what + " the texture for all " + code + " features. Are you sure?",
                           kvr::ui::vbOKCancel, "Changing textures") == kvr::ui::vbOK;
}

bool refreshAll(const std::string& code, const std::vector<std::shared_ptr<KVRModel>>& models, std::string file) {
    bool changed = false;
    for (const auto& m : models)
        if (m && m->refreshTextures(code, file)) {
            changed = true;
            m->SaveFeatureFile();  // only into the features file the model's definitions came from
        }
    return changed;
}

}  // namespace

std::vector<Entry> entries(const std::string& codeText) {
    if (codeText.empty()) return {Entry{0, "Uncoded", false, false, {}}};
    std::vector<Entry> items;
    const auto codes = splitCodes(codeText);
    for (size_t i = 0; i < codes.size(); ++i) {
        const int base = int(i) * 4;
        items.push_back({base + 1, codes[i], false, false, {}});
        items.push_back({base + 2, "Properties", true, false, {}});
        items.push_back({base + 3, "Change texture", true, false, {}});
        items.push_back({base + 4, "Remove texture", true, i + 1 < codes.size(), {}});
    }
    return items;
}

std::pair<std::string, Action> choice(const std::string& codeText, int id) {
    if (id < 1 || codeText.empty()) return {{}, Action::None};
    const auto codes = splitCodes(codeText);
    const size_t at = size_t((id - 1) / 4);
    if (at >= codes.size()) return {{}, Action::None};
    const std::string code = codes[at].substr(0, codes[at].find('/'));
    switch ((id - 1) % 4) {
    case 1: return {code, Action::Properties};
    case 2: return {code, Action::ChangeTexture};
    case 3: return {code, Action::RemoveTexture};
    default: return {code, Action::None};
    }
}

bool changeTexture(const std::string& code, const std::vector<std::shared_ptr<KVRModel>>& models,
                   const std::string& chosen, const std::string& textureFolder) {
    const auto file = TextureImport::textureForSurface(chosen, textureFolder);
    if (!file) return false;
    // Declining the import leaves everything as it was.
    if (!textureFolder.empty() && *file == chosen && !TextureImport::insideFolder(chosen, textureFolder)) return false;
    if (!confirm("change", code)) return false;
    return refreshAll(code, models, *file);
}

bool removeTexture(const std::string& code, const std::vector<std::shared_ptr<KVRModel>>& models) {
    if (!confirm("remove", code)) return false;
    return refreshAll(code, models, {});
}

bool run(DXDisplay& own, float x, float y, const Ui& ui) {
    int32_t triangle = 0;
    int modelIndex = 0;
    const SurveyVector picked = own.Pick(x, y, triangle, true, false, modelIndex);
    if (own.numModels() == 0) return true;
    const auto model = own.ModelDetails(modelIndex);
    SurveyVector point;
    std::string codeText;
    if (!model || !model->GetNearestPt(picked.x, picked.y, picked.z, point, codeText)) return false;
    model->HighLightPoint(point);
    own.RenderDisplay();
    const int id = ui.choose ? ui.choose(entries(codeText)) : 0;
    model->removeHighlight();
    const auto [code, action] = choice(codeText, id);
    std::vector<std::shared_ptr<KVRModel>> models;
    for (int m = 1; m <= own.numModels(); ++m) models.push_back(own.GetModelDetails(m));
    if (action == Action::Properties) {
        if (ui.properties) ui.properties(code);
    } else if (action == Action::ChangeTexture) {
        const std::string folder = Lib_Browse::getTexturePath(true);
        if (const auto chosen = ui.choosePicture ? ui.choosePicture(folder) : std::nullopt; chosen && !chosen->empty())
            changeTexture(code, models, *chosen, folder);
    } else if (action == Action::RemoveTexture) {
        removeTexture(code, models);
    }
    return false;
}

}  // namespace PointMenu
